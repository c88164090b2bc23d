// Pages 5 to 10 of the income result viewer: activities in direct
// estimation, by modules and farming, income attributed by entities, the
// special regimes and the capital gains, each section's elements side by
// side on continuation sheets.

#include <algorithm>
#include <array>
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

namespace {

constexpr int kTwo[] = {28, 40};
constexpr int kThree[] = {28, 40, 52};

// A line with one value per column: the value of column k at cols[k - 1].
template <std::size_t N, typename Value>
Walk& per_column(Walk& w, const int (&cols)[N], Value value, Stretch first = {}, Stretch others = {}) {
  for (std::size_t k = 1; k <= N; ++k) {
    const Stretch st = k == 1 ? first : others;
    if (k == 1)
      w.line(cols[0], value(1), st);
    else
      w.at(cols[k - 1], value(static_cast<int>(k)), st);
  }
  return w;
}

template <std::size_t N>
Walk& labels(Session& s, Walk& w, const int (&cols)[N]) {
  return per_column(w, cols, [&s](int k) { return views::label(s, k); });
}

template <std::size_t N>
Walk& amounts(Session& s, Walk& w, const int (&cols)[N], int n, Stretch first = {}, Stretch others = {}) {
  return per_column(w, cols, [&s, n](int k) { return a(s, k, n); }, first, others);
}

template <std::size_t N>
Walk& texts(Session& s, Walk& w, const int (&cols)[N], int p, int q) {
  return per_column(w, cols, [&s, p, q](int k) { return tx(s, k, p, q); });
}

// Amount n summed over the sheet's columns and the section's summary, on
// the first sheet only.
Decimal sheet_total(Session& s, int columns, int n) {
  return views::first_sheet(s) ? views::total(s, columns, 6, n) : Decimal();
}

Decimal columns_sum(Session& s, int columns, int n) {
  Decimal t;
  for (int k = 1; k <= columns; ++k) t += a(s, k, n);
  return t;
}

std::string cash_basis(Session& s, int k, int pos) { return tx(s, k, pos, pos) == "+" ? "COBROS/PAG." : ""; }

// ---- Page 5 --------------------------------------------------------------

constexpr int kDirect[] = {40, 52, 67};

std::string activity_kind(std::string_view code) {
  static constexpr std::string_view kKinds[] = {"MERCANTIL", "AGRIC.GANA.", "NO MERCANT.", "ARTIS.DEPO.",
                                                "O.PROFES."};
  if (code.size() == 1 && code[0] >= '1' && code[0] <= '5') return std::string(kKinds[code[0] - '1']);
  return "";
}

bool normal_method(Session& s, int k) { return s.A_REGIM[static_cast<std::size_t>(k)] == "D1"; }
bool simplified(Session& s, int k) { return s.A_REGIM[static_cast<std::size_t>(k)] == "D2"; }

Decimal direct_income(Session& s, int k) { return a(s, k, 1) + a(s, k, 2) + a(s, k, 3) + a(s, k, 31); }

// Lines 27-29 read a18-a20 of a normal and a17-a19 of a simplified one.
int late_expense(Session& s, int k, int i) { return (simplified(s, k) ? 17 : 18) + i; }

Decimal direct_expenses(Session& s, int k) {
  Decimal e;
  for (int n = 5; n <= 16; ++n) e += a(s, k, n);
  if (views::filled(s, k))
    for (int i = 0; i < 3; ++i) e += a(s, k, late_expense(s, k, i));
  return e;
}

Decimal completed_expenses(Session& s, int k) {
  if (normal_method(s, k)) return direct_expenses(s, k) + a(s, k, 17);
  if (simplified(s, k)) return direct_expenses(s, k) + a(s, k, 21);
  return direct_expenses(s, k);
}

// ---- Page 6 --------------------------------------------------------------

// The module names of an activity: the names of the modules of its
// heading whose amount per unit is not 0, 15 characters each.
std::string module_names(Session& s, int k) {
  std::string key = alltrim(tx(s, k, 28, 33));
  key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
  const std::string head = key.substr(0, 3);
  if (head == "314" || head == "315" || head == "463" || head == "468") key = head + ".";
  key = padr(key, 6);
  table::Area& t = s.areas->area(kAreaTabla);
  std::string names;
  t.go_top();
  while (!t.eof() && t.text("CLAVE") != "3") t.skip(1);
  for (; !t.eof() && t.text("CLAVE") == "3"; t.skip(1)) {
    if (padr(t.text("IAE"), 6) != key) continue;
    for (int m = 1; m <= 7; ++m)
      if (!t.get("IMP" + std::to_string(m)).as_number().is_zero()) names += padr(t.text("CON" + std::to_string(m)), 15);
    break;
  }
  return names;
}

std::string units(const Decimal& d) {
  if (d.is_zero()) return "";
  return fixed(d, 7, d == whole(d) ? 0 : 2);
}

Decimal modules_sum(Session& s, int k) {
  Decimal t;
  for (int n = 11; n <= 17; ++n) t += a(s, k, n);
  return t;
}

Decimal modules_net(Session& s, int k) { return modules_sum(s, k) - a(s, k, 19) - a(s, k, 20); }

// F_VISMODUL, page 6 lines 2 to 31: two activities by modules.
bool F_VISMODUL(Session& s, Walk& w) {
  constexpr int kCols[] = {27, 62};
  constexpr int kAmounts[] = {33, 68};
  constexpr int kFactors[] = {38, 73};
  F_IMPRLIN(s, s.MMENUVIS, "D4", 2, "D4", s.MPAGACTU);
  w.line(27, views::label(s, 1), {1, 17}).at(62, views::label(s, 2), {46, 52});
  w.line(27, tx(s, 1, 28, 33), {1, 25}).at(62, tx(s, 2, 28, 33), {46, 60});
  per_column(w, kCols, [&s](int k) { return cash_basis(s, k, 60); });
  w.line();
  std::string names[2];
  for (int k = 1; k <= 2; ++k) names[k - 1] = views::filled(s, k) ? module_names(s, k) : "";
  for (int n = 1; n <= 7; ++n) {
    w.line(10, substr(names[0], 15 * n - 14, 15)).at(26, units(a(s, 1, n))).at(33, a(s, 1, n + 10));
    w.at(45, substr(names[1], 15 * n - 14, 15)).at(61, units(a(s, 2, n))).at(68, a(s, 2, n + 10));
  }
  per_column(w, kAmounts, [&s](int k) { return modules_sum(s, k); });
  amounts(s, w, kAmounts, 19);
  amounts(s, w, kAmounts, 20);
  per_column(w, kAmounts, [&s](int k) { return modules_net(s, k); });
  if (w.cut()) return false;
  if (w.on_screen()) {
    w.screen_back();
    per_column(w, kAmounts, [&s](int k) { return modules_net(s, k); });
  }
  for (int n : {18, 8, 9}) per_column(w, kFactors, [&s, n](int k) { return fixed_nz(a(s, k, n), 6, 2); });
  per_column(w, kFactors, [&s](int k) {
    const Decimal yield =
        round(round(modules_net(s, k) * a(s, k, 18) * a(s, k, 8) * a(s, k, 9), 2) * a(s, k, 10), 2);
    return !yield.is_zero() && yield < a(s, k, 22) ? std::string("  1.30") : std::string();
  });
  per_column(w, kFactors, [&s](int k) { return fixed_nz(a(s, k, 10), 6, 2); });
  w.text(2);
  for (int n : {22, 21, 31, 23, 27}) amounts(s, w, kAmounts, n);
  per_column(w, kAmounts,
             [&s](int k) { return a(s, k, 22) - a(s, k, 21) - a(s, k, 31) - a(s, k, 23) + a(s, k, 27); });
  amounts(s, w, kAmounts, 26);
  per_column(w, kAmounts, [&s](int k) { return a(s, k, 30) + a(s, k, 24); });
  return true;
}

// ---- Page 7 --------------------------------------------------------------

// The 17 index coefficients of a farming column.
std::array<Decimal, 17> farming_coefficients(Session& s, int k) {
  std::array<Decimal, 17> c{};
  if (tx(s, k, 33, 33) == " " && tx(s, k, 34, 34) == "+") {
    c.fill(Decimal::parse(alltrim(tx(s, k, 55, 59))).value_or(Decimal()));
    return c;
  }
  const std::string field = tx(s, k, 33, 33) == "+" ? "IMP2" : "IMP1";
  table::Area& t = s.areas->area(kAreaTabla);
  std::size_t n = 0;
  for (t.go_top(); !t.eof() && n < c.size(); t.skip(1))
    if (t.text("CLAVE") == "7") c[n++] = t.get(field).as_number();
  return c;
}

std::string farming_index(const Decimal& i, const char* same, const char* other) {
  if (i.is_zero()) return "";
  if (i == Decimal(1) || i == Decimal(same)) return "1.00";
  return other;
}

// F_VISAGRIC, page 7 lines 2 to 42: two farming activities.
bool F_VISAGRIC(Session& s, Walk& w) {
  constexpr int kCols[] = {35, 68};
  F_IMPRLIN(s, s.MMENUVIS, "D5", 2, "D5", s.MPAGACTU);
  w.line(35, views::label(s, 1), {1, 23}).at(68, views::label(s, 2), {50, 56});
  w.line(35, tx(s, 1, 28, 28), {1, 31}).at(68, tx(s, 2, 28, 28), {50, 64});
  per_column(w, kCols, [&s](int k) { return cash_basis(s, k, 60); });
  w.line();
  const std::array<Decimal, 17> c1 = farming_coefficients(s, 1);
  const std::array<Decimal, 17> c2 = views::filled(s, 2) ? farming_coefficients(s, 2) : std::array<Decimal, 17>{};
  for (int n = 1; n <= 16; ++n) {
    const Decimal& k1 = c1[static_cast<std::size_t>(n - 1)];
    const Decimal& k2 = c2[static_cast<std::size_t>(n - 1)];
    w.line(16, a(s, 1, n)).at(29, fixed_nz(k1, 4, 2)).at(35, round(a(s, 1, n) * k1, 2));
    w.at(49, a(s, 2, n));
    if (views::filled(s, 2)) w.at(62, fixed_nz(k2, 4, 2));
    w.at(68, round(a(s, 2, n) * k2, 2));
  }
  if (w.cut()) return false;
  if (w.on_screen()) s.con.clear_box(22, 0, 23, 79);
  const auto products = [&s](int k) {
    Decimal t;
    for (int n = 1; n <= 16; ++n) t += a(s, k, n);
    return t;
  };
  w.line(16, products(1)).at(35, a(s, 1, 18)).at(49, products(2)).at(68, a(s, 2, 18));
  w.line();
  amounts(s, w, kCols, 24);
  amounts(s, w, kCols, 19);
  per_column(w, kCols, [&s](int k) { return a(s, k, 18) - a(s, k, 24) - a(s, k, 19); });
  for (int p : {35, 39, 43, 47}) texts(s, w, kCols, p, p + 3);
  per_column(w, kCols, [&s](int k) {
    return farming_index(Decimal::parse(alltrim(tx(s, k, 20, 23))).value_or(Decimal()), "0.80", "0.95");
  });
  per_column(w, kCols, [&s](int k) {
    return farming_index(Decimal::parse(alltrim(tx(s, k, 20, 23))).value_or(Decimal()), "0.95", "0.80");
  });
  texts(s, w, kCols, 51, 54);
  texts(s, w, kCols, 24, 27);
  if (w.cut()) return false;
  amounts(s, w, kCols, 20);
  amounts(s, w, kCols, 17);
  per_column(w, kCols, [&s](int k) { return a(s, k, 20) - a(s, k, 17); });
  amounts(s, w, kCols, 29);
  amounts(s, w, kCols, 22);
  per_column(w, kCols, [&s](int k) { return a(s, k, 20) - a(s, k, 17) - a(s, k, 29) - a(s, k, 22); });
  amounts(s, w, kCols, 26);
  per_column(w, kCols, [&s](int k) { return a(s, k, 30) + a(s, k, 31); });
  return true;
}

// ---- Pages 8 to 10 --------------------------------------------------------

constexpr Stretch kFirstCol{1, 27}, kTotalCol{62, 66};

// Page 8, block D6 (37 lines): income attributed by entities.
bool attributed(Session& s, Walk& w, bool e2_follows) {
  F_IMPRLIN(s, s.MMENUVIS, "D6", 2, "D6", s.MPAGACTU);
  w.line();
  labels(s, w, kTwo);
  per_column(w, kTwo, [&s](int k) { return is_blank(tx(s, k, 28, 36)) ? tx(s, k, 1, 12) : tx(s, k, 28, 36); });
  per_column(w, kTwo, [&s](int k) { return a(s, k, 1).sign() > 0 ? fixed(a(s, k, 1), 6, 2) : ""; });
  const auto with_cell = [&s](int n) -> int {
    switch (n) {
      case 5: return 16;
      case 6: return 161;
      case 7: return 183;
      case 11: return 17;
      default: return 0;
    }
  };
  for (int n = 2; n <= 11; ++n) {
    amounts(s, w, kTwo, n, kFirstCol);
    if (const int c = with_cell(n)) w.at(67, cell(s, c), kTotalCol);
  }
  if (w.cut()) return false;
  per_column(w, {36, 48}, [&s](int k) { return "[" + tx(s, k, 37, 37) + "]"; });
  for (int n : {12, 13, 31, 32, 33, 34}) amounts(s, w, kTwo, n);
  amounts(s, w, kTwo, 15).at(67, cell(s, 18));
  if (w.cut()) return false;
  for (int n = 16; n <= 22; ++n) {
    amounts(s, w, kTwo, n);
    if (n <= 17) w.at(67, columns_sum(s, 2, n), kTotalCol);
  }
  for (int n : {35, 23, 24, 25}) amounts(s, w, kTwo, n);
  for (int n : {29, 30}) amounts(s, w, kTwo, n).at(67, columns_sum(s, 2, n));
  amounts(s, w, kTwo, 27, kFirstCol).at(67, cell(s, 160), kTotalCol);
  if (w.on_screen() || !e2_follows)
    w.pass(1);
  else
    w.line();
  return !w.cut();
}

// Page 8, block E2 (14 lines): the first special regime.
void entities_regime(Session& s, Walk& w) {
  w.line();
  F_IMPRLIN(s, s.MMENUVIS, "E2", 2, "E2", s.MPAGACTU);
  w.line();
  labels(s, w, kTwo);
  texts(s, w, kTwo, 46, 55);
  per_column(w, kTwo, [&s](int k) {
    if (!views::filled(s, k)) return std::string();
    return std::string(a(s, k, 10) == Decimal(1) ? "APR.CUENTAS" : "CIERRE EJE.");
  });
  w.line();
  amounts(s, w, kTwo, 1, kFirstCol).at(67, cell(s, 23), kTotalCol);
  w.line();
  for (int n = 2; n <= 5; ++n) amounts(s, w, kTwo, n, kFirstCol).at(67, columns_sum(s, 2, n), kTotalCol);
  w.line();
  amounts(s, w, kTwo, 7, kFirstCol).at(67, cell(s, 85), kTotalCol);
  w.cut();
}

// A two-column special regime of page 9 (E3 and E5), `lines` long.
bool two_column_regime(Session& s, Walk& w, std::string_view section, int flag, int total_cell, bool gap) {
  const int sheets = F_CONTAELE(s, s.MMENUVIS, section, 2, section);
  const int lines = gap ? 10 : 9;
  if (!views::section(s, flag) || s.MPAGACTU > sheets) {
    w.pass(lines);
    return true;
  }
  w.text(2);
  F_IMPRLIN(s, s.MMENUVIS, section, 2, section, s.MPAGACTU);
  labels(s, w, kTwo);
  texts(s, w, kTwo, 1, 11);
  texts(s, w, kTwo, 12, 22);
  if (gap) w.line();
  const Stretch second = gap ? Stretch{} : Stretch{39, 39};
  amounts(s, w, kTwo, 1, kFirstCol, second);
  amounts(s, w, kTwo, 2, kFirstCol, second);
  amounts(s, w, kTwo, 3, kFirstCol, second).at(67, cell(s, total_cell), kTotalCol);
  w.line();
  return !w.cut();
}

// Page 9, block E4 (9 lines).
bool regime_e4(Session& s, Walk& w) {
  if (!views::first_sheet(s) || !views::section(s, 16)) {
    w.pass(9);
    return true;
  }
  w.line();
  F_VISULIN(s, s.MMENUVIS, "E4", 2, "E4");
  w.line(30, views::label(s, 1));
  w.line(30, tx(s, 1, 1, 30));
  w.line(30, tx(s, 1, 31, 60));
  w.line();
  for (int c : {111, 112, 113}) w.line(67, cell(s, c));
  w.line();
  return !w.cut();
}

// Page 9, block F2 (19 lines): the gains not from transfers.
bool gains_f2(Session& s, Walk& w) {
  if (!views::first_sheet(s) || !views::section(s, 19)) {
    w.pass(19);
    return true;
  }
  F_VISULIN(s, s.MMENUVIS, "F2", 3, "F2");
  const auto t = [&s](int n) { return a(s, 1, n) + a(s, 2, n) + a(s, 3, n) + a(s, 6, n); };
  w.text(2);
  w.line(40, t(11)).at(67, t(12));
  w.line(28, t(13)).at(40, t(14)).at(52, t(10)).at(67, t(15));
  w.line(67, t(16));
  w.line(67, t(24));
  w.text(2);
  w.line(40, t(18)).at(67, t(19));
  w.line(28, t(20)).at(40, t(21)).at(52, t(22)).at(67, t(23));
  w.text(2);
  for (int n : {6, 25, 7, 8, 9, 17}) w.line(67, t(n));
  w.line();
  return !w.cut();
}

// A gains list of three columns a sheet (18 lines): F3 with filter "5" on
// page 9, "3" on page 10.
bool gains_three(Session& s, Walk& w, std::string_view filter, int first_text_end) {
  w.text(2);
  F_IMPRLIN(s, s.MMENUVIS, "F3", 3, filter, s.MPAGACTU);
  labels(s, w, kThree);
  texts(s, w, kThree, 1, first_text_end);
  texts(s, w, kThree, first_text_end + 1, first_text_end + 11);
  for (int n : {1, 25, 2, 3}) amounts(s, w, kThree, n);
  w.line();
  for (int n : {6, 8, 11, 12}) amounts(s, w, kThree, n);
  amounts(s, w, kThree, 15).at(67, sheet_total(s, 3, 15));
  amounts(s, w, kThree, 4);
  amounts(s, w, kThree, 5).at(67, sheet_total(s, 3, 5));
  w.line();
  return !w.cut();
}

// F_VIS_F3, page 10 lines 19 to 48: gains from transfers, two a sheet.
bool F_VIS_F3(Session& s, Walk& w, int sheets) {
  if (!views::section(s, 21) || s.MPAGACTU > sheets) {
    w.pass(30);
    return true;
  }
  w.text(2);
  F_IMPRLIN(s, s.MMENUVIS, "F3", 2, "4", s.MPAGACTU);
  labels(s, w, kTwo);
  texts(s, w, kTwo, 1, 11);
  texts(s, w, kTwo, 12, 22);
  per_column(w, kTwo, [&s](int k) {
    const std::string kind = tx(s, k, 31, 31);
    return kind == "1" || kind == "3" ? fixed(a(s, k, 27), 1, 0) : std::string();
  });
  per_column(w, kTwo, [&s](int k) { return std::string(tx(s, k, 32, 32) == "+" ? "APLAZADO" : ""); });
  for (int n : {18, 17})
    per_column(w, kTwo, [&s, n](int k) {
      if (!views::filled(s, k)) return std::string();
      return views::short_date(s, s.MRENPERINI + 1 + a(s, k, n).to_long());
    });
  for (int n : {1, 25, 26, 2, 3, 4}) amounts(s, w, kTwo, n);
  amounts(s, w, kTwo, 5).at(67, sheet_total(s, 2, 5));
  if (w.cut()) return false;
  for (int n : {6, 7, 8, 9, 16, 10, 11, 20, 12, 24, 13, 14}) amounts(s, w, kTwo, n);
  amounts(s, w, kTwo, 15).at(67, sheet_total(s, 2, 15));
  w.line();
  return !w.cut();
}

// Page 10, block F4 (13 lines).
bool gains_f4_lists(Session& s, Walk& w, int three, int four) {
  if (!views::section(s, 23) || s.MPAGACTU > std::max(three, four)) {
    w.pass(13);
    return true;
  }
  w.line();
  if (s.MPAGACTU > three) {
    w.pass(5);
  } else {
    w.line();
    F_IMPRLIN(s, s.MMENUVIS, "F4", 3, "3", s.MPAGACTU);
    labels(s, w, kThree);
    texts(s, w, kThree, 1, 11);
    texts(s, w, kThree, 12, 22);
    amounts(s, w, kThree, 2).at(67, sheet_total(s, 3, 2));
  }
  if (s.MPAGACTU > four) {
    w.pass(7);
  } else {
    w.text(2);
    F_IMPRLIN(s, s.MMENUVIS, "F4", 3, "4", s.MPAGACTU);
    labels(s, w, kThree);
    texts(s, w, kThree, 1, 11);
    texts(s, w, kThree, 12, 22);
    amounts(s, w, kThree, 3).at(67, sheet_total(s, 3, 3));
    w.line();
  }
  return !w.cut();
}

}  // namespace

