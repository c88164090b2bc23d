// The capital screens through the income menu: the real-estate screen "B "
// (menu "C ") and the movable-capital screens "C1" and "C2" (menu "B1",
// "B2"): their opening amounts, recomputations, boxes and key tables, the
// summaries and the rows on disk.
#include <gtest/gtest.h>

#include <string>

#include "income_fixture.h"
#include "platform/text/text.h"
#include "rows.h"

namespace tv::test {
namespace {

class Capital : public IncomeFamily {
 protected:
  std::vector<Row> rows() { return live_rows(dir.path()); }
};

constexpr std::string_view kOpenB = "C{Enter}1";
constexpr std::string_view kOpenC1 = "B11";
constexpr std::string_view kOpenC2 = "B21";

Decimal dec(const char* text) { return Decimal(std::string_view(text)); }

// ---------------------------------------------------------------------------
// Movable capital
// ---------------------------------------------------------------------------

TEST_F(Capital, ADepositsWithholdingByInsertIs19PerCentOfItsIncome) {
  // Insert on amount 1: the income typed in the window goes to amount 8. An
  // amount typed with its two decimals fills its field, which then is left
  // without Enter.
  EXPECT_FALSE(run(script({kOpenC1, "+{Enter}BANCO CENTRAL DEPOSITO{Enter}{Ins}"})));
  EXPECT_TRUE(text_at(con(), 6, 66, " INGRESOS "));
  EXPECT_TRUE(text_at(con(), 10, 70, "x19.0% ="));
  ASSERT_TRUE(run(script({kOpenC1, "+{Enter}BANCO CENTRAL DEPOSITO{Enter}{Ins}1234.56{PgDn}{PgDn} ", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].apartado, "C1");
  EXPECT_EQ(stored[0].elemento, 1);
  EXPECT_EQ(stored[0].clave, "  ");
  EXPECT_EQ(stored[0].texto, padr("BANCO CENTRAL DEPOSITO", 70));
  EXPECT_EQ(stored[0].v[1], dec("234.57"));  // 1,234.56 x 0.19 = 234.5664
  EXPECT_EQ(stored[0].v[8], dec("1234.56"));

  // The summary: the line at its fields, the totals on rows 16 to 21.
  EXPECT_FALSE(run(script({kOpenC1})));
  EXPECT_TRUE(text_at(con(), 5, 11, " RESUMEN DE TODOS"));
  EXPECT_TRUE(text_at(con(), 7, 51, "     234.57"));
  EXPECT_TRUE(text_at(con(), 7, 67, "   1,234.56"));
  EXPECT_TRUE(text_at(con(), 16, 51, "     234.57"));
  EXPECT_TRUE(text_at(con(), 16, 67, "   1,234.56"));
  EXPECT_TRUE(text_at(con(), 19, 67, "   1,234.56"));
  EXPECT_TRUE(text_at(con(), 21, 67, "   1,234.56"));
}

TEST_F(Capital, InsertOnTheSecondLineOfC1FillsItsOwnIncomeAndNotTheRowAbove) {
  // Amounts 1, 8, 25, 3, 10 left; Insert on amount 2 with 500.00; Insert on
  // amount 9 only shows the totals; amount 25 stays out of the withholding.
  ASSERT_TRUE(run(script({kOpenC1, "+{Enter}ACCIONES ELECTRICA{Enter}{Enter}{Enter}100{Enter}{Enter}{Enter}",
                          "{Ins}500{Enter}{Enter}{Ins}{PgDn}", "{Enter}30{Enter}", " ", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].v[2], dec("95.00"));
  EXPECT_EQ(stored[0].v[9], dec("500.00"));
  EXPECT_EQ(stored[0].v[10], Decimal());
  EXPECT_EQ(stored[0].v[25], dec("100.00"));
  EXPECT_EQ(stored[0].v[15], dec("30.00"));
  EXPECT_FALSE(run(script({kOpenC1})));
  EXPECT_TRUE(text_at(con(), 8, 39, "     100.00"));
  EXPECT_TRUE(text_at(con(), 9, 51, "      95.00"));
  EXPECT_TRUE(text_at(con(), 9, 67, "     500.00"));
  EXPECT_TRUE(text_at(con(), 16, 51, "      95.00"));
  EXPECT_TRUE(text_at(con(), 19, 67, "     500.00"));
  EXPECT_TRUE(text_at(con(), 20, 67, "      30.00"));
  EXPECT_TRUE(text_at(con(), 21, 67, "     470.00"));
}

TEST_F(Capital, EscInTheIncomeWindowComputesNothing) {
  ASSERT_TRUE(run(script({kOpenC2, "+{Enter}PATENTE{Enter}{Ins}999{Esc}{PgDn}{PgDn} ", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].apartado, "C2");
  EXPECT_EQ(stored[0].v[1], Decimal());
  EXPECT_EQ(stored[0].v[8], Decimal());
}

TEST_F(Capital, C2TotalsAndItsSummaryWithTheExpensesOneRowLower) {
  // Amount 1 by Insert on 1,234.56; amount 12 (row 11) 100.00; expenses 200.00, reduction 50.00.
  ASSERT_TRUE(run(script({kOpenC2, "+{Enter}DERECHOS AUTOR{Enter}{Ins}1234.56",
                          "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}100{Enter}", "200{Enter}50{Enter}",
                          " ", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].v[1], dec("234.57"));
  EXPECT_EQ(stored[0].v[8], dec("1234.56"));
  EXPECT_EQ(stored[0].v[12], dec("100.00"));
  EXPECT_EQ(stored[0].v[23], dec("200.00"));
  EXPECT_EQ(stored[0].v[15], dec("50.00"));
  EXPECT_FALSE(run(script({kOpenC2})));
  EXPECT_TRUE(text_at(con(), 12, 51, "     234.57"));
  EXPECT_TRUE(text_at(con(), 12, 67, "   1,334.56"));
  EXPECT_TRUE(text_at(con(), 13, 67, "           "));
  EXPECT_TRUE(text_at(con(), 14, 67, "     200.00"));
  EXPECT_TRUE(text_at(con(), 15, 67, "   1,134.56"));
  EXPECT_TRUE(text_at(con(), 16, 67, "      50.00"));
  EXPECT_TRUE(text_at(con(), 17, 67, "   1,084.56"));
}

// ---------------------------------------------------------------------------
// Real estate
// ---------------------------------------------------------------------------

// A new property without wealth item: no class, its cadastral reference and
// description, then the three groups and the expense box between them.
std::string property(std::string_view ref, std::string_view group1 = "{PgDn}", std::string_view group2 = "{PgDn}",
                     std::string_view expenses = "{PgDn}", std::string_view group3 = "{PgDn}") {
  return script({"+{Enter}", ref, "{Enter}PISO CALLE MAYOR 1{Enter}", group1, group2, expenses, group3});
}

TEST_F(Capital, ANewPropertyStartsWithTheOpeningAmounts) {
  EXPECT_FALSE(run(script({kOpenB, "+{Enter}"})));
  EXPECT_TRUE(text_at(con(), 7, 23, "100.00"));
  EXPECT_TRUE(text_at(con(), 8, 56, "1"));
  EXPECT_TRUE(text_at(con(), 8, 77, "1"));
  EXPECT_TRUE(text_at(con(), 23, 4, "Referencia catastral. En blanco anula"));
  ASSERT_TRUE(run(script({kOpenB, property("1234567AB1234C"), " ", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].apartado, "B ");
  // Ownership and use "P ", the reference at 3-22, the description at
  // 23-59, position 60 and the tax ID blank.
  EXPECT_EQ(stored[0].texto, "P " + padr("1234567AB1234C", 20) + padr("PISO CALLE MAYOR 1", 37) + " " + space(10));
  EXPECT_EQ(stored[0].v[3], Decimal(366));
  EXPECT_EQ(stored[0].v[4], Decimal(100));
  EXPECT_EQ(stored[0].v[7], Decimal(1));
  EXPECT_EQ(stored[0].v[20], Decimal(100));
  EXPECT_EQ(stored[0].v[21], Decimal(1));
}

TEST_F(Capital, RentalIncomeInterestAndRepairs) {
  // Rental income, interest on the financing, repairs of the year; then
  // net income (amount 19), repairs applied (12) and left (11), and the
  // lesser of interest + repairs applied and the income on row 13.
  struct Case {
    const char *rent, *interest, *repairs;
    Decimal net, applied, left;
    const char* row13;
  };
  const Case cases[] = {
      {"1000", "1200", "300", Decimal(), Decimal(), Decimal(300), "   1,000.00"},
      {"1000", "400", "800", Decimal(), Decimal(600), Decimal(200), "   1,000.00"},
      {"1000", "100", "200", Decimal(700), Decimal(200), Decimal(), "     300.00"},
  };
  for (const Case& k : cases) {
    const std::string group2 = script({"{Enter}", k.rent, "{Enter}", k.interest, "{Enter}", k.repairs, "{Enter}"});
    EXPECT_FALSE(run(script({kOpenB, property("REF", "{PgDn}", group2)}))) << k.rent << "/" << k.interest;
    EXPECT_TRUE(text_at(con(), 13, 67, k.row13)) << k.interest;
    EXPECT_TRUE(text_at(con(), 23, 4, "¿ CORRECTO ?"));
    ASSERT_TRUE(run(script({kOpenB, property("REF", "{PgDn}", group2), " ", kLeaveAll})));
    const Row r = rows().back();
    EXPECT_EQ(r.v[19], k.net) << k.interest;
    EXPECT_EQ(r.v[12], k.applied) << k.interest;
    EXPECT_EQ(r.v[11], k.left) << k.interest;
  }
  // The summary of the three: totals 9 = 3,000.00, 22 = 1,700.00 and 12 =
  // 800.00; the lesser of 2,500.00 and 3,000.00 on row 13, and 3,000.00 -
  // 2,500.00 on row 16; the net 700.00.
  EXPECT_FALSE(run(script({kOpenB})));
  EXPECT_TRUE(text_at(con(), 5, 11, " RESUMEN DE TODOS"));
  EXPECT_TRUE(text_at(con(), 12, 67, "   3,000.00"));
  EXPECT_TRUE(text_at(con(), 13, 27, "   1,700.00"));
  EXPECT_TRUE(text_at(con(), 13, 44, "   1,300.00"));
  EXPECT_TRUE(text_at(con(), 13, 67, "   2,500.00"));
  EXPECT_TRUE(text_at(con(), 14, 44, "     500.00"));
  EXPECT_TRUE(text_at(con(), 16, 67, "     500.00"));
  EXPECT_TRUE(text_at(con(), 20, 67, "     700.00"));
  EXPECT_TRUE(text_at(con(), 21, 67, "     700.00"));
}

TEST_F(Capital, TheMinimumComputableIncome) {
  // Net 1,500.00 against a minimum of 2,000.00; a net of -300.00 (other
  // expenses of 300.00 in the expense box, no income) against the same.
  struct Case {
    const char *group2, *expenses;
    Decimal difference;
  };
  const Case cases[] = {{"{Enter}1500{Enter}{Enter}{Enter}", "{PgDn}", Decimal(500)},
                        {"{PgDn}", "300{Enter}{PgDn}", Decimal(2300)}};
  for (const Case& k : cases) {
    ASSERT_TRUE(run(script({kOpenB, property("REF", "{PgDn}", k.group2, k.expenses,
                                             "{Enter}{Enter}{Enter}2000{Enter}{Enter}"),
                            " ", kLeaveAll})));
    const Row r = rows().back();
    EXPECT_EQ(r.v[14], Decimal(2000));
    EXPECT_EQ(r.v[15], k.difference);
    EXPECT_EQ(r.v[19], Decimal(2000));
  }
  EXPECT_EQ(rows().back().v[13], Decimal(300));
  EXPECT_EQ(rows().back().v[24], Decimal(300));
}

TEST_F(Capital, TheImputationBoxByTheKeyOfTheValue) {
  // VALOR 100,000.00, 50 %, 183 days: key 1 gives 1,000.00 for the year and
  // 500.00 for the days; key 3 2,500,000.00 x 0.011 / 100 = 275.00, then
  // 137.50; key 0 nothing.
  struct Case {
    const char* key;
    Decimal imputed;
  };
  const Case cases[] = {{"1", Decimal(500)}, {"2", Decimal(275)}, {"3", Decimal(std::string_view("137.50"))},
                        {"0", Decimal()}};
  for (const Case& k : cases) {
    // Amounts 4 and 23, situation, nature, use 2 and home 0 left; Insert on
    // amount 1. Days and key fill their fields.
    const std::string group1 =
        script({"{Enter}{Enter}{Enter}{Enter}2{Enter}{Ins}100000{Enter}50{Enter}183", k.key, "{Enter}"});
    ASSERT_TRUE(run(script({kOpenB, property("REF", group1), " ", kLeaveAll}))) << k.key;
    const Row r = rows().back();
    EXPECT_EQ(r.valor, Decimal(100000)) << k.key;
    EXPECT_EQ(r.v[20], Decimal(50)) << k.key;
    EXPECT_EQ(r.v[3], Decimal(183)) << k.key;
    EXPECT_EQ(r.v[2], Decimal(k.key[0] - '0')) << k.key;
    EXPECT_EQ(r.v[1], k.imputed) << k.key;
    EXPECT_EQ(r.v[5], Decimal(2)) << k.key;
  }
  // Esc in the box: nothing computed, the element still being edited.
  EXPECT_FALSE(run(script({kOpenB, "+{Enter}REF{Enter}PISO{Enter}{Enter}{Enter}{Enter}{Enter}2{Enter}{Ins}5000{Esc}"})));
  EXPECT_TRUE(text_at(con(), 11, 67, "       0.00"));
  EXPECT_TRUE(text_at(con(), 23, 4, "(+) Calculadora / (Insert) Cálculo Imputación"));
}

TEST_F(Capital, TheKeyTablesAndTheTaxIdOfTheEntity) {
  // The use key's table while it is read.
  EXPECT_FALSE(run(script({kOpenB, "+{Enter}REF{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"})));
  EXPECT_TRUE(text_at(con(), 13, 55, " CLAVES DE USO "));
  EXPECT_TRUE(text_at(con(), 15, 47, "[0] Vivienda habitual"));
  EXPECT_TRUE(text_at(con(), 21, 47, "[6] Afec.actividades económicas"));
  EXPECT_TRUE(text_at(con(), 22, 47, "[7] Arrend.Entidad atrib.rentas"));
  EXPECT_TRUE(text_at(con(), 23, 47, "[8] Viv.hijos/cónyuge separado"));
  // A situation key out of range stays in its field.
  EXPECT_FALSE(run(script({kOpenB, "+{Enter}REF{Enter}{Enter}{Enter}{Enter}5{Enter}"})));
  EXPECT_TRUE(text_at(con(), 14, 49, " CLAVES SITUACION REF.CAT. "));
  EXPECT_EQ(con().row(), 8);
  EXPECT_EQ(con().col(), 56);

  // Use key 7: the entity's tax ID box. The letter is completed and the
  // field kept; Enter then takes it. A wrong letter is mended the same way.
  EXPECT_FALSE(run(script({kOpenB, "+{Enter}REF{Enter}PISO{Enter}{Enter}{Enter}{Enter}{Enter}7", "12345678A{Enter}"})));
  EXPECT_TRUE(text_at(con(), 7, 63, " NIF ENTIDAD "));
  EXPECT_TRUE(text_at(con(), 9, 63, "NIF:  12345678Z"));
  EXPECT_TRUE(text_at(con(), 10, 63, "si es residente"));
  ASSERT_TRUE(run(script({kOpenB, "+{Enter}REF{Enter}PISO{Enter}{Enter}{Enter}{Enter}{Enter}7",
                          "12345678{Enter}{Enter}{Enter}{Enter}{PgDn}{PgDn}{PgDn} ", kLeaveAll})));
  Row r = rows().back();
  EXPECT_EQ(r.texto, "P " + padr("REF", 20) + padr("PISO", 37) + " " + " 12345678Z");
  EXPECT_EQ(r.v[5], Decimal(7));

  // Shown with the element; a change of the key to 2 clears it from the
  // screen and keeps it in the text.
  EXPECT_FALSE(run(script({kOpenB, "1{Enter}"})));
  EXPECT_TRUE(text_at(con(), 9, 63, "NIF:  12345678Z"));
  EXPECT_FALSE(run(script({kOpenB, "1{Enter}+{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}2"})));
  EXPECT_TRUE(text_at(con(), 9, 63, std::string(15, ' ')));
  ASSERT_TRUE(run(script({kOpenB, "1{Enter}+{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}2{PgDn}{PgDn}{PgDn}{PgDn} ",
                          kLeaveAll})));
  r = rows().back();
  EXPECT_EQ(r.v[5], Decimal(2));
  EXPECT_EQ(r.texto.substr(60), " 12345678Z");
}

TEST_F(Capital, ClearingTheCadastralReferenceDeletesTheProperty) {
  ASSERT_TRUE(run(script({kOpenB, property("REF"), " ", kLeaveAll})));
  ASSERT_EQ(rows().size(), 1u);
  ASSERT_TRUE(run(script({kOpenB, "1{Enter}+{Enter}{Del}{Del}{Del}{Enter} ", kLeaveAll})));
  EXPECT_TRUE(rows().empty());
}

}  // namespace
}  // namespace tv::test
namespace tv::test {
namespace {

// After the Insert window the read goes on in the withholding field that
// asked for it, showing the 19 %; Enter then goes to the line's income.
TEST_F(Capital, AfterTheInsertWindowTheCursorIsBackOnItsWithholding) {
  const std::string typed = script({kOpenC1, "+{Enter}BANCO CENTRAL DEPOSITO{Enter}{Ins}1234.56"});
  EXPECT_FALSE(run(typed));
  EXPECT_EQ(con().row(), 7);
  EXPECT_EQ(con().col(), 51);
  EXPECT_TRUE(text_at(con(), 7, 51, "     234.57"));
  EXPECT_FALSE(text_at(con(), 6, 66, " INGRESOS "));
  EXPECT_FALSE(run(typed + "{Enter}"));
  EXPECT_EQ(con().row(), 7);
  EXPECT_EQ(con().col(), 67);
}

}  // namespace
}  // namespace tv::test
