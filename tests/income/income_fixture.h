// A data folder with one family for the income screens: family 12 with its
// first declarant, the income return not started and no wealth return. Each
// run is a user calling ENTRAREN with the family open and a key script.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "income/element.h"
#include "income/income.h"
#include "platform/table/table.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/screen.h"
#include "support/tempdir.h"

namespace tv::test {

// An element as the test reads it back from RENTA16.
struct StoredElement {
  int family = 0;
  int declarant = 0;
  std::string apartado;
  int elemento = 0;
  std::string texto;
  std::vector<Decimal> amounts;  // entry i is VALORi, i = 1..52
};

// Menu option "A ", declarant 1.
inline constexpr std::string_view kOpenA = "A{Enter}1";
// Element prompt, declarant prompt and menu left with "-".
inline constexpr std::string_view kLeaveAll = "---";

inline std::string script(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// A new work-income element up to its confirmation: description,
// withholding (amount 2), money income (amount 4), the second and third
// groups left, then expense amounts 10 and 12.
inline std::string element_keys(std::string_view payer, std::string_view withholding, std::string_view money,
                                std::string_view amount10, std::string_view amount12) {
  return script({"+", payer, "{Enter}{Enter}{Enter}", withholding, "{Enter}", money, "{Enter}", "{PgDn}{PgDn}",
                 amount10, "{Enter}{Enter}", amount12, "{Enter}{Enter}"});
}

// The same element confirmed.
inline std::string new_element(std::string_view payer, std::string_view withholding, std::string_view money,
                               std::string_view amount10, std::string_view amount12) {
  return element_keys(payer, withholding, money, amount10, amount12) + " ";
}

// Family `family` open in a user's session, as the family menu leaves it.
inline void open_family(Session& s, int family) {
  EXPECT_TRUE(shell_configure(s));
  EXPECT_TRUE(shell_prepare_files(s));
  leave_family_open(s, family, "1");
}

// Declarant 1 of family 12 at the start of section `stored`, as the income
// menu leaves it before the section's first screen.
inline void start_cycle(Session& s, ElementCycle& c, std::string_view stored) {
  s.MDECLAR.set_text("1");
  s.MPANTAENTR = s.con.save(2, 0, 24, 79);
  c.section = section_by_stored(stored);
  c.MAPARTADO = stored;
  c.MAMBITO = ambit_key(12, '1', stored);
  s.areas->select(kAreaRenta);
  seek_ambit(s, c);
  s.MPASA = " ";
}

class IncomeFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    ship_into(dir.path());
    User setup(dir.path());
    ASSERT_TRUE(shell_configure(setup.s));
    ASSERT_TRUE(shell_prepare_files(setup.s));
    add_person(setup.s, 12, 0, "GARCIA PEREZ, ANA", {{"ELEDECLAR", txt("0")}, {"PATIMPRES", txt("0 ")}});
    add_person(setup.s, 12, 1, "GARCIA PEREZ, ANA");
    setup.s.areas->close_all();
  }

  // ENTRAREN on a family (12 unless said) with `script`; false (with the screen) when the
  // program waits for a key the script lacks.
  ::testing::AssertionResult run(std::string_view script, int family = 12) {
    Session& s = open(script, family);
    return runs_to_end(con(), [&] { ENTRAREN(s); });
  }

  // A user with a family open, as the family menu leaves it.
  Session& open(std::string_view script = "", int family = 12) {
    user = std::make_unique<User>(dir.path(), script);
    open_family(user->s, family);
    return user->s;
  }

  console::HeadlessConsole& con() { return *user->console; }

  // The live elements of RENTA16, in physical order, read as another user.
  std::vector<StoredElement> elements() {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    EXPECT_TRUE(a.use_shared("RENTA16").ok());
    std::vector<StoredElement> out;
    for (a.go_top(); !a.eof(); a.skip()) {
      StoredElement e{static_cast<int>(a.number("RENTANUM").to_long()), static_cast<int>(a.number("DECLANUM").to_long()), a.text("APARTADO"),
                      static_cast<int>(a.number("ELEMENTO").to_long()), a.text("TEXTO"), {Decimal()}};
      for (int i = 1; i <= 52; ++i) e.amounts.push_back(a.get(10 + i).as_number());
      out.push_back(e);
    }
    return out;
  }

  // A field of the family record, read from the file.
  std::string family_field(std::string_view field) {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    EXPECT_TRUE(a.use_shared("LISTA16").ok());
    a.go_top();
    return a.text(field);
  }

  // A field of the family record, written as another user.
  void set_family_field(std::string_view field, std::string_view value) {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    ASSERT_TRUE(a.use_shared("LISTA16").ok());
    ASSERT_TRUE(a.lock_record().ok());
    ASSERT_TRUE(a.put(field, txt(std::string(value))).ok());
    a.unlock();
  }

  TempDir dir;
  std::unique_ptr<User> user;
};

}  // namespace tv::test
