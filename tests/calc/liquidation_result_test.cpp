// The end of the liquidation: the pages its deductions need, the deductions
// at the average rate, the carry-forward balances in their two passes, the
// net quotas and the result. Every figure is worked out by hand in the
// comment beside it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calc/cell_table.h"
#include "calc/liquidation.h"
#include "shell/session.h"

namespace tv {
namespace {

using liquidation::Liquidation;

using test::Cells;
using test::D;
using test::expect_cells;
using test::set_cells;

// ---- Pages -------------------------------------------------------------------

TEST(DeductionPages, DoubleTaxationNeedsPage18AndRegionalDeductionsPage20) {
  Session s;
  s.A_LIQUI[72] = D("0.01");
  s.A_LIQUI[90] = D("10.00");
  s.MCLADEC = "O";
  liquidation::deduction_pages(s);
  EXPECT_EQ(s.A_PAGINA[16], Decimal(1));
  EXPECT_EQ(s.A_PAGINA[18], Decimal(1));
  EXPECT_EQ(s.A_PAGINA[20], Decimal(1));
  EXPECT_EQ(s.A_PAGINA[7], Decimal(0));

  Session t;
  t.A_LIQUI[90] = D("10.00");
  t.MCLADEC = "S";
  liquidation::deduction_pages(t);
  EXPECT_EQ(t.A_PAGINA[7], Decimal(1));
  EXPECT_EQ(t.A_PAGINA[20], Decimal(0));
  EXPECT_EQ(t.A_PAGINA[18], Decimal(0));
}

// ---- Deductions at the average rate -----------------------------------------

TEST(AverageRateDeductions, CappedAtEightyPercentOfTheQuotaShare) {
  struct Case {
    const char* what;
    const char* cap_base;  // A_DC[15]
    const char *first, *second;  // [116], [117]
  };
  const Case cases[] = {
      // 1000.00 x 20.00 % = 200.00 within 80 % x 2000.00 x 4000.00 / 20000.00
      // = 320.00; [117] = 500.00 x 3800.00 / 20000.00 / 2 = 47.50.
      {"within the cap", "2000.00", "200.00", "47.50"},
      // The cap 80 % x 1000.00 x 4000.00 / 20000.00 = 160.00;
      // [117] = 500.00 x 3840.00 / 20000.00 / 2 = 48.00.
      {"capped", "1000.00", "160.00", "48.00"},
      // Without its cap base there is no [116]: 500.00 x 4000.00 / 40000.00.
      {"no cap base", "0", "0", "50.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    set_cells(s, {{33, "20000.00"}, {50, "4000.00"}});
    s.MTIPMEDC = D("20.00");
    s.A_DC[13] = D("1000.00");
    s.A_DC[14] = D("500.00");
    s.A_DC[15] = D(c.cap_base);
    liquidation::average_rate_deductions(s);
    expect_cells(s, {{116, c.first}, {117, c.second}});
  }
}

// ---- Carry-forward balances --------------------------------------------------

struct BalanceCase {
  const char* what;
  Cells cells;  // [50] and the deductions before the balances
  std::vector<std::pair<int, const char*>> balances;
  std::vector<std::pair<int, const char*>> applied;
  Cells after;
};

TEST(Balances, TwoPassesFirstEachGroupsLimitThenTheRoomLeft) {
  const BalanceCase cases[] = {
      // Q = 10000.00; balance 52 is 0, not above 10 %: 25 % = 2500.00.
      {"a first balance of 5000.00", {{50, "10000.00"}}, {{1, "5000.00"}}, {{1, "2500.00"}},
       {{63, "2500.00"}, {64, "0"}, {73, "2500.00"}}},
      // Balance 52 1000.01 is above 1000.00: 50 % = 5000.00.
      {"balance 52 above 10 % of the quota", {{50, "10000.00"}}, {{52, "1000.01"}, {1, "6000.00"}},
       {{1, "5000.00"}, {52, "0"}}, {{63, "5000.00"}, {73, "5000.00"}}},
      // And 90 % = 9000.00 for balances 55, 57 and 58 together.
      {"balance 52 above: 90 % for 55, 57, 58", {{50, "10000.00"}},
       {{52, "1000.01"}, {55, "5000.00"}, {57, "5000.00"}}, {{55, "5000.00"}, {57, "4000.00"}},
       {{64, "9000.00"}, {73, "9000.00"}}},
      {"otherwise 60 %", {{50, "10000.00"}}, {{55, "5000.00"}, {57, "5000.00"}}, {{55, "5000.00"}, {57, "1000.00"}},
       {{64, "6000.00"}}},
      // One limit per group: 1 and 2 share 2500.00; 53 and 54 share 6000.00.
      // Balances 3 and 56 go whole into the first pass. The room 10000.00 in
      // the order 1, 53, 2, 54, ..., 3, 56: 2000.00, 5000.00, 500.00,
      // 1000.00, then 1500.00 of balance 3 and nothing for 56.
      {"groups and the room", {{50, "10000.00"}},
       {{1, "2000.00"}, {2, "2000.00"}, {53, "5000.00"}, {54, "5000.00"}, {3, "4000.00"}, {56, "100.00"}},
       {{1, "2000.00"}, {2, "500.00"}, {53, "5000.00"}, {54, "1000.00"}, {3, "1500.00"}, {56, "0"}},
       {{63, "4000.00"}, {64, "6000.00"}, {73, "10000.00"}}},
      // Housing 1000.00 leaves Q = 9000.00 (25 % = 2250.00); the donations
      // 8500.00 leave a room of 500.00.
      {"the quota after housing and the room after the rest", {{50, "10000.00"}, {122, "1000.00"}, {67, "8500.00"}},
       {{1, "5000.00"}, {53, "1000.00"}}, {{1, "500.00"}, {53, "0"}},
       {{63, "500.00"}, {73, "10000.00"}}},
      // Rent and M4's own deduction are added after the balances.
      {"added last", {{50, "1000.00"}, {48, "100.00"}, {158, "50.00"}}, {{1, "5000.00"}}, {{1, "250.00"}},
       {{73, "400.00"}}},
      {"no quota", {{50, "-10.00"}}, {{1, "5000.00"}, {3, "100.00"}}, {{1, "0"}, {3, "0"}}, {{73, "0"}}},
  };
  for (const BalanceCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    set_cells(s, c.cells);
    for (const auto& [i, v] : c.balances) s.A_DED_SDO[i] = D(v);
    liquidation::shared_deductions_and_balances(s);
    for (const auto& [i, v] : c.applied) EXPECT_EQ(s.A_DED_APL[i], D(v)) << "balance " << i;
    expect_cells(s, c.after);
  }
}

TEST(Balances, FortySixToFiftyTwoAreNeverApplied) {
  Session s;
  s.A_LIQUI[50] = D("100000.00");
  for (int i = 46; i <= 52; ++i) s.A_DED_SDO[i] = D("10.00");
  liquidation::shared_deductions_and_balances(s);
  for (int i = 46; i <= 52; ++i) EXPECT_EQ(s.A_DED_APL[i], Decimal(0)) << i;
  EXPECT_EQ(s.A_LIQUI[73], Decimal(0));
}

// ---- Net quotas --------------------------------------------------------------

TEST(NetQuotas, SharedDeductionsHalfEachAndTheRegionalDeductions) {
  struct Case {
    const char* what;
    int community;
    Cells before, after;
  };
  const Case cases[] = {
      // H = 50 % x 300.01 = 150.01 (half away from zero); the regional half
      // 150.00. State 3000.00 - 500.00 - 150.01 - 200.00 - 100.00.
      {"half each", 7,
       {{53, "3000.00"}, {26, "500.00"}, {54, "2800.00"}, {36, "500.00"}, {73, "300.01"}, {61, "200.00"},
        {60, "100.00"}, {90, "100.00"}},
       {{134, "2049.99"}, {133, "2050.00"}, {74, "4099.99"}, {90, "100.00"}}},
      // Community 8: regional deductions 800.00 over a regional quota of
      // 500.00 are cut to it.
      {"community 8 keeps its deductions within the quota", 8,
       {{54, "1000.00"}, {36, "500.00"}, {90, "800.00"}}, {{90, "500.00"}, {133, "0"}, {74, "0"}}},
      // Elsewhere they stay as they are and the quota stops at 0.
      {"other communities", 7, {{54, "1000.00"}, {36, "500.00"}, {90, "800.00"}}, {{90, "800.00"}, {133, "0"}}},
      {"a negative regional deduction counts 0", 7, {{54, "1000.00"}, {90, "-50.00"}},
       {{90, "0"}, {133, "1000.00"}}},
      {"community 8 with no regional quota", 8, {{54, "100.00"}, {36, "500.00"}, {90, "800.00"}},
       {{90, "800.00"}, {133, "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    set_cells(s, c.before);
    Liquidation l;
    l.community = c.community;
    liquidation::net_quotas(s, l);
    expect_cells(s, c.after);
  }
}

// ---- Double taxation, resulting quota and result ------------------------------

TEST(Result, DoubleTaxationAtTheAverageRates) {
  Session s;
  // General quotas 2000.00 - 500.00 + 1900.00 - 500.00 = 2900.00, savings
  // 200.00 + 200.00; [50] = 3300.00 and [74] = 3000.00 after deductions.
  set_cells(s, {{53, "2000.00"}, {26, "500.00"}, {54, "1900.00"}, {36, "500.00"}, {55, "200.00"}, {56, "200.00"},
                {50, "3300.00"}, {74, "3000.00"}, {33, "20000.00"}, {118, "5550.00"}, {39, "2000.00"}});
  s.A_DC[3] = D("1000.00");
  s.A_DC[4] = D("150.00");
  s.A_DC[24] = D("500.00");
  s.A_DC[25] = D("1000.00");
  s.A_DC[1] = D("300.00");
  s.A_DC[2] = D("1000.00");
  liquidation::resulting_quota(s);
  // General: 2900.00 x 3000.00 / 3300.00 = 2636.3636 -> 2636.36; x 100 /
  // 14450.00 = 18.2447 -> 18.24 %. 1000.00 x 18.24 % = 182.40, capped 150.00;
  // 500.00 x 18.24 % = 91.20. Savings: 400.00 x 3000.00 / 3300.00 = 363.64;
  // x 100 / 2000.00 = 18.18 %; 300.00 x 18.18 % = 54.54.
  // [78] = 3000.00 - 204.54 - 91.20.
  expect_cells(s, {{75, "204.54"}, {140, "91.20"}, {78, "2704.26"}});
}

TEST(Result, AResultingQuotaBelowZeroIsZero) {
  Session s;
  set_cells(s, {{74, "100.00"}, {112, "300.00"}, {87, "1200.00"}});
  liquidation::resulting_quota(s);
  expect_cells(s, {{78, "0"}, {88, "-1200.00"}, {220, "-1200.00"}});
}

TEST(Result, AdditionsAndTheAdjustmentsOfTheResult) {
  Session s;
  // [78] = 1000.00 + 10.00 + 20.00 + 1.00 + 2.00 + 30.00 + 40.00 - 5.00
  // (E4) - 3.00 (C1) = 1095.00; [88] = 1095.00 - 400.00 = 695.00.
  set_cells(s, {{74, "1000.00"}, {87, "400.00"}, {112, "5.00"}, {168, "3.00"},
                {155, "100.00"}, {159, "1.00"}, {210, "10.00"}, {211, "2.00"}, {218, "3.00"}, {212, "20.00"},
                {213, "4.00"}, {219, "5.00"}, {214, "30.00"}, {215, "6.00"}, {216, "40.00"}, {217, "7.00"}});
  s.A_DC[7] = D("1.00");
  s.A_DC[8] = D("2.00");
  s.A_DC[20] = D("10.00");
  s.A_DC[21] = D("20.00");
  s.A_DC[22] = D("30.00");
  s.A_DC[23] = D("40.00");
  s.A_DC[26] = D("-77.00");
  liquidation::resulting_quota(s);
  // [220] = 695.00 - 100.00 + 1.00 - 10.00 + 2.00 + 3.00 - 20.00 + 4.00 +
  // 5.00 - 30.00 + 6.00 - 40.00 + 7.00 = 523.00.
  expect_cells(s, {{76, "1.00"}, {77, "2.00"}, {136, "10.00"}, {139, "40.00"}, {143, "-77.00"}, {78, "1095.00"},
                   {88, "695.00"}, {220, "523.00"}});
}

}  // namespace
}  // namespace tv
