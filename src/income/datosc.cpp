// The movable-capital screens: "C1" (interest, dividends and other income of
// capital with its withholding, nine lines) and "C2" (five lines). Each
// line's withholding may be computed from its income with Insert: 19 % of
// the income, the 2016 rate of withholding on income from capital.
#include <span>
#include <string>
#include <string_view>

#include "income/boxes.h"
#include "income/element.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using Kind = FieldDecl::Kind;

// The withholding lines whose income is amount w + 7 take the Insert
// calculation.
constexpr int kFirstComputed = 1, kLastComputed = 7;

bool F_WHENMOBI(Session& s, ElementCycle& c);

// A withholding field: the help of the Insert calculation on the lines
// that have it, "+" and Insert on F_CALCUMOB on all of them.
FieldDecl withholding(int n, int row, int col = 51) {
  FieldDecl f = amount_field(n, row, col);
  const bool computed = n >= kFirstComputed && n <= kLastComputed;
  f.help_mode = computed ? 1 : 0;
  if (computed) f.help = "(+) Calculadora / (Insert) Cálculo Retención 19%"_cp;
  else f.help = "";
  f.when = F_WHENMOBI;
  return f;
}
FieldDecl income(int n, int row, int col = 67, std::string_view help = "") {
  FieldDecl f = amount_field(n, row, col);
  f.help = help;
  return f;
}

const FieldDecl kDescription = {Kind::Text, 1, 5, 18, "@!", 1, "En blanco anula", "", {}, true};

const FieldDecl kC1Lines[] = {
    withholding(1, 7),
    income(8, 7),
    income(25, 8, 39, " / Retenciones no practicadas deducibles"),
    income(3, 8, 51, " / Retenciones efectivamente soportadas"),
    income(10, 8),
    withholding(2, 9),
    withholding(9, 9, 67),
    withholding(4, 10),
    income(11, 10),
    withholding(5, 11),
    income(12, 11),
    income(16, 12, 27, " / 2015: Capitales con reducción Disp.Trans.4"_cp),
    income(17, 12, 39, " / 2016: Capitales con reducción Disp.Trans.4"_cp),
    withholding(6, 12),
    income(13, 12),
    withholding(7, 13),
    income(14, 13),
    withholding(18, 14),
    income(19, 14),
    income(20, 15, 51),
    income(21, 15),
};
const FieldDecl kC1Expenses[] = {income(23, 18), income(15, 20)};

const FieldDecl kC2Lines[] = {
    withholding(1, 7), income(8, 7),  withholding(2, 8), income(9, 8),   withholding(3, 9),
    income(10, 9),     withholding(4, 10), income(11, 10), withholding(5, 11), income(12, 11),
};
const FieldDecl kC2Expenses[] = {income(23, 13), income(15, 16)};

// Where a screen shows its totals: withholding and income on one row, the
// net income and the net after the reduction.
struct TotalRows {
  int lines, net, reduced;
};
constexpr TotalRows kC1Rows = {16, 19, 21};
constexpr TotalRows kC2Rows = {12, 15, 17};

struct Totals {
  Decimal withholding, income, net;
};

// The amounts of one element or the section's totals, entry i amount i.
template <typename Get>
Totals totals(bool c1, Get amount) {
  Totals t;
  for (int i = 1; i <= 7; ++i) t.withholding += round(amount(i), 2);
  for (int i = 8; i <= 14; ++i) t.income += round(amount(i), 2);
  if (c1) {
    t.withholding += round(amount(18), 2) + round(amount(20), 2);
    t.income += round(amount(19), 2) + round(amount(21), 2);
  }
  t.net = t.income - (round(amount(23), 2) + round(amount(24), 2));
  return t;
}

void show_totals(Session& s, const TotalRows& rows, const Totals& t, const Decimal& reduction) {
  show_amount(s, rows.lines, 51, t.withholding);
  show_amount(s, rows.lines, 67, t.income);
  show_amount(s, rows.net, 67, t.net);
  show_amount(s, rows.reduced, 67, t.net - reduction);
}

bool is_c1(const ElementCycle& c) { return c.section->stored == "C1"; }

