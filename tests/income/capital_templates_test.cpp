// The shipped templates of the capital screens and of the wealth link: no
// label under a place where the screen writes a field, a total or the
// summary words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class CapitalTemplates : public IncomeFamily {
 protected:
  // The screen drawn from block `key`, then every place checked blank.
  void expect_clear(std::string_view key, const std::vector<std::array<int, 3>>& places) {
    Session& s = open();
    s.con.clear();
    ASSERT_TRUE(F_PANTA(s, key));
    for (const auto& [row, col, width] : places)
      EXPECT_TRUE(text_at(con(), row, col, std::string(width, ' '))) << key << " field at " << row << "," << col;
  }

  // The rows of a RENTEXTO block as shipped, its first row first.
  std::vector<std::string> block(std::string_view key) {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    EXPECT_TRUE(a.use_shared("RENTEXTO").ok());
    std::vector<std::string> out;
    for (a.go_top(); !a.eof(); a.skip())
      if (a.text("CLAVE") == key) out.push_back(padr(a.text("TEXTO"), 78));
    return out;
  }
};

// Row, column and width of what the screens write. The withholding and the
// interest have a label right after them: one blank more keeps a full
// amount from running into it.
TEST_F(CapitalTemplates, RealEstateLabelsStandClearOfItsFields) {
  expect_clear("B ", {{5, 11, 67},  {7, 23, 6},   {7, 41, 6},   {8, 56, 1},   {8, 77, 1},   {9, 56, 1},
                      {9, 63, 15},  {10, 56, 1},  {10, 63, 15}, {11, 67, 11}, {12, 51, 12}, {12, 67, 11},
                      {13, 27, 12}, {13, 44, 11}, {13, 67, 11}, {14, 44, 11}, {15, 67, 11}, {16, 67, 11},
                      {17, 67, 11}, {18, 44, 11}, {18, 67, 11}, {19, 44, 11}, {19, 67, 11}, {20, 67, 11},
                      {21, 67, 11}});
}

TEST_F(CapitalTemplates, MovableCapitalLabelsStandClearOfTheirFields) {
  std::vector<std::array<int, 3>> c1 = {{5, 11, 67}, {8, 39, 11}, {12, 27, 11}, {12, 39, 11}};
  for (int row = 7; row <= 16; ++row) {
    c1.push_back({row, 51, 11});
    c1.push_back({row, 67, 11});
  }
  for (int row : {18, 19, 20, 21}) c1.push_back({row, 67, 11});
  expect_clear("C1", c1);
  std::vector<std::array<int, 3>> c2 = {{5, 11, 67}};
  for (int row = 7; row <= 12; ++row) {
    c2.push_back({row, 51, 11});
    c2.push_back({row, 67, 11});
  }
  for (int row : {13, 14, 15, 16, 17}) c2.push_back({row, 67, 11});
  expect_clear("C2", c2);
}

TEST_F(CapitalTemplates, ClassBlocksLeaveTheLinksInputRowAndHeaderFree) {
  // The link writes the block's rows 2 to 7 at screen rows 7 to 12: the
  // fields on row 11 (block row 6) between the columns' rules, the column
  // header on row 9 (block row 4) from column 8, and block row 7 repaints
  // row 11.
  const std::string rule = "│"_cp;
  for (std::string_view key : {"a ", "b ", "c1", "c ", "d ", "e ", "h ", "k "}) {
    const std::vector<std::string> rows = block(key);
    ASSERT_EQ(rows.size(), 18u) << key;
    for (int r : {5, 6})
      for (char ch : rows[static_cast<std::size_t>(r)].substr(1, 76))
        EXPECT_TRUE(ch == ' ' || ch == rule[0]) << key << " row " << r + 1;
    EXPECT_EQ(rows[5], rows[6]) << key;
  }
  for (std::string_view key : {"e ", "h "})
    EXPECT_EQ(block(key)[3].substr(7, 19), std::string(19, ' ')) << key;
}

TEST_F(CapitalTemplates, TheClassTableShowsEveryFormLetterOfTheWealthMenu) {
  const std::vector<std::string> rows = block("p0");
  ASSERT_EQ(rows.size(), 18u);
  const char* left[] = {"A ", "B ", "C1", "C2", "D ", "E ", "F1", "F2", "G1", "G2", "G3", "G4"};
  const char* right[] = {"H1", "H2", "I ", "J ", "K ", "L ", "M ", "N ", "O ", "P ", "Q ", "DE"};
  // Block row 5 is screen row 8 of the wealth menu and the table's first row.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(rows[4 + i].substr(0, 6), std::string("  [") + left[i] + "]") << i;
    EXPECT_EQ(rows[4 + i].substr(37, 6), std::string("  [") + right[i] + "]") << i;
  }
  EXPECT_EQ(rows[16].substr(37, 6), "  [DC]");
}

}  // namespace
}  // namespace tv::test
