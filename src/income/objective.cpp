// Objective estimation: activities taxed by modules ("D4"), whose modules
// come from the heading's record of RENTABLA, and farming, livestock and
// forestry activities ("D5"), whose product lines take the yield
// coefficients of RENTABLA.
#include <string>

#include "income/activity.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using Kind = FieldDecl::Kind;

constexpr std::string_view kUnits = "99999.99";
constexpr std::string_view kSlotAmount = "99,999.99";
constexpr std::string_view kYield = "999,999.99";
constexpr std::string_view kIndex = "9.99";

constexpr int kModuleSlots = 7;
constexpr int kFirstSlotRow = 7;
constexpr int kLastSlotRow = 13;

FieldDecl amount(int n, int row, int col, std::string_view picture = "", std::string_view help = "") {
  return {Kind::Amount, n, row, col, picture, 4, help, "", std::nullopt};
}

void show_field(Session& s, ElementCycle& c, int n, int row, int col, std::string_view picture = kAmountPicture) {
  show_in_field(s, c, n, row, col, picture);
}

// The sub-field a field holds, from its name ("A_TEXTOELE[5]"); 0 for an
// amount or outside a read.
int text_left(std::string_view field) {
  constexpr std::string_view kPrefix = "A_TEXTOELE[";
  if (!field.starts_with(kPrefix)) return 0;
  return std::stoi(std::string(field.substr(kPrefix.size())));
}

Decimal number_of(std::string_view text) { return Decimal::parse(alltrim(text)).value_or(Decimal()); }

// The tail of both methods' recomputation: the irregular-income reduction
// (amount 26, from amount 25 when that one was left), then the reduction
// that may not exceed what is left, giving the net return, amount 30.
struct NetReturnRows {
  int irregular_row;
  int reduction_amount;
  int net_row;
};

bool net_return(Session& s, ElementCycle& c, int f, Decimal net, const NetReturnRows& r) {
  if (f == 25) {
    c.set_amount(26, round(c.amount(25) * tax2016::kIrregularIncomeReduction, 2));
    show_field(s, c, 26, r.irregular_row, 68);
  }
  net -= c.amount(26);
  const Decimal reduction = c.amount(r.reduction_amount);
  if (net > Decimal(0)) net = reduction < net ? net - reduction : Decimal();
  c.set_amount(30, net);
  show_at(s, r.net_row, 68, net);
  return true;
}

// ---- Modules ("D4") ---------------------------------------------------------

bool F_EMPRS1(Session& s, ElementCycle& c, std::string_view field) {
  s.con.unbind('+');
  const int f = amount_left(field);
  if (f == 30) return true;
  const Decimal threshold = c.A_BASE.empty() ? Decimal() : c.A_BASE[0];
  if (f < 21) {
    if (f >= 1 && f <= kModuleSlots && static_cast<std::size_t>(f) < c.A_BASE.size()) {
      c.set_amount(10 + f, round(c.A_BASE[f] * c.amount(f), 2));
      show_field(s, c, 10 + f, kFirstSlotRow + f - 1, 36, kSlotAmount);
    }
    Decimal yield;
    for (int i = 11; i <= 17; ++i) yield += round(c.amount(i), 2);
    show_at(s, 14, 35, yield, kYield);
    const Decimal lessened = yield - c.amount(19) - c.amount(20);
    show_at(s, 17, 35, lessened, kYield);
    if (f != 0) {
      Decimal net = round(lessened * c.amount(18) * c.amount(8) * c.amount(9), 2);
      if (net > threshold && c.amount(8) == Decimal(1)) {
        s.con.write(19, 17, "1.30");
        net += round((net - threshold) * tax2016::kModuleExcessIncrease, 2);
      } else {
        s.con.write(19, 17, "    ");
      }
      if (c.amount(9) != Decimal(1) && c.amount(10) != Decimal(1)) {
        c.set_amount(10, Decimal(1));
        show_field(s, c, 10, 19, 28, kIndex);
      }
      c.set_amount(22, round(net * c.amount(10), 2));
      show_field(s, c, 22, 20, 35, kYield);
    }
  }
  if (f < 23) {
    show_at(s, 8, 68, c.amount(22));
    c.set_amount(21, c.amount(22) > Decimal(0) ? round(c.amount(22) * tax2016::kModuleGeneralReduction, 2) : Decimal());
    show_at(s, 9, 68, c.amount(21));
  }
  Decimal net = c.amount(22) - c.amount(21) - c.amount(31) - c.amount(23) + c.amount(27);
  show_at(s, 13, 68, net);
  return net_return(s, c, f, net, {16, 24, 18});
}

