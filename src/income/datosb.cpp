// The real-estate capital screen (section "B "): one element per property
// of the declarant, rented, at the owner's disposal or the habitual home,
// with its use keys, the imputed income and the rental income, expenses and
// reductions.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "cover/cover.h"
#include "income/boxes.h"
#include "income/element.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using Kind = FieldDecl::Kind;

constexpr int kUseTaxIdEntity = 7;  // use key: let to an entity attributing income
constexpr int kHomeRented = 3;      // habitual-home key: the home is rented

bool in_range(const Decimal& d, int low, int high) { return d >= Decimal(low) && d <= Decimal(high); }

// ---------------------------------------------------------------------------
// Key tables: a window opened while the key is read, closed once it is taken
// ---------------------------------------------------------------------------

struct KeyTable {
  int top, first_line;
  std::string_view title;
  std::span<const std::string_view> lines;
};

const std::string_view kSituationLines[] = {
    "[1] En España excepto [2]"_cp, "[2] En País Vasco o Navarra"_cp, "[3] Sin referencia catastral"_cp,
    "[4] Situado en el extranjero"_cp};
const std::string_view kUseLines[] = {
    "[0] Vivienda habitual"_cp,           "[1] Arrendado"_cp,
    "[2] A disposición"_cp,               "[3] Arrendado+A disposición"_cp,
    "[4] Arrendado+Afec.activ.econ."_cp,  "[5] A disposición+Afec.act.eco."_cp,
    "[6] Afec.actividades económicas"_cp, "[7] Arrend.Entidad atrib.rentas"_cp,
    "[8] Viv.hijos/cónyuge separado"_cp};
const std::string_view kHomeLines[] = {"[0] No es vivienda habitual"_cp, "[1] Vivienda o garaje propiedad"_cp,
                                           "[2]    \"     \"   \"    usufructo"_cp, "[3] Vivienda en arrendamiento"_cp,
                                           "[4] Otras situaciones"_cp};

void open_table(Session& s, int top, int first_line, std::string_view title,
                std::span<const std::string_view> lines) {
  F_ABRECUAD(s, top, 46, 24, 79, title);
  int row = first_line;
  for (std::string_view line : lines) {
    // The use table's last two lines stand on the window's lower band.
    if (row == 22) s.con.clear_box(22, 47, 22, 78);
    s.con.write(row++, 47, line);
  }
}

bool F_WHENINM1(Session& s, ElementCycle&) {
  open_table(s, 13, 17, " CLAVES SITUACION REF.CAT. ", kSituationLines);
  return true;
}
bool F_WHENINM2(Session& s, ElementCycle&) {
  open_table(s, 12, 15, " CLAVES DE USO ", kUseLines);
  return true;
}
bool F_WHENINM3(Session& s, ElementCycle&) {
  open_table(s, 13, 16, " CLAVES VIVIENDA HABITUAL ", kHomeLines);
  return true;
}

// ---------------------------------------------------------------------------
// Tax ID box: the entity's (use key 7) or the landlord's (home key 3)
// ---------------------------------------------------------------------------

constexpr int kTaxIdSubfield = 4;

void show_tax_id(Session& s, const ElementCycle& c, int row) {
  s.con.write(row, 63, "NIF: " + c.subfield(kTaxIdSubfield));
}

// which 1 after the use key, 2 after the home key.
bool F_VALINM4(Session& s, ElementCycle& c, int which) {
  const int row = which == 1 ? 9 : 10;
  const bool wanted = which == 1 ? c.amount(5) == Decimal(kUseTaxIdEntity) : c.amount(6) == Decimal(kHomeRented);
  if (!wanted) {
    s.con.clear_box(row, 63, row, 78);
    return true;
  }
  F_ABRECUAD(s, 6, 61, 14, 79, which == 1 ? " NIF ENTIDAD " : " NIF ARRENDADOR ");
  s.con.write(9, 63, "NIF:");
  s.con.write(10, 63, "si es residente");
  Value& tax_id = c.A_TEXTOELE.at(kTaxIdSubfield);
  BoxField field{9, 68, &tax_id, "A_TEXTOELE[4]", "@!", {}, [&s, &tax_id] { return F_NIF(s, tax_id); }};
  read_box(s, std::span(&field, 1), false);
  shell_bind(s, console::kEsc, F_ESCAREN);
  F_CIERCUAD(s);
  show_tax_id(s, c, row);
  return true;
}

bool close_key_table(Session& s) {
  F_CIERCUAD(s);
  return true;
}

