// Page 20 of form 100: the deductions of the autonomous communities. The
// form has one record for each group of communities ("22" for 1 to 3, "23"
// for 4 to 6, "24" for 7 and 8, "25" for 9 to 12, "26" for 13 and above);
// the declaration's own community is filled and the others of its group are
// written as zeros and blanks. Record "26" also carries the rent paid to the
// landlords of the dwelling and the total regional deduction, and follows
// the record of any group that has something to put there.
#include <array>
#include <string>

#include "incomefile/form_pages.h"
#include "incomefile/incomefile.h"
#include "page/page.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace layout;

constexpr std::string_view kSection = "DA";
using Code = tax2016::Community;

// 14 and 15, codes no longer, which the group records pass over.
bool former_code(int community) { return community == 14 || community == 15; }

// Communities that the form gives no block: they get a record of zeros.
bool without_annex(int community) {
  const Code c = tax2016::as_community(community);
  return former_code(community) || c == Code::Ceuta || c == Code::Melilla || c == Code::NonResident;
}

// What the blocks read besides the totals: the community written as its
// own, and the allocation of community 8's base over its deductions 10 to
// 19. A record written for no community (0) is all zeros and blanks.
struct Regional {
  int community = 0;
  std::array<Decimal, 20> applied{}, excess{};
};

const Regional& regional(C c) { return c.page_data<Regional>(); }

// D(k): the "DA" elements loaded in one column, which the loader sums into
// its third.
constexpr int kSumColumn = 3;
Decimal D(C c, int k) { return c.column(kSumColumn, k); }

bool is_own(C c, int community) { return regional(c).community == community; }

Item own_amount(int community, Number value) {
  return amount([community, value](C c) { return is_own(c, community) ? value(c) : Decimal(); });
}
Item d(int community, int k) {
  return own_amount(community, [k](C c) { return D(c, k); });
}
Items ds(int community, int from, int to) {
  Items items;
  for (int k = from; k <= to; ++k) items.push_back(d(community, k));
  return items;
}
Item own_text(int community, int width, Text value) {
  return text(width, [community, value](C c) { return is_own(c, community) ? value(c) : std::string(); });
}
Item own_flag(int community, Condition set) {
  return code(1, [community, set](C c) { return is_own(c, community) && set(c) ? "1" : "0"; });
}
// The text when amount k is above 0.
Text with(int k, Text value) {
  return [k, value](C c) { return D(c, k) > Decimal(0) ? value(c) : std::string(); };
}

std::string X0(C c) { return c.s.M_NONIF; }
std::string X2(C c) { return c.s.M_NIF2; }
std::string X3(C c) { return c.s.M_NIF3; }
bool x2_blank(C c) { return is_blank(c.s.M_NIF2); }

void add(Items& to, const Items& more) { to.insert(to.end(), more.begin(), more.end()); }

// The municipality of community 16: X2 read as a number, left-aligned in
// four characters, blanks when it has more digits.
std::string municipality(C c) {
  const std::string digits = std::to_string(trunc(form::text_number(X2(c)), 0).to_long());
  return digits.size() > 4 ? std::string() : digits;
}

// The date community 8 keeps in the first eight characters of X3, typed as
// "dd-mm-yy" whatever the program's date format.
Date stamp_date(C c) {
  return parse_date(substr(X3(c), 1, 8), DateFormat{"dd-mm-yy", 1920}).value_or(Date());
}

Decimal applied(C c, int n) { return regional(c).applied[static_cast<std::size_t>(n)]; }
Decimal excess(C c, int n) { return regional(c).excess[static_cast<std::size_t>(n)]; }
Number applied_sum(int from, int to) {
  return [from, to](C c) {
    Decimal t;
    for (int n = from; n <= to; ++n) t += applied(c, n);
    return t;
  };
}
Number excess_sum(int from, int to) {
  return [from, to](C c) {
    Decimal t;
    for (int n = from; n <= to; ++n) t += excess(c, n);
    return t;
  };
}

