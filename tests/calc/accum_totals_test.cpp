// The steps after the reading loop of the accumulation: work expenses and
// the fitting of their allowances, the limits of the pension-type
// reductions, and the savings base with its compensations. Each case lists
// its elements and everything the accumulation leaves that is not zero
// (tokens of accum_fixture.h), derived by hand beside it. Family 1: declarant
// 1 alone, or a couple ("012") computed jointly as "12".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/accum_fixture.h"

namespace tv {
namespace {

struct Elem {
  int declarant;
  std::string section;
  std::vector<test::FieldText> fields;
};

struct TotalsCase {
  std::string name;
  std::string disability;  // DECLADIS of declarant 1
  std::string codes;       // "12": a couple computed jointly
  std::vector<Elem> elements;
  std::string expected;
  std::string mobldec;
};

void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

class Totals : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(Totals, AfterTheReading) {
  const TotalsCase& c = GetParam();
  test::DataDir dir;
  if (c.codes == "12") dir.family(1, {{"CONYUCLA", "+"}});
  else dir.family(1);
  dir.person(1, 1, {{"DECLADIS", c.disability}});
  if (c.codes == "12") dir.person(1, 2);
  for (const Elem& e : c.elements) dir.element(1, e.declarant, e.section, e.fields);
  Session s;
  ASSERT_TRUE(test::accumulate(s, dir, 1, c.codes));
  EXPECT_EQ(test::accumulated(s), test::tokens(c.expected));
  EXPECT_EQ(s.MOBLDEC, c.mobldec);
}

// A work element of kind "1" (a payer) with its amounts.
Elem work(int declarant, std::vector<test::FieldText> amounts) {
  amounts.insert(amounts.begin(), {"TEXTO@31", "1"});
  return {declarant, "A ", std::move(amounts)};
}
// The same with TEXTO 31 blank: the kind whose net income a disabled
// person's allowance grows by.
Elem plain_work(std::vector<test::FieldText> amounts) { return {1, "A ", std::move(amounts)}; }

INSTANTIATE_TEST_SUITE_P(
    Accumulation, Totals,
    ::testing::Values(
        // V12 600.00 counts 500.00. N = 10000-500 = 9500, allowance 2000.00:
        // A_TRA_REG 7500. [5] = 500, [6] = 10000-500 = 9500, less [153] 2000.
        // W = 10000 is at most 12000.00: not obliged.
        TotalsCase{"FeesCappedInOnePass", " ", "1", {work(1, {{"VALOR4", "10000"}, {"VALOR12", "600"}})},
                   "1=10000 5=500 6=7500 25=7500 28=7500 153=2000 f1 A_TRA_REG=7500 MTRABAJOS=1 MTRABAUNO=10000",
                   "-"},
        // 400.00 + 400.00 in one pass: capped 500.00, the rest as above.
        TotalsCase{"FeesOfTwoElementsCapped", " ", "1",
                   {work(1, {{"VALOR4", "5000"}, {"VALOR12", "400"}}),
                    work(1, {{"VALOR4", "5000"}, {"VALOR12", "400"}})},
                   "1=10000 5=500 6=7500 25=7500 28=7500 153=2000 f1 A_TRA_REG=7500 MTRABAJOS=2 MTRABAUNO=5000", "-"},
        // 400.00 in each spouse's pass: [6] sums 800.00, capped 500.00 after
        // the loop. Each pass: N = 5000-400 = 4600, allowance 2000: A_TRA_REG
        // 2600 for each.
        TotalsCase{"FeesOfTwoSpousesCapped", " ", "12",
                   {work(1, {{"VALOR4", "5000"}, {"VALOR12", "400"}}),
                    work(2, {{"VALOR4", "5000"}, {"VALOR12", "400"}})},
                   "1=10000 5=500 6=7500 25=7500 28=7500 153=2000 f1 A_TRA_REG=2600 A_TRA_REG:2=2600 MTRABAJOS=2 "
                   "MTRABAUNO=5000",
                   "-"},
        // V13 400.00 counts 300.00, moved from [7] into [5]; [7] ends 0.
        // N = 9700, [6] = 9700-2000.
        TotalsCase{"DefenceCapped", " ", "1", {work(1, {{"VALOR4", "10000"}, {"VALOR13", "400"}})},
                   "1=10000 5=300 6=7700 25=7700 28=7700 153=2000 f1 A_TRA_REG=7700 MTRABAJOS=1 MTRABAUNO=10000",
                   "-"},
        // Net 1500.00: [153] = 1500.00, [156] = [47] = 0, [6] = 0; the pass
        // allowance 2000.00 becomes N, so A_TRA_REG = 0.
        TotalsCase{"SmallNetIncome", " ", "1", {work(1, {{"VALOR4", "1500"}})},
                   "1=1500 153=1500 f1 MTRABAJOS=1 MTRABAUNO=1500", "-"},
        // Mobility (V15 > 0): the net 3000.00, capped 2000.00 into [156];
        // fitted to [6] = 3000: 2000.00 general, 1000.00 mobility, [6] = 0.
        TotalsCase{"MobilityFitted", " ", "1", {work(1, {{"VALOR4", "3000"}, {"VALOR15", "1"}})},
                   "1=3000 153=2000 156=1000 f1 MTRABAJOS=1 MTRABAUNO=3000", "-"},
        // DECLADIS "3", kind blank: mobility and disability amounts 30000.00;
        // the pass allowance 2000+2000+7750 = 11750 (A_TRA_REG 30000-11750),
        // the cap of [47] 7750.00; [6] = 30000-11750. W above 22000.00.
        TotalsCase{"SevereDisability", "3", "1", {plain_work({{"VALOR4", "30000"}, {"VALOR15", "1"}})},
                   "1=30000 6=18250 25=18250 28=18250 47=7750 153=2000 156=2000 f1 A_TRA_REG=18250 M_ASISMAX=7750 "
                   "MTRABAJOS=1 MTRABAUNO=30000",
                   "+"},
        // DECLADIS "1": the increase at most 3500.00; [6] = 30000-7500.
        TotalsCase{"Disability", "1", "1", {plain_work({{"VALOR4", "30000"}, {"VALOR15", "1"}})},
                   "1=30000 6=22500 25=22500 28=22500 47=3500 153=2000 156=2000 f1 A_TRA_REG=22500 M_ASISMAX=3500 "
                   "MTRABAJOS=1 MTRABAUNO=30000",
                   "+"},
        // DECLADIS "2", net 5000.00: 2000.00 + 2000.00 fit, [47] the 1000.00
        // left of its 5000.00; [6] = 0. The pass allowance 9000 becomes N.
        TotalsCase{"DisabilityFitted", "2", "1", {plain_work({{"VALOR4", "5000"}, {"VALOR15", "1"}})},
                   "1=5000 47=1000 153=2000 156=2000 f1 M_ASISMAX=7750 MTRABAJOS=1 MTRABAUNO=5000", "-"},
        // A disabled person's element of kind "1" brings no increase.
        TotalsCase{"DisabledPayerElement", "3", "1", {work(1, {{"VALOR4", "30000"}})},
                   "1=30000 6=28000 25=28000 28=28000 153=2000 f1 A_TRA_REG=28000 MTRABAJOS=1 MTRABAUNO=30000", "+"},
        // Net 100-500 = -400: the mobility amount counts 0, N < 0 makes the
        // allowance 0 (A_TRA_REG -400), and [6] = -400 leaves the three
        // allowances at 0.
        TotalsCase{"NegativeNetIncome", " ", "1",
                   {work(1, {{"VALOR4", "100"}, {"VALOR10", "500"}, {"VALOR15", "1"}})},
                   "1=100 5=500 6=-400 25=-400 28=-400 f1 A_TRA_REG=-400 MTRABAJOS=1 MTRABAUNO=100", "-"},
        // Each element with V15 replaces the mobility amount: the last nets
        // 1000.00. N = 6000, allowance 3000: A_TRA_REG 3000; [6] = 6000-3000.
        TotalsCase{"LastMobilityElement", " ", "1",
                   {work(1, {{"VALOR4", "5000"}, {"VALOR15", "1"}}), work(1, {{"VALOR4", "1000"}, {"VALOR15", "1"}})},
                   "1=6000 6=3000 25=3000 28=3000 153=2000 156=1000 f1 A_TRA_REG=3000 MTRABAJOS=2 MTRABAUNO=5000",
                   "-"},
        // Work 50000.00 with V18 6000.00: A_TRA_REG = 6000 + (56000-2000) =
        // 60000; A_PLAND 6000 capped 5000. A_DEDU: plans 9000+1000 capped
        // 8000, plus 5000 = 13000, under 30 % of 60000. A_PLAN2 30000 ->
        // 24250, A_PLAN3 12000 -> 10000, A_PLAN5 3000 -> 2500, A_PLAN6 5000
        // within L. [165] = 6000+5000 capped 10000; [31] = 24250+10000
        // capped 24250; [148] 2500; [149] 5000. J1 obliges.
        TotalsCase{"PlanLimits", " ", "1",
                   {work(1, {{"VALOR4", "50000"}, {"VALOR18", "6000"}}),
                    {1, "J1", {{"VALOR1", "9000"}, {"VALOR2", "30000"}, {"VALOR3", "12000"}, {"VALOR4", "1000"},
                               {"VALOR5", "3000"}, {"VALOR6", "5000"}, {"VALOR8", "5000"}, {"VALOR10", "6000"}}}},
                   "1=50000 167=6000 6=54000 25=54000 28=54000 153=2000 30=13000 31=24250 148=2500 149=5000 "
                   "165=10000 f1 f27 A_TRA_REG=60000 A_PLAND=5000 A_DEDU=13000 A_PLAN=9000 A_PLAN2=24250 "
                   "A_PLAN3=10000 A_PLAN4=1000 A_PLAN5=2500 A_PLAN6=5000 A_PLAN8=5000 A_PLAN0=6000 MTRABAJOS=1 "
                   "MTRABAUNO=56000",
                   "+"},
        // A_TRA_REG 10000-2000 = 8000: A_DEDU 5000 at most 30 % = 2400.
        TotalsCase{"ThirtyPercentOfIncome", " ", "1",
                   {work(1, {{"VALOR4", "10000"}}), {1, "J1", {{"VALOR1", "5000"}}}},
                   "1=10000 6=8000 25=8000 28=8000 153=2000 30=2400 f1 f27 A_TRA_REG=8000 A_DEDU=2400 A_PLAN=5000 "
                   "MTRABAJOS=1 MTRABAUNO=10000",
                   "+"},
        // L = A_EMP = -V31 = -100 < 0: A_DEDU and A_PLAN6 are 0.
        TotalsCase{"NegativeIncome", " ", "1",
                   {{1, "D6", {{"VALOR31", "100"}}}, {1, "J1", {{"VALOR1", "500"}, {"VALOR6", "300"}}}},
                   "f9 f27 A_EMP=-100 A_PLAN=500", "+"},
        // The totals sum the persons: [148] = 2000+2000; [165] = 12000
        // capped 10000.00 for all together.
        TotalsCase{"TotalsOfACouple", " ", "12",
                   {{1, "J1", {{"VALOR5", "2000"}, {"VALOR10", "6000"}}},
                    {2, "J1", {{"VALOR5", "2000"}, {"VALOR10", "6000"}}}},
                   "148=4000 165=10000 f27 A_PLAN5=2000 A_PLAN5:2=2000 A_PLAN0=6000 A_PLAN0:2=6000", "+"},
        // The pool p = [11] = 0-1000 is negative: take 1 sets against the
        // gains g = 4000 at most 15 % of them, [184] = 600; [37] = 4000-600.
        // S is 0 (F3 adds only V6 to it): not obliged.
        TotalsCase{"NegativePoolAgainstGains", " ", "1",
                   {{1, "C1", {{"VALOR23", "1000"}}}, {1, "F3", {{"TEXTO@31", "1"}, {"VALOR15", "4000"}}}},
                   "11=-1000 93=4000 35=4000 184=600 37=3400 f3 f21", "-"},
        // Gains 0-1000 are negative: take 5 sets them against the pool p =
        // 2000 at most 15 %, [192] = 300; [37] = 2000-300. [10] above 1600.00
        // obliges.
        TotalsCase{"NegativeGainsAgainstPool", " ", "1",
                   {{1, "C1", {{"VALOR8", "2000"}}}, {1, "F3", {{"TEXTO@31", "1"}, {"VALOR5", "1000"}}}},
                   "10=2000 11=2000 95=1000 192=300 37=1700 f3 f21", "+"},
        // g = 1000, p = 400, balances [147] 300, [185] 200, [146] 100, [174]
        // 80, [186] 500, [152] 50 (copies 203-206). Takes: [147] = 300 (g
        // 700), [187] = 200 (g 500, [185] 0), [195] = 100 (g 400, [146] 0),
        // [174] = 80 (p 320), [188] = 320 (p 0, [186] 180), [189] = 180 (g
        // 220, [186] 0), [193] = 50 (g 170, [152] 0); the others 0. [37] =
        // 1000-300-200-100-180-50 + (400-80-320) = 170.
        TotalsCase{"EarlierBalances", " ", "1",
                   {{1, "C1", {{"VALOR8", "400"}}},
                    {1, "F3", {{"TEXTO@31", "1"}, {"VALOR15", "1000"}}},
                    {1, "F4", {{"VALOR11", "300"}, {"VALOR12", "200"}, {"VALOR13", "100"}, {"VALOR14", "80"},
                               {"VALOR15", "500"}, {"VALOR16", "50"}}}},
                   "10=400 11=400 93=1000 35=1000 147=300 174=80 187=200 195=100 188=320 189=180 193=50 37=170 "
                   "203=300 204=200 205=80 206=500 f3 f21 f38",
                   "+"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tv
