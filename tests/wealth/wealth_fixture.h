// A data folder for the wealth computation: the shipped tables, family 12
// with the persons a test gives, its wealth items, and a user's session
// with the family open as the family menu leaves it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/tempdir.h"
#include "wealth/wealth.h"

namespace tv::test {

inline constexpr int kFamily = 12;

class WealthData : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }

  // A new data folder and user, for each case of a table.
  void fresh() {
    user.reset();
    dir = std::make_unique<TempDir>();
    ship_into(dir->path());
    user = std::make_unique<User>(dir->path());
    ASSERT_TRUE(shell_configure(s()));
    ASSERT_TRUE(shell_prepare_files(s()));
  }

  Session& s() { return user->s; }

  // The family record, then one record per person, in this order.
  void family(Fields more = {}) { add_person(s(), kFamily, 0, "FAMILIA", more); }
  void person(int declarant, Fields more = {}) { add_person(s(), kFamily, declarant, "PERSONA", more); }

  // A wealth item: CP850 text, value with its cents.
  void item(int declarant, std::string_view clave, std::string_view texto, std::string_view valor,
            std::string_view apartado = "  ") {
    add_record(s(), kAreaRenta,
               {{"RENTANUM", num(kFamily)},
                {"DECLANUM", num(declarant)},
                {"APARTADO", txt(std::string(apartado))},
                {"CLAVE", txt(std::string(clave))},
                {"TEXTO", txt(std::string(texto))},
                {"VALOR", Value::number(Decimal(valor))}});
  }

  // The family open with its declarant codes ("1", "012"), DECLAEXT read
  // as every caller of the computation reads it.
  void open(std::string codes) {
    table::Area& a = s().areas->area(kAreaLista);
    a.locate([](const table::Area& r) {
      return r.number("RENTANUM") == Decimal(kFamily) && r.number("DECLANUM").is_zero();
    });
    ASSERT_TRUE(a.found());
    s().MREGISLIS = a.recno();
    s().MNUMERO.set_number(kFamily);
    s().MMENUDECLA = std::move(codes);
    s().MDECLAEXT = a.text("DECLAEXT");
  }

  // The wealth base of `codes`, then, for one declarant, its liquidation.
  bool base(std::string_view codes) { return F_ZANCALPA(s(), codes, kAreaRenta); }
  bool liquidate(std::string_view digit) { return base(digit) && F_PATINGRE(s(), kAreaRenta); }

  const WealthState& w() { return s().patri; }

  // A second user with the keys of `script` on family 12 as the family menu
  // leaves it open: its name read, the declarant codes `codes` and the menu
  // screen saved. This user's tables are closed first.
  void type_on_family(std::string_view script, std::string codes) {
    s().areas->close_all();
    typist = std::make_unique<User>(dir->path(), script);
    Session& t = typist->s;
    ASSERT_TRUE(shell_configure(t));
    ASSERT_TRUE(shell_prepare_files(t));
    leave_family_open(t, kFamily, codes);
  }
  const console::Console& screen() { return *typist->console; }

  std::unique_ptr<TempDir> dir;
  std::unique_ptr<User> user;
  std::unique_ptr<User> typist;
};

}  // namespace tv::test
