// Exact quotients for the wealth liquidation: shares of a quota and average
// rates are cut once from the true quotient, not from a quotient already
// rounded at its tenth decimal.
#pragma once

#include "platform/decimal/decimal.h"

namespace tv {

enum class RatioCut : char { Round, Truncate };

// num / den to `decimals` places (0 to 10), rounded half away from zero or
// truncated toward zero; 0 when den is 0.
Decimal exact_ratio(const Decimal& num, const Decimal& den, int decimals, RatioCut cut);

// num x factor / den rounded to cents, the product kept whole until the
// quotient is cut; 0 when den is 0 or less.
Decimal share_of(const Decimal& num, const Decimal& factor, const Decimal& den);

}  // namespace tv
