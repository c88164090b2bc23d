// F_CUOPATRI: the wealth-tax scale of the person's community (the 2016 table
// of shell/tax2016.h) on the taxable base.
#include "shell/shell.h"
#include "wealth/ratio.h"
#include "wealth/result_view.h"
#include "wealth/wealth.h"

namespace tv {

WealthScaleFigures wealth_scale(const Decimal& base, int community) {
  return tax2016::apply_scale(tax2016::wealth_scale_of(community), base);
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
