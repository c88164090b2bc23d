// Steps 13 to 19 of the liquidation: the deductions that depend on the
// bases, the quota by scales, the regional deductions, the donations, the
// gross quota and the housing deductions.

#include <initializer_list>
#include <utility>

#include "calc/calc.h"
#include "calc/decimal_literal.h"
#include "calc/liquidation.h"
#include "platform/decimal/decimal.h"
#include "shell/shell.h"

namespace tv::liquidation {

namespace {

using namespace calc_literals;

Decimal positive(const Decimal& d) { return max(d, 0); }

// A deduction whose base limit tapers as the sum of the bases S grows:
// the whole limit up to `taper_from`, then less `taper` per euro of S above
// it, and nothing from `none_from`.
struct TaperedDeduction {
  int base_slot;  // of A_OD_BASE
  int cell;
  Decimal none_from, taper_from, base_limit, taper, rate, on_whole_limit;
};

// The transitional deduction for renting the main home: 10.05 % of at most
// 9040.00, tapering between bases of 17707.20 and 24107.20.
constexpr TaperedDeduction kRent = {6, 48, 24107.20_dec, 17707.20_dec, 9040.00_dec, 1.4125_dec, 0.1005_dec, 908.52_dec};
// The transitional state deduction for works in the main home: 20 % of at
// most 6750.00, tapering between bases of 53007.20 and 71007.20.
constexpr TaperedDeduction kHomeWorks = {8,         61,       71007.20_dec, 53007.20_dec,
                                         6750.00_dec, 0.375_dec, 0.20_dec,     1350.00_dec};

// Above the taper the limit is the rounded one, but the deduction on the
// whole limit is rounded only at its end.
Decimal tapered(const TaperedDeduction& d, const Decimal& bases, const Decimal& base) {
  if (bases >= d.none_from) return 0;
  if (bases > d.taper_from) {
    const Decimal less = d.taper * (bases - d.taper_from);
    if (base > d.base_limit - round(less, 2)) return positive(round((d.base_limit - less) * d.rate, 2));
    return positive(round(base * d.rate, 2));
  }
  return positive(base > d.base_limit ? d.on_whole_limit : round(base * d.rate, 2));
}

// How many regional deduction amounts (from A_OD_BASE[17]) each
// community's 2016 return has; the regional deduction screens offer as many.
struct RegionalLines {
  int community;
  int lines;
};
constexpr RegionalLines kRegionalLines[] = {
    {16, 7},  {13, 9},  {6, 9},   {4, 11}, {9, 11}, {12, 11}, {10, 12}, {7, 13},
    {11, 13}, {1, 15},  {3, 15},  {5, 16}, {2, 18}, {8, 20},  {17, 26},
};

int regional_lines(int community) {
  for (const RegionalLines& r : kRegionalLines)
    if (r.community == community) return r.lines;
  return 0;
}

// Donations, art. 68.3 of the income-tax law with art. 19 of Ley 49/2002:
// a higher rate on the first 150 (nothing fixed below it), then the rate of
// the donor who keeps giving to the same body (its mark) or the ordinary one.
struct Donation {
  int base_slot;
  int cell;
  int mark_slot;
  Decimal mark, first_rate, on_first, marked_rate, rate;
};
constexpr Decimal kDonationFirstBand = 150;
// Priority activities: 80 % / 40 % recurring / 35 %.
constexpr Donation kPriorityDonation = {12, 67, 14, 40, 0.80_dec, 120.00_dec, 0.40_dec, 0.35_dec};
// Other bodies: 75 % / 35 % recurring / 30 %.
constexpr Donation kDonation = {13, 68, 15, 35, 0.75_dec, 112.50_dec, 0.35_dec, 0.30_dec};

// On the base as its limit leaves it: the shape of the deduction follows
// that capped base, so the deduction never exceeds it.
Decimal donation(const Session& s, const Donation& d, const Decimal& capped) {
  if (capped <= kDonationFirstBand) return round(d.first_rate * capped, 2);
  const Decimal rate = s.A_OD_BASE[d.mark_slot] == d.mark ? d.marked_rate : d.rate;
  return d.on_first + round(rate * (capped - kDonationFirstBand), 2);
}

// Political parties (20 % of at most 600) and foundations outside Ley
// 49/2002 (10 %) share what the donations leave of 10 % of the bases.
void within_limit_left(Session& s, int cell, const Decimal& base, const Decimal& rate, Decimal& left) {
  left = positive(left);
  if (base < left) {
    s.A_LIQUI[cell] += round(rate * base, 2);
    left -= base;
  } else {
    s.A_LIQUI[cell] += round(rate * left, 2);
    left = 0;
  }
}

// The 2016 deduction for a main home bought before 2013: 15 % of at most
// 9040.00 between the three kinds of payment, taken in order.
void share_housing_limit(Session& s, std::initializer_list<std::pair<int, int>> slots_and_cells) {
  Decimal left = 9040.00_dec;
  for (const auto& [slot, cell] : slots_and_cells) {
    const Decimal base = s.A_OD_BASE[slot];
    const Decimal taken = base < left ? base : left;
    s.A_LIQUI[cell] = round(0.15_dec * taken, 2);
    left -= taken;
  }
}

// MCOMUNIDAD holds the computation's community while the quota by scales
// reads it, and the family's again afterwards: the screens that follow
// offer the family's community, whichever return was computed.
class ComputedCommunity {
 public:
  ComputedCommunity(Session& s, int community) : s_(s), family_(s.MCOMUNIDAD) { s.MCOMUNIDAD = community; }
  ~ComputedCommunity() { s_.MCOMUNIDAD = family_; }
  ComputedCommunity(const ComputedCommunity&) = delete;
  ComputedCommunity& operator=(const ComputedCommunity&) = delete;

