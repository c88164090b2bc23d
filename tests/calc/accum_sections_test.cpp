// The section rules of the accumulation, one element per case. Unless a
// case says otherwise the element's amounts are VALORi = i (V1 = 1.00, V2 =
// 2.00 ... V52 = 52.00), so that every sum names its amounts; the person is
// declarant 1 of family 1, alone ("1"), without disability, and the caller
// set MOBLDEC "-" and MCLADEC "S" so that both rules show.
//
// The expected tokens are everything the accumulation leaves that is not
// zero (see accum_fixture.h: "81=8" is A_LIQUI[81] = 8.00, "f2" flag 2),
// derived by hand from the rules: first the section's own sums, then what
// the steps after the reading loop make of them. With no work income those
// steps leave [6] at 0, so the allowances [153], [156], [47] fit to 0; [25],
// [27], [28], [35], [37] and [87] follow from the sums; the obligation test
// stops at its first step while the income S is at most 1000.00 and the
// losses [94]+[95] under 500.00, which holds for every case below (S is at
// most 151.00) unless the section obliges by itself.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "calc/accum_fixture.h"

namespace tv {
namespace {

struct SectionCase {
  SectionCase(std::string name, std::string section, std::vector<std::pair<int, char>> texto, std::string expected,
              std::string mobldec = "-", std::string mcladec = "S", bool zeros = false,
              std::map<int, std::string> amounts = {})
      : name(std::move(name)),
        section(std::move(section)),
        texto(std::move(texto)),
        expected(std::move(expected)),
        mobldec(std::move(mobldec)),
        mcladec(std::move(mcladec)),
        zeros(zeros),
        amounts(std::move(amounts)) {}

