// The TEXTO layouts an income element shares with its wealth item: the
// item's text is written back up to the reach of the layout, and what lies
// beyond is the element's own.
#include "shell/text_layout.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tv {
namespace {

TEST(TextLayout, TheReachIsTheLastPositionAnySubFieldTakes) {
  struct Case {
    TextLayout layout;
    int reach;
  } const cases[] = {
      {"1-30", 30},
      {"1-30, 31, 32-51", 51},
      {"3-22, 23-59, 1-2, 61-70", 70},  // the last sub-field is not the farthest one written first
      {"61-70, 1-2", 70},
      {"5", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.layout.reach(), c.reach);
}

// Movable capital keeps positions 1-60 for its item, the gains 1-55, the
// real estate all 70; a section without a wealth item has no shared layout.
TEST(TextLayout, EachSectionWithAWealthItemSharesItsTextToItsReach) {
  struct Case {
    std::string_view stored;
    int reach;
  } const cases[] = {{"C1", 60}, {"C2", 60}, {"E2", 55}, {"E3", 55}, {"E5", 55}, {"B ", 70}};
  for (const Case& c : cases) {
    const TextLayout* shared = wealth_linked_texto(c.stored);
    ASSERT_NE(shared, nullptr) << c.stored;
    EXPECT_EQ(shared->reach(), c.reach) << c.stored;
  }
  for (std::string_view none : {"A ", "E4", "J1", "D1", "B", "c1", ""})
    EXPECT_EQ(wealth_linked_texto(none), nullptr) << none;
}

}  // namespace
}  // namespace tv
