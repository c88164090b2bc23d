// The wealth-tax scales of 2016 and F_CUOPATRI, which applies the one of the
// person's community to the taxable base.
#include <span>

#include "shell/shell.h"
#include "wealth/ratio.h"
#include "wealth/views.h"
#include "wealth/wealth.h"

namespace tv {
namespace {

// A figure of a scale, read once at start-up.
Decimal dec(const char* text) { return Decimal(text); }

// A bracket runs from its lower bound (a base equal to the bound belongs to
// it) up to the next bracket's bound. The rate is in percent.
struct WealthBracket {
  Decimal lower;
  Decimal quota;  // at the lower bound
  Decimal rate;   // percent on the excess over the lower bound
};

using WealthScale = std::span<const WealthBracket>;

// The state scale, art. 30 of the wealth-tax law (Ley 19/1991), in force in
// 2016; it serves every community without a scale of its own.
const WealthBracket kGeneral[] = {
    {dec("0.00"), dec("0.00"), dec("0.20")},
    {dec("167129.45"), dec("334.26"), dec("0.30")},
    {dec("334252.88"), dec("835.63"), dec("0.50")},
    {dec("668499.75"), dec("2506.86"), dec("0.90")},
    {dec("1336999.51"), dec("8523.36"), dec("1.30")},
    {dec("2673999.01"), dec("25904.35"), dec("1.70")},
    {dec("5347998.03"), dec("71362.33"), dec("2.10")},
    {dec("10695996.06"), dec("183670.29"), dec("2.50")},
};

// 1 Andalucia: the community's own scale (consolidated text of its ceded
// taxes, Decreto Legislativo 1/2009), 2016.
const WealthBracket kCommunity01[] = {
    {dec("0.00"), dec("0.00"), dec("0.24")},
    {dec("167129.45"), dec("401.11"), dec("0.36")},
    {dec("334252.88"), dec("1002.75"), dec("0.61")},
    {dec("668499.75"), dec("3041.66"), dec("1.09")},
    {dec("1336999.51"), dec("10328.31"), dec("1.57")},
    {dec("2673999.01"), dec("31319.20"), dec("2.06")},
    {dec("5347998.03"), dec("86403.58"), dec("2.54")},
    {dec("10695996.06"), dec("222242.73"), dec("3.03")},
};

// 3 Asturias: the community's scale (consolidated text of its ceded taxes,
// Decreto Legislativo 2/2014), 2016. The quota at 5347998.03 is one cent
// above the sum of the brackets below; it is the one the return uses.
const WealthBracket kCommunity03[] = {
    {dec("0.00"), dec("0.00"), dec("0.22")},
    {dec("167129.45"), dec("367.68"), dec("0.33")},
    {dec("334252.88"), dec("919.19"), dec("0.56")},
    {dec("668499.75"), dec("2790.97"), dec("1.02")},
    {dec("1336999.51"), dec("9609.67"), dec("1.48")},
    {dec("2673999.01"), dec("29397.26"), dec("1.97")},
    {dec("5347998.03"), dec("82075.05"), dec("2.48")},
    {dec("10695996.06"), dec("214705.40"), dec("3.00")},
};

// 4 Illes Balears: the community's scale on bounds of its own (consolidated
// text of its ceded taxes, Decreto Legislativo 1/2014), 2016. The quotas at
// 1363739.51 and 2727479.00 are the published ones, 11649.06 and 36543.30,
// though they do not follow from the brackets below them (the quota drops
// where a base crosses 1363739.51 and jumps where it crosses 2727479.00):
// the brackets above chain from 36543.30, and a return of the community
// carries these figures. The quota at 681869.75 is one cent off the chain.
const WealthBracket kCommunity04[] = {
    {dec("0.00"), dec("0.00"), dec("0.28")},
    {dec("170472.04"), dec("477.32"), dec("0.41")},
    {dec("340937.94"), dec("1176.23"), dec("0.69")},
    {dec("681869.75"), dec("3528.67"), dec("1.24")},
    {dec("1363739.51"), dec("11649.06"), dec("1.79")},
    {dec("2727479.00"), dec("36543.30"), dec("2.35")},
    {dec("5454958.00"), dec("100639.06"), dec("2.90")},
    {dec("10909915.99"), dec("258832.84"), dec("3.45")},
};

// 9 Cataluna: the community's scale (Decret Llei 7/2012, art. 2 bis of
// Llei 31/2002), 2016. The quota at 1336999.51 is one cent off the chain.
const WealthBracket kCommunity09[] = {
    {dec("0.00"), dec("0.00"), dec("0.210")},
    {dec("167129.45"), dec("350.97"), dec("0.315")},
    {dec("334252.88"), dec("877.41"), dec("0.525")},
    {dec("668499.75"), dec("2632.21"), dec("0.945")},
    {dec("1336999.51"), dec("8949.54"), dec("1.365")},
    {dec("2673999.01"), dec("27199.58"), dec("1.785")},
    {dec("5347998.03"), dec("74930.46"), dec("2.205")},
    {dec("10695996.06"), dec("192853.82"), dec("2.750")},
};

// 10 Extremadura: the community's scale (consolidated text of its ceded
// taxes, Decreto Legislativo 1/2013), 2016. The quotas at 334252.88,
// 668499.75 and 1336999.51 are one cent off the chain.
const WealthBracket kCommunity10[] = {
    {dec("0.00"), dec("0.00"), dec("0.30")},
    {dec("167129.45"), dec("501.39"), dec("0.45")},
    {dec("334252.88"), dec("1253.44"), dec("0.75")},
    {dec("668499.75"), dec("3760.30"), dec("1.35")},
    {dec("1336999.51"), dec("12785.04"), dec("1.95")},
    {dec("2673999.01"), dec("38856.53"), dec("2.55")},
    {dec("5347998.03"), dec("107043.51"), dec("3.15")},
    {dec("10695996.06"), dec("275505.45"), dec("3.75")},
};

// 11 Galicia: the community's scale (consolidated text of its ceded taxes,
// Decreto Legislativo 1/2011), 2016: that of Andalucia but for the quota at
// 334252.88, and with the quotas at 334252.88 and 668499.75 one cent off the
// chain.
const WealthBracket kCommunity11[] = {
    {dec("0.00"), dec("0.00"), dec("0.24")},
    {dec("167129.45"), dec("401.11"), dec("0.36")},
    {dec("334252.88"), dec("1002.76"), dec("0.61")},
    {dec("668499.75"), dec("3041.66"), dec("1.09")},
    {dec("1336999.51"), dec("10328.31"), dec("1.57")},
    {dec("2673999.01"), dec("31319.20"), dec("2.06")},
    {dec("5347998.03"), dec("86403.58"), dec("2.54")},
    {dec("10695996.06"), dec("222242.73"), dec("3.03")},
};

// 13 Region de Murcia: the community's scale (consolidated text of its ceded
// taxes, Decreto Legislativo 1/2010), 2016.
const WealthBracket kCommunity13[] = {
    {dec("0.00"), dec("0.00"), dec("0.24")},
    {dec("167129.45"), dec("401.11"), dec("0.36")},
    {dec("334252.88"), dec("1002.75"), dec("0.60")},
    {dec("668499.75"), dec("3008.23"), dec("1.08")},
    {dec("1336999.51"), dec("10228.03"), dec("1.56")},
    {dec("2673999.01"), dec("31085.22"), dec("2.04")},
    {dec("5347998.03"), dec("85634.80"), dec("2.52")},
    {dec("10695996.06"), dec("220404.35"), dec("3.00")},
};

// 17 Comunitat Valenciana: the community's scale (Ley 13/1997 on its ceded
// taxes), 2016.
const WealthBracket kCommunity17[] = {
    {dec("0.00"), dec("0.00"), dec("0.25")},
    {dec("167129.45"), dec("417.82"), dec("0.37")},
    {dec("334252.88"), dec("1036.18"), dec("0.62")},
    {dec("668499.75"), dec("3108.51"), dec("1.12")},
    {dec("1336999.51"), dec("10595.71"), dec("1.62")},
    {dec("2673999.01"), dec("32255.10"), dec("2.12")},
    {dec("5347998.03"), dec("88943.88"), dec("2.62")},
    {dec("10695996.06"), dec("229061.43"), dec("3.12")},
};

struct CommunityScale {
  int community;
  WealthScale scale;
};

const CommunityScale kCommunityScales[] = {
    {1, kCommunity01},  {3, kCommunity03},  {4, kCommunity04},  {9, kCommunity09},
    {10, kCommunity10}, {11, kCommunity11}, {13, kCommunity13}, {17, kCommunity17},
};

WealthScale scale_of(int community) {
  for (const CommunityScale& c : kCommunityScales)
    if (c.community == community) return c.scale;
  return kGeneral;
}

}  // namespace

WealthScaleFigures wealth_scale(const Decimal& base, int community) {
  const WealthScale scale = scale_of(community);
  const WealthBracket* b = &scale.front();
  for (auto it = scale.rbegin(); it != scale.rend(); ++it) {
    if (it->lower <= base) {
      b = &*it;
      break;
    }
  }
  WealthScaleFigures f;
  if (base <= 0) return f;
  f.lower = b->lower;
  f.bound_quota = b->quota;
  f.excess = base - b->lower;
  f.rate = b->rate;
  f.excess_quota = round(f.excess * b->rate / 100, 2);
  f.quota = f.bound_quota + f.excess_quota;
  return f;
}

Decimal wealth_quota(const Decimal& base, const Decimal& rate_only, int community) {
  const Decimal scale_base = base + rate_only;
  const Decimal quota = wealth_scale(scale_base, community).quota;
  if (rate_only <= 0 || scale_base <= 0) return quota;
  return round(base * exact_ratio(quota, scale_base, 4, RatioCut::Truncate), 2);
}

bool F_CUOPATRI(Session& s, int mode, int community) {
  WealthState& p = s.patri;
  p.MCUOINT = wealth_quota(p.MBASLIQ, p.MBIENEXTR, community);
  if (mode == 2) show_scale_lines(s, wealth_scale(p.MBASLIQ + p.MBIENEXTR, community));
  return true;
}

}  // namespace tv