void VISURO4(Session& s, std::string_view key) {
  s.areas->select(kAreaRenta);
  s.MPAGCOMP = F_CONTAELE(s, s.MMENUVIS, "D", 3, "D1D2");
  page_start(s, key);
  Walk w(s);
  w.line();
  if (s.MPAGACTU > s.MPAGCOMP) return;
  w.line();
  F_IMPRLIN(s, s.MMENUVIS, "D", 3, "D1D2", s.MPAGACTU);
  labels(s, w, kDirect);
  per_column(w, kDirect, [&s](int k) { return activity_kind(tx(s, k, 60, 60)); });
  per_column(w, kDirect, [&s](int k) {
    return std::string(normal_method(s, k) ? "NORMAL" : simplified(s, k) ? "SIMPLIFICADA" : "");
  });
  texts(s, w, kDirect, 28, 33);
  per_column(w, kDirect, [&s](int k) { return cash_basis(s, k, 59); });
  w.line();
  for (int n : {1, 2, 3, 31}) amounts(s, w, kDirect, n);
  per_column(w, kDirect, [&s](int k) { return direct_income(s, k); });
  if (w.cut()) return;
  w.line();
  for (int n = 5; n <= 16; ++n) amounts(s, w, kDirect, n);
  for (int i = 0; i < 3; ++i)
    per_column(w, kDirect, [&s, i](int k) { return views::filled(s, k) ? a(s, k, late_expense(s, k, i)) : Decimal(); });
  per_column(w, kDirect, [&s](int k) { return direct_expenses(s, k); });
  if (w.cut()) return;
  per_column(w, kDirect, [&s](int k) { return normal_method(s, k) ? a(s, k, 17) : Decimal(); });
  per_column(w, kDirect, [&s](int k) { return normal_method(s, k) ? completed_expenses(s, k) : Decimal(); });
  per_column(w, kDirect,
             [&s](int k) { return simplified(s, k) ? direct_income(s, k) - direct_expenses(s, k) : Decimal(); });
  per_column(w, kDirect, [&s](int k) { return simplified(s, k) ? a(s, k, 21) : Decimal(); });
  per_column(w, kDirect, [&s](int k) { return simplified(s, k) ? completed_expenses(s, k) : Decimal(); });
  per_column(w, kDirect, [&s](int k) {
    return views::filled(s, k) ? direct_income(s, k) - completed_expenses(s, k) : Decimal();
  });
  for (int n : {26, 24, 23, 29, 30}) amounts(s, w, kDirect, n);
  w.line(67, cell(s, 15));
  w.cut();
}

