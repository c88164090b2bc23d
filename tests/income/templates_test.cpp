// The shipped templates of the income menu and the work-income screen:
// drawn by F_PANTA, every option where the menu's marks expect it, and no
// label under a field of the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class Templates : public IncomeFamily {};

// A place the screen writes over: row, column and width.
struct Place {
  int row, col, width;
};

// The fields, element number, summary words and totals of the work-income
// screen.
const std::vector<Place> kWorkIncomePlaces = {
    {5, 12, 16},                                                   // element number or summary words
    {8, 3, 30},  {8, 37, 1},   {8, 46, 1},   {8, 51, 11}, {8, 67, 11},  // group 1
    {10, 6, 20}, {10, 27, 11}, {10, 39, 11}, {10, 51, 11}, {10, 67, 11},  // group 2
    {11, 67, 11}, {12, 67, 11}, {13, 67, 11}, {14, 30, 11}, {14, 55, 2}, {14, 67, 11},  // group 3
    {16, 55, 11}, {17, 55, 11}, {18, 55, 11}, {19, 55, 11},            // group 4
    {15, 67, 11}, {20, 67, 11}, {21, 67, 11},                          // totals
};

TEST_F(Templates, WorkIncomeLabelsStandClearOfItsFields) {
  Session& s = open();
  s.con.clear();
  ASSERT_TRUE(F_PANTA(s, "A "));
  EXPECT_TRUE(text_at(con(), 3, 26, " RENDIMIENTOS DEL TRABAJO "));  // (1 + 78 - 26) / 2
  for (const Place& p : kWorkIncomePlaces)
    EXPECT_TRUE(text_at(con(), p.row, p.col, std::string(p.width, ' '))) << "field at " << p.row << "," << p.col;
}

TEST_F(Templates, IncomeMenuHoldsTheOptionsInTheOrderOfTheMarks) {
  Session& s = open();
  s.con.clear();
  ASSERT_TRUE(F_PANTA(s, "0 "));
  const char* left[] = {"A ", "B1", "B2", "C ", "E1", "E2", "E4", "E5", "E6", "F1", "F2", "F3", "F4"};
  const char* right[] = {"G1", "G2", "G3", "G4", "I1", "I2", "I3", "I4", "M4", "M5", "OD", "DC", "DA"};
  for (int i = 0; i < 13; ++i) {
    const int row = 8 + i;
    EXPECT_TRUE(text_at(con(), row, 1, std::string("  [") + left[i] + "]"));
    EXPECT_TRUE(text_at(con(), row, 38, std::string("  [") + right[i] + "]"));
  }
}

TEST_F(Templates, RowTwentyThreeIsClearedAndTheCallersAreaKept) {
  Session& s = open();
  s.con.write(23, 1, "OLD PROMPT");
  s.areas->select(kAreaRenta);
  ASSERT_TRUE(F_PANTA(s, "0 "));
  EXPECT_TRUE(text_at(con(), 23, 1, std::string(78, ' ')));
  EXPECT_EQ(s.areas->selected(), kAreaRenta);
}

// Rows 6 to 21 filled with "X", so that a clear shows.
void fill_body(Session& s) {
  for (int row = 6; row <= 21; ++row) s.con.write(row, 0, std::string(80, 'X'));
}

TEST_F(Templates, RegionalLinesOfTheDeclarantsCommunity) {
  Session& s = open();
  fill_body(s);
  s.MDECLAR.set_text("1");
  s.MCOMUNIDAD = 16;
  ASSERT_TRUE(F_PANTACOM(s));
  EXPECT_TRUE(text_at(con(), 6, 0, "XDEDUCCIONES LA RIOJA   "));
  EXPECT_TRUE(text_at(con(), 7, 1, "   1 Fomento del autoempleo"));
  EXPECT_TRUE(text_at(con(), 13, 1, "   7 Cuidado de hijos menores"));
  for (int row = 14; row <= 17; ++row) EXPECT_TRUE(row_is(con(), row, "")) << "row " << row;
  EXPECT_TRUE(text_at(con(), 18, 0, "XXXX"));
  // The screen with the lines is the one the section restores.
  s.con.clear();
  s.con.restore(s.MPANTAENTR);
  EXPECT_TRUE(text_at(con(), 6, 1, "DEDUCCIONES LA RIOJA"));

  fill_body(s);
  s.MCOMUNIDAD = 14;
  ASSERT_TRUE(F_PANTACOM(s));
  EXPECT_TRUE(text_at(con(), 6, 0, "XXXX"));
  for (int row = 7; row <= 17; ++row) EXPECT_TRUE(row_is(con(), row, "")) << "row " << row;
  EXPECT_TRUE(text_at(con(), 18, 0, "XXXX"));
}

TEST_F(Templates, TheSpouseGetsTheLinesOfItsOwnCommunity) {
  Session& s = open();
  fill_body(s);
  s.MDECLAR.set_text("2");
  s.MCOMUNIDAD = 16;
  s.MCONYUCOM = 13;  // ten lines: rows 6 to 15, then 16 and 17 cleared
  ASSERT_TRUE(F_PANTACOM(s));
  EXPECT_TRUE(text_at(con(), 6, 1, "DEDUCCIONES REGION DE MURCIA"));
  EXPECT_TRUE(text_at(con(), 15, 1, "   9 "));
  EXPECT_TRUE(row_is(con(), 16, ""));
  EXPECT_TRUE(row_is(con(), 17, ""));
  EXPECT_TRUE(text_at(con(), 18, 0, "XXXX"));
}

}  // namespace
}  // namespace tv::test