bool accept_new_activity_index(Session&, ElementCycle& c, const FieldDecl& f) {
  return valid_new_activity_index(c.amount(f.n));
}

void module_row5(Session& s, ElementCycle& c, const ScreenDecl& screen, FieldStore& keep) {
  declare_kept(s, c, screen, keep, {Kind::Text, 1, 5, 15, "@!", 1, "Actividad. En blanco anula", "", std::nullopt, true});
  declare_kept(s, c, screen, keep,
               {Kind::Text, 2, 5, 43, "", 1, "Epígrafe I.A.E. (---. Mejillón en batea)"_cp, "", std::nullopt});
  declare_kept(s, c, screen, keep, cash_criterion(6, 50));
}

void module_defaults(ElementCycle& c) {
  if (c.amount(18) <= Decimal(0) || c.amount(18) > Decimal(1)) c.set_amount(18, Decimal(1));
  if (c.amount(8).is_zero()) c.set_amount(8, Decimal(1));
  if (c.amount(9).is_zero()) c.set_amount(9, Decimal(1));
  if (!valid_new_activity_index(c.amount(10))) c.set_amount(10, Decimal(1));
}

// A heading with no module record: the message until a key. The frame
// then leaves the element without saving it.
void refuse_heading(Session& s) {
  shell_beep(s);
  shell_beep(s);
  s.con.restore(s.MPANTAENTR);
  shell_clear_prompt(s);
  s.con.write(23, 4, "¡ Epigrafe del I.A.E. Incorrecto ! Pulse una tecla para continuar."_cp);
  s.con.read_key();
}

// The module lines of the heading from row 7, the rest of those rows
// cleared, and the threshold.
void show_modules(Session& s, const ModuleRecord& r) {
  int row = kFirstSlotRow;
  for (int m = 0; m < kModuleSlots; ++m) {
    if (r.per_unit[m].is_zero()) continue;
    s.con.write(row, 1, padr(left(r.names[m], 15), 15));
    show_at(s, row, 17, r.per_unit[m], kSlotAmount);
    s.con.write(row, 26, "x");
    ++row;
  }
  if (row <= kLastSlotRow) s.con.clear_box(row, 1, kLastSlotRow, 44);
  show_at(s, 19, 6, r.threshold, kSlotAmount);
}

bool F_EMPRS(Session& s, ElementCycle& c, const ScreenDecl& screen, FieldStore& keep) {
  const std::string key = module_heading_key(c.subfield(2));
  const std::optional<ModuleRecord> record = find_modules(s.areas->area(kAreaTabla), key);
  if (!record) {
    if (is_blank(key)) return true;
    refuse_heading(s);
    return false;
  }
  c.A_BASE = module_base(*record);
  show_modules(s, *record);
  const int slots = static_cast<int>(c.A_BASE.size()) - 1;
  for (int k = slots + 1; k <= kModuleSlots; ++k) {
    c.set_amount(k, Decimal());
    c.set_amount(10 + k, Decimal());
  }
  module_defaults(c);
  screen.recompute(s, c, "");
  declare_kept(s, c, screen, keep, amount(28, 6, 6, kYield, ". Pagos Fraccionados"));
  F_GRUPO(s, c);
  for (int k = 1; k <= slots; ++k) {
    declare_kept(s, c, screen, keep, amount(k, kFirstSlotRow + k - 1, 27, kUnits));
    declare_kept(s, c, screen, keep, amount(10 + k, kFirstSlotRow + k - 1, 36, kSlotAmount));
  }
  F_GRUPO(s, c);
  declare_kept(s, c, screen, keep, amount(19, 15, 35, kYield));
  declare_kept(s, c, screen, keep, amount(20, 16, 35, kYield));
  F_GRUPO(s, c);
  declare_kept(s, c, screen, keep, amount(18, 18, 6, kIndex, ". Indice Especial"));
  declare_kept(s, c, screen, keep, amount(8, 18, 17, kIndex, ". Indice Pequeña Dimensión"_cp));
  declare_kept(s, c, screen, keep, amount(9, 18, 28, kIndex, ". Indice Temporada"));
  FieldDecl new_activity = amount(10, 19, 28, kIndex, ". Indice Nueva Actividad, Válido : 1/0.80/0.90/0.60/0.70"_cp);
  new_activity.accept = accept_new_activity_index;
  declare_kept(s, c, screen, keep, new_activity);
  declare_kept(s, c, screen, keep, amount(22, 20, 35, kYield));
  F_GRUPO(s, c);
  declare_kept(s, c, screen, keep, amount(31, 10, 68));
  declare_kept(s, c, screen, keep, amount(23, 11, 68));
  declare_kept(s, c, screen, keep, amount(27, 12, 68));
  declare_kept(s, c, screen, keep, amount(25, 16, 51));
  declare_kept(s, c, screen, keep, amount(26, 16, 68));
  declare_reduction(s, c, screen, 24, 17);
  declare_kept(s, c, screen, keep, amount(29, 21, 68));
  return true;
}

