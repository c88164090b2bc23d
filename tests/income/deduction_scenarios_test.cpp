// Whole declarations entered through the income screens and computed as
// calc-dump computes them: the cells the reductions, family deductions,
// balances, housing, donations and regional deductions feed, derived by
// hand from the rules of the computation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calc-dump/dump.h"
#include "calc/calc.h"
#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class Scenario : public IncomeFamily {
 protected:
  // ENTRAREN for the family's codes and communities.
  ::testing::AssertionResult enter(std::string_view keys, std::string_view codes = "1", int community = 12,
                                   int spouse_community = 0) {
    Session& s = open(keys);
    s.MMENUDECLA = std::string(codes);
    s.MCOMUNIDAD = community;
    s.MCONYUCOM = spouse_community == 0 ? community : spouse_community;
    return runs_to_end(con(), [&] { ENTRAREN(s); });
  }

  // The lines calc-dump prints for the codes.
  std::string dump(std::string_view codes) {
    std::ostringstream out, err;
    const std::vector<std::string> args = {dir.path().string(), "12", std::string(codes)};
    EXPECT_EQ(calc_dump(args, out, err), 0) << err.str();
    return "\n" + out.str();
  }
};

::testing::AssertionResult has_line(const std::string& dump, const std::string& line) {
  if (dump.find("\n" + line + "\n") != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no line \"" << line << "\" in" << dump;
}

// Work income of 30,000.00 with 4,000.00 withheld, for declarant `who`.
std::string work(std::string_view who) {
  return script({"A{Enter}", who, new_element("EMPRESA", "4000", "30000", "", ""), "--"});
}

TEST_F(Scenario, PensionPlanFamilyHousingBalanceAndDonation) {
  ASSERT_TRUE(enter(script({
      work("1"),
      // A pension-plan contribution of 2,000.00 (amount 1).
      "I11+PLAN DE PENSIONES{Enter}{Enter}{Enter}2000{Enter}{PgDn} --",
      // A general large family, 1,200.00 with all of it received in
      // advance, and a disabled child, 1,200.00 with 600.00 in advance.
      "I41+TITULO 28/123{Enter}2", "1200{Enter}1200{Enter}{PgDn} ",
      "+HIJO{Enter}4{Enter}1200{Enter}600{Enter}{PgDn} --",
      // A home bought in 2012 (base 2, 9,040.00) and a donation of 250.00
      // to a foundation (line 12, rest at 35.0).
      "OD1+HIPOTECA{Enter}1BANCO{Enter}010612{Enter}{Enter}{Enter}{Enter}9040{PgDn} ",
      "+FUNDACION{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}",
      "{Enter}{Enter}{Enter}{Enter}250{PgDn} --",
      // A carry-forward balance of 500.00 (amount 3, the first balance).
      "M41+SALDO 2015{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}500{Enter}{Enter}{PgDn} -",
      kLeaveAll,
  })));
  const std::string d = dump("1");
  // Contributions: 2,000.00 is below 8,000.00 and below 30 % of the net
  // work income (30,000.00 less the 2,000.00 allowance: 8,400.00).
  EXPECT_TRUE(has_line(d, "A_LIQUI[30] 2000.00"));
  // Family deductions by kind: large family [214]/[215], disabled
  // descendant [210]/[211].
  EXPECT_TRUE(has_line(d, "A_LIQUI[214] 1200.00"));
  EXPECT_TRUE(has_line(d, "A_LIQUI[215] 1200.00"));
  EXPECT_TRUE(has_line(d, "A_LIQUI[210] 1200.00"));
  EXPECT_TRUE(has_line(d, "A_LIQUI[211] 600.00"));
  // Home: 15 % of 9,040.00 (the whole limit).
  EXPECT_TRUE(has_line(d, "A_LIQUI[122] 1356.00"));
  // Donation: 120.00 for the first 150.00 and 35 % of the other 100.00; the
  // limit (15 % of a base of some 26,000.00) is far above 250.00.
  EXPECT_TRUE(has_line(d, "A_LIQUI[67] 155.00"));
  // The balance. The family has no community, so the gross quota is the
  // state's: on the general base of 26,000.00 (30,000.00 less the 2,000.00
  // allowance and the 2,000.00 contribution) 12,450.00 x 9.5 % + 7,750.00 x
  // 12 % + 5,800.00 x 15 % = 2,982.75, less 5,550.00 x 9.5 % = 527.25 on the
  // personal minimum: 2,455.50. The quota left after the home is 1,099.50,
  // and 25 % of it, 274.88, is what the balance of 500.00 can take; the room
  // after every deduction (2,455.50 - 1,356.00 - 155.00) is larger.
  EXPECT_TRUE(has_line(d, "A_LIQUI[50] 2455.50"));
  EXPECT_TRUE(has_line(d, "A_LIQUI[63] 274.88"));
}

TEST_F(Scenario, RegionalDeductionsOfACoupleLivingInTwoCommunities) {
  {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    ASSERT_OK(a.use_shared("LISTA16"));
    for (a.go_top(); !a.eof(); a.skip()) {
      ASSERT_OK(a.lock_record());
      ASSERT_OK(a.put("COMUNIDAD", num(8)));
      ASSERT_OK(a.put("CONYUCLA", txt("+")));
      a.unlock();
    }
    Session& s = open();
    add_person(s, 12, 2, "LOPEZ RUIZ, JUAN", {{"COMUNIDAD", num(12)}, {"CONYUCLA", txt("+")}});
  }
  ASSERT_TRUE(enter(script({work("1"), work("2"),
                            // Castilla y León: bases 1 and 2 after the
                            // text, the two dates and amounts 29 and 30.
                            "DA1+ALQUILER JOVEN{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}",
                            "100{Enter}50{PgDn} -",
                            // The spouse, of Madrid: base 1 after the NIF
                            // and amounts 29 and 30.
                            "2+GUARDERIA{Enter}{Enter}{Enter}{Enter}300{PgDn} --", "-"}),
                    "012", 8, 12));
  // Community 8 adds its first 20 bases, Madrid its first 11; each quota is
  // far above them.
  EXPECT_TRUE(has_line(dump("1"), "A_LIQUI[90] 150.00"));
  EXPECT_TRUE(has_line(dump("2"), "A_LIQUI[90] 300.00"));
  // The spouse's screen showed Madrid's lines and its rent amounts.
  EXPECT_FALSE(enter("DA2+", "012", 8, 12));
  EXPECT_TRUE(text_at(con(), 6, 1, "DEDUCCIONES MADRID"));
  EXPECT_TRUE(text_at(con(), 6, 36, "       0.00"));
  EXPECT_TRUE(text_at(con(), 23, 4, "En blanco anula /NIF extranjero /Descripción"));
}

TEST_F(Scenario, TheMenuMarksTheNewSections) {
  ASSERT_TRUE(enter(script({"I11+PLAN{Enter}{Enter}{Enter}2000{Enter}{PgDn} --",
                            "I41+FAMILIA{Enter}2{Enter}100{Enter}{PgDn} --",
                            "M51+SALDO{Enter}10{Enter}{PgDn}{PgDn} -", "--", "DC1+DATOS{Enter}{PgDn} --", "-"})));
  EXPECT_FALSE(enter("."));
  EXPECT_TRUE(text_at(con(), 12, 38, "->[I1]"));
  EXPECT_TRUE(text_at(con(), 15, 38, "->[I4]"));
  EXPECT_TRUE(text_at(con(), 17, 38, "->[M5]"));
  EXPECT_TRUE(text_at(con(), 19, 38, "->[DC]"));
  EXPECT_TRUE(text_at(con(), 16, 38, "  [M4]"));
  EXPECT_TRUE(text_at(con(), 18, 38, "  [OD]"));
}

}  // namespace
}  // namespace tv::test
