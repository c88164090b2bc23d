// Steps 4 and 5 of the liquidation: the personal and family minimums, state
// and regional, and the reduction of the joint return.

#include <algorithm>
#include <string_view>
#include <vector>

#include "calc/liquidation.h"
#include "platform/decimal/decimal.h"
#include "shell/shell.h"

namespace tv::liquidation {

namespace {

using tax2016::MinimumScale;
using tax2016::regional_minimums;
constexpr const MinimumScale& kStateMinimums = tax2016::kStateMinimums;

// Descendants count while under kDescendantAge, or at any age when
// disabled; the annuity-free base of a descendant stays within
// kDescendantBaseLimit. In the joint return a child of parents not living
// together, or in shared custody, counts whole when its own base exceeds
// kWholeChildBase.
constexpr int kDescendantAge = tax2016::kDescendantAge.years;
constexpr int kInfantAge = tax2016::kInfantAge.years;
constexpr int kFirstAgeIncrease = tax2016::kFirstAgeIncrease.years;
constexpr int kSecondAgeIncrease = tax2016::kSecondAgeIncrease.years;

// An empty date gives no year of birth, so no age rule holds for it.
bool born_by(const Date& d, int year) { return !d.empty() && d.year() <= year; }
bool born_after(const Date& d, int year) { return !d.empty() && d.year() > year; }

bool disabled(char code) { return code == '1' || code == '2' || code == '3'; }

// The age increases of the taxpayer's own minimum, state [40] and regional [43].
void age_increases(Session& s, const PersonFacts& p, int year, const MinimumScale& regional) {
  auto& c = s.A_LIQUI;
  if (born_by(p.born, year - kFirstAgeIncrease)) {
    c[40] += kStateMinimums.over_65;
    c[43] += regional.over_65;
  }
  if (born_by(p.born, year - kSecondAgeIncrease)) {
    c[40] += kStateMinimums.over_75;
    c[43] += regional.over_75;
  }
}

// A share of a minimum: the numerator and how many share the right.
struct Share {
  Decimal part = 1;
  int among = 1;
  Decimal of(const Decimal& amount) const { return rounded_quotient(amount * part, Decimal(among), 2); }
  bool positive() const { return part > 0; }
};

// Disability: 3000.00 from 33 %, 9000.00 from 65 %, and 3000.00 more with
// help or 65 %; state [45] and regional [202].
void disability_minimum(Session& s, char code, const Share& share, const MinimumScale& regional) {
  auto& c = s.A_LIQUI;
  const bool severe = code == '3';
  if (!disabled(code)) return;
  c[45] += share.of(severe ? kStateMinimums.severely_disabled : kStateMinimums.disabled);
  c[202] += share.of(severe ? regional.severely_disabled : regional.disabled);
  if (code == '2' || code == '3') {
    c[45] += share.of(kStateMinimums.assistance);
    c[202] += share.of(regional.assistance);
  }
}

void spouse_in_joint_return(Session& s, const Liquidation& l, const MinimumScale& regional) {
  if (l.ret.spouse_class == ' ') s.A_LIQUI[42] = tax2016::kJointReductionSingleParent;
  if (l.ret.spouse_class != '+') return;
  s.A_LIQUI[42] = tax2016::kJointReductionCouple;
  age_increases(s, l.ret.spouse, l.year, regional);
  disability_minimum(s, l.ret.spouse.disability, Share{}, regional);
}

// ---- Descendants and other relatives --------------------------------------

// An entry of the birth-order list: the share and the year of birth.
struct Ranked {
  Share share;
  Date born;
};

struct FamilyStep {
  Session& s;
  const Liquidation& l;
  const MinimumScale& regional;
  std::vector<Ranked> order;

