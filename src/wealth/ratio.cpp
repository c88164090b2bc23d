#include "wealth/ratio.h"

namespace tv {

Decimal exact_ratio(const Decimal& num, const Decimal& den, int decimals, RatioCut cut) {
  if (den.is_zero()) return Decimal();
  return cut == RatioCut::Truncate ? truncated_quotient(num, den, decimals) : rounded_quotient(num, den, decimals);
}

Decimal share_of(const Decimal& num, const Decimal& factor, const Decimal& den) {
  if (den <= 0) return Decimal();
  return exact_ratio(num * factor, den, 2, RatioCut::Round);
}

}  // namespace tv