void module_open(Session&, ElementCycle& c) {
  if (c.amount(18) <= Decimal(0) || c.amount(18) > Decimal(1)) c.set_amount(18, Decimal(1));
}

void module_summary(Session& s, ElementCycle& c) {
  fields::summary_words(s, 11);
  const std::vector<Decimal>& t = c.A_SUM;
  show_at(s, 6, 6, t[28], kYield);
  Decimal yield;
  for (int i = 11; i <= 17; ++i) {
    show_at(s, i - 4, 34, t[i]);
    yield += round(t[i], 2);
  }
  show_at(s, 14, 35, yield, kYield);
  show_at(s, 15, 35, t[19], kYield);
  show_at(s, 16, 35, t[20], kYield);
  show_at(s, 17, 35, yield - round(t[19], 2) - round(t[20], 2), kYield);
  show_at(s, 20, 35, t[22], kYield);
  show_at(s, 8, 68, t[22]);
  show_at(s, 9, 68, t[21]);
  show_at(s, 10, 68, t[31]);
  show_at(s, 11, 68, t[23]);
  show_at(s, 12, 68, t[27]);
  show_at(s, 13, 68, round(t[22], 2) - round(t[21], 2) - round(t[31], 2) - round(t[23], 2) + round(t[27], 2));
  show_at(s, 16, 51, t[25]);
  show_at(s, 16, 68, t[26]);
  show_at(s, 17, 68, t[24]);
  show_at(s, 18, 68, t[30]);
  show_at(s, 21, 68, t[29]);
}

const ScreenDecl kModuleScreen = {"D4", {}, F_EMPRS1, module_summary, module_open};
const ActivityMethod kModules = {&kModuleScreen, module_row5, F_EMPRS};

// ---- Farming ("D5") ---------------------------------------------------------

// The seven indices at row 12: sub-field, column, the values the 2016
// order allows for each as four characters end to end, and the help, in
// the order they multiply the return.
struct FarmIndex {
  int subfield, col;
  std::string_view allowed, help;
};
const FarmIndex kIndices[] = {
    {5, 45, "1.000.75", "Medios Ajenos. Válido : 1/0.75"_cp},
    {6, 50, "1.000.900.850.800.75", "Personal Asalariado. Válido : 1/0.90/0.85/0.80/0.75"_cp},
    {7, 55, "1.000.90", "Tierras arrendadas. Válido : 1/0.90"_cp},
    {8, 60, "1.000.950.75", "Piensos Adquiridos más 50%. Válido : 1/0.95/0.75"_cp},
    {12, 65, "1.000.950.80", "Agri.Ecológica/Regadio Eléctric.. Válido : 1/0.95/0.80"_cp},
    {9, 70, "1.000.90", "Rend.Minorado<=9.447,91. Válido : 1/0.90"_cp},
    {13, 75, "1.000.80", "Determ.Activ.Forestales.. Válido : 1/0.80"_cp},
};

const FarmIndex* index_of(int subfield) {
  for (const FarmIndex& i : kIndices)
    if (i.subfield == subfield) return &i;
  return nullptr;
}

constexpr int kFirstLineRow = 6;
constexpr int kReducedPercent = 25;

Decimal line_yield(const ElementCycle& c, int n) { return round(c.amount(n) * c.A_COEF.at(n), 2); }

void show_lines(Session& s, const ElementCycle& c) {
  Decimal income;
  for (int n = 1; n <= kFarmLinesShown; ++n) {
    show_at(s, kFirstLineRow + n - 1, 30, line_yield(c, n), kYield);
    income += round(c.amount(n), 2);
  }
  show_at(s, 7, 52, income);
}

void set_general_reduction(Session& s, ElementCycle& c) {
  c.set_amount(17, c.amount(20) > Decimal(0) ? round(c.amount(20) * tax2016::kModuleGeneralReduction, 2) : Decimal());
  show_at(s, 14, 68, c.amount(17));
}