 private:
  Session& s_;
  int family_;
};

}  // namespace

void rent_and_works_deductions(Session& s) {
  auto& c = s.A_LIQUI;
  const Decimal bases = c[28] + c[37];
  for (const TaperedDeduction* d : {&kRent, &kHomeWorks}) c[d->cell] = tapered(*d, bases, s.A_OD_BASE[d->base_slot]);
}

void quota_by_scales(Session& s, const Liquidation& l) {
  s.A_LIQUI[105] = s.A_DC[9];
  {
    const ComputedCommunity community(s, l.community);
    F_CUOTAGEN(s);
  }
  s.MPART = l.part;
}

void regional_deductions(Session& s, const Liquidation& l) {
  const int lines = regional_lines(l.community);
  Decimal sum;
  for (int i = 0; i < lines; ++i) sum += round(s.A_OD_BASE[17 + i], 2);
  s.A_LIQUI[90] = sum;
}

void base_limited_deductions(Session& s) {
  auto& c = s.A_LIQUI;
  auto& base = s.A_OD_BASE;
  const Decimal bases = c[33] + c[39];
  const Decimal tenth = round(0.10_dec * bases, 2);
  // Historical heritage, art. 68.5: 15 % of a base of at most 10 % of the bases.
  c[62] = round(0.15_dec * min(base[9], positive(tenth)), 2);
  // The donation limit of the return: 15 % of the bases here, though the
  // law's is 10 %; the office is to confirm it.
  const Decimal limit = positive(round(0.15_dec * bases, 2));
  const Decimal first = base[kPriorityDonation.base_slot];
  c[kPriorityDonation.cell] = donation(s, kPriorityDonation, min(first, limit));
  Decimal left = positive(first > limit ? tenth - limit : tenth - first);
  const Decimal second = base[kDonation.base_slot];
  c[kDonation.cell] = donation(s, kDonation, min(second, left));
  left = second > left ? Decimal() : left - second;
  base[11] = min(base[11], 600);
  within_limit_left(s, 49, base[11], 0.20_dec, left);
  within_limit_left(s, 115, base[10], 0.10_dec, left);
}

void gross_quota(Session& s) {
  auto& c = s.A_LIQUI;
  c[50] = c[51] + c[53] - c[26] + c[52] + c[54] - c[36] + c[55] - c[179] + c[56] - c[180];
  const Decimal bases = c[33] + c[39];
  // International double taxation: half of the average rate on the income
  // taxed abroad, rounded only at the end.
  if (bases > 0) c[72] = rounded_quotient(s.A_DC[6] * c[50], bases * 2, 2);
}

void housing_deductions(Session& s) {
  // Works for a disabled person's main home: 20 % of at most 12080.
  s.A_LIQUI[135] += round(0.20_dec * min(s.A_OD_BASE[1], 12080), 2);
  share_housing_limit(s, {{2, 122}, {3, 124}, {4, 59}});
}

void new_company_deduction(Session& s) {
  // Investment in new companies, art. 68.1: 20 % of at most 50000.00.
  s.A_LIQUI[60] = positive(round(0.20_dec * min(s.A_OD_BASE[5], 50000.00_dec), 2));
  s.A_LIQUI[58] = 0;
}

}  // namespace tv::liquidation
