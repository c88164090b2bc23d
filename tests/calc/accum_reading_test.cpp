// The reading loop of the accumulation: whose elements a computation reads,
// at which share, and where it leaves the tables.
#include <gtest/gtest.h>

#include <string>

#include "calc/accum_fixture.h"
#include "calc/calc.h"
#include "shell/shell.h"

namespace tv {
namespace {

// Family 2: a couple (codes "012") with a child who files ("0123").
void couple_with_child(test::DataDir& dir) {
  dir.family(2, {{"CONYUCLA", "+"}, {"HIJO1CLA", "+"}});
  dir.person(2, 1);
  dir.person(2, 2);
  dir.person(2, 3);
}

std::string cell(const Session& s, std::size_t n) { return s.A_LIQUI[n].to_string(2); }

// A common element read at 0.50 is rounded at once: 0.29 x 0.50 = 0.145
// gives 0.15 for each spouse alone, and the joint return, which reads it in
// both spouses' passes, 0.15 + 0.15 = 0.30 (not 0.29).
TEST(AccumulationShares, CommonElementRoundedInEachPass) {
  test::DataDir dir;
  couple_with_child(dir);
  dir.element(2, 0, "B ", {{"VALOR1", "0.29"}});
  for (auto [codes, expected] : {std::pair{"1", "0.15"}, {"2", "0.15"}, {"12", "0.30"}, {"123", "0.30"}}) {
    Session s;
    ASSERT_TRUE(test::accumulate(s, dir, 2, codes));
    EXPECT_EQ(cell(s, 101), expected) << codes;
  }
}

// A common 1000.00 adds 500.00 in each spouse's pass; the child's own
// computation never reads the couple's elements. Declarant 1's own 200.00
// counts in full beside it.
TEST(AccumulationShares, CommonThousandHalfForEachSpouse) {
  test::DataDir dir;
  couple_with_child(dir);
  dir.element(2, 0, "B ", {{"VALOR1", "1000.00"}});
  dir.element(2, 1, "B ", {{"VALOR1", "200.00"}});
  for (auto [codes, expected] : {std::pair{"1", "700.00"}, {"2", "500.00"}, {"12", "1200.00"}, {"3", "0.00"}}) {
    Session s;
    ASSERT_TRUE(test::accumulate(s, dir, 2, codes));
    EXPECT_EQ(cell(s, 101), expected) << codes;
  }
}

// The per-person arrays get the common half at each spouse's position:
// 100.01 x 0.50 = 50.005, rounded 50.01 for each.
TEST(AccumulationShares, CommonElementHalfToEachPerson) {
  test::DataDir dir;
  couple_with_child(dir);
  dir.element(2, 0, "J1", {{"VALOR1", "100.01"}});
  dir.element(2, 3, "J1", {{"VALOR1", "7.00"}});
  Session s;
  ASSERT_TRUE(test::accumulate(s, dir, 2, "123"));
  ASSERT_EQ(s.A_PLAN.size(), 3u);
  EXPECT_EQ(s.A_PLAN[1].to_string(2), "50.01");
  EXPECT_EQ(s.A_PLAN[2].to_string(2), "50.01");
  EXPECT_EQ(s.A_PLAN[3].to_string(2), "7.00");
}

// Without a spouse (codes "1") nothing under declarant 0 is read.
TEST(AccumulationShares, NoCommonPassWithoutSpouse) {
  test::DataDir dir;
  dir.family(4);
  dir.person(4, 1);
  dir.element(4, 0, "B ", {{"VALOR1", "1000.00"}});
  dir.element(4, 1, "B ", {{"VALOR1", "10.00"}});
  Session s;
  ASSERT_TRUE(test::accumulate(s, dir, 4, "1"));
  EXPECT_EQ(cell(s, 101), "10.00");
}

// Only the person's own live elements with a section code are read: a
// wealth item (blank APARTADO) and a deleted element are passed over, and
// so are the elements of the next family (" 12" after "  1") and of the
// spouse. Two elements of a section and a second section all count.
TEST(AccumulationReading, OnlyThePersonsLiveElements) {
  test::DataDir dir;
  dir.family(1, {{"CONYUCLA", "+"}});
  dir.person(1, 1);
  dir.person(1, 2);
  dir.family(12);
  dir.person(12, 1);
  dir.add("RENTA16", {{"RENTANUM", "1"}, {"DECLANUM", "1"}, {"CLAVE", "A "}, {"VALOR1", "999.00"}});
  dir.element(1, 1, "B ", {{"VALOR1", "100.00"}});
  dir.element(1, 1, "B ", {{"VALOR1", "20.00"}});
  dir.element(1, 1, "B ", {{"VALOR1", "4000.00"}, {"*", ""}});
  dir.element(1, 1, "J3", {{"VALOR1", "3.00"}});
  dir.element(1, 2, "B ", {{"VALOR1", "5000.00"}});
  dir.element(12, 1, "B ", {{"VALOR1", "6000.00"}});
  Session s;
  ASSERT_TRUE(test::accumulate(s, dir, 1, "1"));
  EXPECT_EQ(cell(s, 101), "120.00");
  EXPECT_EQ(cell(s, 24), "3.00");
}

// Work area 5 is selected at the end, on the record of the last person of
// the string; a person without a record counts as without disability.
TEST(AccumulationReading, LeavesListaOnTheLastPerson) {
  test::DataDir dir;
  couple_with_child(dir);
  Session s;
  ASSERT_TRUE(test::accumulate(s, dir, 2, "12"));
  EXPECT_EQ(s.areas->selected(), kAreaLista);
  EXPECT_EQ(s.areas->current().number("DECLANUM").to_long(), 2);
  EXPECT_EQ(s.areas->current().number("RENTANUM").to_long(), 2);

  test::DataDir lonely;
  lonely.family(5);
  lonely.element(5, 1, "A ", {{"VALOR4", "30000.00"}});
  Session t;
  ASSERT_TRUE(test::accumulate(t, lonely, 5, "1"));
  EXPECT_EQ(t.A_LIQUI[47].to_string(2), "0.00");
  EXPECT_EQ(t.A_LIQUI[6].to_string(2), "28000.00");
}

// Every computation starts from zero: a joint computation followed by one
// person's leaves what that person's computation alone leaves.
TEST(AccumulationReading, KeepsNothingBetweenCalls) {
  test::DataDir dir;
  couple_with_child(dir);
  dir.element(2, 0, "F3", {{"TEXTO@31", "1"}, {"VALOR15", "400.00"}});
  dir.element(2, 1, "A ", {{"TEXTO@31", "1"}, {"VALOR4", "15000.00"}, {"VALOR12", "90.00"}});
  dir.element(2, 2, "J1", {{"VALOR1", "800.00"}});
  dir.element(2, 2, "DC", {{"VALOR9", "5.00"}});
  Session fresh;
  ASSERT_TRUE(test::accumulate(fresh, dir, 2, "1"));
  Session s;
  ASSERT_TRUE(test::accumulate(s, dir, 2, "12"));
  s.MOBLDEC = "-";
  s.MCLADEC = "O";
  ASSERT_TRUE(F_ZANCALRE(s, "1", kAreaRenta));
  EXPECT_EQ(test::accumulated(s), test::accumulated(fresh));
  EXPECT_EQ(s.A_PAGINA[8].to_string(2), fresh.A_PAGINA[8].to_string(2));
  EXPECT_EQ(s.MOBLDEC, fresh.MOBLDEC);
}

// Codes other than the digits 1 to 8 are refused before anything changes.
TEST(AccumulationReading, RefusesCodesWithoutPersons) {
  test::DataDir dir;
  couple_with_child(dir);
  Session s;
  ASSERT_TRUE(test::accumulate(s, dir, 2, "1"));
  s.A_LIQUI[1] = 5;
  for (const char* codes : {"", "0", "012", "19", "1a"}) {
    EXPECT_FALSE(F_ZANCALRE(s, codes, kAreaRenta)) << codes;
    EXPECT_EQ(cell(s, 1), "5.00") << codes;
  }
}

// An element table that is not open is a failure, not a return without
// income.
TEST(AccumulationReading, FailsWithoutTheElementTable) {
  test::DataDir dir;
  couple_with_child(dir);
  Session s;
  ASSERT_TRUE(test::accumulate(s, dir, 2, "1"));
  EXPECT_FALSE(F_ZANCALRE(s, "1", 7));
  s.areas->area(kAreaRenta).close();
  EXPECT_FALSE(F_ZANCALRE(s, "12", kAreaRenta));
  EXPECT_EQ(s.areas->selected(), kAreaLista);
}

}  // namespace
}  // namespace tv