Items community_8() {
  constexpr int k = 8;
  Items items;
  for (int n = 1; n <= 19; ++n) {
    if (n == 8)
      items.push_back(when([](C c) { return is_own(c, k) && D(c, 8) > Decimal(0); }, {date(stamp_date)}, {zeros(8)}));
    if (n == 11) add(items, {zeros(13), zeros(13)});
    if (n == 16 || n == 19) items.push_back(own_text(k, 9, with(n, X2)));
    items.push_back(d(k, n));
    if (n == 10 || n == 11) items.push_back(own_amount(k, [n](C c) { return applied(c, n); }));
  }
  add(items, {own_amount(k, applied_sum(12, 19)), d(k, 20), own_amount(k, L(90)), zeros(13),
              own_amount(k, [](C c) { return excess(c, 11); }), own_amount(k, excess_sum(12, 19))});
  return items;
}

std::string x3_11(C c) { return substr(X3(c), 1, 11); }

// The fields of each community's block.
Items block(int community) {
  const int k = community;
  Items items;
  switch (tax2016::as_community(community)) {
    case Code::Andalucia:
      add(items, ds(k, 1, 9));
      add(items, {own_text(k, 11, with(10, x3_11)), d(k, 10), own_text(k, 11, with(11, x3_11))});
      add(items, ds(k, 11, 15));
      break;
    case Code::Aragon:
      add(items, ds(k, 1, 16));
      add(items, {zeros(13), d(k, 17)});
      break;
    case Code::Asturias: return ds(k, 1, 15);
    case Code::Balears: return ds(k, 1, 11);
    case Code::Canarias:
      add(items, ds(k, 1, 12));
      add(items, {d(k, 16), own_text(k, 20, with(16, X3)),
                  own_flag(k, [](C c) { return D(c, 16) > Decimal(0) && is_blank(X3(c)); }), blanks(20), code("0"),
                  d(k, 13), d(k, 14)});
      break;
    case Code::Cantabria:
      add(items, ds(k, 1, 3));
      add(items, {own_text(k, 9, X2), d(k, 9)});
      add(items, ds(k, 4, 8));
      items.push_back(d(k, 10));
      break;
    case Code::CastillaLaMancha: return ds(k, 1, 13);
    case Code::CastillaLeon: return community_8();
    case Code::Catalunya: return ds(k, 1, 11);
    case Code::Extremadura: return ds(k, 1, 12);
    case Code::Galicia:
      add(items, ds(k, 1, 12));
      add(items, {own_text(k, 20, with(12, X3)), d(k, 13)});
      break;
    case Code::Madrid: return ds(k, 1, 11);
    case Code::Murcia: return ds(k, 1, 9);
    case Code::Rioja:
      add(items, ds(k, 1, 3));
      items.push_back(when([](C c) { return is_own(c, tax2016::code_of(Code::Rioja)); }, {text(4, municipality)}, {zeros(4)}));
      add(items, ds(k, 4, 7));
      break;
    case Code::Valenciana:
      add(items, ds(k, 1, 13));
      add(items, {own_text(k, 20, with(14, [](C c) { return x2_blank(c) ? X0(c) : X2(c); })), d(k, 14),
                  own_flag(k, [](C c) { return D(c, 14) > Decimal(0) && x2_blank(c); })});
      add(items, ds(k, 15, 23));
      items.push_back(own_text(k, 9, [](C c) { return substr(X3(c), 1, 9); }));
      add(items, ds(k, 24, 26));
      break;
    default: break;
  }
  return items;
}

// The amount of its own deductions that a community's block passes to
// record "26": D(k) of this table, none for the communities not listed.
int repeated_deduction(int community) {
  static constexpr std::array<int, 18> kAmount{0, 4, 11, 5, 10, 16, 1, 12, 6, 4, 10, 6, 5, 0, 0, 0, 0, 13};
  return community >= 1 && community < static_cast<int>(kAmount.size()) ? kAmount[static_cast<std::size_t>(community)]
                                                                           : 0;
}

// The communities of a group record, 14 and 15 having no block; every block
// but community 8's is followed by L(90) for the own one.
Items group_blocks(int first, int last) {
  Items items;
  for (int k = first; k <= last; ++k) {
    if (former_code(k)) continue;
    add(items, block(k));
    if (tax2016::as_community(k) != Code::CastillaLeon) items.push_back(own_amount(k, L(90)));
  }
  return items;
}

