// Page 1 of form 100: record "01" (identification, address, dwellings, the
// spouse, the representative, period and community) and record "02" (the
// family: descendants, ascendants, the other parent, deaths, the tax
// assignment and the codes of a complementary return).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "incomefile/form_pages.h"
#include "page/page.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace layout;

// A record of LISTA16 as it stood when the page began.
class Stored {
 public:
  Stored() = default;
  explicit Stored(const table::Area& a) : area_(&a) {
    values_.reserve(static_cast<std::size_t>(a.field_count()));
    for (int pos = 1; pos <= a.field_count(); ++pos) values_.push_back(a.get(pos));
  }
  Value get(int pos) const {
    return pos >= 1 && pos <= static_cast<int>(values_.size()) ? values_[static_cast<std::size_t>(pos) - 1] : Value();
  }
  Value get(std::string_view name) const { return area_ ? get(area_->field_pos(name)) : Value(); }
  std::string text(std::string_view name) const { return get(name).as_text(); }
  std::string text(int pos) const { return get(pos).as_text(); }
  Decimal number(std::string_view name) const { return get(name).as_number(); }
  Date date(std::string_view name) const { return get(name).as_date(); }
  Date date(int pos) const { return get(pos).as_date(); }

 private:
  const table::Area* area_ = nullptr;
  std::vector<Value> values_;
};

// One row of the family lists: a child or a relative of the family record.
struct Relative {
  std::string nif, name, fam, dis, con;
  Date born, adopted, died;
  int red = 0;
};

struct PageOne {
  std::string declaration;  // MDECLAR
  Stored own, family, partner_source;
  char result_kind = 'N';
  std::vector<Relative> descendants;  // the rows listed, at most 12
  std::vector<Relative> ascendants;   // at most 4
  std::vector<std::string> filing_children;  // NIFs, joint return only
  std::array<std::pair<int, Date>, 2> descendant_deaths{};
  std::array<std::pair<std::string, Date>, 2> ascendant_deaths{};
  bool other_parent = false;
  char complementary = ' ';

  bool couple_return() const { return declaration == "0" || declaration == "1" || declaration == "2"; }
};

const PageOne& page(C c) { return c.page_data<PageOne>(); }

// A tax identification of 9: trimmed and left-filled with "0".
std::string nif9(std::string_view nif) {
  const std::string t = alltrim(nif);
  return t.empty() ? t : padl(t, 9, '0');
}

// "0" no identification, "1" a number (a NIF), "2" anything else.
std::string nif_kind(std::string_view nif) {
  const std::string t = alltrim(nif);
  if (t.empty()) return "0";
  return form::text_number(t) > Decimal(0) ? "1" : "2";
}

bool one_of(std::string_view value, std::initializer_list<std::string_view> set) {
  for (std::string_view v : set)
    if (value == v) return true;
  return false;
}

std::string disability(std::string_view dis) { return one_of(dis, {"1", "2", "3"}) ? std::string(dis) : "0"; }

// ---------------------------------------------------------------------------
// Record "01"
// ---------------------------------------------------------------------------

std::string civil_status(C c) {
  const PageOne& p = page(c);
  if (!p.couple_return()) return "1";
  if (!is_blank(p.family.text("CONYUCLA"))) return "2";
  const std::string regime = p.family.text("REGIMMAT");
  if (regime == "3" || regime == "4") return regime;
  return "1";
}

// The number of the street: "NUM" and the number, "KM " and the kilometre,
// "S/N", or "OTR".
std::string number_qualifier(std::string_view numervia) {
  const std::string n = alltrim(numervia);
  if (form::text_number(n) > Decimal(0)) return "NUM";
  if (n.starts_with('K')) return "KM ";
  if (n.starts_with('S')) return "S/N";
  return "OTR";
}

bool digit_1_9(std::string_view t, int pos) {
  return pos <= static_cast<int>(t.size()) && t[pos - 1] >= '1' && t[pos - 1] <= '9';
}

