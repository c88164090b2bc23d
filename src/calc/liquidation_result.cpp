// Steps 20 to 24 of the liquidation: the pages its deductions need, the
// deductions at the average rate, the deductions shared by the state and the
// regional quota with the carry-forward balances, the net quotas and the
// result of the return.

#include <array>
#include <span>

#include "calc/liquidation.h"
#include "platform/decimal/decimal.h"
#include "shell/shell.h"

namespace tv::liquidation {

namespace {


Decimal positive(const Decimal& d) { return max(d, 0); }

void need_page(Session& s, int page) { s.A_PAGINA[page] = 1; }

// ---- Carry-forward balances ----------------------------------------------

// Activity deductions of earlier years: balances 1 to 45 but 3, which is
// taken whole.
constexpr auto kActivityBalances = [] {
  std::array<int, 44> a{1, 2};
  for (int i = 4; i <= 45; ++i) a[static_cast<std::size_t>(i - 2)] = i;
  return a;
}();
constexpr int kOtherBalancesA[] = {53, 54};
constexpr int kOtherBalancesB[] = {55, 57, 58};  // 56 is taken whole
constexpr int kOtherBalancesC[] = {59};
constexpr int kWholeBalances[] = {3, 56};

// Each group may take at most a share of the quota left after housing; the
// share of two groups is higher when balance 52 is above the test's share of
// that quota.
struct BalanceGroup {
  std::span<const int> balances;
  Decimal rate, rate_when_high;
};
constexpr BalanceGroup kBalanceGroups[] = {
    {kActivityBalances, tax2016::kActivityBalancesShare, tax2016::kActivityBalancesRaisedShare},
    {kOtherBalancesA, tax2016::kOtherBalancesShare, tax2016::kOtherBalancesShare},
    {kOtherBalancesB, tax2016::kOtherBalancesShare, tax2016::kOtherBalancesRaisedShare},
    {kOtherBalancesC, tax2016::kLastBalanceShare, tax2016::kLastBalanceShare},
};

// The order in which the balances take the overall room.
constexpr auto kRoomOrder = [] {
  std::array<int, 52> a{1, 53, 2, 54};
  std::size_t n = 4;
  for (int i = 4; i <= 45; ++i) a[n++] = i;
  for (int i : {55, 57, 58, 59, 3, 56}) a[n++] = i;
  return a;
}();

void apply_group_limits(Session& s, const Decimal& quota_left) {
  const bool high = s.A_DED_SDO[52] > round(tax2016::kResearchBalanceTest * quota_left, 2);
  for (const BalanceGroup& g : kBalanceGroups) {
    const Decimal cap = round((high ? g.rate_when_high : g.rate) * quota_left, 2);
    Decimal taken;
    for (int i : g.balances) {
      s.A_DED_APL[i] = min(s.A_DED_SDO[i], cap - taken);
      taken += s.A_DED_APL[i];
    }
  }
  for (int i : kWholeBalances) s.A_DED_APL[i] = s.A_DED_SDO[i];
}

void fit_to_room(Session& s, Decimal room) {
  for (int i : kRoomOrder) {
    room = positive(room);
    if (s.A_DED_APL[i] > room) s.A_DED_APL[i] = room;
    room -= s.A_DED_APL[i];
  }
}

Decimal applied_sum(const Session& s, int first, int last) {
  Decimal sum;
  for (int i = first; i <= last; ++i) sum += round(s.A_DED_APL[i], 2);
  return sum;
}

// ---- Double taxation at the average rates --------------------------------

// The part of the net quota [74] that a pair of quotas makes, in percent of
// the base it was taxed on: the share rounded to cents, then the rate.
Decimal average_rate(const Session& s, const Decimal& quotas, const Decimal& base) {
  const Decimal share = positive(rounded_quotient(quotas * s.A_LIQUI[74], s.A_LIQUI[50], 2));
  return rounded_quotient(share * 100, base, 2);
}

Decimal relief(const Decimal& base, const Decimal& rate, const Decimal& cap) {
  return min(round(base * rate / 100, 2), cap);
}

void double_taxation(Session& s) {
  auto& c = s.A_LIQUI;
  c[75] = c[140] = 0;
  if (c[50] <= 0) return;
  if (c[33] - c[118] > 0) {
    const Decimal r = average_rate(s, c[51] + c[53] - c[26] + c[52] + c[54] - c[36], c[33] - c[118]);
    c[75] = relief(s.A_DC[3], r, s.A_DC[4]);
    c[140] = relief(s.A_DC[24], r, s.A_DC[25]);
  }
  if (c[39] - c[119] > 0) {
    const Decimal r = average_rate(s, c[55] - c[179] + c[56] - c[180], c[39] - c[119]);
    c[75] += relief(s.A_DC[1], r, s.A_DC[2]);
  }
}

}  // namespace

void deduction_pages(Session& s) {
  const auto& c = s.A_LIQUI;
  // The double-taxation deduction is carried on form page 18, so a return
  // file must hold that page whenever the result includes it.
  if (c[72] > 0) {
    need_page(s, 16);
    need_page(s, 18);
  }
  if (c[89].is_zero() && c[90].is_zero()) return;
  if (s.MCLADEC == "O") need_page(s, 20);
  if (s.MCLADEC == "S") need_page(s, 7);
}

void average_rate_deductions(Session& s) {
  auto& c = s.A_LIQUI;
  const Decimal bases = c[33] + c[39];
  if (s.MTIPMEDC > 0 && s.A_DC[13] > 0 && s.A_DC[15] > 0 && bases > 0) {
    const Decimal cap = rounded_quotient(tax2016::kAverageRateDeductionCap * s.A_DC[15] * c[50], bases, 2);
    c[116] = min(round(s.A_DC[13] * s.MTIPMEDC / 100, 2), cap);
  }
  if (bases > 0) c[117] = rounded_quotient(s.A_DC[14] * (c[50] - c[116]), bases * 2, 2);
}

void shared_deductions_and_balances(Session& s) {
  auto& c = s.A_LIQUI;
  c[73] = c[122] + c[124] + c[59] + c[135];
  const Decimal quota_left = positive(c[50] - c[73]);
  c[73] += c[67] + c[68] + c[115] + c[49] + c[62];
  c[73] += c[72];
  c[73] += c[116] + c[117];
  apply_group_limits(s, quota_left);
  fit_to_room(s, c[50] - c[73]);
  c[63] = applied_sum(s, 1, 45);
  c[64] = applied_sum(s, 53, 59);
  c[73] += c[63] + c[64];
  c[73] += c[48] + c[158];
}

void net_quotas(Session& s, const Liquidation& l) {
  auto& c = s.A_LIQUI;
  // The shared deductions go half to each quota.
  const Decimal state_half = half_to_cents(c[73]);
  c[134] = positive(c[51] + c[53] - c[26] + c[55] - c[179] - state_half - c[65] - c[61] - c[60]);
  c[133] = c[52] + c[54] - c[36] + c[56] - c[180] - (c[73] - state_half);
  if (tax2016::as_community(l.community) == tax2016::Community::CastillaLeon && c[90] > c[133] && c[133] > 0)
    c[90] = c[133];
  c[90] = positive(c[90]);
  c[133] = positive(c[133] - c[89] - c[90]);
  c[74] = c[134] + c[133];
}

void resulting_quota(Session& s) {
  auto& c = s.A_LIQUI;
  double_taxation(s);
  c[76] = s.A_DC[7];
  c[77] = s.A_DC[8];
  for (int i = 0; i < 4; ++i) c[136 + i] = s.A_DC[20 + i];
  c[143] = s.A_DC[26];
  c[78] = positive(c[74] + c[136] + c[137] + c[76] + c[77] + c[138] + c[139] - c[75] - c[140] - c[112] - c[58] -
                   c[168]);
  c[88] = c[78] - c[87];
  c[220] = c[88] - c[155] + c[159] - c[210] + c[211] + c[218] - c[212] + c[213] + c[219] - c[214] + c[215] -
           c[216] + c[217];
}

}  // namespace tv::liquidation
