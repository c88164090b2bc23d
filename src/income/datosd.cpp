// The business-activity screen of the four activity sections: the frame
// they share (element number, the fields of row 5, the method's fields, the
// save), direct estimation in its normal ("D1") and simplified ("D2")
// methods, and the calculator of the reduction of article 32.2.3.
#include <string>

#include "income/activity.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using Kind = FieldDecl::Kind;

constexpr std::string_view kCalculator = "";

FieldDecl amount(int n, int row, int col, std::string_view help = kCalculator) {
  return {Kind::Amount, n, row, col, "", 4, help, "", std::nullopt};
}

bool is_simplified(const ElementCycle& c) { return c.MAPARTADO == "D2"; }

// The amount the reduction of article 32.2.3 is kept in.
int reduction_amount(const ElementCycle& c) {
  if (c.MAPARTADO == "D4") return 24;
  if (c.MAPARTADO == "D5") return 31;
  return 23;
}

Decimal rounded_sum(const ElementCycle& c, int first, int last) {
  Decimal sum;
  for (int i = first; i <= last; ++i) sum += round(c.amount(i), 2);
  return sum;
}

// ---- Direct estimation --------------------------------------------------

// The provision for expenses hard to justify of the simplified method is a
// percentage of the net return, up to a cap; income generated over more
// than two years, or obtained in a notably irregular way, is reduced.
bool F_EMPRD1(Session& s, ElementCycle& c, std::string_view field) {
  s.con.unbind('+');
  const int f = amount_left(field);
  const Decimal income = round(c.amount(1), 2) + round(c.amount(2), 2) + round(c.amount(3), 2) + round(c.amount(31), 2);
  show_at(s, 12, 27, income);
  const Decimal expenses = rounded_sum(c, 5, 20);
  show_at(s, is_simplified(c) ? 14 : 15, 68, expenses);
  Decimal net = income - expenses;
  if (is_simplified(c)) {
    show_at(s, 15, 56, net);
    const bool feeds = f == 0 || (f >= 1 && f <= 20) || f == 31;
    if (net > Decimal(0) && feeds) {
      s.con.write(15, 40, " 5");
      c.set_amount(21, round(net * tax2016::kHardExpensesProvisionRate / Decimal(100), 2));
    }
    if (net > Decimal(0)) c.set_amount(21, min(c.amount(21), tax2016::kHardExpensesProvisionCap));
    if (net <= Decimal(0) || c.amount(24) > Decimal(0)) c.set_amount(21, Decimal());
    show_in_field(s, c, 21, 15, 68);
    net -= c.amount(21);
  }
  show_at(s, 16, 68, net);
  if (f == 25) {
    c.set_amount(26, round(c.amount(25) * tax2016::kIrregularIncomeReduction, 2));
    show_in_field(s, c, 26, 17, 68);
  }
  net -= c.amount(26);
  const Decimal reductions = c.amount(24) + c.amount(29) + c.amount(23);
  const bool any = c.amount(24) > Decimal(0) || c.amount(29) > Decimal(0) || c.amount(23) > Decimal(0);
  if (net > Decimal(0) && any) net = reductions < net ? net - reductions : Decimal();
  c.set_amount(30, net);
  show_at(s, 21, 68, net);
  return true;
}

void direct_row5(Session& s, ElementCycle& c, const ScreenDecl& screen, FieldStore& keep) {
  const FieldDecl fields[] = {
      {Kind::Text, 1, 5, 15, "@!", 1, "Actividad. En blanco anula", "", std::nullopt, true},
      {Kind::Text, 4, 5, 43, "9", 1, "Clave: [1]Mercantil /[2]Agr.Gan./[3]No merc./[4]Art.Dep./[5]O.Profes.",
       "12345", std::nullopt},
      {Kind::Text, 2, 5, 45, "", 1, "Epígrafe I.A.E. para Mercantil y Profesional"_cp, "", std::nullopt},
      cash_criterion(5, 52),
  };
  for (const FieldDecl& f : fields) declare_kept(s, c, screen, keep, f);
}