Decimal street_number(std::string_view numervia) {
  const std::string n = alltrim(numervia);
  const std::string q = number_qualifier(n);
  if (q == "NUM") return form::text_number(n);
  if (q != "KM ") return Decimal();
  if (digit_1_9(n, 2)) return form::text_number(substr(n, 2, 5));
  if (digit_1_9(n, 3)) return form::text_number(substr(n, 3, 5));
  return Decimal();
}

Text family_text(std::string_view field) {
  return [f = std::string(field)](C c) { return page(c).family.text(f); };
}
Text family_text(std::string_view field, int from, int len) {
  return [f = std::string(field), from, len](C c) { return substr(page(c).family.text(f), from, len); };
}

std::string foreign_address_line(C c) {
  const Stored& f = page(c).family;
  std::string line;
  for (std::string_view name : {"CODIGVIA", "NOMBRVIA", "NUMERVIA", "ESCALVIA", "PISOVIA", "PUERTVIA"}) {
    const std::string part = alltrim(f.text(name));
    if (part.empty()) continue;
    if (!line.empty()) line += ' ';
    line += part;
  }
  return line;
}

// The empty part of the foreign layout, and of the spouse's address.
Items foreign_head() {
  return {blanks(5), zeros(5), blanks(53), zeros(5), blanks(88), zeros(10), blanks(30), zeros(2), blanks(20)};
}

Items domestic_address() {
  return {
      text(5, family_text("CODIGVIA")),
      code("00000"),
      text(50, family_text("NOMBRVIA")),
      code(3, [](C c) { return number_qualifier(page(c).family.text("NUMERVIA")); }),
      whole(5, [](C c) { return street_number(page(c).family.text("NUMERVIA")); }),
      code(3, [](C c) { return form::number_suffix(page(c).family.text("NUMERVIA")); }),
      blanks(6),
      text(3, family_text("ESCALVIA")),
      text(3, family_text("PISOVIA")),
      text(3, family_text("PUERTVIA")),
      blanks(70),
      whole(5, [](C c) { return form::text_number(page(c).family.text("CODIGPOS")); }),
      code("00000"),
      text(30, family_text("MUNIC", 1, 17)),
      whole(2, [](C c) { return form::text_number(left(page(c).family.text("CODIGPOS"), 2)); }),
      text(20, family_text("PROVI", 1, 13)),
      blanks(192),
  };
}

Items foreign_address() {
  Items items = foreign_head();
  Items rest = {
      text(50, foreign_address_line),
      blanks(40),
      text(30, family_text("MUNIC", 1, 17)),
      text(10, family_text("CODIGPOS")),
      text(30, family_text("PROVI", 1, 13)),
      blanks(30),
      text(2, [](C c) { return page(c).own.text(country_field(1)); }),
  };
  items.insert(items.end(), rest.begin(), rest.end());
  return items;
}

// The dwelling slots: the real-estate elements with a dwelling code, six on
// the form, and the landlord of the first rented dwelling.
bool load_dwellings(C c) {
  Session& s = c.s;
  s.areas->select(kAreaRenta);
  const std::string persons = page(c).couple_return() ? "012" : page(c).declaration;
  if (!F_IMPRLIN(s, persons, "B ", 6, "2", 1)) return false;
  for (int k = 1; k <= 6; ++k) {
    if (s.A_DECLA[k] == "0" || s.list_amounts(k)[6] != Decimal(3)) continue;
    const std::string& t = s.A_TEXTO[k];
    if (is_blank(s.M_NIFARRE) && !is_blank(substr(t, 61, 10))) s.M_NIFARRE = substr(t, 61, 10);
    else if (is_blank(s.M_NIFARRE) && is_blank(s.M_NIEARRE)) s.M_NIEARRE = substr(t, 23, 20);
  }
  return true;
}

