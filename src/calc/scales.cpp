// Quota by scales: the state and regional progressive scales of the general
// base, the savings scale, and F_CUOTAGEN, which applies them in order.

#include <span>

#include "calc/calc.h"
#include "calc/decimal_literal.h"
#include "platform/decimal/decimal.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace calc_literals;

// One bracket of a progressive scale. It runs from just above `lower` up to
// and including the next bracket's lower bound.
struct Bracket {
  Decimal lower;
  Decimal quota;  // the quota at the lower bound
  Decimal rate;   // on the excess over the lower bound, as a fraction
};

using Scale = std::span<const Bracket>;

// State scale of the general base, art. 63.1 of the income-tax law
// (Ley 35/2006), 2016. Also the complementary scale that takes the place of a
// regional one for codes 18, 19 and 20, and the scale of code 7.
constexpr Bracket kState[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {12450.00_dec, 1182.75_dec, 0.12_dec},
    {20200.00_dec, 2112.75_dec, 0.15_dec},
    {35200.00_dec, 4362.75_dec, 0.185_dec},
    {60000.00_dec, 8950.75_dec, 0.225_dec},
};

// Regional scales of the general base: each community's scale for 2016.

// 1 Andalucia.
constexpr Bracket kCommunity01[] = {
    {0.00_dec, 0.00_dec, 0.10_dec},
    {12450.00_dec, 1245.00_dec, 0.12_dec},
    {20200.00_dec, 2175.00_dec, 0.15_dec},
    {28000.00_dec, 3345.00_dec, 0.165_dec},
    {35200.00_dec, 4533.00_dec, 0.19_dec},
    {50000.00_dec, 7345.00_dec, 0.195_dec},
    {60000.00_dec, 9295.00_dec, 0.235_dec},
    {120000.00_dec, 23395.00_dec, 0.255_dec},
};

// 2 Aragon.
constexpr Bracket kCommunity02[] = {
    {0.00_dec, 0.00_dec, 0.10_dec},
    {12450.00_dec, 1245.00_dec, 0.125_dec},
    {20200.00_dec, 2213.75_dec, 0.155_dec},
    {34000.00_dec, 4352.75_dec, 0.19_dec},
    {50000.00_dec, 7392.75_dec, 0.21_dec},
    {60000.00_dec, 9492.75_dec, 0.22_dec},
    {70000.00_dec, 11692.75_dec, 0.225_dec},
    {90000.00_dec, 16192.75_dec, 0.235_dec},
    {130000.00_dec, 25592.75_dec, 0.245_dec},
    {150000.00_dec, 30492.75_dec, 0.25_dec},
};

// 3 Asturias. The quotas from 70000.00 up are one cent above the running sum
// of the brackets below; they are the ones the return uses.
constexpr Bracket kCommunity03[] = {
    {0.00_dec, 0.00_dec, 0.10_dec},
    {12450.00_dec, 1245.00_dec, 0.12_dec},
    {17707.20_dec, 1875.86_dec, 0.14_dec},
    {33007.20_dec, 4017.86_dec, 0.185_dec},
    {53407.20_dec, 7791.86_dec, 0.215_dec},
    {70000.00_dec, 11359.32_dec, 0.225_dec},
    {90000.00_dec, 15859.32_dec, 0.25_dec},
    {175000.00_dec, 37109.32_dec, 0.255_dec},
};

// 4 Illes Balears.
constexpr Bracket kCommunity04[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {10000.00_dec, 950.00_dec, 0.1175_dec},
    {18000.00_dec, 1890.00_dec, 0.1475_dec},
    {30000.00_dec, 3660.00_dec, 0.1775_dec},
    {48000.00_dec, 6855.00_dec, 0.1925_dec},
    {70000.00_dec, 11090.00_dec, 0.22_dec},
    {90000.00_dec, 15490.00_dec, 0.23_dec},
    {120000.00_dec, 22390.00_dec, 0.24_dec},
    {175000.00_dec, 35590.00_dec, 0.25_dec},
};

// 5 Canarias. The bounds end in .01, as the return computes them.
constexpr Bracket kCommunity05[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {12450.01_dec, 1182.75_dec, 0.12_dec},
    {17707.21_dec, 1813.61_dec, 0.14_dec},
    {33007.21_dec, 3955.61_dec, 0.185_dec},
    {53407.21_dec, 7729.61_dec, 0.235_dec},
    {90000.01_dec, 16328.92_dec, 0.24_dec},
};

