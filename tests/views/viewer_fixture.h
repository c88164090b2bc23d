// A data folder from the shipped files with one couple, family 12: the
// family record, the declarant and the spouse, the income return finished.
// Each run is a user calling ENTRAVIS with the family open and a key
// script; the viewer setting copies the text file it is handed into the
// test's folder, so a test reads what the viewer was shown.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "page/page.h"
#include "platform/files/files.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/screen.h"
#include "support/tempdir.h"
#include "views/views.h"

namespace tv::test {

inline void open_family(Session& s, int family, std::string_view codes) {
  EXPECT_TRUE(shell_configure(s));
  EXPECT_TRUE(shell_prepare_files(s));
  leave_family_open(s, family, codes);
  s.MCOMUNIDAD = static_cast<int>(s.areas->area(kAreaLista).number("COMUNIDAD").to_long());
  s.MOPCION.set_text("2");
}

class ViewerFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    ship_into(dir.path());
    std::filesystem::create_directory(shown());
    User setup(dir.path());
    ASSERT_TRUE(shell_configure(setup.s));
    ASSERT_TRUE(shell_prepare_files(setup.s));
    add_families(setup.s);
    setup.s.areas->close_all();
  }

  // The families of the test; family 12 is a couple that files jointly.
  virtual void add_families(Session& s) {
    add_person(s, 12, 0, "GARCIA PEREZ, ANA",
               {{"ELEDECLAR", txt("C")}, {"PATIMPRES", txt("0 ")}, {"TIPDECLAR", txt("O")},
                {"COMUNIDAD", num(12)}});
    add_person(s, 12, 1, "GARCIA PEREZ, ANA", {{"TIPDECLAR", txt("O")}});
    add_person(s, 12, 2, "LOPEZ RUIZ, JUAN", {{"TIPDECLAR", txt("O")}});
  }

  // A user with family `family` open, the text file going to the viewer.
  Session& open(std::string_view script, int family = 12, std::string_view codes = "012") {
    user = std::make_unique<User>(dir.path(), script);
    open_family(user->s, family, codes);
    user->s.mem.set("MMEMIMPWIN", Value::text("+"));
    user->s.mem.set("MMEMDIRWIN", Value::text("cp -t " + shown().string()));
    return user->s;
  }

  ::testing::AssertionResult run(std::string_view script, int family = 12, std::string_view codes = "012") {
    Session& s = open(script, family, codes);
    return runs_to_end(con(), [&] { ENTRAVIS(s); });
  }

  // What the viewer was handed last.
  std::string shown_file() {
    std::string bytes;
    EXPECT_TRUE(files::read_all(shown() / "VISRENTA.TXT", bytes));
    return bytes;
  }

  std::filesystem::path shown() const { return dir.path() / "shown"; }
  console::HeadlessConsole& con() { return *user->console; }

  TempDir dir;
  std::unique_ptr<User> user;
};

}  // namespace tv::test