  void add_descendant(const Decimal& state, const Decimal& reg, const Share& share) {
    s.A_LIQUI[41] += share.of(state);
    s.A_LIQUI[176] += share.of(reg);
  }
  // A descendant who counts: in the birth order while alive, the amount of
  // a deceased descendant otherwise; the increase under 3 years.
  void count_descendant(const Descendant& d, const Share& share) {
    if (d.died.empty())
      order.push_back({share, d.person.born});
    else
      add_descendant(kStateMinimums.deceased, regional.deceased, share);
    if (born_after(d.person.born, l.year - kInfantAge) || born_after(d.adopted, l.year - kInfantAge))
      add_descendant(kStateMinimums.under_3, regional.under_3, share);
  }
  bool young_or_disabled(const Descendant& d) const {
    return born_after(d.person.born, l.year - kDescendantAge) || disabled(d.person.disability);
  }
};

bool counts_for(const Liquidation& l, char claim) {
  return l.joint ? claim != '-' : claim == l.declarant || claim == '0';
}

// Children of parents who do not live together ("3", "4") or in shared
// custody ("6", "7").
bool split_custody(char relation) { return relation == '3' || relation == '4' || relation == '6' || relation == '7'; }

Share child_share(const Liquidation& l, const Descendant& c) {
  const Decimal half = tax2016::kSharedMinimumPart;
  if (split_custody(c.relation)) {
    if (l.joint) return {c.base > tax2016::kWholeChildBase ? Decimal(1) : half, 1};
    return {c.claim == l.declarant ? half : Decimal(0), 1};
  }
  if (l.joint || c.claim == l.declarant) return {};
  return {l.part, 1};
}

void child(FamilyStep& f, const Descendant& c) {
  if ((c.relation == '3' || c.relation == '4') && f.s.A_LIQUI[42] == tax2016::kJointReductionSingleParent)
    f.s.A_LIQUI[42] = 0;
  if (!counts_for(f.l, c.claim)) return;
  const Share share = child_share(f.l, c);
  const bool own_obligation = c.obliged && !f.l.joint;
  if (c.base > tax2016::kDescendantBaseLimit || own_obligation || !f.young_or_disabled(c) || !share.positive()) return;
  f.count_descendant(c, share);
  disability_minimum(f.s, c.person.disability, share, f.regional);
}

// Relatives' shares are divided among those who share the right, exactly:
// only the products are rounded.
Share relative_share(const Liquidation& l, const Descendant& r) {
  const int among = 1 + r.sharing;
  if (l.joint) return {1, among};
  if (r.claim == l.declarant) return split_custody(r.relation) ? Share{tax2016::kSharedMinimumPart, 1} : Share{1, among};
  return {l.part, among};
}

void ascendant(FamilyStep& f, const Descendant& r, const Share& share) {
  auto& c = f.s.A_LIQUI;
  if (born_by(r.person.born, f.l.year - kFirstAgeIncrease) || disabled(r.person.disability)) {
    c[44] += share.of(kStateMinimums.ascendant_over_65);
    c[201] += share.of(f.regional.ascendant_over_65);
  }
  if (born_by(r.person.born, f.l.year - kSecondAgeIncrease)) {
    c[44] += share.of(kStateMinimums.ascendant_over_75);
    c[201] += share.of(f.regional.ascendant_over_75);
  }
}

// Every relationship but ascendant ("5") is a descendant's.
bool descendant_relation(char relation) { return std::string_view("0123467").find(relation) != std::string_view::npos; }

void relative(FamilyStep& f, const Descendant& r) {
  if (!counts_for(f.l, r.claim)) return;
  const Share share = relative_share(f.l, r);
  if (r.relation == '5')
    ascendant(f, r, share);
  else if (descendant_relation(r.relation) && f.young_or_disabled(r))
    f.count_descendant(r, share);
  disability_minimum(f.s, r.person.disability, share, f.regional);
}

// The list oldest first; each rank takes the share of the first descendant
// (in slot order) born in that rank's year, so twins share one share. A
// descendant without a birth date, who counts only when disabled, ranks
// last.
void birth_order(FamilyStep& f) {
  std::vector<Ranked> ranked = f.order;
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.born.empty() != b.born.empty()) return b.born.empty();
    return a.born.year() < b.born.year();
  });
  for (std::size_t rank = 0; rank < ranked.size(); ++rank) {
    const auto first_of_year = std::find_if(f.order.begin(), f.order.end(), [&](const Ranked& r) {
      return r.born.empty() == ranked[rank].born.empty() && r.born.year() == ranked[rank].born.year();
    });
    const std::size_t i = std::min<std::size_t>(rank, 3);
    f.add_descendant(kStateMinimums.descendant[i], f.regional.descendant[i], first_of_year->share);
  }
}

}  // namespace

void personal_minimums(Session& s, const Liquidation& l) {
  const MinimumScale& regional = regional_minimums(l.community);
  s.A_LIQUI[40] = kStateMinimums.personal;
  s.A_LIQUI[43] = regional.personal;
  age_increases(s, l.ret.person, l.year, regional);
  disability_minimum(s, l.ret.person.disability, Share{}, regional);
  if (l.joint) spouse_in_joint_return(s, l, regional);
  s.MPART = l.part;
}

void family_minimums(Session& s, const Liquidation& l) {
  FamilyStep f{s, l, regional_minimums(l.community), {}};
  for (const Descendant& c : l.family.children) child(f, c);
  for (const Descendant& r : l.family.relatives) relative(f, r);
  birth_order(f);
}

}  // namespace tv::liquidation
