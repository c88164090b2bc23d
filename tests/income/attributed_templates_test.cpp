// The shipped templates of the attributed-income and special-regime
// screens: no label under a field or a total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "income_fixture.h"

namespace tv::test {
namespace {

class AttributedTemplates : public IncomeFamily {};

struct Place {
  int row, col, width;
};

std::vector<Place> entity_places() {
  std::vector<Place> p = {{5, 11, 30}, {5, 43, 9}, {5, 66, 6}, {7, 3, 11}, {7, 15, 11}, {12, 24, 1}, {12, 51, 11}};
  const struct {
    int row;
    std::vector<int> cols;
  } rows[] = {{8, {27, 39, 51, 67}}, {9, {67}},      {10, {67}},     {11, {27, 39, 51, 67}}, {12, {27, 39, 67}},
              {13, {67}},          {14, {67}},     {15, {51}},     {16, {27, 51}},         {17, {27, 51}},
              {18, {27, 51}},      {19, {27, 51}}, {20, {67}},     {21, {67}}};
  for (const auto& r : rows)
    for (int col : r.cols) p.push_back({r.row, col, 11});
  return p;
}

std::vector<Place> column67(std::initializer_list<int> rows, std::vector<Place> more = {}) {
  std::vector<Place> p = {{5, 11, 68}};
  for (int r : rows) p.push_back({r, 67, 11});
  p.insert(p.end(), more.begin(), more.end());
  return p;
}

TEST_F(AttributedTemplates, LabelsStandClearOfEveryField) {
  const struct {
    const char* key;
    std::vector<Place> places;
  } screens[] = {{"D6", entity_places()},
                 {"E2", column67({8, 10, 11, 12, 13, 15}, {{7, 60, 1}})},
                 {"E3", column67({9, 10, 11})},
                 {"E4", column67({10, 11, 12}, {{7, 15, 30}})},
                 {"E5", column67({9, 10, 11})}};
  Session& s = open();
  for (const auto& screen : screens) {
    s.con.clear();
    ASSERT_TRUE(F_PANTA(s, screen.key));
    EXPECT_FALSE(text_at(con(), 3, 1, std::string(78, ' '))) << screen.key << " has no title";
    for (const Place& p : screen.places)
      EXPECT_TRUE(text_at(con(), p.row, p.col, std::string(p.width, ' ')))
          << screen.key << " field at " << p.row << "," << p.col;
  }
}

}  // namespace
}  // namespace tv::test
