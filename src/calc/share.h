// An element's amount as a pass of the computation adds it: times the share
// of the pass (1, or 0.50 for the couple's common elements read for one
// spouse), rounded to cents.
#pragma once

#include <cstdint>

#include "platform/decimal/decimal.h"

namespace tv {

// True when `d` holds no digit past its second decimal.
inline bool in_cents(const Decimal& d) {
  static_assert(Decimal::kScale == 10);
  constexpr std::int64_t kCentUnits = 100'000'000;
  const Decimal::Raw raw = d.raw();
  // Amounts below a billion fit 64 bits, whose remainder costs no division
  // routine.
  if (raw >= INT64_MIN && raw <= INT64_MAX) return static_cast<std::int64_t>(raw) % kCentUnits == 0;
  return raw % kCentUnits == 0;
}

// The product and the rounding are the dearest steps of reading an element,
// and a zero, or an amount the table stores in cents at a whole share, comes
// out of them unchanged.
inline Decimal at_share(const Decimal& stored, const Decimal& share) {
  if (stored.is_zero()) return stored;
  if (share == Decimal(1)) return in_cents(stored) ? stored : round(stored, 2);
  return round(stored * share, 2);
}

}  // namespace tv