Items with_blanks(Items items) {
  items.push_back(blanks(600));
  return items;
}

const PageLayout kGroup22{"IMPRRO20 22", 1285, {}, with_blanks(group_blocks(1, 3))};
const PageLayout kGroup23{"IMPRRO20 23", 1158, {}, with_blanks(group_blocks(4, 6))};
const PageLayout kGroup24{"IMPRRO20 24", 1185, {}, with_blanks(group_blocks(7, 8))};
const PageLayout kGroup25{"IMPRRO20 25", 1283, {}, with_blanks(group_blocks(9, 12))};
// Record "26": its community part; the landlord part follows.
const PageLayout kGroup26{"IMPRRO20 26", 619, {}, group_blocks(13, 17)};
// The communities without a block of their own.
const PageLayout kNoAnnex{"IMPRRO20 0", 1214, {}, {repeat(92, {zeros(13)}), blanks(18)}};

// The landlord part of record "26": the two landlords, their rent, the
// further amounts and the deduction of the declaration's community. With
// nothing found it is the record's empty landlord part.
const PageLayout kLandlords{"F_IMP_DA", 707, {}, {
                                text(20, [](C c) { return c.s.M_NIF1; }),
                                code(1, [](C c) { return c.s.M_NONIF1; }),
                                amount([](C c) { return c.s.M_VAL291; }),
                                text(20, [](C c) { return c.s.M_NIF2; }),
                                code(1, [](C c) { return c.s.M_NONIF2; }),
                                amount([](C c) { return c.s.M_VAL292; }),
                                amount([](C c) { return c.s.M_VAL291 + c.s.M_VAL292; }),
                                amount([](C c) { return c.s.M_VAL30; }),
                                amount([](C c) { return c.s.M_DEDU_DA; }),
                                blanks(600),
                            }};

const PageLayout& group_record(int community) {
  if (community > 12) return kGroup26;
  if (community > 8) return kGroup25;
  if (community > 6) return kGroup24;
  if (community > 3) return kGroup23;
  return kGroup22;
}

std::string close_tag(int tag) { return "</T100" + std::to_string(tag) + "000>"; }
constexpr int kLastRecord = 26;

// The share of community 8's base, what is left of L(90) after its
// deductions 1 to 9, that each of its deductions 10 to 19 takes.
void allocate_base(C c, Regional& r) {
  Decimal base = c.L(90);
  for (int n = 1; n <= 9; ++n) base -= D(c, n);
  if (base < Decimal(0)) base = Decimal();
  for (std::size_t n = 10; n <= 19; ++n) {
    const Decimal wanted = D(c, static_cast<int>(n));
    if (wanted > base) {
      r.applied[n] = base;
      base = Decimal();
    } else if (wanted > Decimal(0)) {
      r.applied[n] = wanted;
      base -= wanted;
    }
    if (r.applied[n] < wanted) r.excess[n] = wanted - r.applied[n];
  }
}

// A NIF typed in an element's text: trimmed and left-filled with "0" to
// nine characters; blank stays blank.
std::string nif9(std::string_view text) {
  const std::string t = alltrim(text);
  return t.empty() ? std::string(9, ' ') : padl(t, 9, '0');
}

enum class Landlords { None, Written, Failed };

Landlords imp_da(Session& s, std::string_view persons, std::string_view section, int community,
                 const Decimal& deduction) {
  s.M_NIF1.clear();
  s.M_NIF2.clear();
  s.M_NONIF1 = "0";
  s.M_NONIF2 = "0";
  s.M_VAL291 = Decimal();
  s.M_VAL292 = Decimal();
  s.M_VAL30 = Decimal();
  if (!F_VAL_DA(s, persons, section)) return Landlords::Failed;
  if ((s.M_VAL291 + s.M_VAL292 + s.M_VAL30 + deduction).is_zero()) return Landlords::None;
  s.M_DEDU_DA = deduction;
  if (community < 13) {
    const Regional none;
    if (!bridge::write_raw(s, "<T10026000> ") || !write_page(s, kGroup26, &none)) return Landlords::Failed;
  }
  const bool written = write_page(s, kLandlords) && bridge::write_raw(s, close_tag(kLastRecord));
  return written ? Landlords::Written : Landlords::Failed;
}

}  // namespace

