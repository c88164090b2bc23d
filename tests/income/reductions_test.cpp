// The base-reduction and family-deduction screens through the income menu:
// "I1" (social-welfare contributions), "I2"/"I3" (compensatory pensions and
// annuities) and "I4" (family deductions with their period as day offsets).
#include <gtest/gtest.h>

#include <string>

#include "income/deduction_screens.h"
#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class Reductions : public IncomeFamily {
 protected:
  std::uint32_t add_element(std::string_view apartado, std::string texto, Fields amounts) {
    Session& s = open();
    add_record(s, kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt(std::string(apartado))},
                {"ELEMENTO", num(1)}, {"TEXTO", txt(std::move(texto))}});
    table::Area& a = s.areas->area(kAreaRenta);
    EXPECT_TRUE(a.lock_record().ok());
    for (const auto& [name, value] : amounts) EXPECT_TRUE(a.put(name, value).ok());
    a.unlock();
    return a.recno();
  }
};

TEST_F(Reductions, APensionPlanContributionIsStoredAndTotalled) {
  // Amount 4 left at 0, amount 1 2,000.00, the rest ended with PgDn.
  EXPECT_FALSE(run(script({"I11", "+PLAN ACME PENSIONES{Enter}{Enter}{Enter}2000{Enter}{PgDn} "})));
  EXPECT_TRUE(text_at(con(), 5, 11, "RESUMEN DE TODOS"));
  EXPECT_TRUE(text_at(con(), 10, 67, "   2,000.00"));
  EXPECT_TRUE(text_at(con(), 9, 67, "       0.00"));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].apartado, "J1");
  EXPECT_EQ(stored[0].texto, padr("PLAN ACME PENSIONES", 70));
  EXPECT_EQ(stored[0].amounts[1], Decimal(2000));
}

TEST_F(Reductions, AContributionSavedKeepsTheAmountsWithoutAField) {
  add_element("J1", "PLAN", {{"VALOR1", num(100)}, {"VALOR7", num(70)}, {"VALOR11", num(110)}});
  // Element 1 revised: amount 6 (row 17, the last field) typed.
  EXPECT_FALSE(run(script({"I11", "1{Enter}+", "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}",
                           "600{Enter} "})));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].amounts[6], Decimal(600));
  EXPECT_EQ(stored[0].amounts[1], Decimal(100));
  EXPECT_EQ(stored[0].amounts[7], Decimal(70));
  EXPECT_EQ(stored[0].amounts[11], Decimal(110));
  EXPECT_TRUE(text_at(con(), 17, 67, "     600.00"));
}

TEST_F(Reductions, APayeesNifGetsItsLetterAndAnEmptyOneIsTaken) {
  // Eight digits: the letter is added and the field has to be left again.
  EXPECT_FALSE(run(script({"I21", "+PEREZ LOPEZ, LUISA{Enter}12345678{Enter}"})));
  EXPECT_TRUE(text_at(con(), 5, 61, " 12345678Z"));
  EXPECT_TRUE(text_at(con(), 23, 4, "Cálculo Automático del N.I.F., si tiene"));
  EXPECT_FALSE(run(script({"I21", "+PEREZ LOPEZ, LUISA{Enter}12345678{Enter}{Enter}3000{Enter}{Enter} "})));
  EXPECT_FALSE(run(script({"I21", "+OTRA{Enter}{Enter}{Enter}500{Enter} "})));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].texto, padr(padr("PEREZ LOPEZ, LUISA", 45) + " 12345678Z", 70));
  EXPECT_EQ(stored[0].amounts[1], Decimal(3000));
  EXPECT_EQ(stored[1].texto, padr("OTRA", 70));
  EXPECT_EQ(stored[1].amounts[2], Decimal(500));
  // The summary of "J2": amount 1 at row 9, amount 2 at row 11.
  EXPECT_TRUE(text_at(con(), 9, 67, "   3,000.00"));
  EXPECT_TRUE(text_at(con(), 11, 67, "     500.00"));
}

TEST_F(Reductions, AnnuitiesToChildrenHaveTheirOwnLine) {
  EXPECT_FALSE(run(script({"I31", "+HIJOS{Enter}{Enter}1800{Enter} "})));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].apartado, "J3");
  EXPECT_EQ(stored[0].amounts[1], Decimal(1800));
  EXPECT_TRUE(text_at(con(), 10, 67, "   1,800.00"));
}

// ---------------------------------------------------------------------------
// Family deductions
// ---------------------------------------------------------------------------

TEST_F(Reductions, TheKindOpensItsPickListAndRefusesAnotherKey) {
  EXPECT_FALSE(run(script({"I41", "+FAMILIA{Enter}"})));
  EXPECT_TRUE(rect_is(con(), 12, 46,
                      {"1 Por maternidad", "2 Familia Numerosa General", "3    \"       \"     Especial",
                       "4 Descendiente discapacitado", "5 Ascendiente       \"", "6 Ascendiente con 2 hijos"}));
  EXPECT_TRUE(text_at(con(), 23, 4, "Válido [1]/[2]/[3]/[4]/[5]/[6]"));
  const int beeps = con().beeps();
  EXPECT_FALSE(run(script({"I41", "+FAMILIA{Enter}7"})));
  EXPECT_TRUE(text_at(con(), 12, 46, "1 Por maternidad"));  // the window stays
  EXPECT_TRUE(text_at(con(), 5, 58, std::string(19, ' ')));
  EXPECT_GT(con().beeps(), beeps);
  EXPECT_FALSE(run(script({"I41", "+FAMILIA{Enter}1"})));
  EXPECT_TRUE(text_at(con(), 5, 58, "MATERNIDAD         "));
  EXPECT_TRUE(text_at(con(), 12, 46, std::string(31, ' ')));
}

