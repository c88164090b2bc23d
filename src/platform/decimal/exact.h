// The general forms of the Decimal operations that have a quicker way for
// the usual figures: exact for every value, they are what decimal.cpp falls
// back on, and what its quicker ways must agree with to the last unit.
#pragma once

#include <optional>
#include <string_view>

#include "platform/decimal/decimal.h"

namespace tv::exact {

std::optional<Decimal> parse(std::string_view text);
Decimal round(const Decimal& d, int n);
Decimal multiply(const Decimal& a, const Decimal& b);

}  // namespace tv::exact
