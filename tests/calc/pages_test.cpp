#include <gtest/gtest.h>

#include <set>
#include <string>

#include "calc/calc.h"
#include "shell/session.h"

namespace tv {
namespace {

const std::set<int> kEveryDeclaration = {1, 10, 11, 12, 13, 14, 15, 16};

std::set<int> with(std::set<int> pages) {
  pages.insert(kEveryDeclaration.begin(), kEveryDeclaration.end());
  return pages;
}

struct PageCase {
  std::string name;
  std::set<int> flags;
  std::set<int> pages;
  Decimal cell72 = 0;
};

class Pages : public ::testing::TestWithParam<PageCase> {};

std::set<int> pages_set(const Session& s) {
  std::set<int> out;
  for (int p = 1; p <= 20; ++p) {
    const Decimal& v = s.A_PAGINA[static_cast<std::size_t>(p)];
    if (v == Decimal(1)) out.insert(p);
    else EXPECT_TRUE(v.is_zero()) << "page " << p;
  }
  return out;
}

TEST_P(Pages, FromSectionFlags) {
  const PageCase& c = GetParam();
  Session s;
  for (int f : c.flags) s.A_APARTADO[static_cast<std::size_t>(f)] = 1;
  s.A_LIQUI[72] = c.cell72;
  set_pages_from_flags(s);
  EXPECT_EQ(pages_set(s), c.pages);
}

INSTANTIATE_TEST_SUITE_P(
    FormPages, Pages,
    ::testing::Values(
        PageCase{"NoData", {}, kEveryDeclaration},
        PageCase{"WorkIncome", {1}, with({2})},
        PageCase{"MovableCapitalSavings", {3}, with({2})},
        PageCase{"MovableCapitalGeneral", {13}, with({2})},
        PageCase{"RealEstateInUse", {2, 35}, with({3})},
        PageCase{"RealEstateNotInUse", {35}, kEveryDeclaration},
        PageCase{"DirectEstimationNormal", {4}, with({4})},
        PageCase{"DirectEstimationSimplified", {5}, with({4})},
        PageCase{"Modules", {7}, with({5})},
        PageCase{"Farming", {8}, with({6})},
        PageCase{"AttributedIncome", {9}, with({7})},
        PageCase{"ImputedIncome", {14}, with({7})},
        PageCase{"SpecialRegimeE3", {15}, with({8})},
        PageCase{"SpecialRegimeE4", {16}, with({8})},
        PageCase{"SpecialRegimeE5", {17}, with({8})},
        PageCase{"GainsF2", {19}, with({8})},
        PageCase{"GainsF3Flag40", {40}, with({8})},
        PageCase{"GainsF3Kind8", {36}, with({8})},
        PageCase{"GainsF3Kind0", {25}, with({9})},
        PageCase{"GainsF3OtherKind", {21}, with({9})},
        PageCase{"GainsF3Kind9", {39}, with({9})},
        PageCase{"GainsF4Savings", {23}, with({9})},
        PageCase{"Deductions", {32}, with({17, 18})},
        PageCase{"FurtherBalances", {31}, with({18, 19})},
        PageCase{"DeductionBalances", {30}, with({19})},
        PageCase{"RegionalDeductions", {34}, with({20})},
        PageCase{"FlagsWithoutPage",
                 {6, 10, 11, 12, 18, 20, 22, 24, 26, 27, 28, 29, 33, 37, 38},
                 kEveryDeclaration},
        PageCase{"SeveralSections", {1, 2, 4, 9, 14, 25, 23, 31, 32, 34}, with({2, 3, 4, 7, 9, 17, 18, 19, 20})},
        PageCase{"EveryFlag",
                 {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                  21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
                 with({2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 20})},
        PageCase{"DoubleTaxationDeduction", {}, with({18}), Decimal("0.01")},
        PageCase{"NegativeDoubleTaxationDeduction", {}, kEveryDeclaration, Decimal("-5.00")}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

TEST(PagesFromFlags, PagesOfAnEarlierComputationAreCleared) {
  Session s;
  for (int p = 1; p <= 20; ++p) s.A_PAGINA[static_cast<std::size_t>(p)] = 1;
  s.A_APARTADO[34] = 1;
  set_pages_from_flags(s);
  EXPECT_EQ(pages_set(s), with({20}));
}

}  // namespace
}  // namespace tv
