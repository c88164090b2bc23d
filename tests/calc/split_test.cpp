// Split of pension-type reductions between two persons. Expected slots are
// worked out by hand from the tier rules, in the comment beside each case.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "shell/session.h"

namespace tv {
namespace {

Decimal D(const char* s) { return Decimal(std::string_view(s)); }

using Amounts = std::vector<const char*>;  // one per person position
using Slots = std::array<const char*, 6>;

// A computation of `n` persons with every per-person array zeroed.
void persons(Session& s, std::size_t n) {
  for (PersonCells<>* a : {&s.A_PLAN, &s.A_PLAN0, &s.A_PLAN1, &s.A_PLAN2, &s.A_PLAN3, &s.A_PLAN4, &s.A_PLAN5,
                           &s.A_PLAN6, &s.A_PLAN7, &s.A_PLAN8, &s.A_PLAN9, &s.A_PLAND, &s.A_DEDU})
    a->reset(n);
}

void set(PersonCells<>& array, const Amounts& amounts) {
  for (std::size_t k = 1; k <= amounts.size(); ++k) array[k] = D(amounts[k - 1]);
}

void expect_split(const Session& s, int nn1, int nn2, const Slots& slots) {
  EXPECT_EQ(s.M_NN1, nn1);
  EXPECT_EQ(s.M_NN2, nn2);
  for (std::size_t i = 1; i <= 6; ++i) EXPECT_EQ(s.A_PROV[i], D(slots[i - 1])) << "slot " << i;
}

// ---- One tier ------------------------------------------------------------

struct OneTierCase {
  const char* what;
  const char* total;  // [149]
  Amounts plan6;
  int nn1, nn2;
  Slots slots;
};

TEST(PlanDep, SharesTheTotalOrAppliesEachAmountInFull) {
  const OneTierCase cases[] = {
      // 1000.00 x 600.00 / 1500.00 = 400.00; person 2 the other 600.00.
      {"shared", "1000.00", {"600.00", "900.00"}, 1, 2, {"400.00", "200.00", "600.00", "300.00", "0", "0"}},
      // 1000.00 x 1000.00 / 3000.00 = 333.333 -> 333.33; 666.67 for person 2.
      {"person 2 takes the rounding difference", "1000.00", {"1000.00", "2000.00"}, 1, 2,
       {"333.33", "666.67", "666.67", "1333.33", "0", "0"}},
      // 0.01 x 0.01 / 0.02 = 0.005 -> 0.01, leaving 0.00 for person 2.
      {"half a cent goes up", "0.01", {"0.01", "0.01"}, 1, 2, {"0.01", "0.00", "0.00", "0.01", "0", "0"}},
      {"room equal to the two amounts", "1500.00", {"600.00", "900.00"}, 1, 2,
       {"600.00", "0.00", "900.00", "0.00", "0", "0"}},
      {"one person, limited to the total", "1000.00", {"0", "1500.00", "0"}, 2, 0,
       {"1000.00", "500.00", "0", "0", "0", "0"}},
      {"one person within the total", "1000.00", {"700.00"}, 1, 0, {"700.00", "0.00", "0", "0", "0", "0"}},
      // Persons 1 and 3 share as in the first case; person 4 is not considered.
      {"a third person is ignored", "1000.00", {"600.00", "0", "900.00", "500.00"}, 1, 3,
       {"400.00", "200.00", "600.00", "300.00", "0", "0"}},
  };
  for (const OneTierCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    persons(s, c.plan6.size());
    set(s.A_PLAN6, c.plan6);
    s.A_LIQUI[149] = D(c.total);
    EXPECT_TRUE(F_PLANDEP(s));
    expect_split(s, c.nn1, c.nn2, c.slots);
  }
}

TEST(Split, NoPersonWithContributionsLeavesEverythingZero) {
  for (bool (*split)(Session&) : {F_PLANGEN, F_PLANMIN, F_PATRMIN, F_PLANDEP}) {
    Session s;
    persons(s, 2);
    set(s.A_PLAN5, {"500.00", "500.00"});  // a reduction none of the four splits
    set(s.A_PLAN7, {"500.00", "500.00"});
    for (int cell : {30, 31, 165, 149}) s.A_LIQUI[cell] = D("1000.00");
    s.A_PROV.fill(D("9.99"));
    EXPECT_TRUE(split(s));
    expect_split(s, 0, 0, {"0", "0", "0", "0", "0", "0"});
  }
}

TEST(Split, NoPersonsAtAll) {
  Session s;
  s.A_LIQUI[30] = D("1000.00");
  EXPECT_TRUE(F_PLANGEN(s));
  expect_split(s, 0, 0, {"0", "0", "0", "0", "0", "0"});
}

// ---- Two tiers -----------------------------------------------------------

struct TwoTierCase {
  const char* what;
  const char* total;
  Amounts tier1;
  Amounts tier2a, tier2b;  // F_PLANMIN's tier 2 is the sum of two arrays
  int nn1, nn2;
  Slots slots;
};

const TwoTierCase kTwoTierCases[] = {
    // Tier 1 3000.00 fits in 5000.00; the room 2000.00 is shared by 1500.00
    // and 1500.00: 1000.00 each. Slots 1 and 3: 2000 + 1000, 1000 + 1000.
    {"room shared in tier 2", "5000.00", {"2000.00", "1000.00"}, {"1000.00", "1500.00"}, {"500.00", "0"}, 1, 2,
     {"3000.00", "500.00", "2000.00", "500.00", "0", "0"}},
    {"room large enough for tier 2", "6000.00", {"2000.00", "1000.00"}, {"1000.00", "1500.00"}, {"500.00", "0"}, 1,
     2, {"3500.00", "0.00", "2500.00", "0.00", "0", "0"}},
    // Tier 1 3000.00 exceeds 1500.00: 1500.00 x 2000.00 / 3000.00 = 1000.00
    // and 500.00. No room is left, so tier 2 stays whole in slots 2 and 4.
    {"total shared in tier 1", "1500.00", {"2000.00", "1000.00"}, {"1500.00", "1500.00"}, {"0", "0"}, 1, 2,
     {"1000.00", "1500.00", "500.00", "1500.00", "0", "0"}},
    // Person 2 alone: tier 1 2000.00, then 1500.00 at most 2500.00 - 2000.00.
    {"one person", "2500.00", {"0", "2000.00"}, {"0", "1000.00"}, {"0", "500.00"}, 2, 0,
     {"2500.00", "1000.00", "0", "0", "0", "0"}},
};

TEST(PlanMin, DisabilityContributionsInTwoTiers) {
  for (const TwoTierCase& c : kTwoTierCases) {
    SCOPED_TRACE(c.what);
    Session s;
    persons(s, c.tier1.size());
    set(s.A_PLAN9, c.tier1);
    set(s.A_PLAN2, c.tier2a);
    set(s.A_PLAN3, c.tier2b);
    s.A_LIQUI[31] = D(c.total);
    EXPECT_TRUE(F_PLANMIN(s));
    expect_split(s, c.nn1, c.nn2, c.slots);
  }
}

TEST(PatrMin, ProtectedAssetsInTwoTiers) {
  for (const TwoTierCase& c : kTwoTierCases) {
    SCOPED_TRACE(c.what);
    Session s;
    persons(s, c.tier1.size());
    set(s.A_PLAN0, c.tier1);
    // A_PLAN8 alone is tier 2: it holds the two parts of the case together.
    for (std::size_t k = 1; k <= c.tier2a.size(); ++k) s.A_PLAN8[k] = D(c.tier2a[k - 1]) + D(c.tier2b[k - 1]);
    s.A_LIQUI[165] = D(c.total);
    EXPECT_TRUE(F_PATRMIN(s));
    expect_split(s, c.nn1, c.nn2, c.slots);
  }
}

TEST(PlanMin, WorkingTotalsHoldWhatTheLastTierApplied) {
  Session s;
  persons(s, 2);
  set(s.A_PLAN9, {"2000.00", "1000.00"});
  set(s.A_PLAN2, {"1500.00", "1500.00"});
  s.A_LIQUI[31] = D("5000.00");
  F_PLANMIN(s);
  EXPECT_EQ(s.MSUMA1, D("1000.00"));
  EXPECT_EQ(s.MSUMA2, D("1000.00"));
}

// ---- Three tiers, each limited by A_DEDU ---------------------------------

struct PlanGenCase {
  const char* what;
  const char* total;  // [30]
  int nn1, nn2;
  Slots slots;
};

// What F_PLANGEN reads for two persons: its three tiers and the reduction
// that limits each person.
struct PlanGenPersons {
  Amounts plan4, plan, plan1, pland, dedu;
};

void plan_gen(Session& s, const PlanGenPersons& p, const char* total) {
  persons(s, 2);
  set(s.A_PLAN4, p.plan4);
  set(s.A_PLAN, p.plan);
  set(s.A_PLAN1, p.plan1);
  set(s.A_PLAND, p.pland);
  set(s.A_DEDU, p.dedu);
  s.A_LIQUI[30] = D(total);
}

// Person 1: A_PLAN4 3000.00, A_PLAN + A_PLAN1 4000.00 + 1000.00, A_PLAND
// 2000.00, A_DEDU 6000.00. Person 2: 1000.00, 2000.00 + 0, 3000.00, A_DEDU
// 5000.00.
TEST(PlanGen, ThreeTiersLimitedPerPersonByItsReduction) {
  const PlanGenCase cases[] = {
      // Tier 1: 3000 + 1000 fit in 10000. Tier 2: 5000 at most 6000 - 3000 =
      // 3000, and 2000 at most 5000 - 1000; 5000 fits the room 6000. Tier 3:
      // 2000 at most 6000 - 6000 = 0, and 3000 at most 5000 - 3000 = 2000;
      // they exceed the room 1000: 1000 x 0 / 2000 = 0, person 2 1000.
      {"A_DEDU limits tiers 2 and 3", "10000.00", 1, 2, {"3000.00", "3000.00", "1000.00", "2000.00", "0.00", "1000.00"}},
      // Tier 2: 3000 and 2000 exceed the room 3000: 3000 x 3000 / 5000 =
      // 1800.00, person 2 1200.00. Tier 3 has no room left.
      {"room shared in tier 2", "7000.00", 1, 2, {"3000.00", "1800.00", "1000.00", "1200.00", "0.00", "0.00"}},
      // Tier 1: 4000 exceeds 2000: 2000 x 3000 / 4000 = 1500.00 and 500.00.
      {"total shared in tier 1", "2000.00", 1, 2, {"1500.00", "0.00", "500.00", "0.00", "0.00", "0.00"}},
  };
  for (const PlanGenCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    plan_gen(s, {{"3000.00", "1000.00"}, {"4000.00", "2000.00"}, {"1000.00", "0"}, {"2000.00", "3000.00"},
                 {"6000.00", "5000.00"}},
             c.total);
    EXPECT_TRUE(F_PLANGEN(s));
    expect_split(s, c.nn1, c.nn2, c.slots);
  }
}

TEST(PlanGen, ThirdTierSharedWithTheRoundingDifference) {
  Session s;
  plan_gen(s, {{"3000.00", "1000.00"}, {"4000.00", "2000.00"}, {"1000.00", "0"}, {"2000.00", "3000.00"},
               {"10000.00", "6000.00"}},
           "12000.01");
  F_PLANGEN(s);
  // Tiers 1 and 2 fit (4000, then 7000 in the room 8000.01). Tier 3: 2000 and
  // 3000, both within A_DEDU, exceed the room 1000.01: 1000.01 x 2000 / 5000
  // = 400.004 -> 400.00, person 2 600.01.
  expect_split(s, 1, 2, {"3000.00", "5000.00", "1000.00", "2000.00", "400.00", "600.01"});
}

// Person 2 alone: A_PLAN4 3000.00, A_PLAN + A_PLAN1 1500.00 + 500.00,
// A_PLAND 4000.00, A_DEDU 8000.00.
TEST(PlanGen, OnePersonLimitedByTheTotalAndByItsReduction) {
  const PlanGenCase cases[] = {
      // Tier 3: 4000 at most 8000 - 5000 = 3000 and at most 7500 - 5000 = 2500.
      {"the total binds", "7500.00", 2, 0, {"3000.00", "2000.00", "0", "0", "2500.00", "0"}},
      // Tier 3: 4000 at most 3000 and at most 9000 - 5000 = 4000.
      {"A_DEDU binds", "9000.00", 2, 0, {"3000.00", "2000.00", "0", "0", "3000.00", "0"}},
      // Tier 1 3000 at most 2500; tier 2 at most 2500 - 2500 = 0.
      {"tier 1 takes the whole total", "2500.00", 2, 0, {"2500.00", "0.00", "0", "0", "0.00", "0"}},
  };
  for (const PlanGenCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    plan_gen(s, {{"0", "3000.00"}, {"0", "1500.00"}, {"0", "500.00"}, {"0", "4000.00"}, {"0", "8000.00"}}, c.total);
    F_PLANGEN(s);
    expect_split(s, c.nn1, c.nn2, c.slots);
  }
}

}  // namespace
}  // namespace tv
