// The 2016 parameter table: the one bracket interpreter under both bound
// conventions and both rate units, and the community rows of the scales.
#include "shell/tax2016.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace tv::tax2016 {
namespace {

Decimal D(const char* s) { return Decimal(std::string_view(s)); }

// Two brackets: 10 % up to 100.00, then 10.00 + 20 % of the excess.
constexpr Bracket kFractionBrackets[] = {{0_dec, 0_dec, 0.10_dec}, {100.00_dec, 10.00_dec, 0.20_dec}};
constexpr Bracket kPercentBrackets[] = {{0_dec, 0_dec, 10_dec}, {100.00_dec, 10.00_dec, 20_dec}};

struct Case {
  const char* what;
  BracketScale scale;
  const char* base;
  const char* lower;
  const char* bound_quota;
  const char* excess_quota;
  const char* quota;
};

TEST(BracketScales, TheBoundConventionAndTheRateUnitAreFieldsOfTheScale) {
  const BracketScale below{"below", "", kFractionBrackets, LowerBound::Excluded, RateIn::Fraction};
  const BracketScale at{"at", "", kPercentBrackets, LowerBound::Included, RateIn::Percent};
  const Case cases[] = {
      {"excluded: 100.00 stays in the first bracket, 100.00 x 10 %", below, "100.00", "0", "0", "10.00", "10.00"},
      {"included: 100.00 starts the second bracket, 10.00 + 0", at, "100.00", "100.00", "10.00", "0", "10.00"},
      {"excluded: 10.00 + 0.01 x 20 % = 10.002", below, "100.01", "100.00", "10.00", "0", "10.00"},
      {"included, in percent: 10.00 + 0.03 x 20 % = 10.006", at, "100.03", "100.00", "10.00", "0.01", "10.01"},
      {"excluded: 0.05 x 10 % = 0.005, half away from zero", below, "0.05", "0", "0", "0.01", "0.01"},
      {"included: 99.99 x 10 % = 9.999", at, "99.99", "0", "0", "10.00", "10.00"},
      {"no base", below, "0", "0", "0", "0", "0"},
      {"a negative base", at, "-5.00", "0", "0", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BracketFigures f = apply_scale(c.scale, D(c.base));
    EXPECT_EQ(f.lower, D(c.lower));
    EXPECT_EQ(f.bound_quota, D(c.bound_quota));
    EXPECT_EQ(f.excess_quota, D(c.excess_quota));
    EXPECT_EQ(f.quota, D(c.quota));
  }
}

TEST(BracketScales, TheIncomeAndWealthScalesKeepTheirConventions) {
  // 12450.00 is the top of the state income scale's first bracket:
  // 12450.00 x 9.5 %.
  EXPECT_EQ(apply_scale(kIncomeState, D("12450.00")).quota, D("1182.75"));
  EXPECT_EQ(apply_scale(kIncomeState, D("12450.00")).lower, D("0"));
  // 167129.45 starts the general wealth scale's second bracket: 334.26 + 0.
  EXPECT_EQ(apply_scale(kWealthGeneral, D("167129.45")).lower, D("167129.45"));
  EXPECT_EQ(apply_scale(kWealthGeneral, D("167129.45")).quota, D("334.26"));
  // 167129.44 x 0.20 % = 334.25888.
  EXPECT_EQ(apply_scale(kWealthGeneral, D("167129.44")).quota, D("334.26"));
  // Valencia, 500000.00: 1036.18 + 165747.12 x 0.62 % = 1036.18 + 1027.632.
  EXPECT_EQ(apply_scale(wealth_scale_of(17), D("500000.00")).quota, D("2063.81"));
}

TEST(BracketScales, EachCommunityCodeFindsItsScale) {
  EXPECT_EQ(regional_income_scale(7), &kIncomeState);
  for (int code : {18, 19, 20}) EXPECT_EQ(regional_income_scale(code), &kIncomeState) << code;
  EXPECT_EQ(regional_income_scale(14), nullptr);
  EXPECT_EQ(regional_income_scale(15), nullptr);
  EXPECT_EQ(regional_income_scale(22), nullptr);
  for (int code : {0, 2, 5, 6, 7, 8, 12, 14, 15, 16}) EXPECT_EQ(&wealth_scale_of(code), &kWealthGeneral) << code;
  EXPECT_EQ(wealth_scale_of(4).brackets[1].lower, D("170472.04"));
}

// Every scale starts at 0 with no quota, climbs, and names the law it
// comes from.
void expect_well_formed(const BracketScale& scale) {
  SCOPED_TRACE(std::string(scale.name));
  EXPECT_FALSE(scale.article.empty());
  ASSERT_FALSE(scale.brackets.empty());
  EXPECT_EQ(scale.brackets.front().lower, Decimal());
  EXPECT_EQ(scale.brackets.front().quota, Decimal());
  for (std::size_t i = 1; i < scale.brackets.size(); ++i) {
    EXPECT_LT(scale.brackets[i - 1].lower, scale.brackets[i].lower) << i;
    EXPECT_LT(scale.brackets[i - 1].rate, scale.brackets[i].rate) << i;
  }
}

TEST(BracketScales, EveryScaleClimbsFromZeroAndNamesItsLaw) {
  for (const RegionalIncomeScale& r : kRegionalIncomeScales) {
    EXPECT_EQ(r.function.substr(0, 5), "F_CUO") << code_of(r.community);
    expect_well_formed(*r.scale);
  }
  for (const BracketScale* s : {&kIncomeState, &kSavingsHalf, &kSavingsWhole, &kWealthGeneral}) expect_well_formed(*s);
  for (const CommunityWealthScale& c : kCommunityWealthScales) expect_well_formed(*c.scale);
}

// The rent of the home: 1.4125 x (24107.20 - 17707.20) = 1.4125 x 6400.00
// = 9040.00 takes the whole limit away at 24107.20, and 9040.00 x 10.05 %
// = 908.52. The works in the home: 0.375 x (71007.20 - 53007.20) = 0.375 x
// 18000.00 = 6750.00, and 6750.00 x 20 % = 1350.00.
TEST(TaperedLimits, TheTaperEndsTheLimitWhereTheDeductionEndsAndTheWholeLimitFigureIsItsRate) {
  struct Row {
    const TaperedLimit& law;
    const char* taper_span;
    const char* on_whole_limit;
  } const rows[] = {{kHomeRent, "6400.00", "908.52"}, {kHomeWorks, "18000.00", "1350.00"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.law.name));
    EXPECT_EQ(r.law.none_from - r.law.taper_from, D(r.taper_span));
    EXPECT_EQ(r.law.taper * D(r.taper_span), r.law.base_limit);
    EXPECT_EQ(round(r.law.base_limit * r.law.rate, 2), D(r.on_whole_limit));
    EXPECT_EQ(r.law.on_whole_limit, D(r.on_whole_limit));
    EXPECT_FALSE(r.law.article.empty());
  }
  EXPECT_EQ(kHomeRent.rate, kHomeRentRate.value);
}

// The code a record holds names its community, and the communities of the
// common regime and those whose wealth rules are their own follow from it.
TEST(CommunityCodes, TheStoredCodeNamesTheCommunityAndItsRegime) {
  struct Case {
    int code;
    Community community;
    bool common_regime;
    int wealth_rules;
  } const cases[] = {
      {0, Community::None, true, 0},
      {1, Community::Andalucia, true, 1},
      {8, Community::CastillaLeon, true, 8},
      {12, Community::Madrid, true, 12},
      {13, Community::Murcia, true, 13},
      {14, Community{14}, true, 14},  // no longer a code, kept: no row of the tables has it
      {16, Community::Rioja, true, 16},
      {17, Community::Valenciana, true, 17},
      {18, Community::Ceuta, false, 0},
      {19, Community::Melilla, false, 0},
      {20, Community::NonResident, false, 0},
      {21, Community::MovedResidence, false, 0},
      {-3, Community{-3}, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(as_community(c.code), c.community) << c.code;
    EXPECT_EQ(code_of(as_community(c.code)), c.code) << c.code;
    EXPECT_EQ(of_common_regime(c.code), c.common_regime) << c.code;
    EXPECT_EQ(wealth_rules_community(c.code), c.wealth_rules) << c.code;
  }
}

TEST(RegionalDeductions, EachCommunityHasTheLinesOfItsReturnAndTheOthersNone) {
  const std::pair<int, int> cases[] = {{16, 7}, {13, 9}, {2, 18}, {8, 20}, {17, 26},
                                       {14, 0}, {15, 0}, {18, 0}, {21, 0}, {0, 0}};
  for (const auto& [community, lines] : cases) EXPECT_EQ(regional_deduction_lines(community), lines) << community;
}

TEST(WealthAllowances, ACommunityWithItsOwnAllowanceRaisesItForADisability) {
  const CommunityWealthAllowance* extremadura = community_wealth_allowance(10);
  ASSERT_NE(extremadura, nullptr);
  EXPECT_EQ(extremadura->general, D("500000.00"));
  EXPECT_EQ(extremadura->disabled, D("600000.00"));
  EXPECT_EQ(extremadura->severely_disabled, D("800000.00"));
  EXPECT_EQ(community_wealth_allowance(1), nullptr);  // Andalucia: the state's
  EXPECT_EQ(Decimal(kWealthAllowance), D("700000.00"));
}

}  // namespace
}  // namespace tv::tax2016
