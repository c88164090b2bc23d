#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/value/cells.h"
#include "platform/value/value.h"

namespace tv {
namespace {

TEST(Cells, NumberedFromOneAndBoundsChecked) {
  Cells<220> liqui;
  liqui[220] = Decimal(7);
  liqui[1] = Decimal(1);
  EXPECT_EQ(liqui[220], Decimal(7));
  EXPECT_EQ(liqui[2], Decimal(0));
  EXPECT_THROW(liqui[0], std::out_of_range);
  EXPECT_THROW(liqui[221], std::out_of_range);
}

TEST(Cells, PersonCellsAreSizedPerComputation) {
  PersonCells<> plan;
  EXPECT_THROW(plan[1], std::out_of_range);
  plan.reset(2);
  plan[2] = Decimal(5);
  EXPECT_EQ(plan[2], Decimal(5));
  EXPECT_THROW(plan[3], std::out_of_range);
  plan.reset(3);  // a new computation starts from zeros
  EXPECT_EQ(plan[2], Decimal(0));
}

TEST(Value, AssignmentKeepsTheNumberShape) {
  Value v = Value::number(Decimal(72), 2, 0);
  v.set_number(Decimal(66));
  EXPECT_EQ(v.width(), 2);
  EXPECT_EQ(v.as_number(), Decimal(66));
  Value t = Value::text("+");
  EXPECT_TRUE(t.is_text());
  EXPECT_FALSE(t == Value::text("-"));
  EXPECT_FALSE(t == Value::logical(true));
}

}  // namespace
}  // namespace tv
