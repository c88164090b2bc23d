// The quick ways of parse, round and multiplication against the general
// forms they stand in for: the same result, to the last unit, at the edges
// where a quick way hands over or could go wrong.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/decimal/decimal.h"
#include "platform/decimal/exact.h"

namespace tv {
namespace {

using Raw = Decimal::Raw;

Decimal D(const char* s) { return Decimal(std::string_view(s)); }
constexpr Raw kTwo63 = static_cast<Raw>(1) << 63;
constexpr Raw kTwo64 = static_cast<Raw>(1) << 64;

// Runs an operation that may overflow: its value, or nullopt when it threw.
template <class F>
std::optional<Decimal> outcome(F f) {
  try {
    return f();
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
}

TEST(DecimalFastPaths, ParseOfDbfNumberTextAgreesWithTheGeneralParse) {
  struct Case {
    std::string text;
    const char* want;  // nullptr: refused
  };
  const Case cases[] = {
      {"            ", "0"},
      {"         -0.00", "0"},
      {"       110.00", "110"},
      {"     -1234.56", "-1234.56"},
      {"999999999999999999", "999999999999999999"},     // 18 digits, the quick way's most
      {"9999999999999999999", "9999999999999999999"},   // 19 digits, handed over
      {"99999999999999999.99", "99999999999999999.99"},  // 19 digits and a point
      {"0.1234567891", "0.1234567891"},                 // ten decimals
      {"0.12345678915", "0.1234567892"},                // an eleventh rounds half up
      {"-0.00000000005", "-0.0000000001"},
      {"5.", "5"},
      {".5", "0.5"},
      {"-.5", "-0.5"},
      {"+7.25", "7.25"},
      {"-  7.25", "-7.25"},
      {"**************", nullptr},  // a field that overflowed when written
      {"12,50", nullptr},
      {"1-2", nullptr},
      {"--1", nullptr},
      {"1e5", nullptr},
      {"1.2.", nullptr},
      {"\t12", nullptr},
      {std::string("12\0", 3), nullptr},
      {"-", nullptr},
      {" . ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const std::optional<Decimal> quick = Decimal::parse(c.text);
    EXPECT_EQ(quick, exact::parse(c.text));
    if (c.want) {
      EXPECT_EQ(quick, D(c.want));
    } else {
      EXPECT_FALSE(quick);
    }
  }
}

TEST(DecimalFastPaths, RoundAgreesWithTheGeneralRoundAtHalvesSignsAndTheLimit) {
  struct Case {
    Raw raw;
    int places;
    Raw want;
  };
  const Case cases[] = {
      {12'345'000'000'000, 2, 12'345'000'000'000},  // 1234.5 already has 2 decimals
      {12'345'000'000, 2, 12'300'000'000},          // 1.2345 to 1.23
      {12'350'000'000, 2, 12'400'000'000},          // a half goes away from zero
      {-12'350'000'000, 2, -12'400'000'000},
      {12'349'999'999, 2, 12'300'000'000},
      {-5'000'000'000, 0, -10'000'000'000},
      {4'999'999'999, 0, 0},
      {12'500'000'000'000, -3, 10'000'000'000'000},   // 1250 to the thousand
      {15'000'000'000'000, -3, 20'000'000'000'000},
      {kTwo63 - 1, 2, kTwo63 + 45'224'192},  // the quick way's largest magnitude
      {-(kTwo63 - 1), 2, -(kTwo63 + 45'224'192)},
      {kTwo63, 2, kTwo63 + 45'224'192},  // handed over from here
      {-kTwo63, 2, -(kTwo63 + 45'224'192)},
      {kTwo63 - 1, -8, 9'000'000'000'000'000'000},  // the largest quick unit, 10^18
      {500'000'000'000'000'000, -8, 1'000'000'000'000'000'000},
      {-500'000'000'000'000'000, -8, -1'000'000'000'000'000'000},
      {5'000'000'000'000'000'000, -9, static_cast<Raw>(10'000'000'000'000'000'000ULL)},  // handed over
      {kTwo63 - 1, -9, static_cast<Raw>(10'000'000'000'000'000'000ULL)},
      {0, 2, 0},
      {1, 10, 1},
      {5, 9, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<long long>(c.raw >> 1)) + "*2 to " + std::to_string(c.places));
    const Decimal d = Decimal::from_raw(c.raw);
    EXPECT_EQ(round(d, c.places), exact::round(d, c.places));
    EXPECT_EQ(round(d, c.places).raw(), c.want);
  }
}

TEST(DecimalFastPaths, ProductsAgreeWithTheGeneralProductAtHalvesSignsAndTheLimit) {
  struct Case {
    Raw a, b;
  };
  const Raw max = ~(static_cast<Raw>(1) << 127);
  const Case cases[] = {
      {D("85.00").raw(), D("0.095").raw()},
      {1, 5'000'000'000},           // 1e-10 times 0.5: a half of the last unit rounds up
      {-1, 5'000'000'000},
      {1, 4'999'999'999},
      {3, -3'333'333'333},
      {kTwo64 - 1, kTwo64 - 1},     // the quick way's largest operands
      {-(kTwo64 - 1), kTwo64 - 1},
      {kTwo64, 10'000'000'000},     // handed over from here
      {kTwo64, kTwo64},
      {max, 10'000'000'000},
      {max, 20'000'000'000},        // overflows both ways
      {-max - 1, 10'000'000'000},
      {0, max},
  };
  for (const Case& c : cases) {
    const Decimal a = Decimal::from_raw(c.a), b = Decimal::from_raw(c.b);
    SCOPED_TRACE(a.to_string() + " x " + b.to_string());
    EXPECT_EQ(outcome([&] { return a * b; }), outcome([&] { return exact::multiply(a, b); }));
  }
  EXPECT_EQ(Decimal::from_raw(1) * Decimal::from_raw(5'000'000'000), Decimal::from_raw(1));
  EXPECT_EQ(Decimal::from_raw(-1) * Decimal::from_raw(5'000'000'000), Decimal::from_raw(-1));
  EXPECT_EQ(D("85.00") * D("0.095"), D("8.075"));
}

TEST(DecimalFastPaths, TextOfFiguresOnBothSidesOf64Bits) {
  struct Case {
    Raw raw;
    int decimals;
    const char* want;
  };
  const Case cases[] = {
      {0, 2, "0.00"},
      {0, 0, "0"},
      {-5'000'000'000, 2, "-0.50"},
      {-5'000'000'000, 0, "-1"},
      {4'999'999'999, 0, "0"},
      {1, 10, "0.0000000001"},
      {-1, 10, "-0.0000000001"},
      {-1, 9, "0.000000000"},  // rounds to zero: no sign
      {11'827'500'000'000, 2, "1182.75"},
      {11'827'500'000'000, 12, "1182.7500000000"},  // at most ten places
      {static_cast<Raw>(18'446'744'073'709'551'615ULL), 4, "1844674407.3710"},
      {static_cast<Raw>(18'446'744'073'709'551'615ULL), 10, "1844674407.3709551615"},
      {kTwo64, 10, "1844674407.3709551616"},
      {-kTwo64, 2, "-1844674407.37"},
      {~(static_cast<Raw>(1) << 127), 10, "17014118346046923173168730371.5884105727"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decimal::from_raw(c.raw).to_string(c.decimals), c.want);
  }
  EXPECT_EQ(str(Decimal::from_raw(-5'000'000'000), 7, 2), "  -0.50");
  EXPECT_EQ(str(Decimal::from_raw(-5'000'000'000), 4, 2), "****");
  EXPECT_EQ(str(Decimal(0), 3), "  0");
}

// Amounts, rates and raw values of every size, signs and halves included.
TEST(DecimalFastPaths, ManyFiguresGiveTheSameResultBothWays) {
  std::mt19937_64 rng(2016);
  for (int i = 0; i < 4000; ++i) {
    const int bits = static_cast<int>(rng() % 126);
    Raw a = static_cast<Raw>(rng()) << 64 | rng();
    a = bits == 0 ? 0 : (a & ((static_cast<Raw>(1) << bits) - 1));
    if (rng() % 3 == 0) a = a / 10'000'000 * 10'000'000 + 5'000'000;  // a half at the third decimal
    if (rng() % 2) a = -a;
    const Decimal d = Decimal::from_raw(a);
    const int places = static_cast<int>(rng() % 24) - 12;
    ASSERT_EQ(outcome([&] { return round(d, places); }), outcome([&] { return exact::round(d, places); }))
        << d.to_string() << " to " << places;
    const Decimal e = Decimal::from_raw(static_cast<Raw>(rng() >> (rng() % 64)) * (rng() % 2 ? 1 : -1));
    ASSERT_EQ(outcome([&] { return d * e; }), outcome([&] { return exact::multiply(d, e); }))
        << d.to_string() << " x " << e.to_string();
    const std::string text = str(d, 40, static_cast<int>(rng() % 11));
    ASSERT_EQ(Decimal::parse(text), exact::parse(text)) << text;
    ASSERT_EQ(exact::parse(d.to_string(Decimal::kScale)), d) << d.to_string(Decimal::kScale);
  }
}

}  // namespace
}  // namespace tv