bool F_EMPRD51(Session& s, ElementCycle& c, std::string_view field) {
  s.con.unbind('+');
  const int amount_f = amount_left(field);
  const int f = amount_f != 0 ? amount_f : text_left(field);
  if (f == 0) {
    show_lines(s, c);
    set_general_reduction(s, c);
  }
  // A product line left: only an amount field, never an index of the same
  // number.
  if (amount_f >= 1 && amount_f <= kFarmLinesShown) {
    show_lines(s, c);
    Decimal yield;
    for (int n = 1; n <= kFarmLinesShown; ++n) yield += line_yield(c, n);
    c.set_amount(18, yield);
    show_field(s, c, 18, 7, 68);
  }
  if (f < 20 || f == 21 || f == 24) {
    const Decimal lessened = c.amount(18) - c.amount(21) - c.amount(24) - c.amount(19);
    show_at(s, 10, 68, lessened);
    if (f != 0) {
      Decimal product = lessened;
      for (const FarmIndex& i : kIndices) product = product * number_of(c.subfield(i.subfield));
      c.set_amount(20, round(product, 2));
      show_field(s, c, 20, 13, 68);
      set_general_reduction(s, c);
    }
  }
  // The general reduction follows a return typed over too.
  if (amount_f == 20) set_general_reduction(s, c);
  Decimal net = c.amount(20) - c.amount(17);
  if (f >= 1 && f <= 24 && f != 22) {
    c.set_amount(29, round(net * c.amount(23) / Decimal(100), 2));
    show_field(s, c, 29, 15, 68);
  }
  net -= c.amount(29) + c.amount(22);
  show_at(s, 17, 68, net);
  return net_return(s, c, f, net, {19, 31, 21});
}

bool accept_class(Session& s, ElementCycle& c, const FieldDecl& f) {
  return F_MENU(s, left(c.subfield(f.n), 1), "123456789");
}

// An index left blank stands for 1; any other value must be one of the
// index's own, written as four characters.
bool accept_index(Session& s, ElementCycle& c, const FieldDecl& f) {
  if (is_blank(c.subfield(f.n))) c.A_TEXTOELE.at(f.n).set_text("1.00");
  if (s.engine.reading()) s.engine.refresh();
  return F_MENU(s, left(padr(c.subfield(f.n), 4), 4), index_of(f.n)->allowed);
}

bool accept_reduced_percent_value(const Decimal& d) { return d.is_zero() || d == Decimal(kReducedPercent); }

bool accept_reduced_percent(Session&, ElementCycle& c, const FieldDecl& f) {
  return accept_reduced_percent_value(c.amount(f.n));
}

void farming_row5(Session& s, ElementCycle& c, const ScreenDecl& screen, FieldStore& keep) {
  declare_kept(s, c, screen, keep, {Kind::Text, 1, 5, 15, "@!", 1, "Actividad. En blanco anula", "", std::nullopt, true});
  declare_kept(s, c, screen, keep, cash_criterion(11, 34));
  FieldDecl kind = {Kind::Text, 2, 5, 36, "9", 1, "Clase Actividad : 1/2/3/4/5/6/7/8/9", "", std::nullopt};
  kind.accept = accept_class;
  declare_kept(s, c, screen, keep, kind);
  declare_kept(s, c, screen, keep, {Kind::Text, 3, 5, 38, "#", 1, "[+] Transformación productos"_cp, " +", std::nullopt});
}

// The marks of row 5 read after the first group: the extraordinary
// reduction only without transformation, its coefficient only with it.
void farming_marks(Session& s, ElementCycle& c, const ScreenDecl& screen, FieldStore& keep) {
  if (!is_blank(c.subfield(3))) return;
  declare_kept(s, c, screen, keep,
               {Kind::Text, 4, 5, 40, "#", 1, "[+] Reducción de coeficientes por causas extraordinarias"_cp, " +",
                std::nullopt});
  F_GRUPO(s, c);
  if (c.subfield(4) != "+") return;
  declare_kept(s, c, screen, keep, {Kind::Text, 10, 5, 42, "9.99", 1, "Coeficiente modificado", "", std::nullopt});
  F_GRUPO(s, c);
}

void load_coefficients(Session& s, ElementCycle& c) {
  const bool transformed = c.subfield(3) == "+";
  if (!transformed && c.subfield(4) == "+") {
    c.A_COEF.assign(kFarmLinesHeld + 1, number_of(c.subfield(10)));
    return;
  }
  const FarmCoefficients fc = farm_coefficients(s.areas->area(kAreaTabla), transformed);
  c.A_COEF = fc.coef;
  if (!fc.more) return;
  shell_beep(s);
  shell_clear_prompt(s);
  // Row 23 from column 4 holds 76 characters.
  s.con.write(23, 4, "¡ RENTABLA: MAS DE 17 LINEAS AGRARIAS, LAS DEMAS SE IGNORAN ! Pulse tecla"_cp);
  s.con.read_key();
}

