#include "platform/decimal/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/decimal/exact.h"

namespace tv {

namespace {

__extension__ typedef unsigned __int128 U128;
using Raw = Decimal::Raw;

constexpr U128 kOneU = 10'000'000'000ULL;
constexpr U128 kMaxMagnitude = (static_cast<U128>(1) << 127) - 1;
// Below this, ten times a magnitude plus a digit cannot pass kMaxMagnitude.
constexpr U128 kParseGuard = kMaxMagnitude / 10 - 1;

[[noreturn]] void overflow() { throw std::overflow_error("Decimal overflow"); }

U128 magnitude(Raw r) { return r < 0 ? static_cast<U128>(-(r + 1)) + 1 : static_cast<U128>(r); }

Raw make_signed(U128 mag, bool negative) {
  if (mag > kMaxMagnitude) overflow();
  Raw v = static_cast<Raw>(mag);
  return negative ? -v : v;
}

// 256-bit unsigned arithmetic, just enough for exact products and quotients.
struct U256 {
  U128 hi = 0, lo = 0;
};

U256 mul(U128 a, U128 b) {
  const U128 mask = 0xFFFFFFFFFFFFFFFFULL;
  U128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  U128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  U128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
  U256 r;
  r.lo = (p00 & mask) | (mid << 64);
  r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
  return r;
}

// Quotient and remainder of n / d; the quotient must fit 128 bits.
U128 divmod(U256 n, U128 d, U128& rem) {
  if (n.hi == 0) {
    // The usual case (amounts times rates): the native division is enough.
    rem = n.lo % d;
    return n.lo / d;
  }
  if (n.hi >= d) overflow();
  U128 r = n.hi, q = 0;
  for (int i = 127; i >= 0; --i) {
    bool carry = (r >> 127) != 0;
    r = (r << 1) | ((n.lo >> i) & 1);
    q <<= 1;
    if (carry || r >= d) {
      r -= d;
      q |= 1;
    }
  }
  rem = r;
  return q;
}

// Rounds q + rem/d half away from zero (on magnitudes).
U128 round_quotient(U128 q, U128 rem, U128 d) {
  if (rem >= d - rem) ++q;
  return q;
}

U128 pow10(int n) {
  U128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

std::string digits(U128 v) {
  if (v == 0) return "0";
  std::string s;
  while (v > 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return s;
}

constexpr std::uint64_t kPow10[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1'000ULL,
                                    10'000ULL,
                                    100'000ULL,
                                    1'000'000ULL,
                                    10'000'000ULL,
                                    100'000'000ULL,
                                    1'000'000'000ULL,
                                    10'000'000'000ULL,
                                    100'000'000'000ULL,
                                    1'000'000'000'000ULL,
                                    10'000'000'000'000ULL,
                                    100'000'000'000'000ULL,
                                    1'000'000'000'000'000ULL,
                                    10'000'000'000'000'000ULL,
                                    100'000'000'000'000'000ULL,
                                    1'000'000'000'000'000'000ULL};
constexpr int kMaxPow10 = 18;

// 10^10 is 2^10 times 5^10, and 5^10 is below 2^24, so the division by the
// scale goes 32 bits at a time in 64-bit arithmetic (a multiplication each,
// the divisor being constant) instead of through a 128-bit division.
constexpr std::uint64_t kFive10 = 9'765'625;

U128 divide_by_scale(U128 n, U128& rem) {
  const U128 low_bits = n & 1023;
  U128 high = n >> 10, q = 0;
  std::uint64_t r = 0;
  for (int shift = 96; shift >= 0; shift -= 32) {
    const std::uint64_t cur = r << 32 | static_cast<std::uint64_t>(high >> shift & 0xFFFFFFFFULL);
    q = q << 32 | (cur / kFive10);
    r = cur % kFive10;
  }
  rem = static_cast<U128>(r) << 10 | low_bits;
  return q;
}

// Digits from p on into *mag; where they end.
const char* read_digits(const char* p, const char* end, std::uint64_t* mag) {
  for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) *mag = *mag * 10 + static_cast<unsigned>(*p - '0');
  return p;
}

// Past the leading blanks, eight at a time while there are eight: a wide
// amount field holds mostly blanks.
const char* skip_blanks(const char* p, const char* end) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
  std::uint64_t w = 0;
  while (end - p >= 8) {
    std::memcpy(&w, p, 8);
    if (w != kEightBlanks) break;
    p += 8;
  }
  while (p < end && *p == ' ') ++p;
  return p;
}

// DBF number text in its plain form (blanks, an optional "-", at most 18
// digits with at most ten after an optional point, blanks) into *out; false
// for anything else, which the general parse then judges. More than 18
// digits may wrap *mag, but are refused before it is used.
bool parse_plain(std::string_view text, Raw* out) {
  const char* p = text.data();
  const char* end = p + text.size();
  p = skip_blanks(p, end);
  while (end > p && end[-1] == ' ') --end;
  if (p == end) {
    *out = 0;
    return true;
  }
  const bool negative = *p == '-';
  p += negative ? 1 : 0;
  std::uint64_t mag = 0;
  const char* whole_end = read_digits(p, end, &mag);
  long digits = whole_end - p, frac = 0;
  if (whole_end < end && *whole_end == '.') {
    const char* frac_end = read_digits(whole_end + 1, end, &mag);
    frac = frac_end - (whole_end + 1);
    whole_end = frac_end;
  }
  digits += frac;
  if (whole_end != end || digits == 0 || digits > kMaxPow10 || frac > Decimal::kScale) return false;
  const U128 scaled = static_cast<U128>(mag) * kPow10[Decimal::kScale - frac];
  *out = negative ? -static_cast<Raw>(scaled) : static_cast<Raw>(scaled);
  return true;
}

// The text of a magnitude below 2^64 already rounded to `decimals`, written
// from the last digit back in 64-bit arithmetic.
std::string plain_text(std::uint64_t mag, bool negative, int decimals) {
  char buf[48];
  char* const end = buf + sizeof buf;
  char* p = end;
  std::uint64_t whole = mag / kPow10[Decimal::kScale];
  std::uint64_t frac = mag % kPow10[Decimal::kScale] / kPow10[Decimal::kScale - decimals];
  for (int i = 0; i < decimals; ++i, frac /= 10) *--p = static_cast<char>('0' + frac % 10);
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (negative) *--p = '-';
  return std::string(p, end);
}

}  // namespace

Decimal::Decimal(std::string_view text) {
  auto d = parse(text);
  if (!d) throw std::invalid_argument("not a decimal number: " + std::string(text));
  raw_ = d->raw_;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  Raw raw = 0;
  if (parse_plain(text, &raw)) return from_raw(raw);
  return exact::parse(text);
}

std::optional<Decimal> exact::parse(std::string_view text) {
  constexpr int kScale = Decimal::kScale;
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  if (i == n) return Decimal();
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
    while (i < n && text[i] == ' ') ++i;
  }
  U128 mag = 0;
  int frac_digits = 0;
  bool seen_point = false, seen_digit = false, round_up = false, rounding_done = false;
  for (; i < n; ++i) {
    char c = text[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    seen_digit = true;
    int digit = c - '0';
    if (seen_point && frac_digits == kScale) {
      if (!rounding_done) {
        round_up = digit >= 5;
        rounding_done = true;
      }
      continue;
    }
    // The exact bound needs a 128-bit division; only numbers near it pay.
    if (mag >= kParseGuard && mag > (kMaxMagnitude - static_cast<U128>(digit)) / 10) return std::nullopt;
    mag = mag * 10 + static_cast<U128>(digit);
    if (seen_point) ++frac_digits;
  }
  if (!seen_digit) return std::nullopt;
  for (; frac_digits < kScale; ++frac_digits) {
    if (mag > kParseGuard) return std::nullopt;
    mag *= 10;
  }
  if (round_up) ++mag;
  if (mag > kMaxMagnitude) return std::nullopt;
  return Decimal::from_raw(negative ? -static_cast<Raw>(mag) : static_cast<Raw>(mag));
}

Decimal Decimal::from_double(double v) {
  if (!std::isfinite(v)) overflow();
  // One place past the scale, rounded away below. std::to_chars writes a
  // point whatever the user's locale: the C library's printf would write a
  // Spanish office's decimal comma.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, kScale + 1);
  if (ec != std::errc()) overflow();
  auto d = parse(std::string_view(buf, static_cast<std::size_t>(end - buf)));
  if (!d) overflow();
  return round(*d, kScale);
}

// The nearest double to the decimal text, read as std::from_chars reads it:
// with a point, in any locale.
double Decimal::to_double() const {
  const std::string text = to_string();
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

Decimal Decimal::operator-() const {
  if (raw_ == static_cast<Raw>(-kMaxMagnitude - 1)) overflow();
  return from_raw(-raw_);
}

void Decimal::report_overflow() { overflow(); }

// Both magnitudes below 2^64, as every amount and rate is: their product
// fits 128 bits.
Decimal& Decimal::operator*=(const Decimal& o) {
  const U128 a = magnitude(raw_), b = magnitude(o.raw_);
  if (a >> 64 != 0 || b >> 64 != 0) return *this = exact::multiply(*this, o);
  U128 rem = 0;
  const U128 q = divide_by_scale(a * b, rem);
  raw_ = make_signed(round_quotient(q, rem, kOneU), (raw_ < 0) != (o.raw_ < 0));
  return *this;
}

Decimal exact::multiply(const Decimal& a, const Decimal& b) {
  bool negative = (a.raw() < 0) != (b.raw() < 0);
  U128 rem = 0;
  U128 q = divmod(mul(magnitude(a.raw()), magnitude(b.raw())), kOneU, rem);
  return Decimal::from_raw(make_signed(round_quotient(q, rem, kOneU), negative));
}

Decimal& Decimal::operator/=(const Decimal& o) {
  if (o.raw_ == 0) throw std::domain_error("Decimal division by zero");
  bool negative = (raw_ < 0) != (o.raw_ < 0);
  U128 d = magnitude(o.raw_), rem = 0;
  U128 q = divmod(mul(magnitude(raw_), kOneU), d, rem);
  raw_ = make_signed(round_quotient(q, rem, d), negative);
  return *this;
}

long long Decimal::to_long() const {
  Raw w = raw_ / kOne;
  if (w > INT64_MAX || w < INT64_MIN) overflow();
  return static_cast<long long>(w);
}

std::string Decimal::to_string(int decimals) const {
  if (decimals < 0) decimals = 0;
  if (decimals > kScale) decimals = kScale;
  Decimal r = round(*this, decimals);
  U128 mag = magnitude(r.raw_);
  if (mag >> 64 == 0) return plain_text(static_cast<std::uint64_t>(mag), r.raw_ < 0, decimals);
  U128 unit = pow10(kScale - decimals);
  std::string whole_part = digits(mag / kOneU);
  std::string out = (r.raw_ < 0 ? "-" : "") + whole_part;
  if (decimals > 0) {
    std::string frac = digits((mag % kOneU) / unit);
    out += '.' + std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
  }
  return out;
}

std::string Decimal::to_string() const {
  std::string s = to_string(kScale);
  auto point = s.find('.');
  std::size_t end = s.size();
  while (end > point + 1 && s[end - 1] == '0') --end;
  if (end == point + 1) end = point;
  return s.substr(0, end);
}

// A magnitude below 2^63 and a unit of at most 10^18: 64-bit arithmetic,
// and nothing to do when the value has no more than n decimals.
Decimal round(const Decimal& d, int n) {
  if (n >= Decimal::kScale) return d;
  const U128 mag = magnitude(d.raw());
  if (Decimal::kScale - n > kMaxPow10 || mag >> 63 != 0) return exact::round(d, n);
  const std::uint64_t unit = kPow10[Decimal::kScale - n];
  const auto m = static_cast<std::uint64_t>(mag);
  const std::uint64_t rem = m % unit;
  if (rem == 0) return d;
  const std::uint64_t q = m / unit + (rem >= unit - rem ? 1 : 0);
  const U128 rounded = static_cast<U128>(q) * unit;
  return Decimal::from_raw(d.raw() < 0 ? -static_cast<Raw>(rounded) : static_cast<Raw>(rounded));
}

Decimal exact::round(const Decimal& d, int n) {
  if (n >= Decimal::kScale) return d;
  if (n < -20) n = -20;
  U128 unit = pow10(Decimal::kScale - n);
  U128 mag = magnitude(d.raw());
  U128 q = round_quotient(mag / unit, mag % unit, unit);
  U256 scaled = mul(q, unit);
  if (scaled.hi != 0) overflow();
  return Decimal::from_raw(make_signed(scaled.lo, d.raw() < 0));
}

Decimal trunc(const Decimal& d, int n) {
  if (n >= Decimal::kScale) return d;
  if (n < -20) n = -20;
  Raw unit = static_cast<Raw>(pow10(Decimal::kScale - n));
  return Decimal::from_raw(d.raw() / unit * unit);
}

Decimal abs(const Decimal& d) { return d.sign() < 0 ? -d : d; }

std::string str(const Decimal& d, int len, int dec) {
  std::string s = d.to_string(dec);
  if (len <= 0) return {};
  if (static_cast<int>(s.size()) > len) return std::string(static_cast<std::size_t>(len), '*');
  s.insert(0, static_cast<std::size_t>(len) - s.size(), ' ');
  return s;
}

}  // namespace tv