bool check_situation(Session& s, ElementCycle& c) {
  return in_range(c.amount(7), 1, 4) && close_key_table(s);
}
bool check_nature(Session&, ElementCycle& c) { return in_range(c.amount(21), 1, 2); }
bool check_use(Session& s, ElementCycle& c) {
  return in_range(c.amount(5), 0, 8) && close_key_table(s) && F_VALINM4(s, c, 1);
}
bool check_home(Session& s, ElementCycle& c) {
  return in_range(c.amount(6), 0, 4) && close_key_table(s) && F_VALINM4(s, c, 2);
}

// ---------------------------------------------------------------------------
// Imputation box (Insert on amounts 1 and 14)
// ---------------------------------------------------------------------------

// Imputed income of urban property at the owner's disposal: a share of the
// cadastral value, a smaller one of a value revised since 1994, and that
// smaller one of a share of the purchase price when there is no cadastral
// value; for the days of the year the property was at the owner's disposal.
// The imputed income of a property worth v, p per cent of it computable,
// d days of the year, by the key of its value; every step rounded.
Decimal imputed_income(int key, const Decimal& v, const Decimal& p, const Decimal& d) {
  Decimal year;
  switch (key) {
    case 1:
      year = round(v * p * tax2016::kImputedIncomeRate / Decimal(100), 2);
      break;
    case 2:
      year = round(v * p * tax2016::kImputedIncomeRevisedRate / Decimal(100), 2);
      break;
    case 3:
      year = round(round(v * p * tax2016::kImputedIncomePurchaseShare, 2) * tax2016::kImputedIncomeRevisedRate / Decimal(100), 2);
      break;
    default:
      return Decimal();
  }
  return round(year * d / tax2016::kDaysOfYear, 2);
}

const std::string_view kImputationLabels[] = {"Valor IPPF"_cp, "Parte Computable          %"_cp, "Días Computables"_cp,
                                                  "Clave del Valor"_cp, "Tabla de Claves"_cp};
const std::string_view kImputationKeys[] = {
    "[0] Viv.habitual : Sin Imputación"_cp, "[1] Valor Catastral 1-1-94 x 2%"_cp, "[2]   \"   Catast.revisado  x 1,1%"_cp,
    "[3]   \"   Compra    x 0.50 x 1,1%"_cp};

void arm_imputation(Session& s, ElementCycle& c);

bool F_CALCUINM(Session& s, ElementCycle& c) {
  if (s.engine.last_key() == '+') {
    F_CALCULA(s);
    arm_imputation(s, c);
    return true;
  }
  const int target = amount_left(s.engine.read_var());
  F_ABRECUAD(s, 3, 43, 17, 79, " CALCULO DE LA IMPUTACION ");
  for (std::size_t i = 0; i < std::size(kImputationLabels); ++i)
    s.con.write(6 + static_cast<int>(i), 48, kImputationLabels[i]);
  for (std::size_t i = 0; i < std::size(kImputationKeys); ++i)
    s.con.write(11 + static_cast<int>(i), 45, kImputationKeys[i]);
  Value value = Value::number(c.MVALOR, 15, 2);
  Value share = Value::number(c.amount(20), 15, 2);
  Value days = Value::number(c.amount(3), 15, 2);
  Value key = Value::number(c.amount(2), 15, 2);
  BoxField fields[] = {
      {6, 67, &value, "MVALOR", std::string(kAmountPicture)},
      {7, 67, &share, "A_ELEMENTO[20]", "999.99", {}, [&share] { return in_range(share.as_number(), 0, 100); }},
      {8, 67, &days, "A_ELEMENTO[3]", "999", {}, [&days] { return in_range(days.as_number(), 0, 366); }},
      {9, 67, &key, "A_ELEMENTO[2]", "9", {}, [&key] { return in_range(key.as_number(), 0, 3); }},
  };
  const bool taken = read_box(s, fields, true);
  F_CIERCUAD(s);
  if (taken) {
    c.MVALOR = value.as_number();
    c.set_amount(20, share.as_number());
    c.set_amount(3, days.as_number());
    c.set_amount(2, key.as_number());
    const int k = static_cast<int>(key.as_number().to_long());
    const Decimal result = imputed_income(k, c.MVALOR, c.amount(20), c.amount(3));
    if (target == 1 || target == 14) s.engine.assign(Value::number(result, 15, 2));
  }
  shell_bind(s, console::kEsc, F_ESCAREN);
  arm_imputation(s, c);
  return true;
}

void arm_imputation(Session& s, ElementCycle& c) {
  s.con.bind('+', [&s, &c] { F_CALCUINM(s, c); });
  s.con.bind(console::kIns, [&s, &c] { F_CALCUINM(s, c); });
}

