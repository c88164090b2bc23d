// The personal and family minimums and the joint-return reduction, on the
// facts of a family as the liquidation reads them. Every figure is worked
// out by hand from the rules in the comment beside it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/cell_table.h"
#include "calc/liquidation.h"
#include "shell/session.h"

namespace tv {
namespace {

using liquidation::Descendant;
using liquidation::Liquidation;

using test::Cells;
using test::D;
using test::expect_cells;

Date born(int year) { return *Date::from_ymd(year, 6, 1); }

// A one-person computation of declarant 1, or the joint one.
Liquidation computation(bool joint, int community) {
  Liquidation l;
  l.joint = joint;
  l.declarant = joint ? '0' : '1';
  l.community = community;
  l.part = joint ? Decimal(1) : D("0.50");
  l.ret.person.born = born(1980);
  return l;
}

void minimums(Session& s, const Liquidation& l) {
  liquidation::personal_minimums(s, l);
  liquidation::family_minimums(s, l);
}


// ---- The taxpayer's own minimum -------------------------------------------

struct PersonCase {
  const char* what;
  int community;
  Date birth;
  char disability;
  Cells cells;
};

TEST(PersonalMinimum, AgeAndDisabilityIncreasesStateAndRegional) {
  const PersonCase cases[] = {
      // 5550.00 + 1150.00; in community 4 the state's 5550.00 of 2016 +
      // its own 1265.00.
      {"born in 1950 in community 4", 4, born(1950), ' ', {{40, "6700.00"}, {43, "6815.00"}}},
      // 1951 is the last year of the 65 years, 1952 too late.
      {"born in 1951", 7, born(1951), ' ', {{40, "6700.00"}, {43, "6700.00"}}},
      {"born in 1952", 7, born(1952), ' ', {{40, "5550.00"}, {43, "5550.00"}}},
      // 5550.00 + 1150.00 + 1400.00; 5550.00 + 1265.00 + 1540.00.
      {"born in 1941 in community 4", 4, born(1941), ' ', {{40, "8100.00"}, {43, "8355.00"}}},
      {"born in 1980 in community 4", 4, born(1980), ' ', {{40, "5550.00"}, {43, "5550.00"}}},
      {"born in 1942", 7, born(1942), ' ', {{40, "6700.00"}}},
      // No birth date: no year, so no age increase.
      {"no birth date", 7, Date(), ' ', {{40, "5550.00"}, {43, "5550.00"}}},
      {"disability 1", 7, born(1980), '1', {{45, "3000.00"}, {202, "3000.00"}}},
      // 3000.00 and the 3000.00 for help; in community 4 3300.00 + 3300.00.
      {"disability 2 in community 4", 4, born(1980), '2', {{45, "6000.00"}, {202, "6600.00"}}},
      // 9000.00 + 3000.00; in Madrid as the state.
      {"disability 3 in community 12", 12, born(1980), '3', {{45, "12000.00"}, {202, "12000.00"}}},
      {"no joint reduction alone", 7, born(1980), ' ', {{42, "0"}, {45, "0"}, {202, "0"}}},
  };
  for (const PersonCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    Liquidation l = computation(false, c.community);
    l.ret.person = {c.birth, c.disability};
    liquidation::personal_minimums(s, l);
    expect_cells(s, c.cells);
    EXPECT_EQ(s.MPART, D("0.50"));
  }
}

TEST(JointReduction, CoupleSingleParentAndNoSpouse) {
  struct Case {
    const char* what;
    char spouse;
    Cells cells;
  };
  const Case cases[] = {
      // The spouse born 1945 adds 1150.00 to both personal minimums, and the
      // spouse's disability 1 3000.00; the spouse's own 5550.00 is not added.
      {"couple", '+', {{42, "3400.00"}, {40, "6700.00"}, {43, "6700.00"}, {45, "3000.00"}, {202, "3000.00"}}},
      {"single parent", ' ', {{42, "2150"}, {40, "5550.00"}, {45, "0"}}},
      {"non-resident spouse without a return", '-', {{42, "0"}, {40, "5550.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    Liquidation l = computation(true, 7);
    l.ret.spouse_class = c.spouse;
    l.ret.spouse = {born(1945), '1'};
    liquidation::personal_minimums(s, l);
    expect_cells(s, c.cells);
    EXPECT_EQ(s.MPART, Decimal(1));
  }
}

// ---- Descendants ------------------------------------------------------------

Descendant child(int year, char claim = '0', char relation = '0') {
  Descendant d;
  d.relation = relation;
  d.claim = claim;
  d.person.born = born(year);
  return d;
}

TEST(FamilyMinimums, ThreeChildrenInMadrid) {
  Session s;
  Liquidation l = computation(true, 12);
  l.family.children = {child(2000), child(2005), child(2015)};
  minimums(s, l);
  // Ranks 2400.00 + 2700.00 + 4000.00 and 2800.00 for the child under 3;
  // Madrid's third rank is 4400.00.
  expect_cells(s, {{41, "11900.00"}, {176, "12300.00"}});
}

TEST(FamilyMinimums, ARelationOfUnmarriedParentsTakesTheSingleParentReduction) {
  for (char relation : {'3', '4'}) {
    Session s;
    Liquidation l = computation(true, 7);
    l.ret.spouse_class = ' ';
    l.family.children = {child(2005, '0', '0'), child(2008, '-', relation)};
    minimums(s, l);
    EXPECT_EQ(s.A_LIQUI[42], Decimal(0)) << relation;
  }
}

TEST(FamilyMinimums, TwinsTakeTheShareOfTheFirstBornThatYear) {
  // Declarant 1 alone: a child claimed by "1" counts 1, one claimed by both
  // "0" counts MPART 0.50. Both born in 2010.
  Session s;
  Liquidation l = computation(false, 7);
  l.family.children = {child(2010, '1'), child(2010, '0')};
  minimums(s, l);
  // Both ranks at share 1: 2400.00 + 2700.00.
  expect_cells(s, {{41, "5100.00"}, {176, "5100.00"}});

  Session t;
  l.family.children = {child(2010, '0'), child(2010, '1')};
  minimums(t, l);
  // Both at 0.50: 1200.00 + 1350.00.
  expect_cells(t, {{41, "2550.00"}, {176, "2550.00"}});
}

TEST(FamilyMinimums, AnUndatedDisabledChildRanksLast) {
  // Declarant 1 alone: the undated child (slot 1) claimed by both counts
  // 0.50, the child born 2005 claimed by the declarant 1. Ranks: 2400.00 x 1,
  // then 2700.00 x 0.50; the disability 3000.00 x 0.50.
  Session s;
  Liquidation l = computation(false, 7);
  Descendant undated = child(2000, '0');
  undated.person = {Date(), '1'};
  l.family.children = {undated, child(2005, '1')};
  minimums(s, l);
  expect_cells(s, {{41, "3750.00"}, {45, "1500.00"}});
}

struct ChildCase {
  const char* what;
  bool joint;
  Descendant child;
  Cells cells;
};

Descendant with(Descendant d, void (*change)(Descendant&)) {
  change(d);
  return d;
}

TEST(FamilyMinimums, WhichChildrenCountAndWithWhatShare) {
  const ChildCase cases[] = {
      {"a child claimed by both, alone: MPART", false, child(2005, '0'), {{41, "1200.00"}}},
      {"claimed by the spouse only", false, child(2005, '2'), {{41, "0"}}},
      {"claimed by nobody, jointly", true, child(2005, '-'), {{41, "0"}}},
      // Shared custody: 0.50 to the parent who claims it, nothing with "0".
      {"shared custody claimed by the declarant", false, child(2005, '1', '6'), {{41, "1200.00"}}},
      {"shared custody claimed by both, alone", false, child(2005, '0', '6'), {{41, "0"}}},
      // Jointly the share is 0.50 up to a base of 1800.00 and 1 above it.
      {"unmarried parents, jointly, base 1800.00", true,
       with(child(2005, '0', '3'), [](Descendant& d) { d.base = D("1800.00"); }), {{41, "1200.00"}}},
      {"unmarried parents, jointly, base 1800.01", true,
       with(child(2005, '0', '3'), [](Descendant& d) { d.base = D("1800.01"); }), {{41, "2400.00"}}},
      {"base 8000.00 still counts", true,
       with(child(2005), [](Descendant& d) { d.base = D("8000.00"); }), {{41, "2400.00"}}},
      {"base 8000.01 does not", true, with(child(2005), [](Descendant& d) { d.base = D("8000.01"); }), {{41, "0"}}},
      {"obliged to file: not alone", false, with(child(2005, '1'), [](Descendant& d) { d.obliged = true; }),
       {{41, "0"}}},
      {"obliged to file: jointly it counts", true, with(child(2005), [](Descendant& d) { d.obliged = true; }),
       {{41, "2400.00"}}},
      // Under 25: born after 1991.
      {"born 1992", true, child(1992), {{41, "2400.00"}}},
      {"born 1991", true, child(1991), {{41, "0"}}},
      // Disabled at any age: the rank and 9000.00 + 3000.00 of disability.
      {"born 1980, disability 3", true,
       with(child(1980), [](Descendant& d) { d.person.disability = '3'; }),
       {{41, "2400.00"}, {45, "12000.00"}, {202, "12000.00"}}},
      // Deceased: 2400.00 and no rank.
      {"deceased in the year", true,
       with(child(2005), [](Descendant& d) { d.died = *Date::from_ymd(2016, 3, 1); }),
       {{41, "2400.00"}, {176, "2400.00"}}},
      // Adopted in 2015 at 10: its rank and the 2800.00 under 3.
      {"adopted within three years", true,
       with(child(2005), [](Descendant& d) { d.adopted = *Date::from_ymd(2015, 1, 10); }),
       {{41, "5200.00"}, {176, "5200.00"}}},
      {"born 2013: not under 3", true, child(2013), {{41, "2400.00"}}},
      {"born 2014: under 3", true, child(2014), {{41, "5200.00"}}},
  };
  for (const ChildCase& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    Liquidation l = computation(c.joint, 7);
    l.family.children = {c.child};
    minimums(s, l);
    expect_cells(s, c.cells);
  }
}

TEST(FamilyMinimums, OtherRelativesShareAmongThoseWithTheRight) {
  struct Case {
    const char* what;
    bool joint;
    Descendant relative;
    Cells cells;
  };
  Descendant grandchild = child(2010, '0', '1');
  grandchild.sharing = 2;
  Descendant parent = child(1940, '0', '5');
  parent.sharing = 1;
  Descendant disabled_parent = child(1960, '1', '5');
  disabled_parent.person.disability = '1';
  const Case cases[] = {
      // Jointly 1/3: 2400.00 / 3 = 800.00.
      {"a grandchild shared by three", true, grandchild, {{41, "800.00"}, {176, "800.00"}}},
      // Alone and claimed by both: 0.50 x 1/3 of 2400.00 = 400.00.
      {"the same alone", false, grandchild, {{41, "400.00"}}},
      // An ascendant born 1940, jointly 1/2: (1150.00 + 1400.00) / 2.
      {"an ascendant of 76 shared by two", true, parent, {{44, "1275.00"}, {201, "1275.00"}, {41, "0"}}},
      // Aged 56 but disabled, claimed by the declarant alone: 1150.00 and
      // the disability 3000.00 in full.
      {"a disabled ascendant", false, disabled_parent, {{44, "1150.00"}, {45, "3000.00"}, {202, "3000.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    Liquidation l = computation(c.joint, 7);
    l.family.relatives = {c.relative};
    minimums(s, l);
    expect_cells(s, c.cells);
  }
}

TEST(FamilyMinimums, RelativesTakeTheirRankByYearOfBirth) {
  // Jointly: children born 2004 and 2008, a grandchild born 2000 at 1/2.
  // Oldest first: the grandchild (2400.00 / 2 = 1200.00), then the
  // children (2700.00 and 4000.00).
  Session s;
  Liquidation l = computation(true, 7);
  Descendant grandchild = child(2000, '0', '1');
  grandchild.sharing = 1;
  l.family.children = {child(2004), child(2008)};
  l.family.relatives = {grandchild};
  minimums(s, l);
  expect_cells(s, {{41, "7900.00"}});
}

}  // namespace
}  // namespace tv