// F_MOB1 and F_MOB2: the element's totals.
bool recompute_totals(Session& s, ElementCycle& c) {
  s.con.unbind('+');
  s.con.unbind(console::kIns);
  const bool c1 = is_c1(c);
  show_totals(s, c1 ? kC1Rows : kC2Rows, totals(c1, [&c](int i) { return c.amount(i); }), c.amount(15));
  return true;
}

bool F_MOB(Session& s, ElementCycle& c, std::string_view field) {
  const int n = amount_left(field);
  // Amounts 3 and 25 of "C1" are withholdings that leave the totals as
  // they are until the next field.
  if (is_c1(c) && (n == 3 || n == 25)) {
    s.con.unbind('+');
    return true;
  }
  return recompute_totals(s, c);
}

// The window of the Insert key: the line's income typed, false on Esc.
bool ask_income(Session& s, Value& income) {
  F_ABRECUAD(s, 5, 63, 11, 79, " INGRESOS ");
  s.con.write(10, 70, "x19.0% =");
  BoxField field{8, 67, &income, "MINGRESO", std::string(kAmountPicture)};
  const bool taken = read_box(s, std::span(&field, 1), false);
  F_CIERCUAD(s);
  return taken;
}

void arm_keys(Session& s, ElementCycle& c);

// "+" the calculator; Insert on withholding w of 1 to 7 asks the income of
// its line (amount w + 7) and takes 19 % of it; on the other withholding
// fields it only shows the totals again.
bool F_CALCUMOB(Session& s, ElementCycle& c) {
  if (s.engine.last_key() == '+') {
    F_CALCULA(s);
  } else {
    const int w = amount_left(s.engine.read_var());
    if (w >= kFirstComputed && w <= kLastComputed) {
      Value income = Value::number(c.amount(w + 7), 15, 2);
      if (ask_income(s, income)) {
        c.set_amount(w + 7, income.as_number());
        s.engine.assign(Value::number(round(income.as_number() * tax2016::kMovableCapitalWithholding, 2), 15, 2));
        s.engine.refresh();
      }
      shell_bind(s, console::kEsc, F_ESCAREN);
    }
  }
  recompute_totals(s, c);
  arm_keys(s, c);
  return true;
}

void arm_keys(Session& s, ElementCycle& c) {
  s.con.bind('+', [&s, &c] { F_CALCUMOB(s, c); });
  s.con.bind(console::kIns, [&s, &c] { F_CALCUMOB(s, c); });
}

bool F_WHENMOBI(Session& s, ElementCycle& c) {
  arm_keys(s, c);
  return true;
}

struct Screens {
  std::span<const FieldDecl> lines, expenses;
};

Screens parts_of(const ElementCycle& c) {
  return is_c1(c) ? Screens{kC1Lines, kC1Expenses} : Screens{kC2Lines, kC2Expenses};
}

void fields(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  const Screens parts = parts_of(c);
  // Without a wealth item the element has its own description; with one,
  // the item's text shown by the link takes its place.
  if (is_blank(c.MCLAVE)) declare_field(s, c, screen, kDescription);
  declare_group(s, c, screen, parts.lines);
  declare_group(s, c, screen, parts.expenses);
}

void summary(Session& s, ElementCycle& c) {
  s.con.clear_box(5, 11, 5, 78);
  s.con.write(5, 11, " ");
  fields::summary_words(s, 12);
  const bool c1 = is_c1(c);
  const Screens parts = parts_of(c);
  for (std::span<const FieldDecl> group : {parts.lines, parts.expenses})
    for (const FieldDecl& f : group) {
      // The expenses of "C2" stand one row lower on the summary.
      const int row = !c1 && f.n == 23 ? 14 : f.row;
      show_amount(s, row, f.col, c.A_SUM.at(f.n));
    }
  show_totals(s, c1 ? kC1Rows : kC2Rows, totals(c1, [&c](int i) { return c.A_SUM.at(i); }), c.A_SUM.at(15));
}

const ScreenDecl kC1 = {"C1", {}, F_MOB, summary, nullptr, 11, nullptr, fields};
const ScreenDecl kC2 = {"C2", {}, F_MOB, summary, nullptr, 11, nullptr, fields};

}  // namespace

void DATOSC1(Session& s, ElementCycle& c) { run_screen(s, c, kC1); }
void DATOSC2(Session& s, ElementCycle& c) { run_screen(s, c, kC2); }

}  // namespace tv
