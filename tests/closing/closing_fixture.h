// A data folder from the shipped files with the families of a test, and a
// user who runs a closing step with one family open as the family menu
// leaves it. Text files handed to the viewer are copied into the test's
// folder "shown", so a test reads what the viewer was given.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "closing/closing.h"
#include "platform/date/date.h"
#include "platform/files/files.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/screen.h"
#include "support/tempdir.h"

namespace tv::test {

inline Value born(int year, int month, int day) { return Value::date(*Date::from_ymd(year, month, day)); }
inline Value money(std::string_view d) { return Value::number(Decimal(d), 15, 2); }

class ClosingData : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(office());
    ship_into(office());
    std::filesystem::create_directory(shown());
    setup = std::make_unique<User>(office());
    ASSERT_TRUE(shell_configure(setup->s));
    ASSERT_TRUE(shell_prepare_files(setup->s));
  }

  // The session that writes the test's records; a new one after a run.
  Session& data() {
    if (!setup) {
      setup = std::make_unique<User>(office());
      EXPECT_TRUE(shell_configure(setup->s));
      EXPECT_TRUE(shell_prepare_files(setup->s));
    }
    return setup->s;
  }

  // A work-income element: gross, withholding and social security.
  void work(int family, int declarant, int element, std::string_view gross, std::string_view withheld,
            std::string_view social) {
    add_record(data(), kAreaRenta,
               {{"RENTANUM", num(family)},
                {"DECLANUM", num(declarant)},
                {"APARTADO", txt("A ")},
                {"ELEMENTO", num(element)},
                {"TEXTO", txt("EMPRESA SA")},
                {"VALOR4", money(gross)},
                {"VALOR2", money(withheld)},
                {"VALOR10", money(social)}});
  }

  // A user with family `family` open (its declarant codes `codes`), typing
  // `script`; the text files go to the viewer.
  Session& open(std::string_view script, int family, std::string_view codes) {
    if (setup) {
      setup->s.areas->close_all();
      setup.reset();
    }
    user = std::make_unique<User>(office(), script);
    Session& s = user->s;
    EXPECT_TRUE(shell_configure(s));
    EXPECT_TRUE(shell_prepare_files(s));
    table::Area& lista = s.areas->area(kAreaLista);
    lista.locate([family](const table::Area& r) {
      return r.number("RENTANUM") == Decimal(family) && r.number("DECLANUM").is_zero();
    });
    EXPECT_TRUE(lista.found());
    s.MREGISLIS = lista.recno();
    s.MNUMERO.set_number(family);
    s.MNOMBRE.set_text(lista.text("DECLANOM"));
    s.MMENUDECLA = std::string(codes);
    s.MPANTAMENU = s.con.save_screen();
    s.mem.set("MMEMIMPWIN", Value::text("+"));
    s.mem.set("MMEMDIRWIN", Value::text("cp -t " + shown().string()));
    return s;
  }

  ::testing::AssertionResult run(void (*step)(Session&), std::string_view script, int family,
                                 std::string_view codes) {
    Session& s = open(script, family, codes);
    return runs_to_end(con(), [&] { step(s); });
  }

  // A field of a LISTA16 record as the file holds it: the table opened
  // anew, apart from every session. Amounts with their two decimals.
  std::string field(int family, int declanum, std::string_view name) {
    table::WorkAreas areas(office());
    table::Area& a = areas.area(1);
    EXPECT_TRUE(a.use_shared(kListaTable));
    a.locate([&](const table::Area& r) {
      return r.number("RENTANUM") == Decimal(family) && r.number("DECLANUM") == Decimal(declanum);
    });
    EXPECT_TRUE(a.found()) << family << "/" << declanum;
    const Value v = a.get(name);
    return v.is_number() ? v.as_number().to_string(2) : v.as_text();
  }

  // Every field of `expected` ({"NAME", "value"}) on the record.
  void expect_fields(int family, int declanum,
                     std::initializer_list<std::pair<std::string_view, std::string>> expected) {
    for (const auto& [name, value] : expected)
      EXPECT_EQ(field(family, declanum, name), value) << family << "/" << declanum << " " << name;
  }

  std::string shown_file(std::string_view name) {
    std::string bytes;
    EXPECT_TRUE(files::read_all(shown() / name, bytes));
    return bytes;
  }

  // The data folder, RENTA16 in a folder that stands for the drive root.
  std::filesystem::path office() const { return dir.path() / "RENTA16"; }
  std::filesystem::path shown() const { return dir.path() / "shown"; }
  console::HeadlessConsole& con() { return *user->console; }

  TempDir dir;
  std::unique_ptr<User> setup;
  std::unique_ptr<User> user;
};

}  // namespace tv::test
