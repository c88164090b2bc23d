// Result cells set and checked from tables of (cell, decimal text) pairs, as
// the computation tests write their hand-derived figures.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "shell/session.h"

namespace tv::test {

inline Decimal D(const char* s) { return Decimal(std::string_view(s)); }

using Cells = std::vector<std::pair<int, const char*>>;

inline void set_cells(Session& s, const Cells& cells) {
  for (const auto& [cell, value] : cells) s.A_LIQUI[cell] = D(value);
}

inline void expect_cells(const Session& s, const Cells& cells) {
  for (const auto& [cell, value] : cells) EXPECT_EQ(s.A_LIQUI[cell], D(value)) << "cell " << cell;
}

}  // namespace tv::test