bool F_WHENINMO(Session& s, ElementCycle& c) {
  arm_imputation(s, c);
  return true;
}

// ---------------------------------------------------------------------------
// Recomputation
// ---------------------------------------------------------------------------

// The fields of group 1 before the imputed income: their checks are their
// own, not the recomputation.
bool before_amount1(int n) { return n == 4 || n == 23 || n == 7 || n == 21 || n == 5 || n == 6; }

bool F_INMO2(Session& s, ElementCycle& c, std::string_view field) {
  s.con.unbind(console::kIns);
  s.con.unbind('+');
  s.con.unbind('.');
  const int f = amount_left(field);
  if (before_amount1(f)) return true;
  auto a = [&c](int i) { return c.amount(i); };
  Decimal net = a(9);
  Decimal repairs = a(10);
  if (a(22) > a(9)) {
    net = Decimal();
    repairs = Decimal();
  } else {
    net = a(9) - a(22);
    if (repairs > net) repairs = net;
  }
  c.set_amount(12, repairs);
  c.set_amount(11, a(10) - a(12));
  show_amount(s, 13, 67, a(22) + a(12) > a(9) ? a(9) : a(22) + a(12));
  show_amount(s, 14, 44, a(11));
  show_amount(s, 15, 67, a(13));
  net = net - (a(12) + a(13));
  show_amount(s, 16, 67, net);
  if (f == 17) {
    // Rental income produced over more than two years is reduced as irregular.
    c.set_amount(18, round(a(17) * tax2016::kIrregularIncomeReduction, 2));
    show_amount(s, 18, 67, a(18));
  }
  net = net - (a(16) + a(18));
  c.set_amount(15, a(14) > Decimal() && a(14) > net ? a(14) - net : Decimal());
  show_amount(s, 19, 67, a(15));
  net = net + a(15);
  c.set_amount(19, net);
  show_amount(s, 20, 67, net);
  show_amount(s, 21, 67, a(1) + net);
  return true;
}

// ---------------------------------------------------------------------------
// Expense box (after group 2 in the editing pass)
// ---------------------------------------------------------------------------

constexpr std::string_view kExpenseLabels[] = {"Tributos",        "Cobros dudosos", "Servicios",  "Amortiz.Inmueb.",
                                               "Amortiz.Muebles", "Otros gastos",   "Suma gastos"};

bool F_INMO3(Session& s, ElementCycle& c) {
  Decimal sum;
  for (int i = 24; i <= 29; ++i) sum += c.amount(i);
  c.set_amount(13, sum);
  show_amount(s, 12, 67, sum);
  return true;
}

FieldDecl expense(int n) {
  FieldDecl f = amount_field(n, 6 + n - 24, 67);
  f.check = F_INMO3;
  return f;
}
const FieldDecl kExpenses[] = {expense(24), expense(25), expense(26), expense(27), expense(28), expense(29)};

bool no_recompute(Session&, ElementCycle&, std::string_view) { return true; }
const ScreenDecl kExpenseBox = {"B ", {}, no_recompute, nullptr};

void F_GASTOINM(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  s.con.unbind(console::kIns);
  s.con.unbind('-');
  F_ABRECUAD(s, 3, 43, 17, 79, " CALCULO DE GASTOS ");
  for (std::size_t i = 0; i < std::size(kExpenseLabels); ++i) s.con.write(6 + static_cast<int>(i), 48, kExpenseLabels[i]);
  F_INMO3(s, c);
  declare_group(s, c, kExpenseBox, kExpenses);
  F_CIERCUAD(s);
  F_INMO2(s, c, "");
  (void)screen;
}

// ---------------------------------------------------------------------------
// The screen
// ---------------------------------------------------------------------------

FieldDecl key_field(int n, int row, int col, std::string_view help, bool (*when)(Session&, ElementCycle&),
                    bool (*check)(Session&, ElementCycle&)) {
  FieldDecl f = {Kind::Amount, n, row, col, "9", 1, help, "", {}};
  f.when = when;
  f.check = check;
  return f;
}
FieldDecl percentage(int n, int col, std::string_view help) {
  FieldDecl f = amount_field(n, 7, col);
  f.picture = "999.99";
  f.help = help;
  return f;
}
FieldDecl imputation(int n, int row, int col) {
  FieldDecl f = amount_field(n, row, col);
  f.help_mode = 1;
  f.help = "(+) Calculadora / (Insert) Cálculo Imputación"_cp;
  f.when = F_WHENINMO;
  return f;
}

