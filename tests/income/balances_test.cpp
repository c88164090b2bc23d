// The deduction-balance screens through the income menu: "M4" with the
// reinvestment deduction on page 1 and 38 balances on page 2, "M5" with
// its own two pages, and the summaries of both.
#include <gtest/gtest.h>

#include <string>

#include "income/deduction_screens.h"
#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class Balances : public IncomeFamily {};

// Amounts 1 and 2 invested at either rate mark.
struct ReinvestmentCase {
  const char* mark;
  const char* invested;
  const char* deduction;
};

TEST(Reinvestment, DeductionByRateMark) {
  const ReinvestmentCase cases[] = {
      {" ", "10000.00", "500.00"}, {" ", "3000.00", "150.00"}, {"+", "10000.00", "250.00"},
      {"+", "3000.00", "75.00"},   {" ", "0.30", "0.02"},       {"+", "0.30", "0.01"},
  };
  for (const ReinvestmentCase& c : cases)
    EXPECT_EQ(reinvestment_deduction(Decimal(c.invested), c.mark), Decimal(c.deduction)) << c.mark << c.invested;
}

// Page 1 up to its confirmation: rate mark, 10,000.00 and 3,000.00 invested.
std::string page1(std::string_view mark) {
  return script({"M41", "+REINVERSION{Enter}", mark, "{Enter}10000{Enter}{Enter}3000{Enter}",
                 "{Enter}{Enter}250{Enter}", "{PgDn}"});
}

TEST_F(Balances, ThePage1DeductionsFollowTheRateMark) {
  EXPECT_FALSE(run(page1("{Enter}")));
  EXPECT_TRUE(text_at(con(), 7, 67, "     500.00"));
  EXPECT_TRUE(text_at(con(), 8, 67, "     150.00"));
  EXPECT_TRUE(text_at(con(), 14, 67, "     250.00"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ CORRECTO ?"));
  EXPECT_FALSE(run(page1("+")));
  EXPECT_TRUE(text_at(con(), 7, 67, "     250.00"));
  EXPECT_TRUE(text_at(con(), 8, 67, "      75.00"));
}

TEST_F(Balances, AnElementThroughBothPagesAndTheSummary) {
  // Page 1 saved; page 2 revised: balance 10 (first of column 1), 23 (first
  // of column 2) and 36 (first of column 3).
  EXPECT_FALSE(run(page1("{Enter}") + " +" + "400{PgDn}" + "300{PgDn}" + "200{PgDn} "));
  std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  const StoredElement& e = stored[0];
  EXPECT_EQ(e.apartado, "M4");
  EXPECT_EQ(e.texto, padr("REINVERSION", 70));
  EXPECT_EQ(e.amounts[1], Decimal(10000));
  EXPECT_EQ(e.amounts[2], Decimal(3000));
  EXPECT_EQ(e.amounts[4], Decimal(250));
  EXPECT_EQ(e.amounts[50], Decimal(500));
  EXPECT_EQ(e.amounts[51], Decimal(150));
  EXPECT_EQ(e.amounts[10], Decimal(400));
  EXPECT_EQ(e.amounts[23], Decimal(300));
  EXPECT_EQ(e.amounts[36], Decimal(200));
  // Summary: row 7 the year's deductions, 9 balances 3-4, 10 the rest, 11
  // all of them.
  EXPECT_TRUE(text_at(con(), 5, 11, "RESUMEN DE TODOS"));
  EXPECT_TRUE(text_at(con(), 7, 67, "     650.00"));
  EXPECT_TRUE(text_at(con(), 9, 67, "     250.00"));
  EXPECT_TRUE(text_at(con(), 10, 67, "     900.00"));
  EXPECT_TRUE(text_at(con(), 11, 67, "   1,800.00"));
}

TEST_F(Balances, Page2ShowsItsSumsAndTheDescription) {
  ASSERT_TRUE(run(page1("{Enter}") + " +" + "400{PgDn}" + "300{PgDn}" + "200{PgDn} " + std::string(kLeaveAll)));
  EXPECT_FALSE(run(script({"M41", "1{Enter}", "-"})));  // page 1 shown and left as it was
  EXPECT_TRUE(text_at(con(), 5, 18, "REINVERSION "));
  EXPECT_TRUE(text_at(con(), 7, 14, "     400.00"));
  EXPECT_TRUE(text_at(con(), 20, 67, "     900.00"));  // 10 to 47
  EXPECT_TRUE(text_at(con(), 21, 67, "     900.00"));  // and 5 to 9
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ CORRECTO ?"));
}

TEST_F(Balances, Page1ClearsTheTextAfterTheRateAndPage2KeepsIt) {
  {
    Session& s = open();
    add_record(s, kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("M4")}, {"ELEMENTO", num(1)},
                {"TEXTO", txt("ANTERIOR    ABCD+" + std::string(53, 'Z'))}});
  }
  // Page 1 revised and saved, page 2 revised and saved.
  ASSERT_TRUE(run(script({"M41", "1{Enter}+{PgDn}{PgDn}{PgDn} ", "+{PgDn}{PgDn}{PgDn} ", kLeaveAll})));
  EXPECT_EQ(elements().at(0).texto, "ANTERIOR    ABCD+" + std::string(53, ' '));
}