// 6 Cantabria.
constexpr Bracket kCommunity06[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {12450.00_dec, 1182.75_dec, 0.12_dec},
    {20200.00_dec, 2112.75_dec, 0.15_dec},
    {34000.00_dec, 4182.75_dec, 0.185_dec},
    {46000.00_dec, 6402.75_dec, 0.195_dec},
    {60000.00_dec, 9132.75_dec, 0.245_dec},
    {90000.00_dec, 16482.75_dec, 0.255_dec},
};

// 7 Castilla-La Mancha applies the brackets of the state scale (kState).

// 8 Castilla y Leon.
constexpr Bracket kCommunity08[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {12450.00_dec, 1182.75_dec, 0.12_dec},
    {20200.00_dec, 2112.75_dec, 0.14_dec},
    {35200.00_dec, 4212.75_dec, 0.185_dec},
    {53407.20_dec, 7581.08_dec, 0.215_dec},
};

// 9 Catalunya.
constexpr Bracket kCommunity09[] = {
    {0.00_dec, 0.00_dec, 0.12_dec},
    {17707.20_dec, 2124.86_dec, 0.14_dec},
    {33007.20_dec, 4266.86_dec, 0.185_dec},
    {53407.20_dec, 8040.86_dec, 0.215_dec},
    {120000.20_dec, 22358.36_dec, 0.235_dec},
    {175000.20_dec, 35283.36_dec, 0.255_dec},
};

// 10 Extremadura.
constexpr Bracket kCommunity10[] = {
    {0.00_dec, 0.00_dec, 0.105_dec},
    {12450.00_dec, 1307.25_dec, 0.125_dec},
    {20200.00_dec, 2276.00_dec, 0.155_dec},
    {24200.00_dec, 2896.00_dec, 0.165_dec},
    {35200.00_dec, 4711.00_dec, 0.205_dec},
    {60000.00_dec, 9795.00_dec, 0.235_dec},
    {80200.00_dec, 14542.00_dec, 0.24_dec},
    {99200.00_dec, 19102.00_dec, 0.245_dec},
    {120200.00_dec, 24247.00_dec, 0.25_dec},
};

// 11 Galicia.
constexpr Bracket kCommunity11[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {12450.00_dec, 1182.75_dec, 0.1175_dec},
    {20200.00_dec, 2093.38_dec, 0.155_dec},
    {27700.00_dec, 3255.88_dec, 0.17_dec},
    {35200.00_dec, 4530.88_dec, 0.185_dec},
    {47600.00_dec, 6824.88_dec, 0.205_dec},
    {60000.00_dec, 9366.88_dec, 0.225_dec},
};

// 12 Madrid.
constexpr Bracket kCommunity12[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {12450.00_dec, 1182.75_dec, 0.112_dec},
    {17707.20_dec, 1771.56_dec, 0.133_dec},
    {33007.20_dec, 3806.46_dec, 0.179_dec},
    {53407.20_dec, 7458.06_dec, 0.21_dec},
};

// 13 Region de Murcia.
constexpr Bracket kCommunity13[] = {
    {0.00_dec, 0.00_dec, 0.10_dec},
    {12450.00_dec, 1245.00_dec, 0.125_dec},
    {20200.00_dec, 2213.75_dec, 0.155_dec},
    {34000.00_dec, 4352.75_dec, 0.195_dec},
    {60000.00_dec, 9422.75_dec, 0.235_dec},
};

// 16 La Rioja.
constexpr Bracket kCommunity16[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {12450.00_dec, 1182.75_dec, 0.12_dec},
    {20200.00_dec, 2112.75_dec, 0.15_dec},
    {35200.00_dec, 4362.75_dec, 0.19_dec},
    {50000.00_dec, 7174.75_dec, 0.195_dec},
    {60000.00_dec, 9124.75_dec, 0.235_dec},
    {120000.00_dec, 23224.75_dec, 0.255_dec},
};

// 17 Comunidad Valenciana.
constexpr Bracket kCommunity17[] = {
    {0.00_dec, 0.00_dec, 0.119_dec},
    {17707.20_dec, 2107.16_dec, 0.1392_dec},
    {33007.20_dec, 4236.92_dec, 0.1845_dec},
    {53407.20_dec, 8000.72_dec, 0.2148_dec},
    {120000.20_dec, 22304.90_dec, 0.2248_dec},
    {175000.20_dec, 34668.90_dec, 0.2348_dec},
};

// 21 Moving residence to Spain: the 2016 scale of the special regime for
// workers who move to Spain, art. 93 of the income-tax law.
constexpr Bracket kCommunity21[] = {
    {0.00_dec, 0.00_dec, 0.24_dec},
    {600000.00_dec, 144000.00_dec, 0.45_dec},
};