namespace {

// Pages 6 and 7 differ only in their section, the body of its elements, the
// rows a page without them passes over and the cells of their totals.
struct ObjectivePage {
  const char* section;
  int section_number;
  bool (*body)(Session&, Walk&);
  int empty_rows;
  int before_total_cell;  // a line of its own before the element lines; 0 for none
  int total_cell;
  int joint_amount;  // the reduction of 32.2.3, totalled over all elements by a one-column load
};

constexpr ObjectivePage kModulesPage{"D4", 7, F_VISMODUL, 30, 0, 20, 24};
constexpr ObjectivePage kFarmingPage{"D5", 8, F_VISAGRIC, 41, 21, 22, 31};

void objective_page(Session& s, std::string_view key, const ObjectivePage& p) {
  s.areas->select(kAreaRenta);
  s.MPAGCOMP = F_CONTAELE(s, s.MMENUVIS, p.section, 2, p.section);
  page_start(s, key);
  Walk w(s);
  w.line();
  if (views::section(s, p.section_number) && s.MPAGACTU <= s.MPAGCOMP) {
    if (!p.body(s, w)) return;
  } else {
    w.pass(p.empty_rows);
  }
  if (p.before_total_cell != 0) {
    w.line();
    w.line(67, cell(s, p.before_total_cell));
  }
  F_VISULIN(s, s.MMENUVIS, p.section, 1, p.section);
  w.line(67, cell(s, p.total_cell) + a(s, 3, p.joint_amount));
  w.line(67, a(s, 3, p.joint_amount));
  w.line(67, cell(s, p.total_cell));
  w.cut();
}

}  // namespace

