// Both cover screens drawn from the shipped template: every field of each
// screen stands on blanks, so no label character is covered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cover/cover_screens.h"
#include "cover_fixture.h"
#include "support/screen.h"

namespace tv::test {
namespace {

struct FieldCells {
  int row, col, width;
};

// Where screen 1 puts its fields (the period, row 11, rows 14 and 16, row 20).
const std::vector<FieldCells> kScreen1 = {
    {5, 20, 8},   {11, 4, 1},   {11, 7, 10},  {11, 18, 35}, {11, 57, 1}, {11, 62, 1}, {11, 68, 2},
    {11, 74, 1},  {14, 2, 5},   {14, 9, 29},  {14, 40, 7},  {14, 49, 2}, {14, 55, 2}, {14, 61, 2},
    {14, 66, 10}, {16, 4, 5},   {16, 12, 18}, {16, 32, 18}, {16, 55, 1}, {16, 68, 1}, {20, 4, 1},
    {20, 7, 10},  {20, 18, 35}, {20, 57, 1},  {20, 62, 1},  {20, 68, 2},
};

// Screen 2: six children on rows 7-12, four relatives on rows 15-18, the
// custodian on row 20 and the representative on row 21.
std::vector<FieldCells> screen2() {
  std::vector<FieldCells> cells;
  for (int row = 7; row <= 12; ++row)
    for (FieldCells f : {FieldCells{0, 3, 1}, {0, 5, 10}, {0, 16, 35}, {0, 52, 1}, {0, 59, 1}, {0, 63, 1}, {0, 68, 1}})
      cells.push_back({row, f.col, f.width});
  for (int row = 15; row <= 18; ++row)
    for (FieldCells f : {FieldCells{0, 5, 10}, {0, 16, 35}, {0, 52, 1}, {0, 59, 1}, {0, 63, 1}, {0, 68, 1}})
      cells.push_back({row, f.col, f.width});
  for (int row : {20, 21}) {
    cells.push_back({row, 18, 10});
    cells.push_back({row, 29, 35});
  }
  return cells;
}

class Template : public CoverData {
 protected:
  void expect_clear(int screen, const std::vector<FieldCells>& fields, const char* title) {
    s().con.clear();
    cover_draw_text(s(), screen);
    EXPECT_TRUE(text_at(s().con, 3, (80 - static_cast<int>(utf8_to_cp850(title).size())) / 2 - 1,
                        std::string(" ") + title + " "));
    int labels = 0;
    for (int row = 5; row <= 21; ++row) labels += rtrim(s().con.text(row, 0, 80)).empty() ? 0 : 1;
    EXPECT_GE(labels, 8) << screen_dump(s().con);
    for (const FieldCells& f : fields) {
      EXPECT_EQ(s().con.text(f.row, f.col, f.width), space(f.width))
          << "screen " << screen << ", field at row " << f.row << ", column " << f.col << "\n"
          << screen_dump(s().con);
    }
  }
};

TEST_F(Template, FieldsOfBothScreensStandClearOfTheLabels) {
  expect_clear(1, kScreen1, "CARÁTULA: DECLARANTE, DOMICILIO Y CÓNYUGE");
  expect_clear(2, screen2(), "CARÁTULA: HIJOS, OTROS FAMILIARES Y REPRESENTANTE");
}

}  // namespace
}  // namespace tv::test
