// The steps of the liquidation from the stored values to the minimums
// applied to the bases, each on the cells the accumulation would leave.
// Every figure is worked out by hand in the comment beside it.

#include <gtest/gtest.h>

#include <string>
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

TEST(StoredValues, TakeTheSavingsBaseWithholdingsAndAnnuitiesOfTheReturn) {
  Session s;
  set_cells(s, {{37, "999.00"}, {87, "999.00"}, {24, "999.00"}});
  Liquidation l;
  l.ret.stored.BASEESP = D("1500.00");
  l.ret.stored.RETENCION = D("2100.00");
  l.ret.stored.ANUHIJOS = D("-10.00");
  liquidation::stored_values(s, l);
  expect_cells(s, {{37, "1500.00"}, {87, "2100.00"}, {24, "0"}});
}

// ---- Work ------------------------------------------------------------------

struct WorkCase {
  const char* what;
  Cells before;    // the re-read sums; [25] as the accumulation left it
  const char* cap;  // M_ASISMAX
  const char* general_base;  // stored BASEGEN
  Cells after;
};

TEST(WorkReduction, ReductionAllowancesAndTheirFitting) {
  const WorkCase cases[] = {
      // Net 12000.00 less the 2000.00 allowance is 10000.00; other income
      // 10000.00 - 10000.00 = 0. 3700 - 1.15625 x 750 (867.1875) = 2832.81.
      // [6] = 12000.00 - 2000.00 - 2832.81; [25] = 10000.00 - 2832.81.
      {"net 12000.00", {{1, "12000.00"}, {25, "10000.00"}}, "0", "10000.00",
       {{7, "2832.81"}, {153, "2000.00"}, {6, "7167.19"}, {25, "7167.19"}}},
      {"net 11250.00: the whole 3700", {{1, "11250.00"}, {25, "9250.00"}}, "0", "9250.00",
       {{7, "3700"}, {6, "5550.00"}, {25, "5550.00"}}},
      // 3700 - 1.15625 x 1750 (2023.4375) = 1676.56.
      {"net 13000.00", {{1, "13000.00"}, {25, "11000.00"}}, "0", "11000.00", {{7, "1676.56"}, {6, "9323.44"}}},
      // 3700 - 1.15625 x 3200 = 0.
      {"net 14450.00", {{1, "14450.00"}, {25, "12450.00"}}, "0", "12450.00", {{7, "0"}, {6, "12450.00"}}},
      {"net 14450.01", {{1, "14450.01"}, {25, "12450.01"}}, "0", "12450.01", {{7, "0"}, {6, "12450.01"}}},
      // Other income 16500.00 - 10000.00 = 6500.00 is not above 6500.
      {"other income 6500.00", {{1, "12000.00"}}, "0", "16500.00", {{7, "2832.81"}}},
      {"other income 6500.01", {{1, "12000.00"}}, "0", "16500.01", {{7, "0"}, {6, "10000.00"}}},
      // 3700 is more than the 1000.00 the allowance leaves.
      {"net 3000.00", {{1, "3000.00"}, {25, "1000.00"}}, "0", "1000.00",
       {{7, "1000.00"}, {6, "0.00"}, {25, "0.00"}}},
      // The allowance takes all 1500.00, nothing is left for the reduction.
      {"net 1500.00", {{1, "1500.00"}}, "0", "0", {{153, "1500.00"}, {7, "0"}, {6, "0"}}},
      // 1000.00 - 1500.00 of expenses: no allowance, no reduction, the loss stays.
      {"a negative net", {{1, "1000.00"}, {5, "1500.00"}, {25, "-500.00"}}, "0", "-500.00",
       {{153, "0"}, {7, "0"}, {6, "-500.00"}, {25, "-500.00"}}},
      // [5] = 200.00 + 500.00 + 300.00; net 19000.00 gets no reduction.
      {"capped expenses", {{1, "20000.00"}, {5, "200.00"}, {6, "600.00"}, {7, "400.00"}}, "0", "17000.00",
       {{5, "1000.00"}, {7, "0"}, {6, "17000.00"}}},
      // Mobility capped at 2000.00, disability at the cap 7750.00:
      // 30000.00 - 2000.00 - 2000.00 - 7750.00.
      {"mobility and disability", {{1, "30000.00"}, {156, "2500.00"}, {47, "9000.00"}}, "7750.00", "18250.00",
       {{156, "2000.00"}, {47, "7750.00"}, {7, "0"}, {6, "18250.00"}}},
      // Net 3000.00: 2000.00, then the mobility 1000.00 that is left.
      {"allowances fitted in order", {{1, "3000.00"}, {156, "2000.00"}, {47, "3500.00"}}, "3500.00", "0",
       {{153, "2000.00"}, {156, "1000.00"}, {47, "0"}, {7, "0"}, {6, "0"}}},
  };
  for (const WorkCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    set_cells(s, c.before);
    s.M_ASISMAX = D(c.cap);
    Liquidation l;
    l.ret.stored.BASEGEN = D(c.general_base);
    liquidation::work_reduction(s, l);
    expect_cells(s, c.after);
  }
}

