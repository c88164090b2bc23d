// The capital gains screens through the income menu: the transfer of an
// asset "F3" (menu "G2") with its dates, loss or gain and the transitional
// reduction of assets held before 1995, the gains without a transfer "F2"
// (menu "G1"), and the plain amount screens "F4" and "F5" (menu "G3",
// "G4"); the rows on disk and the summaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <sstream>
#include <vector>

#include "calc-dump/dump.h"
#include "calc/calc.h"
#include "income_fixture.h"
#include "platform/text/text.h"
#include "rows.h"

namespace tv::test {
namespace {

// Row `r` holds `text` somewhere (a centred title).
::testing::AssertionResult row_has(const Console& con, int r, std::string_view text) {
  if (screen_row(con, r).find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << r << " lacks \"" << text << "\"\n" << screen_dump(con);
}

// The cursor in the field at row `r`, columns `first` to `last`.
::testing::AssertionResult cursor_in(const Console& con, int r, int first, int last) {
  if (con.row() == r && con.col() >= first && con.col() <= last) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cursor at " << con.row() << "," << con.col() << "\n" << screen_dump(con);
}

Decimal dec(const char* text) { return Decimal(std::string_view(text)); }
Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// ---------------------------------------------------------------------------
// The reduction of a gain on an asset held before 1995
// ---------------------------------------------------------------------------

// A transfer element as the screen holds it: class, dates and values.
struct Transfer {
  ElementCycle c;
  Transfer(char cls, Date acquired, Date transferred, const char* value, const char* acquisition,
           const char* reducible_value, const char* value_2005) {
    c.section = section_by_stored("F3");
    c.MAPARTADO = "F3";
    c.A_ELEMENTO.assign(31, Value::number(0, 15, 2));
    c.A_TEXTOELE = {Value::text(""), Value::text(padr("FINCA", 30)), Value::text(std::string(1, cls)),
                    Value::text(" ")};
    c.A_FECHA[1].set_date(acquired);
    c.A_FECHA[2].set_date(transferred);
    c.set_amount(1, dec(value));
    c.set_amount(3, dec(acquisition));
    c.set_amount(2, dec(reducible_value));
    c.set_amount(28, dec(value_2005));
  }
};

TEST(GainReduction, WorkedCasesByClassAndYears) {
  // Transferred 15-06-2016 for 100,000.00, acquired for 40,000.00: a gain
  // of 60,000.00. From 15-06-1990 the holding is 9,497 days, 5,697 of them
  // up to 19-01-2006: 60,000.00 x 5,697 / 9,497 = 35,992.42 reducible. From
  // 30-12-1994: 4,038 of 7,838 days, 30,910.95.
  struct Case {
    char cls;
    Date acquired;
    const char *reducible_value, *value_2005;
    int years;  // amount 20
    const char *reducible, *reduction;
  };
  const Date y1990 = ymd(1990, 6, 15);
  const Case cases[] = {
      // Other assets: 14.28 % a year up to six years; 35,992.42 x 71.40 %.
      {'5', y1990, "100000", "0", 5, "35992.42", "25698.59"},
      {'7', y1990, "100000", "0", 5, "35992.42", "25698.59"},
      // Half the transfer value reducible halves the part: 17,996.21, and
      // 17,996.21 x 71.40 % = 12,849.29.
      {'5', y1990, "50000", "0", 5, "17996.21", "12849.29"},
      // Listed shares by the 2005 value 55,000.00 below the transfer value:
      // 55,000.00 - 40,000.00, then 25 % a year up to three years.
      {'0', ymd(1993, 6, 15), "100000", "55000", 2, "15000.00", "7500.00"},
      {'0', ymd(1992, 6, 15), "100000", "55000", 3, "15000.00", "11250.00"},
      {'0', ymd(1991, 6, 15), "100000", "55000", 4, "15000.00", "15000.00"},
      {'6', ymd(1991, 6, 15), "100000", "55000", 4, "15000.00", "15000.00"},
      // Investment companies and fund units by the same 2005 value, but at
      // 14.28 % a year up to six years, as the other assets: 15,000.00 x
      // 42.84 % and x 57.12 %; all of it from seven years.
      {'8', ymd(1992, 6, 15), "100000", "55000", 3, "15000.00", "6426.00"},
      {'8', ymd(1991, 6, 15), "100000", "55000", 4, "15000.00", "8568.00"},
      {'8', ymd(1989, 6, 15), "100000", "55000", 6, "15000.00", "12852.00"},
      {'8', ymd(1988, 6, 15), "100000", "55000", 7, "15000.00", "15000.00"},
      // A 2005 value not below the transfer value leaves the whole gain.
      {'0', y1990, "100000", "120000", 5, "60000.00", "60000.00"},
      // Real estate: 11.11 % a year up to eight years; 35,992.42 x 55.55 %.
      {'3', y1990, "100000", "0", 5, "35992.42", "19993.79"},
      {'4', ymd(1985, 3, 1), "100000", "0", 10, "40050.75", "40050.75"},
      // Assets of an activity never, compensatory interest wholly.
      {'1', y1990, "100000", "0", 5, "35992.42", "0.00"},
      {'2', y1990, "100000", "0", 5, "35992.42", "0.00"},
      {'9', y1990, "100000", "0", 5, "35992.42", "35992.42"},
      // The last day of 1994 is no year before 1995; the day before is one.
      {'5', ymd(1994, 12, 31), "100000", "0", 0, "0.00", "0.00"},
      {'5', ymd(1994, 12, 30), "100000", "0", 1, "30910.95", "4414.08"},
      // Acquired after 1994: nothing to reduce.
      {'5', ymd(2001, 2, 1), "100000", "0", 0, "0.00", "0.00"},
  };
  for (const Case& k : cases) {
    Transfer t(k.cls, k.acquired, ymd(2016, 6, 15), "100000", "40000", k.reducible_value, k.value_2005);
    const Decimal reducible = F_REDUCIR(t.c, dec("60000"));
    EXPECT_EQ(reducible, dec(k.reducible)) << k.cls << " " << k.acquired.year();
    EXPECT_EQ(t.c.amount(20), Decimal(k.years)) << k.cls << " " << k.acquired.year();
    EXPECT_EQ(F_REDUCI2(t.c, reducible), dec(k.reduction)) << k.cls << " " << k.acquired.year();
  }
}

// ---------------------------------------------------------------------------
// Through the screens
// ---------------------------------------------------------------------------

class Gains : public IncomeFamily {
 protected:
  std::vector<Row> rows() { return live_rows(dir.path()); }
};

constexpr std::string_view kOpenF2 = "G11";
constexpr std::string_view kOpenF3 = "G21";
constexpr std::string_view kOpenF4 = "G31";
constexpr std::string_view kOpenF5 = "G41";

// A new transfer up to its values: description, class, the deferred mark,
// withholding, the two dates typed as ddmmyy, the years and the 2005 value
// left.
std::string transfer_keys(std::string_view description, std::string_view cls, std::string_view acquired,
                          std::string_view transferred) {
  return script({"+", description, "{Enter}", cls, "{Enter}{Enter}", acquired, transferred, "{Enter}{Enter}"});
}

// The text of a transfer element: description, class, deferred mark.
std::string transfer_text(std::string_view description, char cls) {
  return padr(padr(description, 30) + cls + " ", 70);
}

TEST_F(Gains, ASaleOfSharesWithALoss) {
  // Listed shares bought on 15-06-1990, sold on 15-06-2016 for 30,000.00,
  // bought for 40,000.00: a loss of 10,000.00, taken in full.
  const std::string keys =
      script({kOpenF3, transfer_keys("ACCIONES TELEFONICA", "0", "150690", "150616"), "30000{Enter}{Enter}40000{Enter}"});
  EXPECT_FALSE(run(keys));
  EXPECT_TRUE(text_at(con(), 5, 57, "ACC.EN BOLSA"));
  EXPECT_TRUE(text_at(con(), 8, 75, " 26"));
  EXPECT_TRUE(text_at(con(), 11, 67, "  10,000.00"));
  EXPECT_TRUE(text_at(con(), 12, 67, "  10,000.00"));
  EXPECT_TRUE(text_at(con(), 13, 67, std::string(11, ' ')));
  // The window of amount 2 was not opened: amount 2 is 0.
  EXPECT_FALSE(row_has(con(), 4, "D.T.9 EN 2015"));
  ASSERT_TRUE(run(script({keys, "{Enter} ", kLeaveAll})));
  const std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  const Row& r = stored[0];
  EXPECT_EQ(r.apartado, "F3");
  EXPECT_EQ(r.elemento, 1);
  EXPECT_EQ(r.clave, "  ");
  EXPECT_EQ(r.texto, transfer_text("ACCIONES TELEFONICA", '0'));
  // The dates as days after 01-01-2016; 26 years held; the gain of
  // 30,000.00 that amount 1 gave before amount 3 was typed counted 5 years
  // before 1995 into amount 20.
  std::vector<Decimal> want(31);
  want[1] = dec("30000");
  want[3] = dec("40000");
  want[4] = want[5] = want[21] = dec("10000");
  want[17] = Decimal(-9331);
  want[18] = Decimal(166);
  want[19] = Decimal(26);
  want[20] = Decimal(5);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(r.v[i], want[i]) << "amount " << i;

  // The summary, and the menu's mark of "G2" (a loss on listed shares).
  ASSERT_FALSE(run(script({kOpenF3})));
  EXPECT_TRUE(text_at(con(), 5, 11, "RESUMEN DE TODOS"));
  EXPECT_TRUE(text_at(con(), 9, 67, "  30,000.00"));
  EXPECT_TRUE(text_at(con(), 10, 67, "  40,000.00"));
  EXPECT_TRUE(text_at(con(), 11, 67, "  10,000.00"));
  EXPECT_TRUE(text_at(con(), 12, 67, "  10,000.00"));
  ASSERT_FALSE(run("."));
  EXPECT_TRUE(text_at(con(), 9, 38, "->"));
  EXPECT_TRUE(text_at(con(), 8, 38, "  "));

  // The element shown again: its class, dates, years and loss.
  ASSERT_FALSE(run(script({kOpenF3, "1{Enter}"})));
  EXPECT_TRUE(text_at(con(), 5, 18, "ACCIONES TELEFONICA"));
  EXPECT_TRUE(text_at(con(), 5, 55, "0 ACC.EN BOLSA"));
  EXPECT_TRUE(text_at(con(), 8, 36, "15-06-90"));
  EXPECT_TRUE(text_at(con(), 8, 54, "15-06-16"));
  EXPECT_TRUE(text_at(con(), 8, 75, " 26"));
  EXPECT_TRUE(text_at(con(), 11, 67, "  10,000.00"));
  EXPECT_TRUE(text_at(con(), 12, 67, "  10,000.00"));
  EXPECT_TRUE(text_at(con(), 13, 67, std::string(11, ' ')));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ CORRECTO ?"));
}

TEST_F(Gains, AGainWithTheTransitionalReduction) {
  // The worked case of class "5": 15-06-1990 to 15-06-2016, 100,000.00
  // against 40,000.00, all of the transfer value reducible.
  const std::string first = script({kOpenF3, transfer_keys("PARTICIPACIONES SL", "5", "150690", "150616"),
                                    "100000{Enter}100000{Enter}"});
  EXPECT_FALSE(run(first));
  EXPECT_TRUE(row_has(con(), 4, " ACUMLADO D.T.9 EN 2015 "));
  EXPECT_TRUE(text_at(con(), 6, 48, "Valor acumulado"));
  const std::string keys = script({first, "2500{Enter}40000{Enter}"});
  EXPECT_FALSE(run(keys));
  EXPECT_TRUE(text_at(con(), 13, 67, "  60,000.00"));
  EXPECT_TRUE(text_at(con(), 17, 67, "  60,000.00"));
  EXPECT_TRUE(text_at(con(), 18, 36, "  35,992.42"));
  EXPECT_TRUE(text_at(con(), 18, 67, "  25,698.59"));
  EXPECT_TRUE(text_at(con(), 20, 67, "  34,301.41"));
  EXPECT_TRUE(text_at(con(), 21, 67, "  34,301.41"));
  EXPECT_TRUE(text_at(con(), 11, 67, std::string(11, ' ')));
  // The eleven gain fields left as computed.
  std::string gain_fields;
  for (int i = 0; i < 11; ++i) gain_fields += "{Enter}";
  ASSERT_TRUE(run(script({keys, gain_fields, " ", kLeaveAll})));
  const Row r = rows().at(0);
  EXPECT_EQ(r.texto, transfer_text("PARTICIPACIONES SL", '5'));
  std::vector<Decimal> want(31);
  want[1] = want[2] = dec("100000");
  want[3] = dec("40000");
  want[6] = want[10] = dec("60000");
  want[11] = dec("35992.42");
  want[12] = dec("25698.59");
  want[14] = want[15] = want[22] = dec("34301.41");
  want[17] = Decimal(-9331);
  want[18] = Decimal(166);
  want[19] = Decimal(26);
  want[20] = Decimal(5);
  want[30] = dec("2500");
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(r.v[i], want[i]) << "amount " << i;
}

TEST_F(Gains, FundUnitsBoughtIn1992TakeTheReductionOfTheOtherAssets) {
  // Units bought on 10-06-1992 for 10,000.00, worth 18,000.00 for the 2005
  // wealth tax, sold on 14-09-2016 for 30,000.00, all of it reducible: a
  // gain of 20,000.00, of which 18,000.00 - 10,000.00 = 8,000.00 is
  // reducible, over 3 years before 1995 (1992, 1993, 1994) at 14.28 %:
  // 3,427.20; 16,572.80 is left.
  const std::string keys =
      script({kOpenF3, "+FONDO RENTA FIJA{Enter}8{Enter}{Enter}100692140916{Enter}18000{Enter}",
              "30000{Enter}30000{Enter}{Enter}10000{Enter}"});
  EXPECT_FALSE(run(keys));
  EXPECT_TRUE(text_at(con(), 5, 57, "SOC/FON.INVE"));
  EXPECT_TRUE(text_at(con(), 8, 75, " 25"));
  EXPECT_TRUE(text_at(con(), 13, 67, "  20,000.00"));
  EXPECT_TRUE(text_at(con(), 17, 67, "  20,000.00"));
  EXPECT_TRUE(text_at(con(), 18, 36, "   8,000.00"));
  EXPECT_TRUE(text_at(con(), 18, 67, "   3,427.20"));
  EXPECT_TRUE(text_at(con(), 20, 67, "  16,572.80"));
  EXPECT_TRUE(text_at(con(), 21, 67, "  16,572.80"));
  std::string gain_fields;
  for (int i = 0; i < 11; ++i) gain_fields += "{Enter}";
  ASSERT_TRUE(run(script({keys, gain_fields, " ", kLeaveAll})));
  const Row r = rows().at(0);
  EXPECT_EQ(r.texto, transfer_text("FONDO RENTA FIJA", '8'));
  std::vector<Decimal> want(31);
  want[1] = want[2] = dec("30000");
  want[3] = dec("10000");
  want[6] = want[10] = dec("20000");
  want[11] = dec("8000");
  want[12] = dec("3427.20");
  want[14] = want[15] = want[22] = dec("16572.80");
  want[17] = Decimal(-8605);  // 10-06-1992, days before 01-01-2016
  want[18] = Decimal(257);    // 14-09-2016
  want[19] = Decimal(25);
  want[20] = Decimal(3);
  want[28] = dec("18000");
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(r.v[i], want[i]) << "amount " << i;

  // The computation: the net gain into the savings base [93], the gain of
  // class "8" into [125].
  std::ostringstream out, err;
  const std::vector<std::string> args = {dir.path().string(), "12", "1"};
  ASSERT_EQ(calc_dump(args, out, err), 0) << err.str();
  const std::string d = "\n" + out.str();
  EXPECT_NE(d.find("\nA_LIQUI[93] 16572.80\n"), std::string::npos) << d;
  EXPECT_NE(d.find("\nA_LIQUI[125] 20000.00\n"), std::string::npos) << d;
}

TEST_F(Gains, TypedReducibleAndReductionAboveTheGainAreRefused) {
  // A gain of 1,000.00 on an asset acquired in 2010 (no reduction): the
  // reducible part typed at 1,500.00 stays in its field; 800.00 is taken,
  // then a reduction of 1,200.00 stays and 300.00 is taken.
  const std::string base = script({kOpenF3, transfer_keys("LOCAL", "7", "010210", "010616"),
                                   "2000{Enter}{Enter}1000{Enter}", "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"});
  EXPECT_FALSE(run(script({base, "1500{Enter}"})));
  EXPECT_TRUE(cursor_in(con(), 18, 36, 46));
  ASSERT_TRUE(run(script({base, "1500{Enter}800{Enter}1200{Enter}300{Enter}{Enter}{Enter}{Enter} ", kLeaveAll})));
  const Row r = rows().at(0);
  EXPECT_EQ(r.v[10], dec("1000"));
  EXPECT_EQ(r.v[11], dec("800"));
  EXPECT_EQ(r.v[12], dec("300"));
  EXPECT_EQ(r.v[14], dec("700"));
  EXPECT_EQ(r.v[15], dec("700"));
  EXPECT_EQ(r.v[20], Decimal());
}

TEST_F(Gains, ABlankedDescriptionDeletesTheTransfer) {
  ASSERT_TRUE(run(script({kOpenF3, transfer_keys("LOCAL", "7", "010210", "010616"),
                          "2000{Enter}{Enter}1000{Enter}{PgDn} ", kLeaveAll})));
  ASSERT_EQ(rows().size(), 1u);
  // The emptied element is shown once more, with no loss nor gain, before
  // the confirmation deletes it.
  EXPECT_FALSE(run(script({kOpenF3, "1{Enter}+{Del}{Del}{Del}{Del}{Del}{Enter}"})));
  EXPECT_TRUE(text_at(con(), 5, 55, "  "));
  EXPECT_TRUE(text_at(con(), 13, 67, std::string(11, ' ')));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ CORRECTO ?"));
  ASSERT_TRUE(run(script({kOpenF3, "1{Enter}+{Del}{Del}{Del}{Del}{Del}{Enter} ", kLeaveAll})));
  EXPECT_TRUE(rows().empty());
}

TEST_F(Gains, YearsOfHoldingFromTheDates) {
  struct Case {
    const char *acquired, *transferred, *years;
  };
  const Case cases[] = {
      {"100314", "090316", "  2"},  // the day of acquisition not yet reached in 2016
      {"100314", "110316", "  3"},
      {"100316", "100316", "  1"},  // the same day: at least one
      {"110316", "100316", "  1"},  // transferred before acquired
  };
  for (const Case& k : cases) {
    EXPECT_FALSE(run(script({kOpenF3, "+VENTA{Enter}7{Enter}{Enter}", k.acquired, k.transferred})));
    EXPECT_TRUE(text_at(con(), 8, 75, k.years)) << k.acquired << " " << k.transferred;
  }
}

TEST_F(Gains, ADayThatDoesNotExistOrABlankDateStaysInItsField) {
  struct Case {
    const char* keys;
    int col;  // of the date field
  };
  const Case cases[] = {
      {"310216", 36},
      {"010216300216", 54},
      // Blanked with Del: no number of days to keep.
      {"{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}", 36},
  };
  for (const Case& k : cases) {
    EXPECT_FALSE(run(script({kOpenF3, "+VENTA{Enter}7{Enter}{Enter}", k.keys})));
    EXPECT_TRUE(cursor_in(con(), 8, k.col, k.col + 8)) << k.keys;
  }
}

TEST_F(Gains, TheClassPickListRefusesAnyOtherCharacter) {
  EXPECT_FALSE(run(script({kOpenF3, "+VENTA{Enter}"})));
  EXPECT_TRUE(row_has(con(), 10, " CLAVE DE BIENES "));
  EXPECT_TRUE(text_at(con(), 12, 46, "0 Acc./Part.negociadas en Bolsa"));
  EXPECT_TRUE(text_at(con(), 21, 46, "9 Intereses indemnizatorios"));
  EXPECT_TRUE(text_at(con(), 23, 4, "Válido [0]/[1]/[2]/[3]/[4]/[5]/[6]/[7]/[8]/[9]"));
  const int beeps = con().beeps();
  // A letter is no class, nor is the blank the field starts with.
  for (const char* typed : {"A", "{Enter}"}) {
    EXPECT_FALSE(run(script({kOpenF3, "+VENTA{Enter}", typed})));
    EXPECT_GT(con().beeps(), beeps) << typed;
    EXPECT_TRUE(row_has(con(), 10, " CLAVE DE BIENES ")) << typed;
    EXPECT_TRUE(cursor_in(con(), 5, 55, 56)) << typed;
  }
}

TEST_F(Gains, APropertyTakesItsSituation) {
  // Class "3": the situation window with its key; 5 is refused, 2 taken.
  EXPECT_FALSE(run(script({kOpenF3, "+1234567AB1234C{Enter}3"})));
  EXPECT_TRUE(row_has(con(), 7, " CLAVE SITUACION INMUEBLE "));
  EXPECT_TRUE(text_at(con(), 10, 48, "[1] Clave situación inmueble"));
  // The class's label is there while the situation is asked.
  EXPECT_TRUE(text_at(con(), 5, 57, "INM.NO AFECT"));
  EXPECT_TRUE(text_at(con(), 17, 52, "Válido [1]/[2]/[3]/[4]"));
  EXPECT_FALSE(run(script({kOpenF3, "+1234567AB1234C{Enter}35"})));
  EXPECT_TRUE(cursor_in(con(), 10, 49, 50));
  EXPECT_FALSE(run(script({kOpenF3, "+1234567AB1234C{Enter}352+"})));
  EXPECT_TRUE(text_at(con(), 5, 57, "INM.NO AFECT P.VAS/NAV"));
  EXPECT_TRUE(text_at(con(), 6, 57, "OPE.APLAZADA"));
  ASSERT_TRUE(run(script({kOpenF3, "+1234567AB1234C{Enter}352+{PgDn} ", kLeaveAll})));
  const Row r = rows().at(0);
  EXPECT_EQ(r.texto, padr(padr("1234567AB1234C", 30) + "3+", 70));
  EXPECT_EQ(r.v[27], Decimal(2));
}

TEST_F(Gains, GainsWithoutATransfer) {
  // Group 1: 11 = 100, 12 = 500, 13 = 1,000, 14 = 190, 10 = 50, 16 = 200;
  // group 2: 18 = 10, 19 = 20, 20 = 300, 21 = 57, 22 = 7; then 6, 25, 7, 8,
  // 9, 17 = 1 to 6. Amount 15 = 1,000 + 190 - 50 = 1,140; 24 = 1,140 + 500
  // - 200 = 1,440; 23 = 300 + 57 - 7 = 350.
  const std::string keys = script({kOpenF2, "+PREMIO LOTERIA{Enter}", "100{Enter}500{Enter}1000{Enter}190{Enter}",
                                   "50{Enter}200{Enter}", "10{Enter}20{Enter}300{Enter}57{Enter}7{Enter}",
                                   "1{Enter}2{Enter}3{Enter}4{Enter}5{Enter}6{Enter}"});
  EXPECT_FALSE(run(keys));
  EXPECT_TRUE(text_at(con(), 8, 67, "   1,140.00"));
  EXPECT_TRUE(text_at(con(), 10, 39, "     290.00"));
  EXPECT_TRUE(text_at(con(), 10, 67, "   1,440.00"));
  EXPECT_TRUE(text_at(con(), 13, 67, "     350.00"));
  EXPECT_TRUE(text_at(con(), 14, 39, "      67.00"));
  EXPECT_TRUE(text_at(con(), 14, 67, "     370.00"));
  ASSERT_TRUE(run(script({keys, " ", kLeaveAll})));
  const Row r = rows().at(0);
  EXPECT_EQ(r.apartado, "F2");
  EXPECT_EQ(r.texto, padr("PREMIO LOTERIA", 70));
  const struct {
    int n;
    int value;
  } want[] = {{11, 100}, {12, 500}, {13, 1000}, {14, 190}, {10, 50}, {16, 200}, {15, 1140}, {24, 1440},
              {18, 10},  {19, 20},  {20, 300},  {21, 57},  {22, 7},  {23, 350}, {6, 1},     {25, 2},
              {7, 3},    {8, 4},    {9, 5},     {17, 6},   {1, 0},   {2, 0},    {3, 0},     {30, 0}};
  for (const auto& w : want) EXPECT_EQ(r.v[w.n], Decimal(w.value)) << "amount " << w.n;
  // The summary: the totals and the derived figures over them.
  ASSERT_FALSE(run(script({kOpenF2})));
  EXPECT_TRUE(text_at(con(), 7, 39, "     100.00"));
  EXPECT_TRUE(text_at(con(), 8, 67, "   1,140.00"));
  EXPECT_TRUE(text_at(con(), 10, 39, "     290.00"));
  EXPECT_TRUE(text_at(con(), 14, 67, "     370.00"));
  EXPECT_TRUE(text_at(con(), 21, 67, "       6.00"));
}

TEST_F(Gains, PositionsBeyondTheDescriptionAreKeptWhereNoFieldEditsThem) {
  // An "F4" element whose positions 31 and 32 hold characters and 40-44
  // more: revised and saved, 31-32 stay, the rest past the layout goes.
  {
    Session& s = open();
    add_record(s, kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("F4")}, {"ELEMENTO", num(1)},
                {"TEXTO", txt(padr("SALDOS 2014", 30) + "X+" + space(7) + "RESTO")}, {"VALOR2", num(500)}});
    user.reset();
  }
  ASSERT_TRUE(run(script({kOpenF4, "1{Enter}+", "{Enter}{PgDn}{PgDn} ", kLeaveAll})));
  const Row r = rows().at(0);
  EXPECT_EQ(r.texto, padr(padr("SALDOS 2014", 30) + "X+", 70));
  EXPECT_EQ(r.v[2], Decimal(500));
}

TEST_F(Gains, EarlierYearsAndTheFifthScreenStoreTheirAmounts) {
  struct Case {
    std::string_view open, section;
    std::vector<int> amounts;  // in the order of the fields
  };
  const Case cases[] = {
      {kOpenF4, "F4", {2, 3, 7, 11, 12, 13, 14, 15, 16, 17, 18}},
      {kOpenF5, "F5", {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& k : cases) {
    std::string keys = script({k.open, "+SALDOS 2015{Enter}"});
    for (int n : k.amounts) keys += std::to_string(n * 10) + "{Enter}";
    ASSERT_TRUE(run(script({keys, " ", kLeaveAll}))) << k.section;
    const Row r = rows().back();
    EXPECT_EQ(r.apartado, k.section);
    for (int n = 1; n <= 30; ++n) {
      const bool typed = std::find(k.amounts.begin(), k.amounts.end(), n) != k.amounts.end();
      EXPECT_EQ(r.v[n], Decimal(typed ? n * 10 : 0)) << k.section << " amount " << n;
    }
  }
  // "F4" summary: amount 2 on row 8, 18 on row 21; "F5": 1 at row 8,
  // column 51, 13 beside it, 12 on row 20.
  ASSERT_FALSE(run(script({kOpenF4})));
  EXPECT_TRUE(text_at(con(), 8, 67, "      20.00"));
  EXPECT_TRUE(text_at(con(), 21, 67, "     180.00"));
  ASSERT_FALSE(run(script({kOpenF5})));
  EXPECT_TRUE(text_at(con(), 8, 51, "      10.00"));
  EXPECT_TRUE(text_at(con(), 8, 67, "     130.00"));
  EXPECT_TRUE(text_at(con(), 20, 67, "     120.00"));
}

TEST_F(Gains, ADeclarationWithGainsAndADepositComputed) {
  // A savings account: 1,000.00 of interest with 190.00 withheld. A shop
  // bought in 2010 for 5,000.00 and sold for 8,000.00 with 100.00 withheld
  // (no reduction: acquired after 1994), and listed shares sold at a loss
  // of 10,000.00.
  std::string gain_fields;
  for (int i = 0; i < 11; ++i) gain_fields += "{Enter}";
  ASSERT_TRUE(run(script({
      "B11+{Enter}CUENTA AHORRO{Enter}190{Enter}1000{Enter}{PgDn}{PgDn} --",
      kOpenF3, "+LOCAL COMERCIAL{Enter}7{Enter}100{Enter}010210010616{Enter}{Enter}8000{Enter}{Enter}5000{Enter}",
      gain_fields, " ",
      transfer_keys("ACCIONES TELEFONICA", "0", "150690", "150616"), "30000{Enter}{Enter}40000{Enter}{Enter} ",
      kLeaveAll,
  })));
  std::ostringstream out, err;
  const std::vector<std::string> args = {dir.path().string(), "12", "1"};
  ASSERT_EQ(calc_dump(args, out, err), 0) << err.str();
  const std::string d = "\n" + out.str();
  const auto has_line = [&d](const std::string& line) {
    return d.find("\n" + line + "\n") != std::string::npos ? ::testing::AssertionSuccess()
                                                            : ::testing::AssertionFailure() << "no \"" << line << "\" in" << d;
  };
  // Savings gains [93] and losses [95], the loss on listed shares [164],
  // the withholdings on gains [84] and on the interest [80].
  EXPECT_TRUE(has_line("A_LIQUI[93] 3000.00"));
  EXPECT_TRUE(has_line("A_LIQUI[95] 10000.00"));
  EXPECT_TRUE(has_line("A_LIQUI[164] 10000.00"));
  EXPECT_TRUE(has_line("A_LIQUI[84] 100.00"));
  EXPECT_TRUE(has_line("A_LIQUI[80] 190.00"));
  EXPECT_TRUE(has_line("A_LIQUI[11] 1000.00"));
  // The negative gains balance of 7,000.00 is set against the interest up
  // to 15 % of it: 150.00; the savings base is 1,000.00 - 150.00.
  EXPECT_TRUE(has_line("A_LIQUI[192] 150.00"));
  EXPECT_TRUE(has_line("A_LIQUI[37] 850.00"));
  EXPECT_TRUE(has_line("A_LIQUI[87] 290.00"));
}

}  // namespace
}  // namespace tv::test