void VISURO5(Session& s, std::string_view key) { objective_page(s, key, kModulesPage); }

void VISURO6(Session& s, std::string_view key) { objective_page(s, key, kFarmingPage); }

void VISURO7(Session& s, std::string_view key) {
  s.areas->select(kAreaRenta);
  s.MPAGCOMP = std::max(F_CONTAELE(s, s.MMENUVIS, "D6", 2, "D6"), F_CONTAELE(s, s.MMENUVIS, "E2", 2, "E2"));
  page_start(s, key);
  Walk w(s);
  const bool within = s.MPAGACTU <= s.MPAGCOMP;
  const bool e2 = views::section(s, 14) && within;
  if (views::section(s, 9) && within) {
    if (!attributed(s, w, e2)) return;
  } else {
    w.pass(37);
  }
  if (e2) entities_regime(s, w);
}

void VISURO8(Session& s, std::string_view key) {
  s.areas->select(kAreaRenta);
  const int transfers = F_CONTAELE(s, s.MMENUVIS, "F3", 2, "7");
  const int class8 = F_CONTAELE(s, s.MMENUVIS, "F3", 3, "5");
  s.MPAGCOMP = std::max({F_CONTAELE(s, s.MMENUVIS, "E3", 2, "E3"), F_CONTAELE(s, s.MMENUVIS, "E5", 2, "E5"),
                         transfers, class8});
  page_start(s, key);
  Walk w(s);
  if (!two_column_regime(s, w, "E3", 15, 120, false)) return;
  if (!regime_e4(s, w)) return;
  if (!two_column_regime(s, w, "E5", 17, 114, true)) return;
  if (!gains_f2(s, w)) return;
  const bool within = s.MPAGACTU <= s.MPAGCOMP;
  if (views::section(s, 40) && within) {
    w.text(2);
    F_IMPRLIN(s, s.MMENUVIS, "F3", 2, "7", s.MPAGACTU);
    labels(s, w, kTwo);
    amounts(s, w, kTwo, 30);
    w.line();
    if (w.cut()) return;
  } else {
    w.pass(5);
  }
  if (views::section(s, 36) && within)
    gains_three(s, w, "5", 9);
  else
    w.pass(18);
}

void VISURO9(Session& s, std::string_view key) {
  s.areas->select(kAreaRenta);
  const int f4_three = F_CONTAELE(s, s.MMENUVIS, "F4", 3, "3");
  const int f4_four = F_CONTAELE(s, s.MMENUVIS, "F4", 3, "4");
  const int transfers = F_CONTAELE(s, s.MMENUVIS, "F3", 2, "4");
  s.MPAGCOMP = std::max({F_CONTAELE(s, s.MMENUVIS, "F3", 3, "3"), F_CONTAELE(s, s.MMENUVIS, "F3", 3, "4"), f4_three,
                         f4_four, transfers});
  page_start(s, key);
  Walk w(s);
  if (views::section(s, 25) && s.MPAGACTU <= s.MPAGCOMP) {
    if (!gains_three(s, w, "3", 11)) return;
  } else {
    w.pass(18);
  }
  if (!F_VIS_F3(s, w, transfers)) return;
  gains_f4_lists(s, w, f4_three, f4_four);
}

}  // namespace tv
