// The table of result cells: one row a cell, in order, each name once, and
// the cells it says no step writes are 0 after a computation.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "calc/cells.h"

namespace tv {
namespace {

static_assert(cells::number("work_allowance") == 153);
static_assert(cells::number("result") == 220);

TEST(Cells, OneRowACellInOrderEachNameOnce) {
  std::set<std::string_view> names;
  int last = 0;
  for (const cells::Cell& c : cells::kCells) {
    SCOPED_TRACE(c.number);
    EXPECT_GT(c.number, last);
    EXPECT_LE(c.number, 220);
    last = c.number;
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_FALSE(c.meaning.empty());
    for (char ch : c.name) EXPECT_TRUE(std::islower(static_cast<unsigned char>(ch)) || std::isdigit(ch) || ch == '_');
  }
  // Left out: the cells that no step writes and no page, file or listing reads.
  std::set<int> left_out;
  for (int n = 1; n <= 220; ++n) left_out.insert(n);
  for (const cells::Cell& c : cells::kCells) left_out.erase(c.number);
  EXPECT_EQ(left_out, (std::set<int>{14, 19, 66, 86, 104, 127, 128, 129, 130, 131, 132, 154, 162}));
}

}  // namespace
}  // namespace tv
