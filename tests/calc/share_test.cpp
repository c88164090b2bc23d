// An amount at the share of a pass must be exactly the product rounded to
// cents, whichever shortcut at_share takes: zeros, whole shares of amounts
// in cents (in 64 bits and beyond), amounts with more decimals than the
// table keeps, and halves that round away from zero.
#include <gtest/gtest.h>

#include <string>

#include "calc/share.h"

namespace tv {
namespace {

TEST(AtShare, IsTheProductRoundedToCents) {
  const char* const amounts[] = {"0",     "1.23",  "-1.23",      "0.05",       "-0.05",       "1.235",
                                 "-1.235", "0.005", "-0.004999", "922337203.68", "-922337203.69", "123456789012.35",
                                 "-123456789012.345"};
  for (const char* text : amounts) {
    for (const char* share : {"1", "0.50"}) {
      SCOPED_TRACE(std::string(text) + " at " + share);
      const Decimal amount(text), s(share);
      EXPECT_EQ(at_share(amount, s), round(amount * s, 2));
    }
  }
}

TEST(InCents, SeesADigitPastTheSecondDecimal) {
  EXPECT_TRUE(in_cents(Decimal("922337203.68")));
  EXPECT_TRUE(in_cents(Decimal("-123456789012.35")));
  EXPECT_FALSE(in_cents(Decimal("0.001")));
  EXPECT_FALSE(in_cents(Decimal("123456789012.3401")));
  EXPECT_FALSE(in_cents(Decimal("-0.0000000001")));
}

}  // namespace
}  // namespace tv