// Savings scale, 2016: 19, 21 and 23 % in all, half in the state scale
// (art. 66 of the income-tax law) and half in the regional one (art. 76).
constexpr Bracket kSavingsHalf[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {6000.00_dec, 570.00_dec, 0.105_dec},
    {50000.00_dec, 5190.00_dec, 0.115_dec},
};

// Codes 20 and 21 have no regional half: the state cells take the whole.
constexpr Bracket kSavingsWhole[] = {
    {0.00_dec, 0.00_dec, 0.19_dec},
    {6000.00_dec, 1140.00_dec, 0.21_dec},
    {50000.00_dec, 10380.00_dec, 0.23_dec},
};

struct ScaleResult {
  Decimal quota, bound_quota, lower, rate;
};

ScaleResult apply_scale(Scale scale, const Decimal& base) {
  if (base <= 0) return {};
  const Bracket* bracket = &scale.front();
  for (const Bracket& b : scale)
    if (b.lower < base) bracket = &b;
  return {bracket->quota + round((base - bracket->lower) * bracket->rate, 2), bracket->quota, bracket->lower,
          bracket->rate};
}

bool write_scale(Session& s, Scale scale, const Decimal& base, int quota_cell, int bound_quota_cell, int lower_cell,
                 int rate_cell) {
  const ScaleResult r = apply_scale(scale, base);
  s.A_LIQUI[quota_cell] = r.quota;
  if (bound_quota_cell != 0) s.A_LIQUI[bound_quota_cell] = r.bound_quota;
  if (lower_cell != 0) s.A_LIQUI[lower_cell] = r.lower;
  if (rate_cell != 0) s.A_LIQUI[rate_cell] = r.rate;
  return true;
}

}  // namespace

bool F_CUO00(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kState, base, quota, bound_quota, lower, rate);
}
bool F_CUO01(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity01, base, quota, bound_quota, lower, rate);
}
bool F_CUO02(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity02, base, quota, bound_quota, lower, rate);
}
bool F_CUO03(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity03, base, quota, bound_quota, lower, rate);
}
bool F_CUO04(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity04, base, quota, bound_quota, lower, rate);
}
bool F_CUO05(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity05, base, quota, bound_quota, lower, rate);
}
bool F_CUO06(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity06, base, quota, bound_quota, lower, rate);
}
bool F_CUO07(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kState, base, quota, bound_quota, lower, rate);
}
bool F_CUO08(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity08, base, quota, bound_quota, lower, rate);
}
bool F_CUO09(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity09, base, quota, bound_quota, lower, rate);
}
bool F_CUO10(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity10, base, quota, bound_quota, lower, rate);
}
bool F_CUO11(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity11, base, quota, bound_quota, lower, rate);
}
bool F_CUO12(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity12, base, quota, bound_quota, lower, rate);
}
bool F_CUO13(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity13, base, quota, bound_quota, lower, rate);
}
bool F_CUO16(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity16, base, quota, bound_quota, lower, rate);
}
bool F_CUO17(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity17, base, quota, bound_quota, lower, rate);
}
bool F_CUO20(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kState, base, quota, bound_quota, lower, rate);
}
bool F_CUO21(Session& s, const Decimal& base, int quota, int bound_quota, int lower, int rate) {
  return write_scale(s, kCommunity21, base, quota, bound_quota, lower, rate);
}