TEST_F(Balances, FurtherBalancesOnTwoPagesWithTheKindCheckedWhereTyped) {
  // Page 1: balances 1, 2 and 3; page 2: amounts 20, 25, a kind "7" refused
  // with a beep, then "3".
  const std::string keys = script({"M51", "+SALDOS VARIOS{Enter}", "100{Enter}50{Enter}", "30{PgDn} ",
                                   "+", "1000{Enter}400{Enter}7"});
  EXPECT_FALSE(run(keys));
  EXPECT_EQ(con().row(), 8);
  EXPECT_EQ(con().col(), 63);
  EXPECT_GT(con().beeps(), 0);
  // The first run left its page 1 saved: this one adds a second element.
  EXPECT_FALSE(run(script({keys, "3", "800{Enter}300{PgDn} "})));
  ASSERT_EQ(elements().size(), 2u);
  const StoredElement e = elements().back();
  EXPECT_EQ(e.texto, padr(padr("SALDOS VARIOS", 54) + "3", 70));
  EXPECT_EQ(e.amounts[1], Decimal(100));
  EXPECT_EQ(e.amounts[2], Decimal(50));
  EXPECT_EQ(e.amounts[3], Decimal(30));
  EXPECT_EQ(e.amounts[20], Decimal(1000));
  EXPECT_EQ(e.amounts[25], Decimal(400));
  EXPECT_EQ(e.amounts[21], Decimal(800));
  EXPECT_EQ(e.amounts[26], Decimal(300));
  EXPECT_TRUE(text_at(con(), 7, 67, "     300.00"));
  EXPECT_TRUE(text_at(con(), 8, 67, "      60.00"));
  EXPECT_TRUE(text_at(con(), 9, 67, "     360.00"));
}

TEST_F(Balances, FurtherBalancesPage2ShowsTheDifferences) {
  EXPECT_FALSE(run(script({"M51", "+SALDOS{Enter}{PgDn}{PgDn} ", "+", "{Enter}{Enter}{Enter}800{Enter}300{Enter}"})));
  EXPECT_TRUE(text_at(con(), 9, 67, "     500.00"));
}

TEST_F(Balances, ANewElementDiscardedOnPage1ShowsNoPage2) {
  EXPECT_FALSE(run(script({"M51", "+SALDOS{Enter}{PgDn}{PgDn}-"})));
  EXPECT_TRUE(elements().empty());
  EXPECT_TRUE(text_at(con(), 5, 11, "NINGUNO"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ ELEMENTO ?"));
}

}  // namespace
}  // namespace tv::test