bool F_EMPRD5(Session& s, ElementCycle& c, const ScreenDecl& screen, FieldStore& keep) {
  farming_marks(s, c, screen, keep);
  load_coefficients(s, c);
  for (int n = 1; n <= kFarmLinesShown; ++n) show_at(s, kFirstLineRow + n - 1, 26, c.A_COEF[n], kIndex);
  for (const FarmIndex& i : kIndices)
    if (number_of(c.subfield(i.subfield)).is_zero()) c.A_TEXTOELE.at(i.subfield).set_text("1.00");
  s.con.write(14, 64, "5");
  if (s.MPASA == "-") screen.recompute(s, c, "");
  declare_kept(s, c, screen, keep, amount(27, 5, 52, "", ". Retenciones"));
  declare_kept(s, c, screen, keep, amount(28, 5, 68, "", ". Pagos Fracc"));
  F_GRUPO(s, c);
  for (int n = 1; n <= kFarmLinesShown; ++n)
    declare_kept(s, c, screen, keep, amount(n, kFirstLineRow + n - 1, 15, kYield, ". Ingresos"));
  F_GRUPO(s, c);
  declare_kept(s, c, screen, keep, amount(18, 7, 68));
  declare_kept(s, c, screen, keep, amount(24, 8, 68));
  declare_kept(s, c, screen, keep, amount(19, 9, 68));
  F_GRUPO(s, c);
  for (const FarmIndex& i : kIndices) {
    FieldDecl index = {Kind::Text, i.subfield, 12, i.col, kIndex, 1, i.help, "", std::nullopt};
    index.accept = accept_index;
    declare_kept(s, c, screen, keep, index);
  }
  F_GRUPO(s, c);
  declare_kept(s, c, screen, keep, amount(20, 13, 68));
  FieldDecl percent = amount(23, 15, 63, "99");
  percent.accept = accept_reduced_percent;
  declare_kept(s, c, screen, keep, percent);
  declare_kept(s, c, screen, keep, amount(29, 15, 68));
  declare_kept(s, c, screen, keep, amount(22, 16, 68));
  declare_kept(s, c, screen, keep, amount(25, 19, 48));
  declare_kept(s, c, screen, keep, amount(26, 19, 68));
  declare_reduction(s, c, screen, 31, 20);
  return true;
}

// Of a new element the reduction of "Ley 19/95" starts at 0; of an
// existing one any percentage other than 0 and 25 becomes 0.
void farming_open(Session&, ElementCycle& c) {
  if (c.MREGISELE == 0 || !accept_reduced_percent_value(c.amount(23))) c.set_amount(23, Decimal());
}

void farming_summary(Session& s, ElementCycle& c) {
  fields::summary_words(s, 11);
  const std::vector<Decimal>& t = c.A_SUM;
  auto r = [&t](int i) { return round(t.at(i), 2); };
  show_at(s, 5, 52, t[27]);
  show_at(s, 5, 68, t[28]);
  Decimal income;
  for (int n = 1; n <= kFarmLinesShown; ++n) {
    show_at(s, kFirstLineRow + n - 1, 14, t[n], kYield);
    income += r(n);
  }
  show_at(s, 7, 52, income);
  show_at(s, 7, 68, t[18]);
  show_at(s, 8, 68, t[24]);
  show_at(s, 9, 68, t[19]);
  show_at(s, 10, 68, r(18) - r(21) - r(24) - r(19));
  show_at(s, 13, 68, t[20]);
  show_at(s, 14, 68, t[17]);
  show_at(s, 15, 68, t[29]);
  show_at(s, 16, 68, t[22]);
  show_at(s, 17, 68, r(30) + r(26) + r(31));
  show_at(s, 19, 47, t[25]);
  show_at(s, 19, 68, t[26]);
  show_at(s, 20, 68, t[31]);
  show_at(s, 21, 68, t[30]);
}

const ScreenDecl kFarmingScreen = {"D5", {}, F_EMPRD51, farming_summary, farming_open};
const ActivityMethod kFarming = {&kFarmingScreen, farming_row5, F_EMPRD5};

}  // namespace

const ActivityMethod& module_method() { return kModules; }
const ActivityMethod& farming_method() { return kFarming; }

}  // namespace tv
