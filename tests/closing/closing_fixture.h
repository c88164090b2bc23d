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

  // The families whose figures the liquidation tests derive by hand: the
  // single employee of Madrid (family 12) and the couple of Illes Balears
  // with two children (family 30), each with its work income and the
  // couple's common savings account.
  void single_employee() {
    add_person(data(), 12, 0, "GARCIA LOPEZ ANA",
               {{"ELEDECLAR", txt(" ")}, {"PATIMPRES", txt("0 ")}, {"DECLANAC", born(1980, 4, 10)},
                {"COMUNIDAD", num(12)}, {"FRACCIONAR", txt("+")}});
    add_person(data(), 12, 1, "GARCIA LOPEZ ANA", {{"DECLANAC", born(1980, 4, 10)}, {"COMUNIDAD", num(12)}});
    work(12, 1, 1, "25000.00", "3500.00", "1587.50");
  }

  void couple_two_children() {
    add_person(data(), 30, 0, "SANZ MOLL PERE",
               {{"ELEDECLAR", txt(" ")}, {"PATIMPRES", txt("0 ")}, {"DECLANAC", born(1975, 5, 20)},
                {"CONYUCLA", txt("+")}, {"CONYUNAC", born(1978, 9, 1)}, {"COMUNIDAD", num(4)},
                {"HIJO1CLA", txt("-")}, {"HIJO1FAM", txt("0")}, {"HIJO1CON", txt("0")},
                {"HIJO1NAC", born(2005, 2, 14)}, {"HIJO2CLA", txt("-")}, {"HIJO2FAM", txt("0")},
                {"HIJO2CON", txt("0")}, {"HIJO2NAC", born(2014, 11, 30)}});
    add_person(data(), 30, 1, "SANZ MOLL PERE",
               {{"DECLANAC", born(1975, 5, 20)}, {"CONYUCLA", txt("+")}, {"CONYUNAC", born(1978, 9, 1)},
                {"COMUNIDAD", num(4)}});
    add_person(data(), 30, 2, "RIBAS FONT MARIA",
               {{"DECLANAC", born(1978, 9, 1)}, {"CONYUCLA", txt("+")}, {"CONYUNAC", born(1975, 5, 20)},
                {"COMUNIDAD", num(12)}});
    add_record(data(), kAreaRenta,
               {{"RENTANUM", num(30)}, {"DECLANUM", num(0)}, {"APARTADO", txt("C1")}, {"ELEMENTO", num(1)},
                {"TEXTO", txt("CUENTA COMUN")}, {"VALOR8", money("2000.00")}, {"VALOR1", money("380.00")}});
    work(30, 1, 1, "30000.00", "5000.00", "1900.00");
    work(30, 2, 1, "12000.00", "900.00", "760.00");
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
    leave_family_open(s, family, codes);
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