bool F_EMPRD(Session& s, ElementCycle& c, const ScreenDecl& screen, FieldStore& keep) {
  for (const FieldDecl& f : {amount(27, 7, 3), amount(28, 7, 15), amount(1, 8, 27), amount(2, 9, 27),
                             amount(3, 10, 27), amount(31, 11, 27)})
    declare_kept(s, c, screen, keep, f);
  F_GRUPO(s, c);
  for (int i = 5; i <= 12; ++i) declare_kept(s, c, screen, keep, amount(i, 9 + i, 27));
  F_GRUPO(s, c);
  for (int i = 13; i <= 19; ++i) declare_kept(s, c, screen, keep, amount(i, i - 6, 68));
  if (is_simplified(c))
    declare_kept(s, c, screen, keep, amount(21, 15, 68, ". Máximo del conjunto de actividades: 2,000.00"_cp));
  else
    declare_kept(s, c, screen, keep, amount(20, 14, 68));
  F_GRUPO(s, c);
  declare_kept(s, c, screen, keep, amount(25, 17, 51));
  declare_kept(s, c, screen, keep, amount(26, 17, 68));
  declare_kept(s, c, screen, keep, amount(24, 18, 68));
  declare_reduction(s, c, screen, 23, 19);
  declare_kept(s, c, screen, keep, amount(29, 20, 68));
  return true;
}

// Totals of the section: each amount at its field's place, and the sums
// the recomputation shows, from the totals each rounded.
void direct_summary(Session& s, ElementCycle& c) {
  fields::summary_words(s, 11);
  const std::vector<Decimal>& t = c.A_SUM;
  auto sum = [&t](int first, int last) {
    Decimal d;
    for (int i = first; i <= last; ++i) d += round(t.at(i), 2);
    return d;
  };
  show_at(s, 7, 3, t[27]);
  show_at(s, 7, 15, t[28]);
  for (int i = 1; i <= 3; ++i) show_at(s, 7 + i, 27, t[i]);
  show_at(s, 11, 27, t[31]);
  const Decimal income = sum(1, 3) + round(t[31], 2);
  const Decimal expenses = sum(5, 20);
  show_at(s, 12, 27, income);
  for (int i = 5; i <= 12; ++i) show_at(s, 9 + i, 27, t[i]);
  for (int i = 13; i <= 19; ++i) show_at(s, i - 6, 68, t[i]);
  Decimal net = income - expenses;
  if (is_simplified(c)) {
    show_at(s, 14, 68, expenses);
    show_at(s, 15, 56, net);
    show_at(s, 15, 68, t[21]);
    net -= round(t[21], 2);
  } else {
    show_at(s, 14, 68, t[20]);
    show_at(s, 15, 68, expenses);
  }
  show_at(s, 16, 68, net);
  show_at(s, 17, 51, t[25]);
  show_at(s, 17, 68, t[26]);
  show_at(s, 18, 68, t[24]);
  show_at(s, 19, 68, t[23]);
  show_at(s, 20, 68, t[29]);
  show_at(s, 21, 68, t[30]);
}

const ScreenDecl kDirectScreen = {"D1", {}, F_EMPRD1, direct_summary};
const ActivityMethod kDirect = {&kDirectScreen, direct_row5, F_EMPRD};

const ActivityMethod& method_of(const ElementCycle& c) {
  if (c.MAPARTADO == "D4") return module_method();
  if (c.MAPARTADO == "D5") return farming_method();
  return kDirect;
}

// ---- The reduction of article 32.2.3 ---------------------------------------

bool F_CALCRE32(Session& s, ElementCycle& c, const ScreenDecl& screen, int key);

void bind_reduction(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  for (int key : {int('+'), console::kIns})
    s.con.bind(key, [&s, &c, &screen, key] { F_CALCRE32(s, c, screen, key); });
}

bool F_WHENRE32(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  shell_clear_prompt(s);
  s.con.write(23, 4, "(+) Calculadora / (Insert) Cálculo Reducc.32.2.3 s/Suma Rentas"_cp);
  bind_reduction(s, c, screen);
  return true;
}

