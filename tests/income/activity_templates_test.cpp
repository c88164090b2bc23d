// The shipped templates of the activity screens: drawn by F_PANTA, with no
// label under a field, a total or a place the screen writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "income_fixture.h"

namespace tv::test {
namespace {

class ActivityTemplates : public IncomeFamily {};

struct Place {
  int row, col, width;
};

std::vector<Place> direct_places(bool simplified) {
  std::vector<Place> p = {{5, 11, 68}, {7, 3, 11}, {7, 15, 11}, {17, 51, 11}};
  for (int r = 8; r <= 12; ++r) p.push_back({r, 27, 11});
  for (int r = 14; r <= 21; ++r) p.push_back({r, 27, 11});
  for (int r = 7; r <= 21; ++r) p.push_back({r, 68, 11});
  if (simplified) {
    p.push_back({15, 40, 2});
    p.push_back({15, 56, 11});
  }
  return p;
}

std::vector<Place> module_places() {
  std::vector<Place> p = {{5, 11, 68}, {6, 6, 10}, {16, 51, 11}, {18, 6, 4}, {18, 17, 4}, {18, 28, 4},
                          {19, 6, 9},  {19, 17, 4}, {19, 28, 4}};
  for (int r = 7; r <= 13; ++r) p.push_back({r, 1, 44});
  for (int r : {14, 15, 16, 17, 20}) p.push_back({r, 35, 10});
  for (int r : {8, 9, 10, 11, 12, 13, 16, 17, 18, 21}) p.push_back({r, 68, 11});
  return p;
}

std::vector<Place> farming_places() {
  std::vector<Place> p = {{5, 11, 36}, {5, 52, 11}, {5, 68, 11}, {7, 52, 11}, {14, 64, 1}, {15, 63, 2}, {19, 47, 12}};
  for (int r = 6; r <= 21; ++r) {
    p.push_back({r, 14, 11});
    p.push_back({r, 26, 4});
    p.push_back({r, 30, 10});
  }
  for (int col = 45; col <= 75; col += 5) p.push_back({12, col, 4});
  for (int r : {7, 8, 9, 10, 13, 14, 15, 16, 17, 19, 20, 21}) p.push_back({r, 68, 11});
  return p;
}

TEST_F(ActivityTemplates, LabelsStandClearOfEveryField) {
  const struct {
    const char* key;
    std::vector<Place> places;
  } screens[] = {{"D1", direct_places(false)}, {"D2", direct_places(true)}, {"D4", module_places()},
                 {"D5", farming_places()}};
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
