// The wealth base: a person's items (and the couple's common items at half)
// totalled by class, the dwelling exemption, the filing test, the allowance
// of the person's community and the quota by the scale.
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "shell/shell.h"
#include "wealth/wealth.h"

namespace tv {
namespace {

// The couple's common items are filed under declarant 0 and count half for
// each spouse, as in the income tax.
constexpr int kCommonDeclarant = 0;

// Index of the exempt classes and of the one outside the base.
constexpr int kUrbanIndex = 1;
constexpr int kExemptBusinessIndex = 5;
constexpr int kExemptSharesIndex = 13;
constexpr int kDebtsIndex = 23;
constexpr int kExemptListedIndex = 24;
constexpr int kLastAssetIndex = 22;

// Form 714 page of each class index: the pages whose flag the class raises.
constexpr int kPageOfIndex[25] = {0, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 6};

struct Person {
  Decimal rate_only;    // BIENEXTR
  int community = 0;    // COMUNIDAD when 1 to 17
  std::string disability = " ";
};

int whole_field(const table::Area& a, std::string_view name) { return static_cast<int>(a.number(name).to_long()); }

// The person's record, found forward from the family record; LISTA16 is
// left on it (or past the family when the person has none).
Person find_person(Session& s, int family, int declarant) {
  table::Area& a = s.areas->area(kAreaLista);
  Person p;
  const table::ReadRun reading(a);
  for (a.go(s.MREGISLIS); !a.eof() && whole_field(a, "RENTANUM") == family; a.skip(1)) {
    if (whole_field(a, "DECLANUM") != declarant) continue;
    p.rate_only = a.number("BIENEXTR");
    p.community = tax2016::wealth_rules_community(whole_field(a, "COMUNIDAD"));
    p.disability = a.text("DECLADIS");
    break;
  }
  return p;
}

// The items of one declarant in index order 3, a run of equal class codes at
// a time.
class ItemCursor {
 public:
  explicit ItemCursor(table::Area& a)
      : a_(a),
        rentanum_(a.field_pos("RENTANUM")),
        declanum_(a.field_pos("DECLANUM")),
        clave_(a.field_pos("CLAVE")),
        texto_(a.field_pos("TEXTO")),
        valor_(a.field_pos("VALOR")) {}

  bool start(int family, int declarant) {
    family_ = family;
    declarant_ = declarant;
    return static_cast<bool>(a_.seek(family_prefix(family) + static_cast<char>('0' + declarant)));
  }
  bool in_pass() const {
    return !a_.eof() && a_.number(rentanum_).to_long() == family_ && a_.number(declanum_).to_long() == declarant_;
  }
  std::string_view clave() const { return a_.text_view(clave_); }
  std::string_view texto() const { return a_.text_view(texto_); }
  Decimal valor() const { return a_.number(valor_); }
  bool next() { return static_cast<bool>(a_.skip(1)); }