std::vector<const PageLayout*> form::page_20() {
  return {&kGroup22, &kGroup23, &kGroup24, &kGroup25, &kGroup26, &kNoAnnex, &kLandlords};
}

bool F_NIF_CA(Session& s) {
  s.M_NONIF = std::string(20, ' ');
  s.M_NIF1 = s.M_NIF2 = std::string(9, ' ');
  s.M_NIF3 = std::string(20, ' ');
  int seen = 0;
  bool x0 = false, x1 = false, x2 = false, x3 = false;
  return each_element(s, s.MMENUVIS, kSection, [&](const table::Area& e) {
    if (++seen > 6) return;
    const std::string texto = padr(e.text("TEXTO"), 60);
    if (!x0) {
      s.M_NONIF = substr(texto, 1, 20);
      x0 = true;
    }
    if (!x1 && !is_blank(substr(texto, 21, 10))) {
      s.M_NIF1 = nif9(substr(texto, 21, 10));
      x1 = true;
    }
    if (!x2 && !is_blank(substr(texto, 31, 10))) {
      s.M_NIF2 = nif9(substr(texto, 31, 10));
      x2 = true;
    }
    if (!x3 && !is_blank(substr(texto, 41, 20))) {
      s.M_NIF3 = substr(texto, 41, 20);
      x3 = true;
    }
  });
}

bool F_VAL_DA(Session& s, std::string_view persons, std::string_view section) {
  return each_element(s, persons, section, [&s](const table::Area& e) {
    const Decimal rent = e.number("VALOR29");
    const Decimal further = e.number("VALOR30");
    if (rent.is_zero() && further.is_zero()) return;
    s.M_VAL30 += further;
    if (!(rent > Decimal(0))) return;
    // A slot is taken by the first rent that fills it.
    const bool first = s.M_VAL291.is_zero();
    if (!first && !s.M_VAL292.is_zero()) return;
    const std::string texto = padr(e.text("TEXTO"), 60);
    const bool without_nif = is_blank(substr(texto, 21, 10));
    const std::string id = without_nif ? substr(texto, 1, 20) : padr(nif9(substr(texto, 21, 10)), 20);
    (first ? s.M_NIF1 : s.M_NIF2) = id;
    (first ? s.M_NONIF1 : s.M_NONIF2) = without_nif ? "1" : "0";
    (first ? s.M_VAL291 : s.M_VAL292) = rent;
  });
}

bool F_IMP_DA(Session& s, std::string_view persons, std::string_view section, int community,
              const Decimal& deduction) {
  return imp_da(s, persons, section, community, deduction) == Landlords::Written;
}

bool IMPRRO20(Session& s) {
  const int community = s.result_community;
  if (without_annex(community)) {
    const bool written = write_page(s, kNoAnnex) && bridge::write_raw(s, close_tag(kLastRecord));
    s.areas->select(kAreaLista);
    return written;
  }
  Regional r;
  r.community = community;
  const PageLayout& record = group_record(community);
  {
    const form::EightDigitDates dates(s);
    s.areas->select(kAreaRenta);
    if (!F_NIF_CA(s) || !form::visulin(s, kSection, 1)) return false;
    const Context c{s};
    if (tax2016::as_community(community) == Code::CastillaLeon) allocate_base(c, r);
    const int k = repeated_deduction(community);
    s.M_DEDU_DA = k == 0 ? Decimal() : D(c, k);
    if (!write_page(s, record, &r)) return false;
  }
  if (community < 13 && !bridge::write_raw(s, close_tag(bridge::income_open_tag("20", community)))) return false;
  const Decimal deduction = s.M_DEDU_DA;
  switch (imp_da(s, s.MMENUVIS, kSection, community, deduction)) {
    case Landlords::Failed: return false;
    case Landlords::Written: return true;
    case Landlords::None: break;
  }
  if (community < 13) return true;
  // Record "26" was opened by the file writer: its landlord part is empty.
  s.M_DEDU_DA = Decimal();
  return write_page(s, kLandlords) && bridge::write_raw(s, close_tag(kLastRecord));
}

}  // namespace tv
