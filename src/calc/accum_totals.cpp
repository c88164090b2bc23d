// The steps of the accumulation after the reading loop: the work expenses
// and their allowances, the bases, the per-person limits of the
// pension-type reductions, the savings base with the compensation of
// earlier-year balances, the withholdings, the obligation to file, the class
// of the return and the form pages.
#include <initializer_list>
#include <utility>

#include "calc/accum.h"
#include "calc/calc.h"
#include "shell/shell.h"

namespace tv {
namespace {

using Vector = Cells<220>;

Decimal sum_of(const Vector& c, std::initializer_list<int> cells) {
  Decimal sum;
  for (int n : cells) sum += c[static_cast<std::size_t>(n)];
  return sum;
}

// The general allowance [153], the mobility increase [156] and the
// disability increase [47] are fitted, in that order, to the net work
// income [6].
void fit_allowances(Vector& c) {
  const Decimal net = c[6];
  if (net <= Decimal(0)) {
    c[153] = c[156] = c[47] = 0;
  } else if (net <= c[153]) {
    c[153] = net;
    c[156] = c[47] = 0;
  } else if (net < c[153] + c[156]) {
    c[156] = net - c[153];
    c[47] = 0;
  } else if (net < c[153] + c[156] + c[47]) {
    c[47] = net - c[153] - c[156];
  }
}

// The caps hold again for the sums of several passes.
void work_expenses(Session& s) {
  Vector& c = s.A_LIQUI;
  c[6] = min(c[6], tax2016::kProfessionalBodyFeesCap);
  c[7] = min(c[7], tax2016::kLegalDefenceCap);
  c[5] += c[6] + c[7];
  c[6] = sum_of(c, {1, 2, 3, 167, 166}) - c[4] - c[5];
  c[7] = 0;
  c[153] = tax2016::kOtherExpensesAllowance;
  c[156] = min(c[156], tax2016::kMobilityAllowanceCap);
  c[47] = min(c[47], s.M_ASISMAX);
  fit_allowances(c);
  if (c[6] > Decimal(0)) c[6] -= c[153] + c[156] + c[47];
}

void bases(Vector& c) {
  c[25] = sum_of(c, {6, 13, 101, 103, 15, 16, 17, 18, 20, 22, 23, 120, 111, 114});
  c[27] = c[91] + c[92] + c[182] - c[94];
  c[28] = c[25] + c[27];
}

// The 2016 limits of the reductions of the general base for pension-type
// contributions, for each person and for all persons together.
void limit_person(Session& s, std::size_t k) {
  Decimal& reduction = s.A_DEDU[k];
  reduction = min(s.A_PLAN[k] + s.A_PLAN4[k] + s.A_PLAN1[k] + s.A_PLAN7[k], tax2016::kPensionPlansCap);
  s.A_PLAND[k] = min(s.A_PLAND[k], tax2016::kDependencyInsuranceCap);
  reduction += s.A_PLAND[k];
  const Decimal income = s.A_TRA_REG[k] + s.A_EMP[k];
  reduction = income < Decimal(0) ? Decimal(0) : min(reduction, round(income * tax2016::kPensionIncomeShare, 2));
  s.A_PLAN2[k] = min(s.A_PLAN2[k], tax2016::kDisabledPlansCap);
  s.A_PLAN3[k] = min(s.A_PLAN3[k], tax2016::kDisabledPlansByRelativesCap);
  s.A_PLAN5[k] = min(s.A_PLAN5[k], tax2016::kSpousePlanCap);
  s.A_PLAN6[k] = income < Decimal(0) ? Decimal(0) : min(s.A_PLAN6[k], income);
}

Decimal all_persons(const PersonCells<>& a) {
  Decimal sum;
  for (std::size_t k = 1; k <= a.size(); ++k) sum += round(a[k], 2);
  return sum;
}

void person_limits(Session& s) {
  for (std::size_t k = 1; k <= s.A_DEDU.size(); ++k) limit_person(s, k);
  Vector& c = s.A_LIQUI;
  c[165] = min(all_persons(s.A_PLAN0) + all_persons(s.A_PLAN8), tax2016::kProtectedAssetsCap);
  c[30] = all_persons(s.A_DEDU);
  c[31] = min(all_persons(s.A_PLAN9) + all_persons(s.A_PLAN2) + all_persons(s.A_PLAN3),
              tax2016::kAllPersonsDisabledPlansCap);
  c[148] = all_persons(s.A_PLAN5);
  c[149] = min(all_persons(s.A_PLAN6), tax2016::kSportsmenMutualCap);
}

// ---- Savings base -----------------------------------------------------------

// Each take sets a cell against one of two balances, the gains balance g
// ([35]) or the capital-income pool p ([11]+[161]+[183]), up to its source:
// a cell, which the take reduces (or replaces, when the take is written into
// the source cell itself), or a negative balance of the other kind set
// against at most 15 % of this one (the 2016 share of the cross
// compensation).
enum class Balance { Gains, Pool };
constexpr int kNegativePool = -1;
constexpr int kNegativeGains = -2;

struct Take {
  int cell;
  Balance balance;
  int source;
};

constexpr Take kTakes[] = {
    {184, Balance::Gains, kNegativePool}, {147, Balance::Gains, 147}, {187, Balance::Gains, 185},
    {195, Balance::Gains, 146},           {192, Balance::Pool, kNegativeGains}, {174, Balance::Pool, 174},
    {188, Balance::Pool, 186},            {194, Balance::Pool, 152},  {189, Balance::Gains, 186},
    {193, Balance::Gains, 152},           {190, Balance::Pool, 185},  {196, Balance::Pool, 146},
};

// The balances as they stood before the compensation are kept in cells of
// their own.
constexpr std::pair<int, int> kBeforeCompensation[] = {{147, 203}, {185, 204}, {174, 205},
                                                       {186, 206}, {145, 207}, {150, 209}};

Decimal negative_part_against(const Decimal& other, const Decimal& balance) {
  return other < Decimal(0) ? min(-other, round(balance * tax2016::kCrossCompensation2016, 2)) : Decimal(0);
}

Decimal source_of(const Vector& c, const Take& t, const Decimal& gains, const Decimal& pool) {
  if (t.source == kNegativePool) return negative_part_against(pool, gains);
  if (t.source == kNegativeGains) return negative_part_against(c[93] - c[95], pool);
  return c[static_cast<std::size_t>(t.source)];
}

void savings_base(Vector& c) {
  Decimal gains = max(c[93] - c[95], Decimal(0));
  Decimal pool = c[11] + c[161] + c[183];
  c[35] = gains;
  for (auto [from, to] : kBeforeCompensation) c[static_cast<std::size_t>(to)] = c[static_cast<std::size_t>(from)];
  for (const Take& t : kTakes) {
    Decimal& balance = t.balance == Balance::Gains ? gains : pool;
    const Decimal take = balance <= Decimal(0) ? Decimal(0) : min(source_of(c, t, gains, pool), balance);
    balance -= take;
    if (t.source > 0 && t.source != t.cell) c[static_cast<std::size_t>(t.source)] -= take;
    c[static_cast<std::size_t>(t.cell)] = take;
  }
  c[37] = c[35] - sum_of(c, {184, 147, 187, 195, 189, 193});
  const Decimal capital = c[11] + c[161] + c[183];
  if (capital > Decimal(0)) c[37] += capital - sum_of(c, {192, 174, 188, 194, 190, 196});
}

void withholdings(Vector& c) { c[87] = sum_of(c, {79, 80, 81, 82, 83, 84, 85, 113, 151, 171, 160}); }

// ---- Obligation to file and class -------------------------------------------

// Sections whose elements always oblige.
constexpr int kObligingFlags[] = {4, 5, 7, 8, 9, 14, 15, 16, 17, 19, 36, 25, 21, 23, 24};

// The bounds of the obligation to file: small incomes with small losses
// never oblige; work income above its bound does, and above a lower one when
// part of it is pension-type income (MPENSION) or enough of it comes from
// other payers than the largest; so do imputed and similar income, and
// capital income and gains subject to withholding, above theirs.
bool obliged(const Session& s, const Decimal& work) {
  const Vector& c = s.A_LIQUI;
  if (work > tax2016::kFilingWorkIncome) return true;
  if (work > tax2016::kFilingWorkIncomeSeveralPayers &&
      (s.MPENSION == "+" || (s.MTRABAJOS > 1 && work - s.MTRABAUNO > tax2016::kFilingOtherPayers))) {
    return true;
  }
  if (c[101] + c[123] > tax2016::kFilingImputedIncome) return true;
  if (sum_of(c, {10, 12, 91, 125}) > tax2016::kFilingCapitalAndGains) return true;
  if (c[102] > Decimal(0)) return true;
  for (int f : kObligingFlags) {
    if (!s.A_APARTADO[static_cast<std::size_t>(f)].is_zero()) return true;
  }
  return false;
}

// An ordinary return whenever a carried balance is left after the
// compensation.
void decide_class(Session& s) {
  for (int n : {145, 146, 147, 150, 152}) {
    if (s.A_LIQUI[static_cast<std::size_t>(n)] > Decimal(0)) s.MCLADEC = "O";
  }
}

}  // namespace

void decide_obligation(Session& s) {
  const Vector& c = s.A_LIQUI;
  const Decimal work = sum_of(c, {1, 2, 3, 167, 166}) - c[4];
  const Decimal income = work + c[10] + c[12] + c[102] + s.MPROFESI + s.MGANANCIA;
  if (s.MOBLDEC == "-" && income <= tax2016::kFilingSmallIncome && c[94] + c[95] < tax2016::kFilingSmallLosses) return;
  if (obliged(s, work)) s.MOBLDEC = "+";
}

void finish_accumulation(Session& s) {
  work_expenses(s);
  bases(s.A_LIQUI);
  person_limits(s);
  savings_base(s.A_LIQUI);
  withholdings(s.A_LIQUI);
  decide_obligation(s);
  decide_class(s);
  set_pages_from_flags(s);
}

}  // namespace tv
