// The shipped templates of the capital gains screens: a title, and no label
// under a field, a total or the summary words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "income_fixture.h"

namespace tv::test {
namespace {

class GainsTemplates : public IncomeFamily {};

struct Place {
  int row, col, width;
};

// The element number and the description, then amounts of 11 characters.
std::vector<Place> places(std::initializer_list<std::pair<int, std::vector<int>>> amounts, std::vector<Place> more = {}) {
  std::vector<Place> p = {{5, 11, 27}};
  for (const auto& [row, cols] : amounts)
    for (int col : cols) p.push_back({row, col, 11});
  p.insert(p.end(), more.begin(), more.end());
  return p;
}

TEST_F(GainsTemplates, LabelsStandClearOfEveryField) {
  const struct {
    const char* key;
    std::vector<Place> places;
  } screens[] = {
      {"F2", places({{7, {39, 67}},
                     {8, {27, 39, 51, 67}},
                     {9, {67}},
                     {10, {39, 67}},
                     {12, {39, 67}},
                     {13, {27, 39, 51, 67}},
                     {14, {39, 67}},
                     {16, {67}},
                     {17, {67}},
                     {18, {67}},
                     {19, {67}},
                     {20, {67}},
                     {21, {67}}})},
      // Class and its labels, the deferred mark, the dates and the years.
      {"F3", places({{7, {36}},
                     {9, {36, 67}},
                     {10, {36, 67}},
                     {11, {67}},
                     {12, {67}},
                     {13, {67}},
                     {14, {36, 67}},
                     {15, {36, 67}},
                     {16, {36, 67}},
                     {17, {67}},
                     {18, {36, 67}},
                     {19, {36, 67}},
                     {20, {67}},
                     {21, {67}}},
                    {{5, 55, 1}, {5, 57, 22}, {6, 55, 1}, {6, 57, 12}, {8, 36, 8}, {8, 54, 8}, {8, 75, 3}})},
      {"F4", places({{8, {67}}, {9, {67}}, {10, {67}}, {14, {67}}, {15, {67}}, {16, {67}}, {17, {67}}, {18, {67}},
                     {19, {67}}, {20, {67}}, {21, {67}}})},
      {"F5", places({{8, {51, 67}}, {9, {51, 67}}, {10, {51, 67}}, {11, {51, 67}}, {12, {51, 67}}, {15, {67}},
                     {16, {67}}, {17, {67}}, {18, {67}}, {19, {67}}, {20, {67}}})},
  };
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

TEST_F(GainsTemplates, TheTransferScreenLabelsItsClassAndDeferredFields) {
  Session& s = open();
  ASSERT_TRUE(F_PANTA(s, "F3"));
  EXPECT_TRUE(text_at(con(), 5, 40, "Tipo de bien : "));
  EXPECT_TRUE(text_at(con(), 6, 40, "Impu.Temporal: "));
}

}  // namespace
}  // namespace tv::test
