// Exact fixed-point numbers for every amount, rate and result of TALVEROS.
// A Decimal is a signed 128-bit integer counting units of 10^-10. Sums are
// exact; products and quotients are exact to the tenth decimal, rounded half
// away from zero there. Overflow throws std::overflow_error: a figure that
// does not fit is a fault, never a silently wrong number.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tv {

class Decimal {
 public:
  static constexpr int kScale = 10;
  __extension__ typedef __int128 Raw;

  constexpr Decimal() = default;
  // Whole numbers convert implicitly: Decimal d = 12450;
  constexpr Decimal(int v) : raw_(static_cast<Raw>(v) * kOne) {}
  constexpr Decimal(long v) : raw_(static_cast<Raw>(v) * kOne) {}
  constexpr Decimal(long long v) : raw_(static_cast<Raw>(v) * kOne) {}
  // Decimal text such as "1182.75" or "-0.50"; throws std::invalid_argument
  // on anything else. For literals in code and tests.
  explicit Decimal(std::string_view text);

  static constexpr Decimal from_raw(Raw r) {
    Decimal d;
    d.raw_ = r;
    return d;
  }
  constexpr Raw raw() const { return raw_; }

  // Decimal text as a DBF N field or a typed number holds it: blanks around,
  // an optional sign, digits, an optional point and decimals. An empty or
  // all-blank text is 0. Anything else, or a value out of range, is nullopt.
  // Decimals beyond the tenth are rounded half away from zero.
  static std::optional<Decimal> parse(std::string_view text);

  // The nearest Decimal to a double (as stored in a .MEM file), and back.
  static Decimal from_double(double v);
  double to_double() const;

  Decimal operator-() const;
  // Sums are the commonest step of a computation, so they are inline.
  Decimal& operator+=(const Decimal& o) {
    if (__builtin_add_overflow(raw_, o.raw_, &raw_)) report_overflow();
    return *this;
  }
  Decimal& operator-=(const Decimal& o) {
    if (__builtin_sub_overflow(raw_, o.raw_, &raw_)) report_overflow();
    return *this;
  }
  Decimal& operator*=(const Decimal& o);
  Decimal& operator/=(const Decimal& o);  // throws std::domain_error on /0
  friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
  friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
  friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }
  friend Decimal operator/(Decimal a, const Decimal& b) { return a /= b; }
  friend constexpr bool operator==(const Decimal&, const Decimal&) = default;
  friend constexpr std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    return a.raw_ <=> b.raw_;
  }

  constexpr bool is_zero() const { return raw_ == 0; }
  constexpr int sign() const { return raw_ < 0 ? -1 : raw_ > 0 ? 1 : 0; }

  // Whole part, truncated toward zero, as a 64-bit integer (throws when it
  // does not fit).
  long long to_long() const;

  // Text with exactly `decimals` places (rounded half away from zero),
  // a leading "-" when negative: "1182.75", "-0.50", "85".
  std::string to_string(int decimals) const;
  // Shortest exact text: "1182.75", "0.095", "-3".
  std::string to_string() const;

 private:
  // Throws std::overflow_error.
  [[noreturn]] static void report_overflow();
  static constexpr Raw kOne = 10'000'000'000LL;
  Raw raw_ = 0;
};

// 9040.00_dec: a figure of a rule table, read exactly at compile time, so
// that the parameter tables of the tax year are constant data. A literal with
// more decimals than a Decimal holds, or anything but digits and one point,
// does not compile.
inline namespace decimal_literals {

consteval Decimal operator""_dec(const char* text) {
  Decimal::Raw units = 0;
  int places = -1;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.' && places < 0) {
      places = 0;
    } else if (*p >= '0' && *p <= '9') {
      units = units * 10 + (*p - '0');
      if (places >= 0) ++places;
    } else {
      throw std::invalid_argument("not a plain decimal literal");
    }
  }
  if (places > Decimal::kScale) throw std::invalid_argument("too many decimals");
  for (int i = places < 0 ? 0 : places; i < Decimal::kScale; ++i) units *= 10;
  return Decimal::from_raw(units);
}

}  // namespace decimal_literals

// ROUND(d, n): n decimals (n may be negative: tens, hundreds), halves away
// from zero.
Decimal round(const Decimal& d, int n);
// Truncation toward zero to n decimals.
Decimal trunc(const Decimal& d, int n);
// INT(): the whole part, toward zero.
inline Decimal whole(const Decimal& d) { return trunc(d, 0); }
Decimal abs(const Decimal& d);
inline Decimal max(const Decimal& a, const Decimal& b) { return a < b ? b : a; }
inline Decimal min(const Decimal& a, const Decimal& b) { return b < a ? b : a; }
// Half of an amount, rounded to cents: the half of a figure that two quotas
// or two persons share, the rounding left to the other half.
inline Decimal half_to_cents(const Decimal& d) { return round(d * 0.50_dec, 2); }

// Exact quotients, for average rates and proportional shares. Division
// rounds at its tenth decimal, and truncating or rounding that result again
// to fewer places can miss by one unit: an exact quotient of 921.99999999996
// reads 922.0000000000 and truncates to 922 instead of 921. These take the
// quotient of the two numbers as they are, then cut it once, to `decimals`
// places (0 to 10): toward zero, or halves away from zero. A zero divisor
// throws.
Decimal truncated_quotient(const Decimal& num, const Decimal& den, int decimals);
Decimal rounded_quotient(const Decimal& num, const Decimal& den, int decimals);

// STR(d, len, dec): rounded to dec decimals and right-aligned in len
// characters; a number that does not fit gives len asterisks.
std::string str(const Decimal& d, int len, int dec = 0);

}  // namespace tv
