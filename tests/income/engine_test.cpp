// The element engine on sections declared here: the wealth class of an
// element kept as its form letter while on screen and stored as its class,
// and the element list's one-character prompt ending with its key.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

using Kind = FieldDecl::Kind;

// A description and one amount; leaving the amount puts the form letter
// "F1" (public debt and bonds) in MCLAVE and the description as the item's
// text, as the wealth link does.
bool link_bonds(Session&, ElementCycle& c, std::string_view field) {
  if (field == "A_ELEMENTO[1]") {
    c.MCLAVE = "F1";
    c.MTEXTO = padr(c.subfield(1), kTextoWidth);
  }
  return true;
}
void no_summary(Session&, ElementCycle&) {}

const FieldDecl kFields[] = {
    {Kind::Text, 1, 8, 3, "@!", 1, "En blanco anula", "", std::nullopt, true},
    {Kind::Amount, 1, 10, 27, "", 4, "", "", std::nullopt},
};
const std::span<const FieldDecl> kGroups[] = {kFields};
const ScreenDecl kLinkedScreen = {"C1", kGroups, link_bonds, no_summary};

// Leaving amount 1 derives an amount 2 too large for its field (N 15 2).
bool overflow_amount2(Session&, ElementCycle& c, std::string_view field) {
  if (field == "A_ELEMENTO[1]") c.set_amount(2, Decimal(10000000) * Decimal(10000000));
  return true;
}
const ScreenDecl kOverflowScreen = {"A ", kGroups, overflow_amount2, no_summary};

class Engine : public IncomeFamily {};

TEST_F(Engine, AnElementsWealthClassIsItsFormLetterOnScreenAndItsClassOnDisk) {
  std::uint32_t recno = 0;
  {
    Session& s = open();
    add_record(s, kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("C1")}, {"ELEMENTO", num(1)},
                {"CLAVE", txt("C3")}, {"TEXTO", txt("LOCAL")}});
    recno = s.areas->area(kAreaRenta).recno();
  }
  // Loaded: the stored class "C3" is the form's letter "D ". The new
  // element's class field is left blank.
  Session& s = open("{Enter}BONOS{Enter}100{Enter} ");
  ElementCycle c;
  start_cycle(s, c, "C1");
  c.MREGISELE = recno;
  ASSERT_TRUE(F_INICIELE(s, c, kAmountFieldOffset, c.section->amounts));
  EXPECT_EQ(c.MCLAVE, "D ");

  // Saved: the letter "F1" is stored as the class "E1"; an element with a
  // wealth item makes the family's wealth return unfinished even where
  // there was none.
  run_screen(s, c, kLinkedScreen);
  s.MPASA = "-";
  c.MREGISELE = 0;
  ASSERT_TRUE(runs_to_end(con(), [&] { run_screen(s, c, kLinkedScreen); }));
  table::WorkAreas other(dir.path(), kToday);
  table::Area& a = other.area(1);
  ASSERT_OK(a.use_shared("RENTA16"));
  ASSERT_OK(a.go_bottom());
  EXPECT_EQ(a.text("TEXTO"), padr("BONOS", 70));
  EXPECT_EQ(a.text("CLAVE"), "E1");
  EXPECT_EQ(family_field("PATIMPRES"), "  ");
}

TEST_F(Engine, TheListsContinuePromptEndsWithItsKeyWhenFieldsAreConfirmed) {
  {
    Session& s = open();
    for (int n = 1; n <= 6; ++n)
      add_record(s, kAreaRenta,
                 {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("A ")}, {"ELEMENTO", num(n)},
                  {"TEXTO", txt("PAGADOR " + std::to_string(n))}});
  }
  Session& s = open(script({kOpenA, ". "}));
  s.mem.set("MMEMCONFIR", Value::text("+"));
  s.engine.set_confirm(true);
  EXPECT_FALSE(runs_to_end(con(), [&] { ENTRAREN(s); }));
  EXPECT_TRUE(text_at(con(), 15, 15, "  6 PAGADOR 6"));
  EXPECT_TRUE(text_at(con(), 16, 15, std::string(60, ' ')));
}

TEST_F(Engine, ASaveTheTableRefusesWritesNoFieldOfTheElement) {
  std::uint32_t recno = 0;
  {
    Session& s = open();
    add_record(s, kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("A ")}, {"ELEMENTO", num(1)},
                {"TEXTO", txt("EMPRESA UNO")}, {"VALOR1", num(40)}});
    recno = s.areas->area(kAreaRenta).recno();
  }
  // Revised: new text and amount 1, and an amount 2 the field cannot hold.
  Session& s = open("{Home}OTRA{Enter}50{Enter} ");
  ElementCycle c;
  start_cycle(s, c, "A ");
  run_screen(s, c, kOverflowScreen);
  s.MPASA = "-";
  c.MREGISELE = recno;
  EXPECT_FALSE(runs_to_end(con(), [&] { run_screen(s, c, kOverflowScreen); }));
  EXPECT_TRUE(text_at(con(), 23, 4, "¡ NO SE PUEDE TERMINAR LA OPERACIÓN CON RENTA16.DBF !"));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].texto, padr("EMPRESA UNO", 70));
  EXPECT_EQ(stored[0].amounts[1], Decimal(40));
  EXPECT_EQ(stored[0].amounts[2], Decimal(0));
}

}  // namespace
}  // namespace tv::test
