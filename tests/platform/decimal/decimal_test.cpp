#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/decimal/decimal.h"
#include "support/locale.h"

namespace tv {
namespace {

Decimal D(const char* s) { return Decimal(std::string_view(s)); }

TEST(Decimal, RoundingThatBinaryFloatingPointGetsWrong) {
  struct Case { Decimal value; int places; const char* want; };
  const Case cases[] = {
      {D("85.00") * D("0.095"), 2, "8.08"},
      {D("0.29") * D("0.50"), 2, "0.15"},
      {D("1.005"), 2, "1.01"},
      {D("2.675"), 2, "2.68"},
      {D("-2.675"), 2, "-2.68"},
      {D("12450.01") * D("0.12"), 2, "1494.00"},
      {D("0.01") * D("0.12"), 2, "0.00"},
      {D("14000") * D("0.21"), 2, "2940.00"},
      {D("1234.5"), 0, "1235"},
      {D("-0.5"), 0, "-1"},
      {D("1250"), -2, "1300"},
  };
  for (const auto& c : cases) EXPECT_EQ(round(c.value, c.places).to_string(c.places < 0 ? 0 : c.places), c.want);
}

TEST(Decimal, AverageRatesAreTruncated) {
  // whole(17142.37 x 10000 / 2000000) = 85, the rate 0.0085.
  Decimal q = whole(D("17142.37") * 10000 / 2000000);
  EXPECT_EQ(q, Decimal(85));
  EXPECT_EQ((q / 10000).to_string(), "0.0085");
  EXPECT_EQ(whole(D("8500.00") * 10000 / 1000000), Decimal(85));
  EXPECT_EQ(trunc(D("12.3456789"), 4).to_string(), "12.3456");
  EXPECT_EQ(trunc(D("-12.3456789"), 2).to_string(), "-12.34");
  EXPECT_EQ(whole(D("-7.9")), Decimal(-7));
}

TEST(Decimal, ArithmeticIsExact) {
  EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
  EXPECT_EQ(D("1182.75") + D("0.12") * D("7750"), D("2112.75"));
  EXPECT_EQ(D("-3") * D("-0.5"), D("1.5"));
  EXPECT_EQ(D("10") / 4, D("2.5"));
  EXPECT_EQ((Decimal(2) / 3).to_string(), "0.6666666667");
  EXPECT_EQ((Decimal(-2) / 3).to_string(), "-0.6666666667");
  // Large money amounts keep every cent through products.
  EXPECT_EQ(D("99999999999.99") * D("1.00"), D("99999999999.99"));
  EXPECT_EQ(D("123456789012.34") * D("0.235"), D("29012345417.8999"));
}

TEST(Decimal, OverflowAndDivisionByZeroAreNeverSilent) {
  Decimal big = D("10000000000000000000000000");  // 1e25
  EXPECT_THROW(big * big, std::overflow_error);
  EXPECT_THROW(big * 100000, std::overflow_error);
  EXPECT_THROW(Decimal(1) / 0, std::domain_error);
  Decimal max = Decimal::from_raw(~(static_cast<Decimal::Raw>(1) << 127));
  EXPECT_THROW(max + Decimal::from_raw(1), std::overflow_error);
  EXPECT_THROW(-max - 2, std::overflow_error);
}

TEST(Decimal, ParsesDbfNumberText) {
  struct Case { const char* text; const char* want; };
  const Case cases[] = {
      {"  1234.56", "1234.56"}, {"-0.50", "-0.5"}, {"", "0"},    {"      ", "0"},
      {"12", "12"},             {"+3.", "3"},      {".25", "0.25"}, {"- 4.00", "-4"},
      {"0.123456789012", "0.1234567890"},
  };
  for (const auto& c : cases) {
    auto d = Decimal::parse(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(*d, D(c.want)) << c.text;
  }
  for (const char* bad : {"12a", "1.2.3", "*****", "-", ".", "1 2"}) EXPECT_FALSE(Decimal::parse(bad)) << bad;
}

TEST(Decimal, TextWithPlacesAndStr) {
  EXPECT_EQ(D("1182.75").to_string(2), "1182.75");
  EXPECT_EQ(D("-0.5").to_string(2), "-0.50");
  EXPECT_EQ(D("0.095").to_string(), "0.095");
  EXPECT_EQ(Decimal(0).to_string(2), "0.00");
  EXPECT_EQ(str(Decimal(12), 4), "  12");
  EXPECT_EQ(str(D("1234.567"), 9, 2), "  1234.57");
  EXPECT_EQ(str(Decimal(12345), 3), "***");
  EXPECT_EQ(D("7.9").to_long(), 7);
}

TEST(Decimal, DoublesOfTheMemFile) {
  EXPECT_EQ(Decimal::from_double(0.095), D("0.095"));
  EXPECT_EQ(Decimal::from_double(72.0), Decimal(72));
  EXPECT_EQ(Decimal::from_double(2457754.0), Decimal(2457754));
  EXPECT_EQ(Decimal::from_double(-16.5), D("-16.5"));
  EXPECT_DOUBLE_EQ(D("21.00").to_double(), 21.0);
}

// A Spanish office's locale writes and reads "72,5" in the C library; the
// doubles of the .MEM file go both ways alike under it and under C.UTF-8.
TEST(Decimal, DoublesOfTheMemFileInAnyLocale) {
  const struct {
    double value;
    const char* decimal;
  } cases[] = {{72.0, "72"}, {0.095, "0.095"}, {-16.5, "-16.5"}, {2457754.0, "2457754"}, {1234567.25, "1234567.25"}};
  for (const char* name : {test::kPlainLocale, test::kSpanishLocale}) {
    test::ScopedLocale locale(name);
    ASSERT_TRUE(locale.ok()) << name;
    for (const auto& c : cases) {
      EXPECT_EQ(Decimal::from_double(c.value), D(c.decimal)) << name << " " << c.decimal;
      EXPECT_EQ(D(c.decimal).to_double(), c.value) << name << " " << c.decimal;
    }
  }
  test::ScopedLocale spanish(test::kSpanishLocale);
  EXPECT_EQ(test::c_decimal_point(), ",");
}

}  // namespace
}  // namespace tv
