// Exact quotients for average rates and proportional shares. Decimal
// division rounds at its tenth decimal, and truncating or rounding that
// result again to fewer places can miss by one unit: an exact quotient of
// 921.99999999996 reads 922.0000000000 and truncates to 922 instead of 921.
// These take the quotient of the two numbers as they are, then cut it once.
#pragma once

#include "platform/decimal/decimal.h"

namespace tv {

// num / den truncated toward zero to `decimals` places (0 to 10).
Decimal truncated_quotient(const Decimal& num, const Decimal& den, int decimals);

// num / den rounded half away from zero to `decimals` places (0 to 10).
Decimal rounded_quotient(const Decimal& num, const Decimal& den, int decimals);

}  // namespace tv
