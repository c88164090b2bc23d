// Steps 6 to 11 of the liquidation: the values closing stored, the
// reduction for work income, the compensation of losses in the general
// base, the base reductions and the minimums applied to the bases.

#include <array>

#include "calc/decimal_literal.h"
#include "calc/liquidation.h"
#include "shell/shell.h"

namespace tv::liquidation {

namespace {

using namespace calc_literals;

// Work expenses, art. 19 of the income-tax law: professional bodies up to
// 500.00 and legal defence up to 300.00; the general allowance 2000.00 and
// the same again at most for mobility.
constexpr Decimal kProfessionalBodies = 500.00_dec;
constexpr Decimal kLegalDefence = 300.00_dec;
constexpr Decimal kGeneralAllowance = 2000.00_dec;
constexpr Decimal kMobilityAllowance = 2000.00_dec;

// The reduction for work income, art. 20: 3700 up to a net work income of
// 11250, less 1.15625 for each euro above, none above 14450 or when other
// income exceeds 6500.
constexpr Decimal kWorkReduction = 3700;
constexpr Decimal kWorkReductionFull = 11250;
constexpr Decimal kWorkReductionNone = 14450;
constexpr Decimal kWorkReductionSlope = 1.15625_dec;
constexpr Decimal kOtherIncomeLimit = 6500;

// Losses of the general base set against the income of the year, art. 48:
// at most 25 % of it.
constexpr Decimal kLossCompensationRate = 0.25_dec;

Decimal positive(const Decimal& d) { return max(d, 0); }

// The three allowances fitted in order to the net work income [6].
void fit_allowances(Session& s) {
  auto& c = s.A_LIQUI;
  if (c[6] <= 0) {
    c[153] = c[156] = c[47] = 0;
  } else if (c[6] <= c[153]) {
    c[153] = c[6];
    c[156] = c[47] = 0;
  } else if (c[6] < c[153] + c[156]) {
    c[156] = c[6] - c[153];
    c[47] = 0;
  } else if (c[6] < c[153] + c[156] + c[47]) {
    c[47] = c[6] - c[153] - c[156];
  }
}

void net_work_income(Session& s) {
  auto& c = s.A_LIQUI;
  c[6] = min(c[6], kProfessionalBodies);
  c[7] = min(c[7], kLegalDefence);
  c[5] += c[6] + c[7];
  c[6] = c[1] + c[2] + c[3] + c[167] + c[166] - c[4] - c[5];
  c[7] = 0;
  c[153] = kGeneralAllowance;
  c[156] = min(c[156], kMobilityAllowance);
  c[47] = min(c[47], s.M_ASISMAX);
  fit_allowances(s);
}

Decimal reduction_for_work(const Session& s, const StoredValues& stored) {
  const auto& c = s.A_LIQUI;
  const Decimal net = c[6] - c[153] - c[156] - c[47];
  if (c[6] > kWorkReductionNone || stored.BASEGEN + stored.BASEESP - net > kOtherIncomeLimit) return 0;
  if (c[6] <= kWorkReductionFull) return kWorkReduction;
  return positive(kWorkReduction - round(kWorkReductionSlope * (c[6] - kWorkReductionFull), 2));
}

// A base reduction applied to the general base and, for slots 1 and 6, what
// is left of it to the savings base.
struct Slot {
  Decimal amount;
  int general_cell;
  int savings_cell;  // 0: none
};

std::array<Slot, 7> reduction_slots(const Session& s, const Liquidation& l) {
  const auto& c = s.A_LIQUI;
  const bool now = l.with_deductions;
  return {{
      {c[42], 29, 38},
      {now ? c[30] : l.ret.stored.REDULIM, 30, 0},
      {now ? c[148] : Decimal(), 148, 0},
      {now ? c[31] : Decimal(), 31, 0},
      {now ? c[165] : Decimal(), 165, 0},
      {c[32], 169, 170},
      {now ? c[149] : l.ret.stored.REDULIQ, 149, 0},
  }};
}

Decimal take(Decimal& amount, Decimal& room) {
  const Decimal applied = min(amount, room);
  amount -= applied;
  room -= applied;
  return applied;
}

}  // namespace

void stored_values(Session& s, const Liquidation& l) {
  auto& c = s.A_LIQUI;
  c[37] = l.ret.stored.BASEESP;
  c[87] = l.ret.stored.RETENCION;
  c[24] = positive(l.ret.stored.ANUHIJOS);
}

void work_reduction(Session& s, const Liquidation& l) {
  auto& c = s.A_LIQUI;
  net_work_income(s);
  c[7] = reduction_for_work(s, l.ret.stored);
  // A negative net work income has no reduction; otherwise the reduction
  // is at most what the allowances leave of it.
  const Decimal allowances = c[153] + c[156] + c[47];
  if (c[6] - allowances < 0)
    c[7] = 0;
  else if (c[6] < allowances + c[7])
    c[7] = c[6] - allowances;
  if (c[6] > 0) c[6] -= allowances + c[7];
  c[25] -= c[7];
}

void compensate_general_losses(Session& s) {
  auto& c = s.A_LIQUI;
  Decimal gains = positive(c[27]);
  c[197] = gains.is_zero() ? Decimal() : min(c[145], gains);
  c[145] -= c[197];
  gains -= c[197];

  Decimal income = positive(c[25]);
  const Decimal limit = round(kLossCompensationRate * c[25], 2);
  const Decimal gains_balance = c[91] + c[92] + c[182] - c[94];
  c[199] = income.is_zero() ? Decimal() : positive(min(min(positive(-gains_balance), income), limit));
  income -= c[199];

  c[198] = income.is_zero() ? Decimal() : positive(min(min(c[145], income), limit - c[199]));
  c[145] -= c[198];

  c[27] = positive(c[27]);
  c[28] = c[27] - c[197] + c[25] - c[199] - c[198];
}

void base_reductions(Session& s, const Liquidation& l) {
  auto& c = s.A_LIQUI;
  std::array<Slot, 7> slots = reduction_slots(s, l);
  Decimal room = positive(c[28]);
  for (Slot& slot : slots) c[slot.general_cell] = take(slot.amount, room);
  room = positive(c[37]);
  for (Slot& slot : slots)
    if (slot.savings_cell != 0) c[slot.savings_cell] = take(slot.amount, room);
  c[33] = c[28] - c[29] - c[30] - c[148] - c[31] - c[165] - c[169] - c[149];
  c[39] = c[37] - c[38] - c[170];
}

void negative_bases_of_earlier_years(Session& s) {
  auto& c = s.A_LIQUI;
  c[150] = c[33] <= 0 ? Decimal() : min(c[150], c[33]);
  c[34] = positive(c[33] - c[150]);
}

void apply_minimums(Session& s) {
  auto& c = s.A_LIQUI;
  const Decimal state = c[40] + c[41] + c[44] + c[45];
  const Decimal regional = c[43] + c[176] + c[201] + c[202];
  const Decimal general = c[33] - c[150];
  c[118] = general <= 0 ? Decimal() : min(state, general);
  c[177] = general <= 0 ? Decimal() : min(regional, general);
  c[119] = c[39] <= 0 ? Decimal() : min(state - c[118], c[39]);
  c[178] = c[39] <= 0 ? Decimal() : min(regional - c[177], c[39]);
}

}  // namespace tv::liquidation