namespace {

using ScaleFunction = bool (*)(Session&, const Decimal&, int, int, int, int);

struct RegionalScale {
  int community;
  ScaleFunction scale;
};

// The regional scale of each community code. 14 and 15 have none: the
// return has no regional quota for them.
constexpr RegionalScale kRegionalScales[] = {
    {1, F_CUO01},  {2, F_CUO02},  {3, F_CUO03},  {4, F_CUO04},  {5, F_CUO05},  {6, F_CUO06},  {7, F_CUO07},
    {8, F_CUO08},  {9, F_CUO09},  {10, F_CUO10}, {11, F_CUO11}, {12, F_CUO12}, {13, F_CUO13}, {16, F_CUO16},
    {17, F_CUO17}, {18, F_CUO20}, {19, F_CUO20}, {20, F_CUO20}, {21, F_CUO21},
};

ScaleFunction regional_scale(int community) {
  for (const RegionalScale& r : kRegionalScales)
    if (r.community == community) return r.scale;
  return nullptr;
}

// Codes 20 and 21 belong to no community: their second scale is state tax
// too, so it adds to the state quotas and leaves no regional quota.
bool folds_into_state(int community) { return community == 20 || community == 21; }

// Annuities paid to children under a court decision are taxed apart from the
// rest of the general base, and the minimum then grows by 1980.00 (arts. 64
// and 75 of the income-tax law, 2016).
constexpr Decimal kAnnuitiesMinimumIncrease = 1980;

struct GeneralBase {
  Decimal annuities;         // taxed apart
  Decimal rest;              // with the exempt income that counts for the rate
  Decimal minimum_increase;  // added to the minimum bases when annuities are taxed apart
};

GeneralBase split_general_base(const Session& s) {
  const Decimal base = s.A_LIQUI[34], annuities = s.A_LIQUI[24];
  GeneralBase g;
  const bool below_base = base > 0 && base > annuities;
  if (below_base) g.annuities = annuities;
  const bool apart = below_base && annuities > 0;
  g.rest = apart ? base - annuities : base;
  if (s.A_LIQUI[105] > 0) g.rest += s.A_LIQUI[105];
  if (apart) g.minimum_increase = kAnnuitiesMinimumIncrease;
  return g;
}

void state_quotas(Session& s, const GeneralBase& g) {
  F_CUO00(s, g.annuities, 51, 97, 96, 99);
  F_CUO00(s, g.rest, 53, 107, 96, 109);
  F_CUO00(s, s.A_LIQUI[118] + g.minimum_increase, 26, 0, 0, 0);
}

// Without a regional scale the regional cells hold 0, whatever an earlier
// computation left there.
void regional_quotas(Session& s, const GeneralBase& g) {
  const ScaleFunction scale = regional_scale(s.MCOMUNIDAD);
  if (scale == nullptr) {
    for (int cell : {52, 98, 100, 54, 108, 106, 110, 36}) s.A_LIQUI[cell] = 0;
    return;
  }
  scale(s, g.annuities, 52, 98, 0, 100);
  scale(s, g.rest, 54, 108, 106, 110);
  scale(s, s.A_LIQUI[177] + g.minimum_increase, 36, 0, 0, 0);
}

// The quota on the minimum cannot exceed the quota on the base.
void cap_minimum_quotas(Session& s) {
  auto& c = s.A_LIQUI;
  c[26] = min(c[26], c[51] + c[53]);
  c[36] = min(c[36], c[52] + c[54]);
}

void fold_regional_into_state(Session& s) {
  auto& c = s.A_LIQUI;
  c[51] += c[52];
  c[53] += c[54];
  c[26] += c[36];
  c[52] = 0;
  c[54] = 0;
  c[36] = 0;
}

// Exempt income that counts for the rate: the quotas were taken on base plus
// exempt income; their average rate over that sum, truncated to 4 decimals,
// is applied to the base alone.
void apply_progression_rate(Session& s) {
  auto& c = s.A_LIQUI;
  const Decimal total = c[34] + c[105];
  Decimal state, regional;
  if (total > 0) {
    state = round(truncated_quotient(c[51] + c[53] - c[26], total, 4) * c[34], 2);
    regional = round(truncated_quotient(c[52] + c[54] - c[36], total, 4) * c[34], 2);
  }
  c[53] = state;
  c[54] = regional;
  c[51] = 0;
  c[52] = 0;
  c[26] = 0;
  c[36] = 0;
}

// An average rate in percent, truncated to 2 decimals.
Decimal percent_of(const Decimal& quota, const Decimal& base) {
  return base > 0 ? truncated_quotient(quota * 100, base, 2) : Decimal();
}

void average_rates(Session& s) {
  const auto& c = s.A_LIQUI;
  const Decimal state = c[51] + c[53] - c[26];
  const Decimal regional = c[52] + c[54] - c[36];
  s.MTIPMEDA = percent_of(state, c[34]);
  s.MTIPMEDB = percent_of(regional, c[34]);
  s.MTIPMEDC = percent_of(state + regional, c[34]);
}

void savings_quotas(Session& s) {
  auto& c = s.A_LIQUI;
  const bool whole_on_state = folds_into_state(s.MCOMUNIDAD);
  const Scale state = whole_on_state ? Scale(kSavingsWhole) : Scale(kSavingsHalf);
  c[55] = apply_scale(state, c[39]).quota;
  c[179] = apply_scale(state, c[119]).quota;
  c[56] = whole_on_state ? Decimal() : apply_scale(kSavingsHalf, c[39]).quota;
  c[180] = whole_on_state ? Decimal() : apply_scale(kSavingsHalf, c[178]).quota;
}

}  // namespace

bool F_CUOTAGEN(Session& s) {
  const GeneralBase g = split_general_base(s);
  state_quotas(s, g);
  regional_quotas(s, g);
  cap_minimum_quotas(s);
  if (folds_into_state(s.MCOMUNIDAD)) fold_regional_into_state(s);
  if (s.A_LIQUI[105] > 0) apply_progression_rate(s);
  average_rates(s);
  savings_quotas(s);
  return true;
}

}  // namespace tv
