// Pages 1, 3 and 4 of the income result viewer: the cover, the work income
// and movable capital, and the real estate.

#include <algorithm>
#include <string>

#include "page/page.h"
#include "shell/shell.h"
#include "views/page_helpers.h"
#include "views/page_walk.h"
#include "views/pages.h"
#include "views/views.h"

namespace tv {

using views::a;
using views::cell;
using views::fixed;
using views::fixed_nz;
using views::Stretch;
using views::tx;
using views::Walk;

namespace views {

table::Area& family_record(Session& s) {
  table::Area& lista = s.areas->area(kAreaLista);
  lista.go(s.MREGISLIS);
  return lista;
}

table::Area& view_record(Session& s) {
  table::Area& lista = family_record(s);
  const std::string who = s.MDECLAR.as_text();
  if (who.empty() || who == "0" || who == " ") return lista;
  const long family = s.MNUMERO.as_number().to_long();
  for (lista.skip(1); !lista.eof() && lista.get("RENTANUM").as_number().to_long() == family; lista.skip(1))
    if (lista.get("DECLANUM").as_number().to_long() == who[0] - '0') return lista;
  return family_record(s);
}

}  // namespace views

namespace {

std::string number3(int n) { return padl(std::to_string(n), 3); }

// The texts page 1 shows of a LISTA16 record.
struct Person {
  std::string dni, nombre, nacido, discapacidad;
};

Person person(Session& s, const table::Area& r, std::string_view prefix) {
  const std::string p(prefix);
  return {r.text(p + "DNI"), r.text(p + "NOM"), views::short_date(s, r.date(p + "NAC")), r.text(p + "DIS")};
}

// A child or another relative of page 1: DNI and name, then family tie,
// birth date, disability and cohabitation.
struct Relative {
  std::string who, tie;
};

Relative relative(Session& s, const table::Area& r, const std::string& prefix) {
  return {r.text(prefix + "DNI") + " " + r.text(prefix + "NOM"),
          r.text(prefix + "FAM") + "   " + views::short_date(s, r.date(prefix + "NAC")) + "   " +
              r.text(prefix + "DIS") + "     " + r.text(prefix + "CON")};
}

std::string mode_text(std::string_view eledeclar) {
  if (eledeclar == "I") return "INDIVIDUAL";
  if (eledeclar == "S") return "SEPARADA";
  if (eledeclar == "C") return "CONJUNTA";
  return "";
}

std::string regime_text(std::string_view regimmat) {
  if (regimmat == "S") return "SEPARACION";
  if (regimmat == "G") return "GANANCIALES";
  if (regimmat == "O") return "OTROS";
  return "";
}

bool couple_view(Session& s) {
  const std::string who = s.MDECLAR.as_text();
  return who == "0" || who == "1" || who == "2";
}

// Page 1, lines 6 to 8: the dwellings.
void dwellings(Session& s, Walk& w) {
  s.areas->select(kAreaRenta);
  F_IMPRLIN(s, couple_view(s) ? "012" : s.MMENUVIS, "B ", 6, "2", 1);
  s.areas->select(kAreaLista);
  if (!views::filled(s, 1)) {
    w.line(17, "INDEFI", {1, 15}).at(30, "4", {24, 28});
    w.text(2);
    return;
  }
  for (int k = 1; k <= 3; ++k)
    w.line(17, views::label(s, k), {1, 15})
        .at(30, fixed(a(s, k, 6), 1, 0), {24, 28})
        .at(38, fixed(a(s, k, 4), 6, 2), {32, 36})
        .at(52, fixed(a(s, k, 7), 1, 0), {44, 50})
        .at(59, tx(s, k, 3, 22), {54, 57});
}

// Page 3, block A (25 lines): work income.
bool work_income(Session& s, Walk& w) {
  if (!views::section(s, 1) || !views::first_sheet(s)) {
    w.pass(25);
    return true;
  }
  F_VISULIN(s, s.MMENUVIS, "A ", 4, "A ");
  const auto total = [&s](int n) { return a(s, 1, n) + a(s, 2, n) + a(s, 3, n) + a(s, 6, n); };
  const Decimal net = cell(s, 1) + cell(s, 2) + cell(s, 3) + cell(s, 167) + cell(s, 166) - cell(s, 4);
  w.text(2);
  w.line(67, cell(s, 1));
  w.line();
  w.line(27, total(1), {1, 24}).at(39, total(3)).at(51, total(14)).at(67, cell(s, 2), {63, 66});
  for (int c : {3, 167, 166, 4}) w.line(67, cell(s, c));
  w.line(67, net);
  w.line();
  w.line(67, total(10));
  w.line(67, total(11));
  w.line(67, min(total(12), tax2016::kProfessionalBodyFeesCap));
  w.line(67, min(total(13), tax2016::kLegalDefenceCap));
  w.line(67, cell(s, 5));
  w.line(67, net - cell(s, 5));
  if (w.cut()) return false;
  if (w.on_screen()) {
    w.screen_back();
    w.line(67, net - cell(s, 5));
  }
  for (int c : {153, 156, 47}) w.line(67, cell(s, c));
  w.line(67, cell(s, 6) + cell(s, 7));
  w.line();
  w.line(67, cell(s, 7));
  w.line(67, cell(s, 6));
  w.line();
  return !w.cut();
}

// F_VISMOBIL, page 3 lines 27 to 44: movable capital with withholding.
bool F_VISMOBIL(Session& s, Walk& w) {
  if (!views::section(s, 3)) {
    w.pass(18);
    return true;
  }
  F_VISULIN(s, s.MMENUVIS, "C1", 1, "C1");
  const auto c = [&s](int n) { return a(s, 3, n); };
  w.line();
  w.line(51, c(1)).at(67, c(8));
  w.line(51, c(3)).at(67, c(10));
  w.line(51, c(2)).at(67, c(9));
  for (int n = 4; n <= 6; ++n) w.line(51, c(n)).at(67, c(n + 7));
  w.line(24, c(16)).at(36, c(17));
  w.line(51, c(7)).at(67, c(14));
  w.line(51, c(18)).at(67, c(19));
  w.line(51, c(20)).at(67, c(21));
  w.line(51, c(1) + c(3) + c(2) + c(4) + c(5) + c(6) + c(7) + c(18) + c(20), {1, 50}).at(67, cell(s, 10), {63, 66});
  w.line();
  w.line(67, c(23));
  w.line(67, cell(s, 10) - c(23));
  w.line(67, c(15));
  w.line(67, cell(s, 11));
  if (w.on_screen())
    w.pass(1);
  else
    w.line();
  return !w.cut();
}

// Page 3 lines 45 to 56: other movable capital.
void other_movable(Session& s, Walk& w) {
  F_VISULIN(s, s.MMENUVIS, "C2", 1, "C2");
  const auto c = [&s](int n) { return a(s, 3, n); };
  w.line();
  for (int n = 1; n <= 5; ++n) w.line(51, c(n)).at(67, c(n + 7));
  w.line(51, c(1) + c(2) + c(3) + c(4) + c(5), {1, 50}).at(67, cell(s, 12), {63, 66});
  w.line();
  w.line(67, c(23));
  w.line(67, cell(s, 12) - c(23));
  w.line(67, c(15));
  w.line(67, cell(s, 13));
  w.cut();
}

std::string use_code(const Decimal& a5, const Decimal& a9) {
  switch (a5.to_long()) {
    case 1:
    case 4: return a9.sign() > 0 ? "1" : "4";
    case 2:
    case 5: return "2";
    case 3: return a9.sign() > 0 ? "3" : "5";
    case 8: return "6";
    default: return "";
  }
}

std::string digit_if_positive(const Decimal& d) { return d.sign() > 0 ? fixed(d, 1, 0) : std::string(); }

// Page 4, the 23 lines of a rented property in column k of list 1.
bool rented_property(Session& s, Walk& w, int k) {
  const auto c = [&s, k](int n) { return a(s, k, n); };
  w.line(15, tx(s, k, 23, 59), {1, 13});
  if (w.text_file()) w.label({61, 77});
  w.line();
  w.line(3, number3(views::element_number(s.MPAGACTU, 2, k)))
      .at(8, views::label(s, k))
      .at(16, c(4).sign() > 0 ? fixed(c(4), 6, 2) : "")
      .at(22, c(23).sign() > 0 ? fixed(c(23), 6, 2) : "")
      .at(31, digit_if_positive(c(21)))
      .at(37, use_code(c(5), c(9)))
      .at(42, digit_if_positive(c(7)))
      .at(47, tx(s, k, 3, 22));
  const long kind = c(5).to_long();
  const bool let = kind == 2 || kind == 3 || kind == 5;
  w.line(23, let ? fixed(c(20), 6, 2) : "", {1, 21}).at(40, let ? fixed(c(3), 3, 0) : "", {29, 38}).at(67, c(1));
  if (w.cut()) return false;
  w.line(50, c(8), {1, 46}).at(67, c(9), {61, 66});
  w.line(67, c(22));
  w.line(67, c(12));
  w.line(51, c(11));
  for (int n = 24; n <= 29; ++n) w.line(67, c(n));
  const Decimal x = c(22) + c(12) > c(9) ? c(9) : c(22) + c(12);
  w.line(67, x + c(13));
  w.line(67, c(9) - x - c(13));
  w.line(67, c(16));
  w.line(67, c(18));
  w.line(67, c(9) - x - c(13) - c(16) - c(18));
  w.line(50, c(14), {1, 46}).at(67, c(15), {61, 66});
  w.line(67, c(19));
  w.line(67, c(1) + c(19));
  w.line();
  return !w.cut();
}

// Page 4, a line of list 2 (other properties) for column k.
void other_property(Session& s, Walk& w, int k) {
  w.line(3, number3(views::element_number(s.MPAGACTU, 3, k)))
      .at(8, views::label(s, k))
      .at(16, a(s, k, 4).sign() > 0 ? fixed(a(s, k, 4), 6, 2) : "")
      .at(24, digit_if_positive(a(s, k, 7)))
      .at(30, digit_if_positive(a(s, k, 21)))
      .at(35, tx(s, k, 3, 22));
  if (!is_blank(tx(s, k, 61, 70)))
    w.at(56, alltrim(tx(s, k, 61, 70))).at(66, tx(s, k, 23, 34));
  else
    w.at(56, tx(s, k, 23, 42));
}

// Page 4, a line of list 3 (properties at the family's disposal).
void own_property(Session& s, Walk& w, int k) {
  w.line(3, number3(views::element_number(s.MPAGACTU, 3, k)))
      .at(8, views::label(s, k))
      .at(16, a(s, k, 4).sign() > 0 ? fixed(a(s, k, 4), 6, 2) : "")
      .at(22, a(s, k, 23).sign() > 0 ? fixed(a(s, k, 23), 6, 2) : "")
      .at(30, digit_if_positive(a(s, k, 7)))
      .at(36, digit_if_positive(a(s, k, 21)))
      .at(41, tx(s, k, 3, 22))
      .at(62, tx(s, k, 23, 39));
}

}  // namespace

void VISURO1(Session& s, std::string_view key) {
  s.areas->select(kAreaLista);
  page_start(s, key);
  Walk w(s);
  const table::Area& fam = views::family_record(s);
  const std::string mode = mode_text(fam.text("ELEDECLAR"));
  const Date last = fam.date("PERIODO");
  const Date first = last.empty() ? last : last - static_cast<int>(fam.get("DIAS").as_number().to_long()) + 1;
  const std::string regime = couple_view(s) ? regime_text(fam.text("REGIMMAT")) : "";
  const std::string address = fam.text("CODIGVIA") + " " + left(fam.text("NOMBRVIA"), 29) + " " +
                              fam.text("NUMERVIA") + " " + fam.text("ESCALVIA") + " " + fam.text("PISOVIA") + " " +
                              fam.text("PUERTVIA");
  const std::string town = fam.text("CODIGPOS") + "  " + fam.text("MUNIC") + "  " + fam.text("PROVI");
  const std::string assisted = fam.text("DECLAASI");
  const std::string represented = fam.text("REPRESDNI") + " " + fam.text("REPRESNOM");
  const table::Area& viewed = views::view_record(s);
  const Person declarant = person(s, viewed, "DECLA");
  const Person spouse = person(s, viewed, "CONYU");
  const bool child_view = s.MDECLAR.as_text() >= "3";
  const table::Area& relatives = child_view ? views::view_record(s) : views::family_record(s);
  Relative children[4], others[3];
  for (int n = 1; n <= 4; ++n) children[n - 1] = relative(s, relatives, "HIJO" + std::to_string(n));
  for (int n = 1; n <= 3; ++n) others[n - 1] = relative(s, relatives, "OTRO" + std::to_string(n));

  w.line(16, "ORDINARIA", {1, 15})
      .at(26, mode, {25, 25})
      .at(55, views::short_date(s, first), {40, 53})
      .at(67, views::short_date(s, last), {64, 65});
  w.line(55, regime, {40, 53});
  w.line(13, declarant.dni + " " + declarant.nombre + " " + declarant.nacido, {1, 11})
      .at(77, declarant.discapacidad, {69, 76});
  w.line(13, address, {1, 11});
  w.line(13, town, {1, 1}).at(77, assisted, {69, 76});
  dwellings(s, w);
  w.line(13, spouse.dni + " " + spouse.nombre + " " + spouse.nacido, {1, 11}).at(77, spouse.discapacidad, {69, 76});
  w.line();
  for (const Relative& r : children) w.line(2, r.who).at(49, r.tie);
  w.line();
  for (const Relative& r : others) w.line(2, r.who).at(49, r.tie);
  w.line(13, represented, {1, 11});
  w.cut();
}

void VISURO2(Session& s, std::string_view key) {
  s.areas->select(kAreaRenta);
  page_start(s, key);
  Walk w(s);
  if (!work_income(s, w)) return;
  if (!views::first_sheet(s) || !(views::section(s, 3) || views::section(s, 13))) return;
  w.line();
  if (!F_VISMOBIL(s, w)) return;
  if (views::section(s, 13)) other_movable(s, w);
}

void VISURO3(Session& s, std::string_view key) {
  s.areas->select(kAreaRenta);
  const int rented = F_CONTAELE(s, s.MMENUVIS, "B ", 2, "1");
  s.MPAGCOMP = std::max({rented, F_CONTAELE(s, s.MMENUVIS, "B ", 3, "4"), F_CONTAELE(s, s.MMENUVIS, "B ", 3, "3")});
  page_start(s, key);
  Walk w(s);
  if (views::section(s, 2) && s.MPAGACTU <= rented) {
    w.line();
    F_IMPRLIN(s, s.MMENUVIS, "B ", 2, "1", s.MPAGACTU);
    for (int k = 1; k <= 2; ++k) {
      if (!views::filled(s, k))
        w.pass(23);
      else if (!rented_property(s, w, k))
        return;
    }
    w.line(67, cell(s, 101));  // imputed income of property at disposal
    w.line(67, cell(s, 103));  // net income of rented property
    w.line(67, cell(s, 101) + cell(s, 103));
    w.line();
    if (w.cut()) return;
  } else {
    w.pass(51);
  }
  F_IMPRLIN(s, s.MMENUVIS, "B ", 3, "4", s.MPAGACTU);
  w.text(2);
  for (int k = 1; k <= 3; ++k) other_property(s, w, k);
  w.line();
  F_IMPRLIN(s, s.MMENUVIS, "B ", 3, "3", s.MPAGACTU);
  w.text(2);
  for (int k = 1; k <= 3; ++k) own_property(s, w, k);
  w.line();
  w.cut();
}

}  // namespace tv
