#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/decimal/decimal.h"

namespace tv {
namespace {

Decimal D(const char* s) { return Decimal(std::string_view(s)); }

TEST(Quotient, CutsTheExactQuotientOnce) {
  // 0.999999999999 shows as 1.0000000000 after a Decimal division.
  const Decimal a(999'999'999'999LL), b(1'000'000'000'000LL);
  ASSERT_EQ(whole(a / b), Decimal(1));
  EXPECT_EQ(truncated_quotient(a, b, 0), Decimal(0));
  // 0.004999999999999 shows as 0.0050000000, which rounds up to 0.01.
  const Decimal c(4'999'999'999'999LL), d(1'000'000'000'000'000LL);
  ASSERT_EQ(round(c / d, 2), D("0.01"));
  EXPECT_EQ(rounded_quotient(c, d, 2), D("0.00"));
}

TEST(Quotient, TruncatesTowardZeroAndRoundsHalvesAwayFromZero) {
  struct Case { const char* num; const char* den; int places; const char* truncated; const char* rounded; };
  const Case cases[] = {
      {"2305.50", "25000.00", 4, "0.0922", "0.0922"},
      {"2341.85", "25000.00", 4, "0.0936", "0.0937"},
      {"1", "3", 4, "0.3333", "0.3333"},
      {"2", "3", 4, "0.6666", "0.6667"},
      {"5", "2", 0, "2", "3"},
      {"-5", "2", 0, "-2", "-3"},
      {"5", "-2", 0, "-2", "-3"},
      {"-7", "-2", 0, "3", "4"},
      {"0.0001", "0.02", 2, "0.00", "0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.num) + " / " + c.den);
    EXPECT_EQ(truncated_quotient(D(c.num), D(c.den), c.places), D(c.truncated));
    EXPECT_EQ(rounded_quotient(D(c.num), D(c.den), c.places), D(c.rounded));
  }
}

TEST(Quotient, RejectsDivisionByZeroAndPlacesOutOfRange) {
  EXPECT_THROW(truncated_quotient(D("1"), D("0"), 2), std::domain_error);
  EXPECT_THROW(rounded_quotient(D("1"), D("0"), 2), std::domain_error);
  EXPECT_THROW(rounded_quotient(D("1"), D("3"), 11), std::invalid_argument);
  EXPECT_THROW(truncated_quotient(D("1"), D("3"), -1), std::invalid_argument);
}

}  // namespace
}  // namespace tv