// The share of the dwelling in hundredths: both persons' halves of a
// common one, the first field for the declaration's own person, the second
// for the other spouse's or a child's.
Decimal dwelling_share(C c, int field) {
  const Decimal p = c.V(4) > Decimal(0) ? c.V(4) : c.V(23);
  const std::string& who = c.person();
  if (who == "1") return round(p / Decimal(2), 2) * Decimal(100);
  const std::string& d = page(c).declaration;
  const bool own = who == std::string(1, static_cast<char>(d.front() + 1)) || (d == "0" && who == "2");
  return (field == 1) == own ? p * Decimal(100) : Decimal();
}

Items dwelling_slot() {
  return {when([](C c) { return c.empty_slot(); },
               {code(1, [](C c) { return c.slot == 1 ? "4" : "0"; }), code("00000000000"), blanks(20)},
               {whole(1, V(6)), whole(5, [](C c) { return dwelling_share(c, 1); }),
                whole(5, [](C c) { return dwelling_share(c, 2); }), whole(1, V(7)),
                text(20, [](C c) { return c.V(7) < Decimal(3) ? c.T(3, 22) : std::string(); })})};
}

// The spouse's fields come from the family record for the couple's
// returns and from the child's own record for a child's.
const Stored& partner(C c) { return page(c).partner_source; }

bool spouse_listed(C c) { return !is_blank(page(c).own.text("CONYUCLA")); }

const Items kRecord01Items = [] {
  Items items = {
      code(1, [](C c) { return std::string(1, page(c).result_kind); }),
      text(9, [](C c) { return nif9(page(c).own.text("DECLADNI")); }),
      text(80, [](C c) { return page(c).own.text("DECLANOM"); }),
      code("20160A"),
      code(1, [](C c) { return page(c).own.text(own_person_field(PersonBlock::SEX)) == "1" ? "H" : "M"; }),
      code(1, civil_status),
      date_or_zeros([](C c) { return page(c).own.date(own_person_field(PersonBlock::NAC)); }),
      code(1, [](C c) { return disability(page(c).own.text("DECLADIS")); }),
      code(1, [](C c) { return page(c).own.text(own_person_field(PersonBlock::CAM)) == "+" ? "1" : "0"; }),
      when([](C c) { return is_blank(page(c).own.text(country_field(1))); }, domestic_address(), foreign_address()),
      blanks(2),
      blanks(28),
      // The kind of the identification written above, not of the family's.
      code(1, [](C c) { return nif_kind(page(c).own.text("DECLADNI")); }),
      action(load_dwellings),
      slots(6, dwelling_slot()),
      repeat(2, {code("0"), code("00000000000"), blanks(20)}),
      text(9, [](C c) { return nif9(c.s.M_NIFARRE); }),
      text(20, [](C c) { return alltrim(c.s.M_NIEARRE); }),
      text(9, [](C c) { return nif9(page(c).own.text("CONYUDNI")); }),
      text(80, [](C c) { return page(c).own.text("CONYUNOM"); }),
      code(1,
           [](C c) {
             if (!spouse_listed(c)) return " ";
             return page(c).own.text(partner_person_field(PersonBlock::SEX)) == "1" ? "H" : "M";
           }),
      date_or_zeros([](C c) {
        return spouse_listed(c) ? page(c).own.date(partner_person_field(PersonBlock::NAC)) : Date();
      }),
      code(1, [](C c) { return disability(page(c).own.text("CONYUDIS")); }),
      code(1,
           [](C c) {
             const PageOne& p = page(c);
             return p.couple_return() && p.family.text("CONYUCLA") == "-" && !is_blank(p.family.text(country_field(2)))
                        ? "1"
                        : "0";
           }),
      code(1, [](C c) { return partner(c).text(partner_person_field(PersonBlock::CAM)) == "+" ? "1" : "0"; }),
  };
  Items empty_address = foreign_head();
  empty_address.push_back(blanks(190));
  items.insert(items.end(), empty_address.begin(), empty_address.end());
  Items rest = {
      text(2, [](C c) { return partner(c).text(country_field(2)); }),
      blanks(2),
      blanks(28),
      // The kind of the spouse's identification written above.
      code(1, [](C c) { return nif_kind(page(c).own.text("CONYUDNI")); }),
      blanks(12),
      text(9, [](C c) { return nif9(page(c).family.text("REPRESDNI")); }),
      text(32, family_text("REPRESNOM")),
      when([](C c) {
             const Date d = page(c).family.date("PERIODO");
             return !d.empty() && d < *Date::from_ymd(tax2016::kYear, 12, 31);
           },
           {date([](C c) { return page(c).family.date("PERIODO"); })}, {zeros(8)}),
      code(1, [](C c) { return page(c).family.text("ELEDECLAR") == "C" ? "2" : "1"; }),
      whole(2, [](C c) { return page(c).declaration == "2" ? page(c).own.number("COMUNIDAD")
                                                           : page(c).family.number("COMUNIDAD"); }),
      zeros(13),
      blanks(634),
  };
  items.insert(items.end(), rest.begin(), rest.end());
  return items;
}();

