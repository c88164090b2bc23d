// The wealth liquidation: from the full quota to the quota to pay, through
// the joint limit with the income tax, the deductions for tax paid abroad
// and for assets in Ceuta and Melilla, and the regional bonuses.
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "shell/shell.h"
#include "wealth/ratio.h"
#include "wealth/wealth.h"

namespace tv {
namespace {

// The income and wealth quotas together may not exceed a share of the
// income bases, and the reduction that keeps them there is capped; assets in
// Ceuta and Melilla have a relief. Bonuses: Madrid and La Rioja a share of
// the whole quota (their rows of the tax table); Valencia, Cataluna and
// Asturias a share of the quota of the protected assets of persons with a
// disability.

int whole_field(const table::Area& a, std::string_view name) { return static_cast<int>(a.number(name).to_long()); }

Decimal percent(const Decimal& amount, const Decimal& rate) { return round(amount * rate, 2); }

// A product of shares kept between 0 and `most`.
Decimal clamp(const Decimal& v, const Decimal& most) { return min(max(v, Decimal()), max(most, Decimal())); }

struct Declarant {
  Decimal CUOTAEXT, BASEEXT, BASECEU, PATDIVIR, BIENCAT, BIENVAL, BASAHORRO, CUOAHORRO, BASENO, PATCUOTR, PATGENER;
};

Declarant read_declarant(const table::Area& a) {
  return {a.number("CUOTAEXT"), a.number("BASEEXT"),  a.number("BASECEU"),   a.number("PATDIVIR"),
          a.number("BIENCAT"),  a.number("BIENVAL"),  a.number("BASAHORRO"), a.number("CUOAHORRO"),
          a.number("BASENO"),   a.number("PATCUOTR"), a.number("PATGENER")};
}

struct Family {
  std::string ELEDECLAR = " ";
  Decimal PATCUOTR, PATGENER, BASEPAT, CUOTAPAT;
  Decimal excluded;  // BASENO of every record of the family
};

Family read_family(Session& s) {
  table::Area& a = s.areas->area(kAreaLista);
  Family f;
  a.go(s.MREGISLIS);
  if (a.eof()) return f;
  f.ELEDECLAR = a.text("ELEDECLAR");
  f.PATCUOTR = a.number("PATCUOTR");
  f.PATGENER = a.number("PATGENER");
  f.BASEPAT = a.number("BASEPAT");
  f.CUOTAPAT = a.number("CUOTAPAT");
  const int family = whole_field(a, "RENTANUM");
  for (; !a.eof() && whole_field(a, "RENTANUM") == family; a.skip(1)) f.excluded += a.number("BASENO");
  return f;
}

void clear_results(WealthState& p) {
  for (Decimal* d : {&p.MPATGENER, &p.MPATDIVIR, &p.MBASAHORRO, &p.MLIMIRP, &p.MCUOIRP, &p.MCUOAHORRO, &p.MPARINT,
                     &p.MSUMCUO, &p.MDEDEXC, &p.MDEDLIM, &p.MDEDEFE, &p.MCUOEFE, &p.MTIPMED, &p.MCUOEXT, &p.MPOREXT,
                     &p.MDEDEXT, &p.MBASCEU, &p.MPORCEU, &p.MDEDCEU, &p.MCUOMIN, &p.MBIENCAT, &p.MBIENVAL,
                     &p.MCUOBONIF, &p.MCUOING})
    *d = Decimal();
}

Decimal limit_of(const WealthState& p) {
  return max(percent(p.MPATGENER + p.MPATDIVIR - p.MBASAHORRO, tax2016::kWealthLimitPercent.value / 100), Decimal());
}

// The excess over the limit, none while the income return is unfinished.
Decimal excess_of(const WealthState& p) {
  if (p.MELEDECLAR == std::string(state::kIncomeUnfinished)) return Decimal();
  return max(p.MSUMCUO - p.MLIMIRP, Decimal());
}

// The sum of the quotas against the limit; true when it exceeds it, with
// the excess in MDEDEXC and the largest reduction, 80 % of `quota`, in
// MDEDLIM. Otherwise the quota stays whole.
bool over_limit(WealthState& p, const Decimal& quota) {
  p.MSUMCUO = p.MCUOIRP - p.MCUOAHORRO + p.MPARINT;
  p.MLIMIRP = limit_of(p);
  p.MDEDLIM = percent(quota, tax2016::kWealthLimitMostReduction);
  if (p.MLIMIRP >= p.MSUMCUO) {
    p.MDEDEXC = p.MDEDLIM = p.MDEDEFE = Decimal();
    p.MCUOEFE = p.MCUOINT;
    return false;
  }
  p.MDEDEXC = excess_of(p);
  return true;
}

// An individual income return: the person's own figures.
void individual_limit(WealthState& p, const Declarant& d) {
  p.MCUOIRP = d.PATCUOTR;
  p.MPATGENER = d.PATGENER;
  // A BASENO above the base would make this part negative and so deny a
  // reduction the limit allows: it stays between 0 and the quota.
  p.MPARINT = clamp(share_of(p.MBASLIQ - d.BASENO, p.MCUOINT, p.MBASLIQ), p.MCUOINT);
  if (!over_limit(p, p.MCUOINT)) return;
  p.MDEDEFE = clamp(min(p.MDEDEXC, p.MDEDLIM), p.MCUOINT);
  p.MCUOEFE = p.MCUOINT - p.MDEDEFE;
}

// A joint income return: the couple's figures of the family record, the
// reduction then shared by each person's quota.
void joint_limit(WealthState& p, const Family& f) {
  p.MCUOIRP = f.PATCUOTR;
  p.MPATGENER = f.PATGENER;
  p.MPARINT = clamp(share_of(f.BASEPAT - f.excluded, f.CUOTAPAT, f.BASEPAT), f.CUOTAPAT);
  if (!over_limit(p, f.CUOTAPAT)) return;
  const Decimal couple = min(p.MDEDEXC, p.MDEDLIM);
  p.MDEDEFE = clamp(share_of(couple, p.MCUOINT, f.CUOTAPAT), p.MCUOINT);
  p.MCUOEFE = p.MCUOINT - p.MDEDEFE;
}

// The bonus on the quota of the assets `assets` of the base.
Decimal asset_bonus(const WealthState& p, const Decimal& assets, const Decimal& rate) {
  if (p.MBASIMP <= 0) return Decimal();
  return min(percent(share_of(assets, p.MCUOMIN, p.MBASIMP), rate), percent(p.MCUOMIN, rate));
}

Decimal bonus(const WealthState& p) {
  if (const tax2016::CommunityWealthBonus* general = tax2016::community_wealth_bonus(p.MCATALAN))
    return percent(p.MCUOMIN, general->share);
  switch (tax2016::as_community(p.MCATALAN)) {
    case tax2016::Community::Valenciana:
      return asset_bonus(p, p.MBIENVAL, tax2016::kValenciaProtectedAssetsBonus);
    case tax2016::Community::Catalunya:
    case tax2016::Community::Asturias:
      return asset_bonus(p, p.MBIENCAT, tax2016::kProtectedAssetsBonus);
    default:
      return Decimal();
  }
}

}  // namespace

bool F_PATINGRE(Session& s, [[maybe_unused]] int area) {
  WealthState& p = s.patri;
  table::Area& lista = s.areas->area(kAreaLista);
  const table::ReadRun reading(lista);  // one hold of the lock for every read below
  const std::uint32_t own = lista.recno();
  const Declarant d = read_declarant(lista);
  clear_results(p);
  const std::string& ext = s.MDECLAEXT;
  if (ext == "+" || ext == state::kNonResidentReal || ext == state::kResidentRealWealth) {
    p.MCUOEFE = p.MCUOING = p.MCUOINT;
    if (p.MCUOING > 0) p.MOBLDEC = "+";
    return true;
  }
  p.MTIPMED = p.MBASLIQ > 0 ? exact_ratio(p.MCUOINT * 100, p.MBASLIQ, 2, RatioCut::Round) : Decimal();
  p.MCUOEXT = d.CUOTAEXT;
  p.MPOREXT = round(d.BASEEXT * p.MTIPMED / 100, 2);
  p.MDEDEXT = min(p.MCUOEXT, p.MPOREXT);
  p.MBASCEU = d.BASECEU;
  p.MPORCEU = share_of(p.MBASCEU, p.MCUOINT, p.MBASLIQ);
  p.MDEDCEU = percent(p.MPORCEU, tax2016::kCeutaMelillaRelief);
  p.MPATDIVIR = d.PATDIVIR;
  p.MBIENCAT = d.BIENCAT;
  p.MBIENVAL = d.BIENVAL;
  p.MBASAHORRO = d.BASAHORRO;
  p.MCUOAHORRO = d.CUOAHORRO;
  const Family f = read_family(s);
  p.MELEDECLAR = f.ELEDECLAR;
  if (p.MELEDECLAR == std::string(state::kIncomeJoint)) joint_limit(p, f);
  else individual_limit(p, d);
  p.MDEDCEU = min(p.MDEDCEU, percent(p.MCUOEFE, tax2016::kCeutaMelillaRelief));
  p.MCUOING = max(p.MCUOEFE - p.MDEDEXT - p.MDEDCEU, Decimal());
  p.MCUOMIN = p.MCUOING;
  p.MCUOBONIF = bonus(p);
  p.MCUOING = max(p.MCUOING - p.MCUOBONIF, Decimal());
  if (p.MCUOING > 0) p.MOBLDEC = "+";
  lista.go(own);
  return true;
}

}  // namespace tv
