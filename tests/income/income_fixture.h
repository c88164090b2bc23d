// A data folder with one family for the income screens: family 12 with its
// first declarant, the income return not started and no wealth return. Each
// run is a user calling ENTRAREN with the family open and a key script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "income/income.h"
#include "platform/table/table.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/screen.h"
#include "support/tempdir.h"

namespace tv::test {

// An element as the test reads it back from RENTA16.
struct StoredElement {
  int declarant = 0;
  std::string apartado;
  int elemento = 0;
  std::string texto;
  std::vector<Decimal> amounts;  // entry i is VALORi, i = 1..18
};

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

  // ENTRAREN on family 12 with `script`; false (with the screen) when the
  // program waits for a key the script lacks.
  ::testing::AssertionResult run(std::string_view script) {
    Session& s = open(script);
    return runs_to_end(con(), [&] { ENTRAREN(s); });
  }

  // A user with family 12 open, as the family menu leaves it.
  Session& open(std::string_view script = "") {
    user = std::make_unique<User>(dir.path(), script);
    Session& s = user->s;
    EXPECT_TRUE(shell_configure(s));
    EXPECT_TRUE(shell_prepare_files(s));
    table::Area& lista = s.areas->area(kAreaLista);
    lista.go_top();
    s.MREGISLIS = lista.recno();
    s.MNUMERO.set_number(12);
    s.MNOMBRE.set_text(padr("GARCIA PEREZ, ANA", 35));
    s.MMENUDECLA = "1";
    s.MPANTAMENU = s.con.save_screen();
    return s;
  }
  console::HeadlessConsole& con() { return *user->console; }

  // The live elements of RENTA16, in physical order, read as another user.
  std::vector<StoredElement> elements() {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    EXPECT_TRUE(a.use_shared("RENTA16").ok());
    std::vector<StoredElement> out;
    for (a.go_top(); !a.eof(); a.skip()) {
      StoredElement e{static_cast<int>(a.number("DECLANUM").to_long()), a.text("APARTADO"),
                      static_cast<int>(a.number("ELEMENTO").to_long()), a.text("TEXTO"), {Decimal()}};
      for (int i = 1; i <= 18; ++i) e.amounts.push_back(a.get(10 + i).as_number());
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

  TempDir dir;
  std::unique_ptr<User> user;
};

}  // namespace tv::test
