// The deductions of the liquidation that depend on the bases: rent and home
// works, the regional deductions, heritage and donations, double taxation,
// housing and new companies. Every figure is worked out by hand in the
// comment beside it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calc/liquidation.h"
#include "shell/session.h"

namespace tv {
namespace {

using liquidation::Liquidation;

Decimal D(const char* s) { return Decimal(std::string_view(s)); }

struct Slot {
  int slot;
  const char* value;
};
using Slots = std::vector<Slot>;

void set_bases(Session& s, const Slots& slots) {
  for (const Slot& b : slots) s.A_OD_BASE[b.slot] = D(b.value);
}

struct TaperCase {
  const char* bases;  // S = [28] + [37], all in [28]
  const char* base;
  const char* deduction;
};

TEST(RentDeduction, TaperingLimitOnTheSumOfTheBases) {
  const TaperCase cases[] = {
      // 1.4125 x 2292.80 = 3238.58: limit 5801.42; 5801.42 x 10.05 % = 583.04271.
      {"20000.00", "9040.00", "583.04"},
      // Within the limit: 3000.00 x 10.05 %.
      {"20000.00", "3000.00", "301.50"},
      // 1.4125 x 5292.80 = 7476.08: limit 1563.92; x 10.05 % = 157.17396.
      {"23000.00", "9040.00", "157.17"},
      // 1.4125 x 6399.99 = 9039.985875: 0.014125 x 10.05 % rounds to 0.
      {"24107.19", "9040.00", "0.00"},
      {"24107.20", "9040.00", "0"},
      // Up to 17707.20 the base is capped at 9040.00: 908.52.
      {"17707.20", "10000.00", "908.52"},
      {"17707.20", "5000.00", "502.50"},
      {"10000.00", "0", "0"},
  };
  for (const TaperCase& c : cases) {
    SCOPED_TRACE(std::string(c.bases) + " / " + c.base);
    Session s;
    s.A_LIQUI[28] = D(c.bases);
    s.A_OD_BASE[6] = D(c.base);
    liquidation::rent_and_works_deductions(s);
    EXPECT_EQ(s.A_LIQUI[48], D(c.deduction));
  }
}

TEST(HomeWorksDeduction, TheSameShapeWithItsOwnFigures) {
  const TaperCase cases[] = {
      // 0.375 x 6992.80 = 2622.30: limit 4127.70; x 20 % = 825.54.
      {"60000.00", "6750.00", "825.54"},
      {"60000.00", "1000.00", "200.00"},
      {"53007.20", "7000.00", "1350.00"},
      {"71007.20", "6750.00", "0"},
  };
  for (const TaperCase& c : cases) {
    SCOPED_TRACE(std::string(c.bases) + " / " + c.base);
    Session s;
    s.A_LIQUI[28] = D(c.bases) - D("1000.00");
    s.A_LIQUI[37] = D("1000.00");
    s.A_OD_BASE[8] = D(c.base);
    liquidation::rent_and_works_deductions(s);
    EXPECT_EQ(s.A_LIQUI[61], D(c.deduction));
  }
}

TEST(RegionalDeductions, AsManyLinesAsTheCommunityHas) {
  struct Case {
    int community;
    const char* sum;
  };
  // 1.00 in each of the 26 lines: the sum is the number of lines.
  const Case cases[] = {{16, "7.00"}, {13, "9.00"}, {6, "9.00"},  {4, "11.00"}, {9, "11.00"}, {12, "11.00"},
                        {10, "12.00"}, {7, "13.00"}, {11, "13.00"}, {1, "15.00"}, {3, "15.00"}, {5, "16.00"},
                        {2, "18.00"}, {8, "20.00"}, {17, "26.00"}, {18, "0"},    {19, "0"},    {20, "0"},
                        {21, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("community " + std::to_string(c.community));
    Session s;
    for (int i = 17; i <= 42; ++i) s.A_OD_BASE[i] = D("1.00");
    Liquidation l;
    l.community = c.community;
    liquidation::regional_deductions(s, l);
    EXPECT_EQ(s.A_LIQUI[90], D(c.sum));
  }
}

// ---- Heritage and donations -------------------------------------------------

struct DonationCase {
  const char* what;
  const char* bases;  // [33] + [39], all in [33]
  Slots deduction_bases;
  const char *heritage, *priority, *other, *parties, *foundations;  // [62], [67], [68], [49], [115]
};

TEST(Donations, EachWithinWhatTheLimitLeaves) {
  const DonationCase cases[] = {
      // Limits: 10 % 10000.00, donations 15 % 15000.00.
      {"a small priority donation", "100000.00", {{12, "100.00"}}, "0", "80.00", "0", "0", "0"},
      {"150.00 is all at 80 %", "100000.00", {{12, "150.00"}}, "0", "120.00", "0", "0", "0"},
      // 120.00 + 40 % x 850.00; 120.00 + 35 % x 850.00.
      {"1000.00 with the recurring mark", "100000.00", {{12, "1000.00"}, {14, "40"}}, "0", "460.00", "0", "0", "0"},
      {"1000.00 without it", "100000.00", {{12, "1000.00"}}, "0", "417.50", "0", "0", "0"},
      // Limits 10 % = 50.00 and 15 % = 75.00: the donation 200.00 is capped
      // at 75.00, which is under 150: 80 % x 75.00 = 60.00 (not 120.00 + 40 %
      // x (75.00 - 150.00) = 90.00, more than the capped base itself).
      {"a capped base under 150", "500.00", {{12, "200.00"}, {14, "40"}}, "0", "60.00", "0", "0", "0"},
      // Limits 200.00 and 300.00: 1000.00 capped at 300.00, 120.00 + 40 % x
      // 150.00; nothing is left for the other donation (200.00 - 300.00).
      {"capped above 150", "2000.00", {{12, "1000.00"}, {14, "40"}, {13, "100.00"}}, "0", "180.00", "0", "0",
       "0"},
      // Limit left 10000.00 - 1000.00 = 9000.00: the other donation 200.00 at
      // its recurring rate, 112.50 + 35 % x 50.00; 8800.00 left. Parties
      // 1000.00 capped at 600.00, 20 % = 120.00; 8200.00 left for 10 % of
      // 500.00. Heritage 15 % of 5000.00 (within 10000.00).
      {"every kind", "100000.00",
       {{9, "5000.00"}, {12, "1000.00"}, {13, "200.00"}, {15, "35"}, {11, "1000.00"}, {10, "500.00"}}, "750.00",
       "417.50", "130.00", "120.00", "50.00"},
      // Limits 200.00 and 300.00; 100.00 at 80 %, leaving 200.00 - 100.00.
      // The other donation 500.00 capped at that 100.00: 75 % = 75.00. Nothing
      // is left for the parties.
      {"the other donation capped", "2000.00", {{12, "100.00"}, {13, "500.00"}, {11, "50.00"}}, "0", "80.00",
       "75.00", "0", "0"},
      // Left 1000.00: parties 600.00 (of 700.00) at 20 %, then 400.00 left of
      // the 500.00 foundations base at 10 %. Heritage 15 % of a base capped
      // at 1000.00.
      {"parties and foundations share the rest", "10000.00", {{9, "3000.00"}, {11, "700.00"}, {10, "500.00"}},
       "150.00", "0", "0", "120.00", "40.00"},
      {"no base", "-100.00", {{9, "100.00"}, {12, "100.00"}, {11, "100.00"}}, "0", "0", "0", "0", "0"},
  };
  for (const DonationCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.A_LIQUI[33] = D(c.bases);
    set_bases(s, c.deduction_bases);
    liquidation::base_limited_deductions(s);
    EXPECT_EQ(s.A_LIQUI[62], D(c.heritage));
    EXPECT_EQ(s.A_LIQUI[67], D(c.priority));
    EXPECT_EQ(s.A_LIQUI[68], D(c.other));
    EXPECT_EQ(s.A_LIQUI[49], D(c.parties));
    EXPECT_EQ(s.A_LIQUI[115], D(c.foundations));
  }
}

TEST(Donations, ThePartiesBaseIsCappedInPlace) {
  Session s;
  s.A_LIQUI[33] = D("100000.00");
  s.A_OD_BASE[11] = D("700.00");
  liquidation::base_limited_deductions(s);
  EXPECT_EQ(s.A_OD_BASE[11], D("600"));
}

// ---- Gross quota, housing, new companies -----------------------------------

TEST(GrossQuota, QuotasLessMinimumQuotasAndTheDoubleTaxationDeduction) {
  Session s;
  auto& c = s.A_LIQUI;
  c[53] = D("3000.00");
  c[26] = D("500.00");
  c[54] = D("2800.00");
  c[36] = D("500.00");
  c[55] = D("300.00");
  c[179] = D("50.00");
  c[56] = D("300.00");
  c[180] = D("50.00");
  c[33] = D("20000.00");
  c[39] = D("1000.01");
  s.A_DC[6] = D("1000.00");
  liquidation::gross_quota(s);
  // 3000.00 - 500.00 + 2800.00 - 500.00 + 300.00 - 50.00 + 300.00 - 50.00.
  EXPECT_EQ(c[50], D("5300.00"));
  // 1000.00 x 5300.00 / 21000.01 / 2 = 126.190...; rounded once at the end.
  EXPECT_EQ(c[72], D("126.19"));
}

TEST(Housing, DisabilityWorksThenThreePaymentsSharingTheLimit) {
  Session s;
  set_bases(s, {{1, "15000.00"}, {2, "6000.00"}, {3, "4000.00"}, {4, "1000.00"}});
  liquidation::housing_deductions(s);
  // 20 % x 12080; 15 % x 6000.00 leaves 3040.00 of 9040.00, taken by the
  // second payment (15 % = 456.00), none for the third.
  EXPECT_EQ(s.A_LIQUI[135], D("2416.00"));
  EXPECT_EQ(s.A_LIQUI[122], D("900.00"));
  EXPECT_EQ(s.A_LIQUI[124], D("456.00"));
  EXPECT_EQ(s.A_LIQUI[59], D("0"));
}

TEST(NewCompanies, TwentyPercentOfAtMostFiftyThousand) {
  for (const auto& [base, deduction] : {std::pair{"60000.00", "10000.00"}, {"1000.00", "200.00"}, {"-5.00", "0"}}) {
    Session s;
    s.A_OD_BASE[5] = D(base);
    s.A_LIQUI[58] = D("9.99");
    liquidation::new_company_deduction(s);
    EXPECT_EQ(s.A_LIQUI[60], D(deduction)) << base;
    EXPECT_EQ(s.A_LIQUI[58], D("0"));
  }
}

}  // namespace
}  // namespace tv