// The sum of net incomes read in its window; false after Esc.
bool ask_income_sum(Session& s, Decimal& sum) {
  Value value = Value::number(0, 15, 2);
  bool escaped = false;
  F_ABRECUAD(s, 5, 63, 11, 79, " SUMA RENTAS ");
  s.con.bind(console::kEsc, [&s, &escaped] {
    escaped = true;
    s.engine.clear_gets();
  });
  shell_bind(s, '+', F_CALCULA);
  s.engine.add(8, 67, value, "MSUMA", std::string(kAmountPicture));
  s.engine.read();
  F_CIERCUAD(s);
  shell_bind(s, console::kEsc, F_ESCAREN);
  sum = value.as_number();
  return !escaped;
}

bool F_CALCRE32(Session& s, ElementCycle& c, const ScreenDecl& screen, int key) {
  s.con.unbind(console::kIns);
  if (key == '+') {
    F_CALCULA(s);
    bind_reduction(s, c, screen);
    return true;
  }
  const int n = reduction_amount(c);
  const std::string field = s.engine.read_var();
  c.set_amount(n, Decimal());
  Decimal sum;
  if (ask_income_sum(s, sum)) c.set_amount(n, reduction_32_2_3(sum));
  if (s.engine.reading()) s.engine.assign(c.A_ELEMENTO[n]);
  screen.recompute(s, c, field);
  bind_reduction(s, c, screen);
  return true;
}

// ---- The frame --------------------------------------------------------------

// An element the method cannot show is done with as it stands: nothing
// stored, and a new one not created.
bool leave_unsaved(Session& s, ElementCycle& c) {
  s.engine.clear_gets();
  c.saved = ElementCycle::Saved::No;
  if (c.MREGISELE == 0) c.MELEMENTO.set_number(0);
  return true;
}

// Steps 2 to 6 of an activity element; true once it is done with.
bool activity_pass(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  const ActivityMethod& method = method_of(c);
  FieldStore keep;
  cut_element_text(c);
  s.con.clear_box(5, 1, 5, c.MAPARTADO == "D5" ? 46 : 78);
  s.con.write(5, 1, "ELEMENTO: " + entry::transform(c.MELEMENTO, "999", s.engine.date_format()));
  method.row5(s, c, screen, keep);
  F_GRUPO(s, c);
  if (!c.escaped && !method.fields(s, c, screen, keep)) return leave_unsaved(s, c);
  if (s.MPASA == "+" || c.MELIMINA != "-") screen.recompute(s, c, "");
  const bool done = F_FINALELE(s, c, kAmountFieldOffset, c.section->amounts);
  s.con.unbind(console::kIns);
  return done;
}

}  // namespace

FieldDecl cash_criterion(int n, int col) {
  return {Kind::Text, n, 5, col, "#", 1, "[+] Criterio de imputación cobros y pagos"_cp, " +", std::nullopt};
}

void declare_kept(Session& s, ElementCycle& c, const ScreenDecl& screen, FieldStore& keep, const FieldDecl& f) {
  keep.push_back(f);
  declare_field(s, c, screen, keep.back());
}

void declare_reduction(Session& s, ElementCycle& c, const ScreenDecl& screen, int n, int row) {
  const std::string name = "A_ELEMENTO[" + std::to_string(n) + "]";
  F_GET(s, row, 68, c.A_ELEMENTO.at(n), name, std::string(kAmountPicture),
        [&s, &c, &screen] { return F_WHENRE32(s, c, screen); },
        [&s, &c, &screen, name] {
          // Its keys go with the field: the last field of "D5" is followed
          // by the confirmation, whose "+" is an answer.
          s.con.unbind(console::kIns);
          s.con.unbind('+');
          return screen.recompute(s, c, name);
        });
}

void show_at(Session& s, int row, int col, const Decimal& d, std::string_view picture) {
  s.con.write(row, col, entry::transform(Value::number(d, 15, 2), picture, s.engine.date_format()));
}

void show_in_field(Session& s, ElementCycle& c, int n, int row, int col, std::string_view picture) {
  show_at(s, row, col, c.amount(n), picture);
  if (s.engine.reading()) s.engine.refresh();
}

void DATOSD(Session& s, ElementCycle& c) {
  const ActivityMethod& method = method_of(c);
  ScreenDecl screen = *method.screen;
  screen.pass = activity_pass;
  run_screen(s, c, screen);
}

}  // namespace tv
