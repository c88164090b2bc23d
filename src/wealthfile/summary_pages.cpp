// Pages 1 (identification), 9 (summary by class), 10 (liquidation) and the
// payment document of form 714.
#include <array>
#include <string>

#include "formfile/formfile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "wealthfile/pages.h"
#include "wealthfile/wealthfile.h"

namespace tv {

namespace {

using namespace layout;

// The LISTA16 fields the pages read, from the family and the own record.
struct Declarant {
  std::string dni, name, disability, spouse_dni, country;
  int community = 0;
  Decimal paid_before;  // CUOTAEFE
};
struct Family {
  std::string ext, regime, repres_dni, repres_name, dni;
  std::string street_type, street, number, stair, floor, door, postcode, town, province;
};

struct Records {
  Declarant own;
  Family family;
  std::string account;  // TEXTO 1-22 of the own "BA" item, blank without one
};

const Records& rec(C c) { return c.page_data<Records>(); }

// The own record: the person record of the family whose DECLANUM is MDECLAR.
bool find_own(Session& s) {
  table::Area& a = s.areas->area(kAreaLista);
  if (!a.go(s.MREGISLIS)) return false;
  const Decimal family = a.number("RENTANUM");
  const Decimal digit = form::text_number(s.MDECLAR.as_text());
  for (; !a.eof() && a.number("RENTANUM") == family; a.skip())
    if (a.number("DECLANUM") == digit) return true;
  return false;
}

std::string bank_account(Session& s) {
  table::Area& r = s.areas->area(kAreaRenta);
  std::string account;
  if (r.set_order(kOrderWealth)) {
    const std::string key = family_prefix(family_number(s)) +
                            alltrim(s.MDECLAR.as_text()) + std::string(kBankAccount);
    if (r.seek(key) && r.found()) account = substr(r.text("TEXTO"), 1, 22);
  }
  r.set_order(1);
  s.areas->select(kAreaLista);
  return is_blank(account) ? std::string() : account;
}

// Reads both records and leaves LISTA16 on the family record.
Records read_records(Session& s) {
  Records r;
  table::Area& a = s.areas->area(kAreaLista);
  if (find_own(s)) {
    r.own = {a.text("DECLADNI"), a.text("DECLANOM"), a.text("DECLADIS"), a.text("CONYUDNI"), a.text("DECLAPAIC"),
             static_cast<int>(a.number("COMUNIDAD").to_long()), a.number("CUOTAEFE")};
  }
  if (a.go(s.MREGISLIS)) {
    r.family = {a.text("DECLAEXT"), a.text("REGIMMAT"), a.text("REPRESDNI"), a.text("REPRESNOM"), a.text("DECLADNI"),
                a.text("CODIGVIA"), a.text("NOMBRVIA"), a.text("NUMERVIA"), a.text("ESCALVIA"), a.text("PISOVIA"),
                a.text("PUERTVIA"), a.text("CODIGPOS"), a.text("MUNIC"),   a.text("PROVI")};
  }
  r.account = bank_account(s);
  a.go(s.MREGISLIS);
  return r;
}

// P: the quota paid by an earlier return of the year (a complementary one).
Decimal paid(C c) {
  const Decimal p = rec(c).own.paid_before;
  return p > Decimal(0) ? p : Decimal(0);
}
// R: what is left to pay.
Decimal due(C c) {
  const Decimal r = c.s.patri.MCUOING - paid(c);
  return r > Decimal(0) ? r : Decimal(0);
}
bool has_account(C c) { return !rec(c).account.empty(); }

using Code = tax2016::Community;

bool one_of(Code n, std::initializer_list<Code> set) {
  for (Code k : set)
    if (k == n) return true;
  return false;
}
bool one_of(const std::string& t, std::initializer_list<const char*> set) {
  for (const char* k : set)
    if (t == k) return true;
  return false;
}
bool non_resident(C c) { return one_of(rec(c).family.ext, {"+", "1"}); }

std::string disability_code(C c) {
  const Declarant& d = rec(c).own;
  const bool asked = one_of(tax2016::as_community(d.community), {Code::Andalucia, Code::Cantabria, Code::Catalunya,
                                                                  Code::Extremadura, Code::Galicia, Code::Madrid,
                                                                  Code::Valenciana});
  if (!asked || !one_of(d.disability, {"1", "2", "3"})) return "00";
  return d.disability == "3" ? "65" : "33";
}

bool valencian_severe_disability(C c) {
  const Declarant& d = rec(c).own;
  return tax2016::as_community(d.community) == Code::Valenciana && d.disability == "3";
}

std::string regime_code(C c) {
  if (is_blank(rec(c).own.spouse_dni)) return " ";
  const std::string& r = rec(c).family.regime;
  return r == "G" ? "5" : r == "S" ? "6" : r == "O" ? "7" : " ";
}

// "NUM", "KM ", "S/N" or "OTR" and the number of the street.
std::string number_kind(C c) {
  const std::string n = alltrim(rec(c).family.number);
  if (form::text_number(n) > Decimal(0)) return "NUM";
  if (!n.empty() && n.front() == 'K') return "KM ";
  if (!n.empty() && n.front() == 'S') return "S/N";
  return "OTR";
}
Decimal street_number(C c) {
  const std::string n = alltrim(rec(c).family.number);
  const std::string kind = number_kind(c);
  if (kind == "NUM") return form::text_number(n);
  if (kind != "KM ") return Decimal(0);
  auto digit = [&](std::size_t at) { return at < n.size() && n[at] >= '1' && n[at] <= '9'; };
  if (digit(1)) return form::text_number(n.substr(1));
  if (digit(2)) return form::text_number(n.substr(2));
  return Decimal(0);
}
std::string qualifier(C c) { return form::number_suffix(rec(c).family.number); }

Text family_text(std::string Family::*field, int from = 1, int to = 0) {
  return [field, from, to](C c) {
    const std::string& t = rec(c).family.*field;
    return to == 0 ? t : substr(t, from, to - from + 1);
  };
}

const Items kDomestic = {
    text(5, family_text(&Family::street_type)),
    code("00000"),
    text(50, family_text(&Family::street)),
    code(3, number_kind),
    whole(5, street_number),
    code(3, qualifier),
    blanks(6),
    text(3, family_text(&Family::stair)),
    text(3, family_text(&Family::floor)),
    text(3, family_text(&Family::door)),
    blanks(70),
    whole(5, [](C c) { return form::text_number(alltrim(rec(c).family.postcode)); }),
    code("00000"),
    text(30, family_text(&Family::town, 1, 17)),
    whole(2, [](C c) { return form::text_number(substr(rec(c).family.postcode, 1, 2)); }),
    text(20, family_text(&Family::province, 1, 13)),
    blanks(294),
    blanks(28),
    zeros(1),
};

std::string address_line(C c) {
  const Family& f = rec(c).family;
  return alltrim(f.street_type) + " " + alltrim(f.street) + " " + alltrim(f.number) + " " + alltrim(f.stair) + " " +
         alltrim(f.floor) + " " + alltrim(f.door);
}

std::string dni_kind(C c) {
  const std::string t = alltrim(rec(c).family.dni);
  if (t.empty()) return "0";
  return form::text_number(t) > Decimal(0) ? "1" : "2";
}

const Items kForeign = {
    blanks(5),
    zeros(5),
    blanks(53),
    zeros(5),
    blanks(88),
    zeros(10),
    blanks(30),
    zeros(2),
    blanks(20),
    text(50, address_line),
    blanks(40),
    text(30, family_text(&Family::town, 1, 17)),
    blanks(100),
    text(10, family_text(&Family::postcode)),
    text(30, family_text(&Family::province, 1, 13)),
    blanks(30),
    text(2, [](C c) { return substr(rec(c).own.country, 1, 2); }),
    blanks(2),
    blanks(28),
    code(1, dni_kind),
};

bool foreign_address(C c) {
  return one_of(rec(c).family.ext, {"+", "1", "-", "2"}) && !is_blank(rec(c).own.country);
}

Text flag(std::initializer_list<const char*> values) {
  std::vector<std::string> set(values.begin(), values.end());
  return [set](C c) {
    for (const std::string& v : set)
      if (rec(c).family.ext == v) return std::string("1");
    return std::string("0");
  };
}

constexpr std::array<const char*, 12> kMonths = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                 "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

Date working_date(C c) { return c.s.MFECHA.as_date(); }

const PageLayout kPage1{
    "IMPPA1",
    807,
    {},
    {
        code(1, [](C c) { return due(c).is_zero() ? "N" : has_account(c) ? "U" : "I"; }),
        text(9, [](C c) { return padl(alltrim(rec(c).own.dni), 9, '0'); }),
        text(80, [](C c) { return rec(c).own.name; }),
        code("20160A"),
        code(2, disability_code),
        code(1, [](C c) { return valencian_severe_disability(c) ? "1" : "0"; }),
        when(foreign_address, kForeign, kDomestic),
        code(1, flag({"+", "1"})),
        code(1, flag({"-", "2"})),
        code("00"),
        code(1, flag({"3"})),
        blanks(20),
        amount(num(Decimal(0))),
        code(1, regime_code),
        code(2, [](C c) { return non_resident(c) ? std::string("00") : padl(std::to_string(rec(c).own.community), 2, '0'); }),
        code(1, [](C c) { return paid(c) > Decimal(0) ? "1" : "0"; }),
        text(9, [](C c) { return rec(c).family.repres_dni; }),
        text(32, [](C c) { return rec(c).family.repres_name; }),
        text(20, family_text(&Family::town)),
        code(2, [](C c) { return padl(std::to_string(working_date(c).day()), 2, '0'); }),
        text(10, [](C c) { return std::string(kMonths[static_cast<std::size_t>(working_date(c).month() - 1)]); }),
        whole(4, [](C c) { return Decimal(working_date(c).year()); }),
        blanks(21),
        blanks(13),
        zeros(1),
        amount(paid),
    }};

Number P(int n) {
  return [n](C c) { return c.s.patri.A_LIQUIPAT[n]; };
}
Number W(Decimal WealthState::*field) {
  return [field](C c) { return c.s.patri.*field; };
}

const PageLayout kPage9{"IMPPA9",
                        390,
                        {},
                        {amount(P(1)),
                         amount(P(2)),
                         amount([](C c) { return c.s.patri.A_LIQUIPAT[3] + c.s.patri.A_LIQUIPAT[4]; }),
                         amount(P(6)),
                         amount(P(7)),
                         amount(P(8)),
                         amount(P(9)),
                         amount(P(10)),
                         amount(P(11)),
                         amount(P(12)),
                         amount(P(14)),
                         amount(P(15)),
                         amount(P(16)),
                         amount(P(17)),
                         amount(P(18)),
                         amount(P(19)),
                         amount(P(20)),
                         amount(P(21)),
                         amount(P(22)),
                         amount(W(&WealthState::MTOTBIE)),
                         amount(P(23)),
                         amount(W(&WealthState::MBASIMP)),
                         amount(W(&WealthState::MDEDGEN)),
                         amount(W(&WealthState::MBASLIQ)),
                         amount(W(&WealthState::MSUMVIVHAB)),
                         amount(W(&WealthState::MSUMVIVEXE)),
                         amount(P(5)),
                         amount(P(24)),
                         amount(P(13)),
                         amount(W(&WealthState::MBIENEXTR))}};

Decimal average_rate(C c) {
  const WealthState& w = c.s.patri;
  if ((w.MCUOEXT > Decimal(0) || w.MPOREXT > Decimal(0)) && !w.MBASLIQ.is_zero())
    return round(w.MCUOEFE / w.MBASLIQ * Decimal(100), 2) * Decimal(100);
  return Decimal(0);
}

const PageLayout kPage10{"IMPPA10",
                         303,
                         {},
                         {amount(W(&WealthState::MCUOINT)),
                          amount(W(&WealthState::MPATGENER)),
                          amount(W(&WealthState::MPATDIVIR)),
                          amount(W(&WealthState::MBASAHORRO)),
                          amount(W(&WealthState::MLIMIRP)),
                          amount(W(&WealthState::MCUOIRP)),
                          amount(W(&WealthState::MCUOAHORRO)),
                          amount(W(&WealthState::MPARINT)),
                          amount(W(&WealthState::MSUMCUO)),
                          amount(W(&WealthState::MDEDEXC)),
                          amount(W(&WealthState::MDEDLIM)),
                          amount(W(&WealthState::MCUOEFE)),
                          whole(4, average_rate),
                          amount(W(&WealthState::MCUOEXT)),
                          amount(W(&WealthState::MPOREXT)),
                          amount(W(&WealthState::MDEDEXT)),
                          amount(W(&WealthState::MBASCEU)),
                          amount(W(&WealthState::MPORCEU)),
                          amount(W(&WealthState::MDEDCEU)),
                          amount(W(&WealthState::MCUOMIN)),
                          amount(W(&WealthState::MCUOBONIF)),
                          amount(W(&WealthState::MCUOING)),
                          amount(paid),
                          amount([](C c) { return paid(c) > Decimal(0) ? due(c) : Decimal(0); })}};

bool nothing_due(C c) { return due(c).is_zero(); }

const PageLayout kPageD{
    "IMPPAD",
    127,
    {},
    {amount(W(&WealthState::MTOTBIE)),
     amount(W(&WealthState::MBASIMP)),
     amount(W(&WealthState::MBASLIQ)),
     amount(W(&WealthState::MCUOINT)),
     amount(W(&WealthState::MCUOING)),
     amount([](C c) { return paid(c) > Decimal(0) ? due(c) : Decimal(0); }),
     amount(due),
     when(nothing_due, {code("0"), zeros(34), code("1")},
          {code(1, [](C c) { return has_account(c) ? "3" : "0"; }),
           code(34, [](C c) { return has_account(c) ? padr("ES" + rec(c).account, 34) : space(34); }), code("0")})}};

bool write_with_records(Session& s, const PageLayout& page) {
  const Records r = read_records(s);
  return write_page(s, page, &r, wealthfile::wealth_sink());
}

}  // namespace

bool IMPPA1(Session& s) { return write_with_records(s, kPage1); }
bool IMPPA9(Session& s) { return write_page(s, kPage9, nullptr, wealthfile::wealth_sink()); }
bool IMPPA10(Session& s) {
  const Records r = read_records(s);
  return write_page(s, kPage10, &r, wealthfile::wealth_sink());
}
bool IMPPAD(Session& s) { return write_with_records(s, kPageD); }

namespace wealthfile {
const PageLayout& page1_layout() { return kPage1; }
const PageLayout& page9_layout() { return kPage9; }
const PageLayout& page10_layout() { return kPage10; }
const PageLayout& paged_layout() { return kPageD; }
}  // namespace wealthfile

}  // namespace tv