 private:
  table::Area& a_;
  int rentanum_, declanum_, clave_, texto_, valor_;
  long long family_ = 0, declarant_ = 0;
};

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// F_ACUMPATR: the run of items of class `clave` from the current one on, at
// `share`; a code outside the class table (a bank account, an invoice line)
// is consumed without effect.
bool F_ACUMPATR(Session& s, ItemCursor& c, const std::string& clave, const Decimal& share) {
  WealthState& p = s.patri;
  const WealthClass* cls = class_by_stored(clave);
  const bool urban = cls != nullptr && cls->index == kUrbanIndex;
  Decimal total;
  for (; c.in_pass() && c.clave() == clave; c.next()) {
    const Decimal value = share == Decimal(1) ? round(c.valor(), 2) : round(c.valor() * share, 2);
    total += value;
    if (urban && c.texto().size() >= 2 && c.texto()[1] == 'H') p.MSUMVIVHAB += value;
  }
  if (cls != nullptr) {
    p.A_LIQUIPAT[static_cast<std::size_t>(cls->index)] += total;
    p.A_CLAVE[static_cast<std::size_t>(cls->index)] = 1;
  }
  return !c.in_pass() || c.clave() != clave;
}

bool read_pass(Session& s, ItemCursor& c, int family, int declarant, const Decimal& share) {
  if (!c.start(family, declarant)) return false;
  while (c.in_pass() && blank(c.clave()))
    if (!c.next()) return false;
  while (c.in_pass()) {
    const std::string clave(c.clave());
    if (!F_ACUMPATR(s, c, clave, share)) return false;
  }
  return true;
}

void set_pages(WealthState& p) {
  p.A_PAGINAPA[1] = p.A_PAGINAPA[9] = p.A_PAGINAPA[10] = 1;
  for (std::size_t i = 1; i <= 24; ++i)
    if (!p.A_CLAVE[i].is_zero()) p.A_PAGINAPA[static_cast<std::size_t>(kPageOfIndex[i])] = 1;
}

// The general allowance, by the first rule that applies: the state one for
// a non-resident, the community's own (higher for a disability in some),
// else the allowance of the program's settings.
Decimal allowance(const Session& s, const Person& person) {
  const std::string& ext = s.MDECLAEXT;
  if (ext == "+" || ext == state::kNonResidentReal || ext == state::kResidentRealWealth)
    return tax2016::kWealthAllowance;
  const tax2016::CommunityWealthAllowance* own = tax2016::community_wealth_allowance(person.community);
  if (!own) return s.MPATDEDGEN;
  if (person.disability == "3") return own->severely_disabled;
  if (person.disability == "1" || person.disability == "2") return own->disabled;
  return own->general;
}

void start(WealthState& p) {
  p.MTOTBIE = p.MBASIMP = p.MDEDGEN = p.MBASLIQ = p.MCUOINT = p.MBIENEXTR = p.MSUMVIVHAB = p.MSUMVIVEXE = Decimal();
  p.MOBLDEC = "-";
  p.A_LIQUIPAT.fill({});
  p.A_CLAVE.fill({});
  p.A_PAGINAPA.fill({});
}

void finish(Session& s, const Person& person) {
  WealthState& p = s.patri;
  auto& c = p.A_LIQUIPAT;
  set_pages(p);
  // The habitual dwelling is exempt up to its limit for each person.
  p.MSUMVIVEXE = min(p.MSUMVIVHAB, tax2016::kDwellingExemption);
  c[kUrbanIndex] -= p.MSUMVIVEXE;
  for (std::size_t i = 1; i <= kLastAssetIndex; ++i) p.MTOTBIE += c[i];
  p.MTOTBIE -= c[kExemptBusinessIndex] + c[kExemptSharesIndex];
  p.MBASIMP = p.MTOTBIE - c[kDebtsIndex];
  const Decimal gross = p.MTOTBIE + p.MSUMVIVEXE + c[kExemptBusinessIndex] + c[kExemptSharesIndex] + c[kExemptListedIndex];
  if (gross > s.MPATOBLBIE) p.MOBLDEC = "+";
  p.MDEDGEN = allowance(s, person);
  p.MBASLIQ = max(p.MBASIMP - p.MDEDGEN, Decimal());
  F_CUOPATRI(s, 1, p.MCATALAN);
}

}  // namespace

bool F_ZANCALPA(Session& s, std::string_view codes, int area) {
  WealthState& p = s.patri;
  start(p);
  if (codes.empty() || codes.find_first_not_of("12345678") != std::string_view::npos) return false;
  const int family = family_number(s);
  const bool couple = s.MMENUDECLA.starts_with("0");
  table::Area& items = s.areas->area(area);
  // The items and the persons' records each read under one hold of their
  // table's lock, not one per record.
  const table::ReadRun reading(items);
  const table::ReadRun persons(s.areas->area(kAreaLista));
  bool read = static_cast<bool>(items.set_order(kOrderWealth));
  ItemCursor c(items);
  Person person;
  for (char code : codes) {
    const int declarant = code - '0';
    person = find_person(s, family, declarant);
    p.MBIENEXTR = person.rate_only;
    p.MCATALAN = person.community;
    if (couple && (declarant == kFirstDeclarant || declarant == kSpouse))
      read = read && read_pass(s, c, family, kCommonDeclarant, tax2016::kCommonElementShare);
    read = read && read_pass(s, c, family, declarant, Decimal(1));
  }
  items.set_order(kOrderDeclarant);
  finish(s, person);
  s.areas->select(kAreaLista);
  return read;
}

}  // namespace tv