const PageLayout kRecord01{"IMPR1", 2087, nullptr, kRecord01Items};

// ---------------------------------------------------------------------------
// Record "02"
// ---------------------------------------------------------------------------

bool in_3467(std::string_view fam) { return one_of(fam, {"3", "4", "6", "7"}); }

std::string link_code(const PageOne& p, const Relative& r) {
  const std::string x = in_3467(r.fam) ? "301" : "100";
  const std::string y = in_3467(r.fam) ? "401" : "200";
  if (is_blank(p.family.text("CONYUCLA"))) return x;
  const bool spouse_return = p.declaration == "2";
  if (r.con == "1") return spouse_return ? y : x;
  if (r.con == "2") return spouse_return ? x : y;
  return " 00";
}

std::string relationship(const PageOne& p, const Relative& r) {
  if (one_of(r.fam, {"0", "6", "7"})) return " ";
  if (one_of(r.fam, {"3", "4"}) && !is_blank(p.family.text("CONYUCLA"))) return " ";
  return r.fam.empty() ? " " : r.fam;
}

const Relative* descendant(C c) {
  const PageOne& p = page(c);
  return c.index <= static_cast<int>(p.descendants.size()) ? &p.descendants[static_cast<std::size_t>(c.index) - 1]
                                                           : nullptr;
}
const Relative* ascendant(C c) {
  const PageOne& p = page(c);
  return c.index <= static_cast<int>(p.ascendants.size()) ? &p.ascendants[static_cast<std::size_t>(c.index) - 1]
                                                          : nullptr;
}

Items descendant_row() {
  return {when([](C c) { return descendant(c) != nullptr; },
               {text(9,
                     [](C c) {
                       const std::string n = alltrim(descendant(c)->nif);
                       return n.starts_with("NO") ? std::string() : nif9(n);
                     }),
                letters(60, [](C c) { return descendant(c)->name; }),
                date_or_zeros([](C c) { return descendant(c)->born; }),
                date_or_zeros([](C c) { return descendant(c)->adopted; }),
                code(1, [](C c) { return disability(descendant(c)->dis); }),
                code(3, [](C c) { return link_code(page(c), *descendant(c)); }),
                code(1, [](C c) { return relationship(page(c), *descendant(c)); })},
               {blanks(69), zeros(17), blanks(2), code("00")})};
}

std::string claims(const PageOne& p, const Relative& r) {
  if (p.declaration == "2") return r.con == "1" ? "2" : r.con == "2" ? "1" : " ";
  if (p.declaration == "0" || p.declaration == "1") return r.con == "1" || r.con == "2" ? r.con : " ";
  return " ";
}

