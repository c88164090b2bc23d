// An office beside last year's folder: RENTA16/ from the shipped files, and
// renta15/ holding last year's LISTA15 and RENTA15 with last year's
// structures (a field dropped, one added, widths of their own), written
// here field by field.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "admin/admin.h"
#include "platform/table/table.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "shell/shipped.h"
#include "support/screen.h"
#include "support/tempdir.h"

namespace tv::test {

inline std::vector<table::Field> shipped_fields(const std::string& name) {
  std::ifstream in(kDataSources / "tables" / (name + ".txt"));
  std::stringstream text;
  text << in.rdbuf();
  std::vector<table::Field> fields;
  std::string error;
  EXPECT_TRUE(shipped::parse_fields(text.str(), fields, error)) << error;
  return fields;
}

// Last year's family table: this year's fields but DECLAANO, a field of its
// own at the end, and a wider name.
inline std::vector<table::Field> last_year_family_fields() {
  std::vector<table::Field> out;
  for (table::Field f : shipped_fields("LISTA16")) {
    if (f.name == "DECLAANO") continue;
    if (f.name == "DECLANOM") f.length = 40;
    out.push_back(f);
  }
  out.push_back({"VIEJO15", 'C', 4, 0, 0});
  return out;
}

// Last year's element table: narrower amounts.
inline std::vector<table::Field> last_year_element_fields() {
  std::vector<table::Field> out = shipped_fields("RENTA16");
  for (table::Field& f : out)
    if (f.type == 'N' && f.length == 15) f.length = 13;
  return out;
}

class Office : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(office());
    std::filesystem::create_directories(last());
    ship_into(office());
    User setup(office());
    ASSERT_TRUE(shell_configure(setup.s));
    ASSERT_TRUE(shell_prepare_files(setup.s));
    add_families(setup.s);
    setup.s.areas->close_all();
  }

  // This year's families before the test.
  virtual void add_families(Session& s) {
    add_person(s, 1, 0, "ACTUAL DE ESTE ANO", {{"ELEDECLAR", txt(" ")}});
    add_person(s, 1, 1, "ACTUAL DE ESTE ANO");
  }

  std::filesystem::path office() const { return root.path() / "RENTA16"; }
  std::filesystem::path last() const { return root.path() / "renta15"; }

  // A user of the office with its files prepared, typing `script`.
  Session& start(std::string_view script = "") {
    users.push_back(std::make_unique<User>(office(), script));
    Session& s = users.back()->s;
    EXPECT_TRUE(shell_claim_folder(s));
    EXPECT_TRUE(shell_configure(s));
    EXPECT_TRUE(shell_prepare_files(s));
    shell_share_folder(s);
    s.MPANTAMENU = s.con.save_screen();
    return s;
  }
  console::HeadlessConsole& con(std::size_t user = 0) { return *users.at(user)->console; }

  TempDir root;
  std::vector<std::unique_ptr<User>> users;
};

}  // namespace tv::test