// ---- Losses of the general base -------------------------------------------

TEST(GeneralLosses, EarlierLossesWithinTwentyFivePercentOfTheIncome) {
  struct Case {
    const char* what;
    Cells before, after;
  };
  const Case cases[] = {
      // [199] = 2000.00 of the negative balance (within 25 % = 2500.00);
      // [198] = 5000.00 limited to 2500.00 - 2000.00.
      {"a negative gains balance and earlier losses",
       {{25, "10000.00"}, {94, "2000.00"}, {27, "-2000.00"}, {145, "5000.00"}},
       {{199, "2000.00"}, {198, "500.00"}, {145, "4500.00"}, {197, "0"}, {27, "0"}, {28, "7500.00"}}},
      // The gains 3000.00 absorb 3000.00 of the losses; the 2000.00 left
      // are within the 2500.00. [28] = 3000.00 - 3000.00 + 10000.00 - 2000.00.
      {"gains first",
       {{25, "10000.00"}, {91, "3000.00"}, {27, "3000.00"}, {145, "5000.00"}},
       {{197, "3000.00"}, {199, "0"}, {198, "2000.00"}, {145, "0"}, {27, "3000.00"}, {28, "8000.00"}}},
      // A negative balance of 4000.00 is cut to 25 % of 10000.00.
      {"the negative balance alone", {{25, "10000.00"}, {94, "4000.00"}, {27, "-4000.00"}},
       {{199, "2500.00"}, {198, "0"}, {28, "7500.00"}}},
      {"no income", {{25, "-100.00"}, {94, "4000.00"}, {27, "-4000.00"}, {145, "1000.00"}},
       {{199, "0"}, {198, "0"}, {145, "1000.00"}, {28, "-100.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    set_cells(s, c.before);
    liquidation::compensate_general_losses(s);
    expect_cells(s, c.after);
  }
}

// ---- Base reductions -------------------------------------------------------

TEST(BaseReductions, JointReductionLeftOverGoesToTheSavingsBase) {
  Session s;
  set_cells(s, {{28, "1000.00"}, {42, "3400.00"}, {37, "5000.00"}});
  Liquidation l;
  l.with_deductions = true;
  liquidation::base_reductions(s, l);
  expect_cells(s, {{29, "1000.00"}, {38, "2400.00"}, {33, "0.00"}, {39, "2600.00"}});
}

TEST(BaseReductions, SlotsTakeTheRoomInOrder) {
  // Room 10000.00: 5400.00, 4000.00, 500.00 and 100.00 of the 1000.00 of
  // slot 4; nothing is left for slots 5, 6 and 7. Slot 1 has nothing left
  // for the savings base, the compensatory pension all its 800.00:
  // [39] = 3000.00 - 800.00.
  Session s;
  set_cells(s, {{28, "10000.00"}, {42, "5400.00"}, {30, "4000.00"}, {148, "500.00"}, {31, "1000.00"},
                {165, "2000.00"}, {32, "800.00"}, {149, "300.00"}, {37, "3000.00"}});
  Liquidation l;
  l.with_deductions = true;
  liquidation::base_reductions(s, l);
  expect_cells(s, {{29, "5400.00"}, {30, "4000.00"}, {148, "500.00"}, {31, "100.00"}, {165, "0"}, {169, "0"},
                   {149, "0"}, {38, "0"}, {170, "800.00"}, {33, "0.00"}, {39, "2200.00"}});
}

TEST(BaseReductions, ModeNoTakesTheStoredReductions) {
  // REDULIM 2500.00 fills slot 2 whole; [148], [31] and [165] are 0;
  // REDULIQ 700.00 in slot 7. [33] = 10000.00 - 2500.00 - 700.00.
  Session s;
  set_cells(s, {{28, "10000.00"}, {30, "900.00"}, {148, "100.00"}, {31, "200.00"}, {165, "300.00"}, {149, "50.00"}});
  Liquidation l;
  l.with_deductions = false;
  l.ret.stored.REDULIM = D("2500.00");
  l.ret.stored.REDULIQ = D("700.00");
  liquidation::base_reductions(s, l);
  expect_cells(s, {{30, "2500.00"}, {148, "0"}, {31, "0"}, {165, "0"}, {149, "700.00"}, {33, "6800.00"}});

  // With "SI" the accumulated ones: 10000.00 - 900.00 - 100.00 - 200.00 -
  // 300.00 - 50.00.
  Session t;
  set_cells(t, {{28, "10000.00"}, {30, "900.00"}, {148, "100.00"}, {31, "200.00"}, {165, "300.00"}, {149, "50.00"}});
  l.with_deductions = true;
  liquidation::base_reductions(t, l);
  expect_cells(t, {{30, "900.00"}, {148, "100.00"}, {165, "300.00"}, {149, "50.00"}, {33, "8450.00"}});
}

// ---- Bases of earlier years and minimums applied ----------------------------

TEST(TaxableBases, NegativeBasesOfEarlierYearsAndTheMinimums) {
  struct Case {
    const char* what;
    Cells before, after;
  };
  const Case cases[] = {
      // 3000.00 of earlier negative bases from 20000.00; the minimum 5550.00
      // fits in 17000.00.
      {"within the base", {{33, "20000.00"}, {150, "3000.00"}, {40, "5550.00"}, {43, "5550.00"}, {39, "500.00"}},
       {{150, "3000.00"}, {34, "17000.00"}, {118, "5550.00"}, {177, "5550.00"}, {119, "0"}, {178, "0"}}},
      // 5000.00 capped at the 3000.00 of the base; the minimum goes to the
      // savings base: 5550.00 + 1150.00 state, 5550.00 + 1265.00 regional.
      {"the minimum to the savings base",
       {{33, "3000.00"}, {150, "5000.00"}, {40, "6700.00"}, {43, "6815.00"}, {39, "2000.00"}},
       {{150, "3000.00"}, {34, "0"}, {118, "0"}, {177, "0"}, {119, "2000.00"}, {178, "2000.00"}}},
      // M = 5550.00 + 2400.00 + 0 + 3000.00 = 10950.00 into 8000.00, the
      // 2950.00 left into the savings base of 4000.00.
      {"the minimums add up",
       {{33, "8000.00"}, {40, "5550.00"}, {41, "2400.00"}, {45, "3000.00"}, {43, "5550.00"}, {176, "2400.00"},
        {202, "3000.00"}, {39, "4000.00"}},
       {{34, "8000.00"}, {118, "8000.00"}, {119, "2950.00"}, {177, "8000.00"}, {178, "2950.00"}}},
      {"no base", {{33, "-50.00"}, {150, "500.00"}, {40, "5550.00"}}, {{150, "0"}, {34, "0"}, {118, "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    set_cells(s, c.before);
    liquidation::negative_bases_of_earlier_years(s);
    liquidation::apply_minimums(s);
    expect_cells(s, c.after);
  }
}

}  // namespace
}  // namespace tv