Items ascendant_row() {
  return {when([](C c) { return ascendant(c) != nullptr; },
               {text(9, [](C c) { return padl(alltrim(ascendant(c)->nif), 9, '0'); }),
                letters(60, [](C c) { return ascendant(c)->name; }),
                date_or_zeros([](C c) { return ascendant(c)->born; }),
                code(1, [](C c) { return disability(ascendant(c)->dis); }),
                code(1, [](C c) { return claims(page(c), *ascendant(c)); }),
                code(1, [](C c) { return ascendant(c)->red > 0 ? std::to_string(ascendant(c)->red + 1) : " "; })},
               {blanks(69), code("000000000  ")})};
}

std::string custodian_nif(const PageOne& p) {
  const std::string n = alltrim(p.family.text("CUSTODNIF"));
  return n == "NO TIENE" ? std::string() : nif9(n);
}

// Which of the eight codes of a complementary return the code c sets.
std::string complementary_flag(C c, int field) {
  const char code_c = page(c).complementary;
  const Decimal cuota = page(c).own.number("CUOTA");
  bool on = false;
  switch (field) {
    case 16: on = code_c == '1'; break;
    case 17: on = code_c == '2'; break;
    case 18: on = code_c != ' ' && code_c != '0' && cuota < Decimal(0); break;
    case 19: on = code_c == '4'; break;
    case 20: on = code_c == '5'; break;
    case 21: on = code_c == '6'; break;
    case 22: on = code_c == '3' && cuota >= Decimal(0); break;
    case 23: on = code_c == '0'; break;
  }
  return on ? "1" : "0";
}

const Items kRecord02Items = [] {
  Items items = {
      repeat(12, descendant_row()),
      whole(2, [](C c) { return Decimal(page(c).descendant_deaths[0].first); }),
      date([](C c) { return page(c).descendant_deaths[0].second; }),
      whole(2, [](C c) { return Decimal(page(c).descendant_deaths[1].first); }),
      date([](C c) { return page(c).descendant_deaths[1].second; }),
      repeat(4, {text(9,
                      [](C c) {
                        const auto& nifs = page(c).filing_children;
                        return c.index <= static_cast<int>(nifs.size()) ? nifs[static_cast<std::size_t>(c.index) - 1]
                                                                        : std::string();
                      })}),
      when([](C c) { return page(c).other_parent; },
           {text(9, [](C c) { return custodian_nif(page(c)); }), text(60, family_text("CUSTODNOM")),
            code(1,
                 [](C c) {
                   const Stored& f = page(c).family;
                   return alltrim(f.text("CUSTODNIF")) == "NO TIENE" && !is_blank(f.text("CUSTODNOM")) ? "1" : "0";
                 })},
           {blanks(69), code("0")}),
      repeat(3, {blanks(69), code("0")}),
      blanks(24),
      repeat(4, ascendant_row()),
      text(9, [](C c) { return nif9(page(c).ascendant_deaths[0].first); }),
      date([](C c) { return page(c).ascendant_deaths[0].second; }),
      text(9, [](C c) { return nif9(page(c).ascendant_deaths[1].first); }),
      date([](C c) { return page(c).ascendant_deaths[1].second; }),
      code(2,
           [](C c) {
             const std::string a = page(c).family.text("DECLAASI");
             if (a == "1" || a == "+") return "X ";
             if (a == "2") return " X";
             if (a == "3") return "XX";
             return "  ";
           }),
  };
  for (int field = 16; field <= 23; ++field)
    items.push_back(code(1, [field](C c) { return complementary_flag(c, field); }));
  items.push_back(blanks(600));
  return items;
}();

const PageLayout kRecord02{"IMPR1B", 2404, nullptr, kRecord02Items};

// ---------------------------------------------------------------------------
// What the page reads before it writes
// ---------------------------------------------------------------------------

table::Area& lista(Session& s) { return s.areas->area(kAreaLista); }

using form::go_person;

bool has_bank_account(Session& s) { return !is_blank(form::bank_account(s)); }