const FieldDecl kCadastral = {Kind::Text, 1, 5, 18, "@!", 1, "Referencia catastral. En blanco anula", "", {}, true};
const FieldDecl kDescription = {
    Kind::Text, 2, 5, 40, "@!", 1, "Descripción/NI extranjero: Entidad/Arrendador"_cp, "", {}};

const FieldDecl kGroup1[] = {
    percentage(4, 23, " /[0.00] Sin propiedad"),
    percentage(23, 41, " /[0.00] Sin usufructo"),
    key_field(7, 8, 56, "Claves de Situación Catastral"_cp, F_WHENINM1, check_situation),
    key_field(21, 8, 77, "Naturaleza del Inmueble: [1] Urbana / [2] Rústica"_cp, nullptr, check_nature),
    key_field(5, 9, 56, "Claves de Uso", F_WHENINM2, check_use),
    key_field(6, 10, 56, "Claves de Vivienda Habitual", F_WHENINM3, check_home),
    imputation(1, 11, 67),
};
const FieldDecl kGroup2[] = {amount_field(8, 12, 51), amount_field(9, 12, 67), amount_field(22, 13, 27),
                             amount_field(10, 13, 44)};
const FieldDecl kGroup3[] = {amount_field(16, 17, 67), amount_field(17, 18, 44), amount_field(18, 18, 67),
                             imputation(14, 19, 44), amount_field(15, 19, 67)};

constexpr int kOwnershipUse = 3;  // sub-field of the item's ownership and use letters

// A group read, and any key table its fields left open (a key left with
// Esc skips the check that closes it) closed.
void read_group(Session& s, ElementCycle& c, const ScreenDecl& screen, std::span<const FieldDecl> group) {
  const std::size_t depth = s.A_VENTANA.size();
  declare_group(s, c, screen, group);
  close_windows_to(s, depth);
}

void fields(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  const std::size_t depth = s.A_VENTANA.size();
  if (is_blank(c.MCLAVE)) {
    c.A_TEXTOELE.at(kOwnershipUse).set_text("P ");
    s.con.clear_box(5, 18, 5, 78);
    declare_field(s, c, screen, kCadastral);
    declare_field(s, c, screen, kDescription);
  } else {
    c.set_amount(21, Decimal(c.MCLAVE == "B " ? 2 : 1));
  }
  read_group(s, c, screen, kGroup1);
  read_group(s, c, screen, kGroup2);
  if (s.MPASA == "-" && c.MELIMINA == "-") F_GASTOINM(s, c, screen);
  read_group(s, c, screen, kGroup3);
  close_windows_to(s, depth);
  if (s.MPASA == "+" || c.MELIMINA != "-") {
    if (c.amount(5) == Decimal(kUseTaxIdEntity))
      show_tax_id(s, c, 9);
    else if (c.amount(6) == Decimal(kHomeRented))
      show_tax_id(s, c, 10);
  }
}

// The opening amounts of a new property: the whole year, full ownership,
// in Spain, urban, the whole of its value computable.
void opening(Session&, ElementCycle& c) {
  if (c.MREGISELE != 0) return;
  c.set_amount(3, tax2016::kDaysOfYear);
  c.set_amount(4, Decimal(100));
  c.set_amount(7, Decimal(1));
  c.set_amount(20, Decimal(100));
  c.set_amount(21, Decimal(1));
}

void summary(Session& s, ElementCycle& c) {
  s.con.clear_box(5, 11, 5, 78);
  s.con.write(5, 11, " ");
  fields::summary_words(s, 12);
  auto t = [&c](int i) { return c.A_SUM.at(i); };
  struct Place {
    int n, row, col;
  };
  static constexpr Place kTotals[] = {{1, 11, 67},  {8, 12, 51},  {9, 12, 67},  {22, 13, 27}, {10, 13, 44},
                                      {11, 14, 44}, {13, 15, 67}, {16, 17, 67}, {17, 18, 44}, {18, 18, 67},
                                      {14, 19, 44}, {15, 19, 67}, {19, 20, 67}};
  for (const Place& p : kTotals) show_amount(s, p.row, p.col, t(p.n));
  const Decimal applied = std::min(t(22) + t(12), t(9));
  show_amount(s, 13, 67, applied);
  show_amount(s, 16, 67, t(9) - (applied + t(13)));
  show_amount(s, 21, 67, t(1) + t(19));
}

const ScreenDecl kScreen = {"B ", {}, F_INMO2, summary, opening, 11, nullptr, fields};

}  // namespace

void DATOSB(Session& s, ElementCycle& c) { run_screen(s, c, kScreen); }

}  // namespace tv