  std::string name;
  std::string section;
  std::vector<std::pair<int, char>> texto;  // characters at positions of TEXTO
  std::string expected;
  std::string mobldec;
  std::string mcladec;
  bool zeros;                          // amounts 0 unless listed below
  std::map<int, std::string> amounts;  // instead of VALORi = i
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class SectionRules : public ::testing::TestWithParam<SectionCase> {};

std::vector<test::FieldText> element_fields(const SectionCase& c) {
  std::vector<test::FieldText> f;
  for (const auto& [pos, ch] : c.texto) f.emplace_back("TEXTO@" + std::to_string(pos), std::string(1, ch));
  for (int i = 1; i <= 52; ++i) {
    const auto listed = c.amounts.find(i);
    const std::string v = listed != c.amounts.end() ? listed->second : c.zeros ? "0" : std::to_string(i);
    f.emplace_back("VALOR" + std::to_string(i), v);
  }
  return f;
}

TEST_P(SectionRules, FillCellsAndFlags) {
  const SectionCase& c = GetParam();
  test::DataDir dir;
  dir.family(1);
  dir.person(1, 1);
  dir.element(1, 1, c.section, element_fields(c));
  Session s;
  ASSERT_TRUE(test::accumulate(s, dir, 1, "1", "S"));
  EXPECT_EQ(test::accumulated(s), test::tokens(c.expected));
  EXPECT_EQ(s.MOBLDEC, c.mobldec);
  EXPECT_EQ(s.MCLADEC, c.mcladec);
}

// The thirty complementary sums of "DC": d1=1 ... d30=30.
std::string all_dc_sums() {
  std::string out;
  for (int i = 1; i <= 30; ++i) out += " d" + std::to_string(i) + "=" + std::to_string(i);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Accumulation, SectionRules,
    ::testing::Values(
        // [79] V2+V3 = 5; [1] 4, [2] 5, [3] 6, [166] 17, [167] 18, [4] 9.
        // Pass: G = 4+5+6+18+17-9 = 41, E1 = V10+V11 = 21, E2 = 12 (under
        // 500), E3 = 13 (under 300) into [5], [6], [7]; the mobility amount
        // (V15 > 0) is the net 50-9-10-11-12-13 = -5, so 0; N = 41-21-12-13 =
        // -5 < 0 makes the allowance 0 and A_TRA_REG = V17+V18 + N = 35-5 =
        // 30. Contributions V6+V18 = 24 > 0: flag 27. Kind "1": one payer of
        // V4+V5+V6+V18+V17+V9 = 59, no pension.
        // After: [5] = 21+12+13 = 46, [6] = 50-9-46 = -5, [7] = 0, the
        // allowances 0. [25] = [28] = -5. A_DEDU: A_PLAN1 6 + A_PLAND 18 =
        // 24, at most 30 % of 30 = 9: [30] = 9. [87] = [79] = 5.
        SectionCase{"Work", "A ", {{31, '1'}},
                    "79=5 1=4 2=5 3=6 166=17 167=18 4=9 5=46 6=-5 25=-5 28=-5 30=9 87=5 f1 f27 "
                    "A_TRA_REG=30 A_PLAN1=6 A_PLAND=18 A_DEDU=9 MTRABAJOS=1 MTRABAUNO=59"},
        // [81] V8, [101] V1, [102] V9, [103] V19; V5 > 0: flag 2; flag 35.
        // [25] = [28] = 1+19 = 20; [87] = 8. S = [102] = 9: not obliged.
        SectionCase{"RealEstate", "B ", {}, "81=8 101=1 102=9 103=19 25=20 28=20 87=8 f2 f35"},
        SectionCase{"RealEstateNotInUse", "B ", {}, "81=8 101=1 102=9 103=19 25=20 28=20 87=8 f35", "-", "S",
                    false, {{5, "0"}}},
        // [80] V1..V7+V18+V20 = 28+18+20 = 66; [10] V8..V14+V19+V21 =
        // 77+19+21 = 117; [11] = 117 - V23 - V15 = 79. The pool p = 79 is
        // all savings base: [37] = 79. [87] = 66.
        SectionCase{"MovableCapitalSavings", "C1", {}, "80=66 10=117 11=79 37=79 87=66 f3"},
        // With V4 = 0: [80] = 62, and V11 = 11 into [123].
        SectionCase{"MovableCapitalWithoutV4", "C1", {}, "80=62 123=11 10=117 11=79 37=79 87=62 f3", "-", "S",
                    false, {{4, "0"}}},
        // [80] V1..V5 = 15; [12] V8..V12 = 50; [13] = 50-23-15 = 12 = [25] = [28].
        SectionCase{"MovableCapitalGeneral", "C2", {}, "80=15 12=50 13=12 25=12 28=12 87=15 f13"},
        // [83] V28, [82] V27, MPROFESI V1+V2+V3 = 6, [15] V30 = [25] = [28];
        // A_EMP V30+V26+V24+V29+V23 = 132; [87] = 55. S = 6: not obliged.
        SectionCase{"DirectEstimation", "D1", {}, "83=28 82=27 15=30 25=30 28=30 87=55 f4 A_EMP=132 MPROFESI=6",
                    "-", "O"},
        SectionCase{"SimplifiedEstimation", "D2", {},
                    "83=28 82=27 15=30 25=30 28=30 87=55 f5 A_EMP=132 MPROFESI=6", "-", "O"},
        // [83] V28, [82] V29, MPROFESI V22, [20] V30; A_EMP V30+V26+V24 = 80;
        // [87] = 57.
        SectionCase{"Modules", "D4", {}, "83=28 82=29 20=30 25=30 28=30 87=57 f7 A_EMP=80 MPROFESI=22", "+", "O"},
        // [82] V27, [83] V28; V1..V15+V31 = 120+31 = 151 into [21] and
        // MPROFESI; [22] V30 = [25]; A_EMP V30+V26+V31 = 87; [87] = 55.
        SectionCase{"Farming", "D5", {},
                    "82=27 83=28 21=151 22=30 25=30 28=30 87=55 f8 A_EMP=87 MPROFESI=151", "+", "O"},
        // [160] V27, [83] V28, [16] V5, [161] V6, [183] V7, [17] V11, [18]
        // V15, [182] V16, [94] V17, [93] V29, [95] V30; A_EMP V12-V31 = -19.
        // [25] = 5+11+15 = 31; [27] = 16-17 = -1; [28] = 30. Gains 29-30 < 0:
        // g = 0; pool p = 6+7 = 13; take 5: the negative gains 1, at most
        // 15 % of 13 = 1.95, so [192] = 1; [37] = 13-1 = 12. [87] = 28+27.
        // A negative L makes A_DEDU and A_PLAN6 0.
        SectionCase{"AttributedIncome", "D6", {},
                    "160=27 83=28 16=5 161=6 183=7 17=11 18=15 182=16 94=17 93=29 95=30 25=31 27=-1 28=30 192=1 "
                    "37=12 87=55 f9 A_EMP=-19",
                    "+", "O"},
        // "+" at TEXTO 23 sets [126] to 1.
        SectionCase{"RegionalDeductions", "DA", {{23, '+'}}, "126=1 f34"},
        SectionCase{"RegionalDeductionsUnmarked", "DA", {}, "f34"},
        SectionCase{"ImputedIncome", "E2", {}, "85=7 23=1 25=1 28=1 87=7 f14", "+", "O"},
        SectionCase{"SpecialRegimeE3", "E3", {}, "120=3 25=3 28=3 f15", "+", "O"},
        SectionCase{"SpecialRegimeE4", "E4", {}, "111=1 112=2 113=3 25=1 28=1 87=3 f16", "+", "O"},
        SectionCase{"SpecialRegimeE5", "E5", {}, "114=3 25=3 28=3 f17", "+", "O"},
        // [84] V11+V14 = 25; [123] V6+V17+V25 = 48; [91] V24+V19+V23 = 66;
        // [182] V6+V7+V8+V17+V25 = 63; [94] V9; MGANANCIA 66+63 = 129. [27] =
        // 66+63-9 = 120 = [28]. S = 129 and losses 9: not obliged.
        SectionCase{"GeneralGains", "F2", {},
                    "84=25 123=48 91=66 182=63 94=9 27=120 28=120 87=25 f19 MGANANCIA=129"},
        // MGANANCIA V6, [84] V29, [93] V15, [95] V5; g = 15-5 = 10 = [35] =
        // [37], no balances to set against it. V30 > 0: flag 40; kind "1":
        // flag 21. S = 6, losses 5: not obliged.
        SectionCase{"SavingsGains", "F3", {{31, '1'}},
                    "84=29 93=15 95=5 35=10 37=10 87=29 f21 f40 MGANANCIA=6", "-", "O"},
        // Kind "0": also [163] V15 and [164] V5, flag 25 instead of 21.
        SectionCase{"SavingsGainsKind0", "F3", {{31, '0'}},
                    "84=29 93=15 95=5 163=15 164=5 35=10 37=10 87=29 f25 f40 MGANANCIA=6", "-", "O"},
        // Kind "8": also [125] V6, flag 36 instead of 21.
        SectionCase{"SavingsGainsKind8", "F3", {{31, '8'}},
                    "84=29 93=15 95=5 125=6 35=10 37=10 87=29 f36 f40 MGANANCIA=6", "-", "O"},
        // Kind "9": flags 39 and 21; with V30 = 0 no flag 40.
        SectionCase{"SavingsGainsKind9", "F3", {{31, '9'}},
                    "84=29 93=15 95=5 35=10 37=10 87=29 f39 f21 MGANANCIA=6", "-", "O", false, {{30, "0"}}},
        // [147] V11, [185] V12, [146] V13, [174] V14, [186] V15, [152] V16,
        // [145] V17, [150] V18, [92] V7, [94] V6, [93] V2, [95] V3; flags
        // 23 (V2+V3 > 0), 24 (V7 > 0), 38 (V11..V17 > 0). [27] = 7-6 = 1 =
        // [28]. Copies before the compensation: [203] 11, [204] 12, [205] 14,
        // [206] 15, [207] 17, [209] 18. Gains 2-3 < 0 and the pool 0 leave
        // both balances at 0, so the takes are 0 and the two cells the takes
        // replace, [147] and [174], become 0.
        SectionCase{"EarlierYears", "F4", {},
                    "185=12 146=13 186=15 152=16 145=17 150=18 92=7 94=6 93=2 95=3 27=1 28=1 "
                    "203=11 204=12 205=14 206=15 207=17 209=18 f23 f24 f38",
                    "+", "O"},
        SectionCase{"EarlierYearsEmpty", "F4", {}, "", "+", "O", true},
        SectionCase{"GainsF5", "F5", {}, "f22 f26"},
        // A_PLAN V1, A_PLAN2..9 V2..V9, A_PLAN0 V10; total 55 > 0: flag 27.
        // L = 0: A_DEDU = 0 and A_PLAN6 = 0. [165] = 10+8 = 18; [31] =
        // 9+2+3 = 14; [148] = 5.
        SectionCase{"PensionPlans", "J1", {},
                    "165=18 31=14 148=5 f27 A_PLAN=1 A_PLAN0=10 A_PLAN2=2 A_PLAN3=3 A_PLAN4=4 A_PLAN5=5 A_PLAN7=7 "
                    "A_PLAN8=8 A_PLAN9=9",
                    "+"},
        SectionCase{"PensionPlansEmpty", "J1", {}, "", "+", "S", true},
        SectionCase{"CompensatoryPensions", "J2", {}, "32=3 f28"},
        SectionCase{"ChildSupport", "J3", {}, "24=1 f29"},
        SectionCase{"FinalAdjustments", "J4", {}, "f20"},
        SectionCase{"FinalAdjustmentsEmpty", "J4", {}, "", "-", "S", true},
        SectionCase{"DeductionBalances", "M4", {}, "f30", "-", "O"},
        SectionCase{"DeductionBalancesOnlyV50", "M4", {}, "f30", "-", "O", true, {{50, "1"}}},
        SectionCase{"DeductionBalancesEmpty", "M4", {}, "", "-", "O", true},
        SectionCase{"FurtherBalances", "M5", {}, "f31", "-", "O"},
        SectionCase{"Deductions", "OD", {}, "f32"},
        // V7 is left out of the test sum.
        SectionCase{"DeductionsOnlyV7", "OD", {}, "", "-", "S", true, {{7, "5"}}},
        // A_DC[i] = Vi; [105] = A_DC[9], [151] = A_DC[30], [171] = A_DC[19];
        // [87] = 30+19 = 49.
        SectionCase{"Complementary", "DC", {{33, '1'}}, "105=9 151=30 171=19 87=49 f33" + all_dc_sums(), "-", "O"},
        SectionCase{"ComplementaryMarked", "DC", {{33, '2'}}, "d1=1 f33", "-", "O", true, {{1, "1"}}},
        SectionCase{"ComplementaryPlain", "DC", {}, "d1=1 f33", "-", "S", true, {{1, "1"}}},
        SectionCase{"ComplementaryOrdinarySum", "DC", {}, "d13=1 f33", "-", "O", true, {{13, "1"}}},
        SectionCase{"ComplementaryEarlierResult", "DC", {}, "d26=-5 f33", "-", "O", true, {{26, "-5"}}},
        SectionCase{"NoRuleF1", "F1", {}, ""}, SectionCase{"NoRuleH5", "H5", {}, ""},
        SectionCase{"NoRuleL1", "L1", {}, ""}, SectionCase{"NoRuleL2", "L2", {}, ""},
        SectionCase{"NoRuleM6", "M6", {}, ""}, SectionCase{"UnknownCode", "ZZ", {}, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tv
