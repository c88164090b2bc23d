#include "wealth/ratio.h"

namespace tv {
namespace {

using Raw = Decimal::Raw;

Raw power_of_ten(int n) {
  Raw p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

Raw magnitude(Raw r) { return r < 0 ? -r : r; }

}  // namespace

Decimal exact_ratio(const Decimal& num, const Decimal& den, int decimals, RatioCut cut) {
  if (den.is_zero()) return Decimal();
  const Raw n = magnitude(num.raw()) * power_of_ten(decimals);
  const Raw d = magnitude(den.raw());
  const Raw q = cut == RatioCut::Truncate ? n / d : (2 * n + d) / (2 * d);
  const bool negative = (num.sign() < 0) != (den.sign() < 0);
  const Raw units = q * power_of_ten(Decimal::kScale - decimals);
  return Decimal::from_raw(negative ? -units : units);
}

Decimal share_of(const Decimal& num, const Decimal& factor, const Decimal& den) {
  if (den <= 0) return Decimal();
  return exact_ratio(num * factor, den, 2, RatioCut::Round);
}

}  // namespace tv
