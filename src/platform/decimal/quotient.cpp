#include "platform/decimal/decimal.h"

#include <stdexcept>

namespace tv {

namespace {

using Raw = Decimal::Raw;

Raw power_of_ten(int n) {
  Raw p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

Raw checked_product(Raw a, Raw b) {
  Raw out;
  if (__builtin_mul_overflow(a, b, &out)) throw std::overflow_error("Decimal overflow");
  return out;
}

void check_operands(const Decimal& den, int decimals) {
  if (den.is_zero()) throw std::domain_error("Decimal division by zero");
  if (decimals < 0 || decimals > Decimal::kScale) throw std::invalid_argument("quotient places out of range");
}

// Both raws count units of 10^-10, so their integer quotient scaled by
// 10^decimals counts units of 10^-decimals.
Decimal from_units(Raw units, int decimals) {
  return Decimal::from_raw(checked_product(units, power_of_ten(Decimal::kScale - decimals)));
}

}  // namespace

Decimal truncated_quotient(const Decimal& num, const Decimal& den, int decimals) {
  check_operands(den, decimals);
  const Raw n = checked_product(num.raw(), power_of_ten(decimals));
  return from_units(n / den.raw(), decimals);
}

Decimal rounded_quotient(const Decimal& num, const Decimal& den, int decimals) {
  check_operands(den, decimals);
  const Raw n = checked_product(num.raw(), power_of_ten(decimals));
  Raw q = n / den.raw();
  const Raw r = n % den.raw();
  const Raw rem = r < 0 ? -r : r;
  const Raw d = den.raw() < 0 ? -den.raw() : den.raw();
  if (rem >= d - rem) q += (n < 0) != (den.raw() < 0) ? -1 : 1;
  return from_units(q, decimals);
}

}  // namespace tv