// The result kind: "I" to pay, "U" to pay by the bank account, "N" none,
// "R" refund asked, "D" refund given up.
char result_kind(Session& s, const PageOne& p, const Stored& other_spouse) {
  const Decimal result = s.A_LIQUI[220];
  Decimal r = result;
  if ((p.declaration == "1" || p.declaration == "2") && p.family.text("SUSPENDE") == "+") {
    r = form::compensated_result(result, other_spouse.number("CUOTA"));
  }
  if (!s.A_LIQUI[143].is_zero()) r = p.own.number("CUOTA");
  if (r > Decimal(0)) return has_bank_account(s) ? 'U' : 'I';
  if (r.is_zero()) return 'N';
  return p.own.text("FRACCIONAR") == "-" ? 'R' : 'D';
}

Relative child(const Stored& f, int n) {
  return {f.text(child_slot_field(n, ChildSlot::DNI)), f.text(child_slot_field(n, ChildSlot::NOM)),
          f.text(child_slot_field(n, ChildSlot::FAM)), f.text(child_slot_field(n, ChildSlot::DIS)),
          f.text(child_slot_field(n, ChildSlot::CON)), f.date(child_person_field(n, PersonBlock::NAC)),
          f.date(child_person_field(n, PersonBlock::ADO)), f.date(child_person_field(n, PersonBlock::FAL)), 0};
}

Relative other(const Stored& f, int n) {
  return {f.text(relative_slot_field(n, RelativeSlot::DNI)),
          f.text(relative_slot_field(n, RelativeSlot::NOM)),
          f.text(relative_slot_field(n, RelativeSlot::FAM)),
          f.text(relative_slot_field(n, RelativeSlot::DIS)),
          f.text(relative_slot_field(n, RelativeSlot::CON)),
          f.date(relative_person_field(n, RelativeBlock::NAC)),
          f.date(relative_person_field(n, RelativeBlock::ADO)),
          f.date(relative_person_field(n, RelativeBlock::FAL)),
          static_cast<int>(f.get(relative_slot_field(n, RelativeSlot::RED)).as_number().to_long())};
}

bool listed(const Relative& r) { return !is_blank(r.name) && r.con != "-"; }

void read_family_rows(PageOne& p) {
  if (!p.couple_return()) return;
  const Stored& f = p.family;
  int deaths = 0;
  auto add_descendant = [&](Relative r, bool filing_child) {
    if (p.descendants.size() >= 12) return;
    p.descendants.push_back(r);
    if (in_3467(r.fam) && link_code(p, r) != " 00") p.other_parent = true;
    if (!r.died.empty() && deaths < 2) p.descendant_deaths[static_cast<std::size_t>(deaths++)] = {
        static_cast<int>(p.descendants.size()), r.died};
    if (filing_child && p.declaration == "0" && p.filing_children.size() < 4) p.filing_children.push_back(nif9(r.nif));
  };
  for (int n = 1; n <= 6; ++n) {
    Relative r = child(f, n);
    if (listed(r)) add_descendant(r, f.text(child_slot_field(n, ChildSlot::CLA)) == "+");
  }
  int ascendant_deaths = 0;
  for (int n = 1; n <= 4; ++n) {
    Relative r = other(f, n);
    if (!listed(r)) continue;
    if (r.fam != "5") {
      add_descendant(r, false);
      continue;
    }
    if (p.declaration != "0" && r.con != p.declaration) continue;
    if (p.ascendants.size() >= 4) continue;
    p.ascendants.push_back(r);
    if (!r.died.empty() && ascendant_deaths < 2)
      p.ascendant_deaths[static_cast<std::size_t>(ascendant_deaths++)] = {r.nif, r.died};
  }
}

