#include <array>

#include "calc/calc.h"
#include "shell/shell.h"

namespace tv {
namespace {

// The pages of form 100 that a declaration needs, from the section flags
// A_APARTADO the accumulation has just set: a page is needed when it always
// is, when any of its flags is set, or when its result cell is above 0.
struct PageRule {
  int page;
  bool always = false;
  std::array<int, 6> flags{};  // 0 ends the list
  int cell_above_zero = 0;     // an A_LIQUI cell, 0 for none
};

constexpr PageRule kPageRules[] = {
    {.page = 1, .always = true},
    {.page = 2, .flags = {1, 3, 13}},  // work income, movable capital
    {.page = 3, .flags = {2}},         // real estate in use
    {.page = 4, .flags = {4, 5}},      // activities in direct estimation
    {.page = 5, .flags = {7}},         // activities by modules
    {.page = 6, .flags = {8}},         // farming
    {.page = 7, .flags = {9, 14}},     // attributed income, imputed income
    {.page = 8, .flags = {15, 16, 17, 19, 40, 36}},
    {.page = 9, .flags = {25, 21, 39, 23}},  // gains
    {.page = 10, .always = true},
    {.page = 11, .always = true},
    {.page = 12, .always = true},
    {.page = 13, .always = true},
    {.page = 14, .always = true},
    {.page = 15, .always = true},
    {.page = 16, .always = true},
    {.page = 17, .flags = {32}},  // deductions
    // The double-taxation deduction [72] is computed only by the
    // liquidation, so it is 0 when the accumulation ends.
    {.page = 18, .flags = {32, 31}, .cell_above_zero = 72},
    {.page = 19, .flags = {30, 31}},  // carry-forward balances
    {.page = 20, .flags = {34}},      // regional deductions
};

bool page_needed(const Session& s, const PageRule& rule) {
  if (rule.always) return true;
  for (int flag : rule.flags)
    if (flag != 0 && !s.A_APARTADO[static_cast<std::size_t>(flag)].is_zero()) return true;
  return rule.cell_above_zero != 0 && s.A_LIQUI[static_cast<std::size_t>(rule.cell_above_zero)] > Decimal(0);
}

}  // namespace

void set_pages_from_flags(Session& s) {
  for (const PageRule& rule : kPageRules)
    s.A_PAGINA[static_cast<std::size_t>(rule.page)] = page_needed(s, rule) ? Decimal(1) : Decimal(0);
}

Decimal F_BAS_DE(const Decimal& base, const Decimal& amount, const Decimal& rate) {
  if (round(base * rate, 2) == amount) return base;
  return round(amount / rate, 2);
}

}  // namespace tv