// The description's help is longer than row 23: it stops at column 78,
// short of the bottom band's frame, and leaves nothing there for the next
// fields.
TEST_F(Reductions, TheDescriptionHelpStopsShortOfTheFrame) {
  EXPECT_FALSE(run(script({"I41", "+"})));
  EXPECT_TRUE(text_at(con(), 23, 4, "En blanco anula. Si Familia Numerosa : Nº Identificación/ Nombre/ Descripci "));
  EXPECT_FALSE(run(script({"I41", "+FAMILIA{Enter}"})));
  EXPECT_TRUE(row_is(con(), 23, "    Válido [1]/[2]/[3]/[4]/[5]/[6]"));
}

// The period typed as dates is kept as days after 01-01-2016.
struct PeriodCase {
  const char* from;
  const char* to;
  int start, end;
};

TEST_F(Reductions, ThePeriodIsStoredAsDayOffsets) {
  const PeriodCase cases[] = {
      {"010316", "311216", 60, 365},
      {"151215", "311216", -17, 365},
      {"010116", "010116", 0, 0},
  };
  for (const PeriodCase& p : cases) {
    ASSERT_TRUE(run(script({"I41", "+FAMILIA NUMEROSA{Enter}2", "{Enter}{Enter}{Enter}", p.from, p.to, "{PgDn} ",
                            kLeaveAll})));
    const StoredElement e = elements().back();
    EXPECT_EQ(e.amounts[17], Decimal(p.start)) << p.from;
    EXPECT_EQ(e.amounts[18], Decimal(p.end)) << p.to;
  }
  // Shown again as the dates typed.
  EXPECT_FALSE(run(script({"I41", "2{Enter}"})));
  EXPECT_TRUE(text_at(con(), 13, 36, "15-12-15"));
  EXPECT_TRUE(text_at(con(), 13, 54, "31-12-16"));
  EXPECT_TRUE(text_at(con(), 5, 58, "F.NUMEROSA GENERAL "));
}

TEST_F(Reductions, ADisabledDescendantWithAdvancesAndItsNif) {
  // Kind 4: the NIF line, the NIF completed; 1,200.00 less 1,000.00.
  EXPECT_FALSE(run(script({"I41", "+HIJO DISCAPACITADO{Enter}4", "12345678{Enter}{Enter}", "1200{Enter}1000{Enter}",
                           "{Enter}"})));
  EXPECT_TRUE(text_at(con(), 6, 48, "NIF   [12345678Z]"));
  EXPECT_TRUE(text_at(con(), 5, 58, "DESCENDIENTE       "));
  EXPECT_TRUE(text_at(con(), 11, 67, "     200.00"));
  ASSERT_FALSE(run(script({"I41", "+HIJO DISCAPACITADO{Enter}4", "12345678{Enter}{Enter}", "1200{Enter}1000{Enter}",
                           "{PgDn} "})));
  StoredElement e = elements().at(0);
  EXPECT_EQ(e.texto, padr(padr("HIJO DISCAPACITADO", 30) + "412345678Z", 70));
  EXPECT_EQ(e.amounts[1], Decimal(1200));
  EXPECT_EQ(e.amounts[2], Decimal(1000));
  // Changed to kind 2: the NIF row is cleared, the NIF stays in the text.
  EXPECT_FALSE(run(script({"I41", "1{Enter}+{Enter}2"})));
  EXPECT_TRUE(text_at(con(), 6, 48, std::string(31, ' ')));
  ASSERT_FALSE(run(script({"I41", "1{Enter}+{Enter}2{PgDn} "})));
  e = elements().at(0);
  EXPECT_EQ(e.texto, padr(padr("HIJO DISCAPACITADO", 30) + "212345678Z", 70));
  // The summary: the totals and their difference.
  EXPECT_TRUE(text_at(con(), 8, 67, "   1,200.00"));
  EXPECT_TRUE(text_at(con(), 9, 67, "   1,000.00"));
  EXPECT_TRUE(text_at(con(), 11, 67, "     200.00"));
}

TEST_F(Reductions, ADateThatIsNoDateStays) {
  // 31-02-16 is refused; the cursor stays in the first date, so the next
  // date typed goes there.
  EXPECT_FALSE(run(script({"I41", "+FAMILIA{Enter}2{Enter}{Enter}{Enter}", "310216{Enter}"})));
  EXPECT_EQ(con().row(), 13);
  EXPECT_LT(con().col(), 54);
  ASSERT_FALSE(run(script({"I41", "+FAMILIA{Enter}2{Enter}{Enter}{Enter}", "310216{Enter}", "{Home}010216", "{PgDn} "})));
  EXPECT_EQ(elements().at(0).amounts[17], Decimal(31));
}

TEST(FamilyKinds, LabelsOfTheSixKinds) {
  EXPECT_EQ(family_kind_label("1"), "MATERNIDAD         ");
  EXPECT_EQ(family_kind_label("3"), "F.NUMEROSA ESPECIAL");
  EXPECT_EQ(family_kind_label("6"), "ASCENDIENTE 2 HIJOS");
  EXPECT_EQ(family_kind_label(" "), std::string(19, ' '));
  EXPECT_EQ(family_kind_label("7"), std::string(19, ' '));
}

}  // namespace
}  // namespace tv::test