// The code of a complementary return, character 33 of the "DC" elements:
// "1" in any of them wins, else the first of "2".."6" or "0".
char complementary_code(Session& s, const PageOne& p) {
  table::Area& r = s.areas->area(kAreaRenta);
  const int previous = r.order();
  const long family = s.MNUMERO.as_number().to_long();
  char found = ' ';
  if (r.set_order(kOrderSection)) {
    for (table::Status st = r.seek(family_prefix(static_cast<int>(family)) + "DC");
         st && r.found() && !r.eof() && r.number("RENTANUM") == Decimal(family) && r.text("APARTADO") == "DC";
         st = r.skip()) {
      if (p.declaration != "0" && std::to_string(r.number("DECLANUM").to_long()) != p.declaration) continue;
      const char code_c = padr(r.text("TEXTO"), 33)[32];
      if (code_c == '1') {
        found = '1';
        break;
      }
      if (found == ' ' && std::string_view("234560").find(code_c) != std::string_view::npos) found = code_c;
    }
  }
  r.set_order(previous);
  return found;
}

bool read_page_one(Session& s, PageOne& p) {
  p.declaration = s.MDECLAR.as_text();
  s.areas->select(kAreaLista);
  if (!lista(s).go(s.MREGISLIS)) return false;
  p.family = Stored(lista(s));
  if (p.declaration == "0") p.own = p.family;
  else if (go_person(s, std::stoi(p.declaration))) p.own = Stored(lista(s));
  else return false;
  p.partner_source = p.couple_return() ? p.family : p.own;
  Stored other_spouse;
  if ((p.declaration == "1" || p.declaration == "2") && go_person(s, p.declaration == "1" ? kSpouse : kFirstDeclarant))
    other_spouse = Stored(lista(s));
  p.result_kind = result_kind(s, p, other_spouse);
  read_family_rows(p);
  p.complementary = complementary_code(s, p);
  s.areas->select(kAreaRenta);
  return true;
}

}  // namespace

form::EightDigitDates::EightDigitDates(Session& s) : s_(s), saved_(s.date_format) {
  s.date_format.pattern = "ddmmyyyy";
}
form::EightDigitDates::~EightDigitDates() { s_.date_format = saved_; }

// The person record of `declanum` in the family, from the family record on.
bool form::go_person(Session& s, int declanum) {
  table::Area& a = lista(s);
  if (!a.go(s.MREGISLIS)) return false;
  const Decimal family = a.number("RENTANUM");
  for (; !a.eof() && a.number("RENTANUM") == family; a.skip())
    if (a.number("DECLANUM") == Decimal(declanum)) return true;
  return false;
}

std::string form::bank_account(Session& s) {
  table::Area& r = s.areas->area(kAreaRenta);
  const int previous = r.order();
  std::string account(22, ' ');
  if (r.set_order(kOrderWealth)) {
    const std::string key = family_prefix(static_cast<int>(s.MNUMERO.as_number().to_long())) + s.MDECLAR.as_text() +
                            std::string(kBankAccount);
    if (r.seek(key) && r.found()) account = padr(substr(r.text("TEXTO"), 1, 22), 22);
  }
  r.set_order(previous);
  return account;
}

Decimal form::compensated_result(const Decimal& result, const Decimal& other_cuota) {
  const Decimal r = result + other_cuota;
  if ((result > Decimal(0) && r < Decimal(0)) || (result <= Decimal(0) && r > Decimal(0))) return Decimal();
  return r;
}

const PageLayout& form::record_01() { return kRecord01; }
const PageLayout& form::record_02() { return kRecord02; }

namespace {

bool write_record_02(Session& s, const PageOne& p) {
  form::EightDigitDates dates(s);
  const bool written = bridge::write_raw(s, "<T10002000> ") && write_page(s, kRecord02, &p);
  s.areas->select(kAreaRenta);
  return written;
}

}  // namespace

bool IMPR1(Session& s) {
  // A landlord belongs to the declaration it was found in.
  s.M_NIFARRE.clear();
  s.M_NIEARRE.clear();
  PageOne p;
  if (!read_page_one(s, p)) return false;
  {
    form::EightDigitDates dates(s);
    if (!write_page(s, kRecord01, &p) || !bridge::write_raw(s, "</T10001000>")) return false;
  }
  return write_record_02(s, p);
}

bool IMPR1B(Session& s) {
  PageOne p;
  return read_page_one(s, p) && write_record_02(s, p);
}

}  // namespace tv
