// The capital gains screens: "F2" (gains and losses not from a transfer),
// "F3" (one transferred asset: its dates, values, the loss or the gain and
// the transitional reduction of assets held before 1995), "F4" (balances of
// earlier years and other gains) and "F5". 30 amounts each.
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

using namespace fields;

constexpr int kNumberCol = 11;
constexpr int kClass = 2;     // sub-field of the asset class, position 31
constexpr int kDeferred = 3;  // sub-field of the deferred-operation mark, position 32

// Amounts of a transfer ("F3").
constexpr int kTransferValue = 1, kReducibleValue = 2, kAcquisitionValue = 3, kLoss = 4, kLossTaken = 5,
              kGain = 6, kGainAfter = 10, kReducible = 11, kReduction = 12, kFurther = 13, kNetAfter = 14,
              kNetGain = 15, kAcquired = 17, kTransferred = 18, kYears = 19, kYearsTo1994 = 20, kLossCopy = 21,
              kGainCopy = 22, kSituation = 27, kValue2005 = 28, kReduced2015 = 30;

// ---------------------------------------------------------------------------
// The reduction of gains on assets acquired before 31-12-1994 (transitional
// provision 9 of the law of the tax, as worded since 2015)
// ---------------------------------------------------------------------------

Date day_of(const tax2016::LegalDay& d) { return *Date::from_ymd(d.year, d.month, d.day); }

// The gain reduced in proportion to the days held up to this date (the law
// of 2006 ended the reduction for the later part of the holding).
Date end_of_reduced_period() { return day_of(tax2016::kOldGainsReducedUpTo); }

// Per asset class, the share of the reducible part per year held before
// 1995 (counted as in the law: the year 1994 and every earlier one begun),
// and the years from which all of it is reduced.
struct ClassReduction {
  char cls;
  Decimal rate;  // per cent a year; 0 with `whole` true: all of it
  int full_after;
  bool whole;
};
const ClassReduction kReductions[] = {
    {'5', tax2016::kOldGainsReductionOtherAssets, 6, false},   // unlisted shares
    {'7', tax2016::kOldGainsReductionOtherAssets, 6, false},   // other assets
    {'8', tax2016::kOldGainsReductionOtherAssets, 6, false},   // investment companies and funds
    {'0', tax2016::kOldGainsReductionListedShares, 3, false},  // shares listed on the stock exchange
    {'6', tax2016::kOldGainsReductionListedShares, 3, false},  // shares listed on another official market
    {'3', tax2016::kOldGainsReductionRealEstate, 8, false},    // real estate
    {'4', tax2016::kOldGainsReductionRealEstate, 8, false},    // real estate of entities
    {'9', Decimal(), 0, true},                                 // compensatory interest
};

// Classes whose reducible part is measured by the 2005 wealth-tax value.
bool valued_in_2005(char cls) { return cls == '0' || cls == '6' || cls == '8'; }

char asset_class(const ElementCycle& c) {
  const std::string k = c.subfield(kClass);
  return k.empty() ? ' ' : k[0];
}

// Whether day and month of `a` come before those of `b` within one year.
bool earlier_in_year(const Date& a, const Date& b) {
  return a.month() < b.month() || (a.month() == b.month() && a.day() < b.day());
}

// Years from `from` to `to`, the year begun counting whole.
int years_between(const Date& from, const Date& to) {
  if (from >= to) return 1;
  return to.year() - from.year() + (earlier_in_year(from, to) ? 1 : 0);
}

}  // namespace

Decimal F_REDUCIR(ElementCycle& c, Decimal g) {
  const Date acquired = c.A_FECHA[1].as_date(), transferred = c.A_FECHA[2].as_date();
  if (acquired.empty()) return Decimal();
  const tax2016::LegalDay& by = tax2016::kOldGainsBoughtBy;
  const int years = by.year - acquired.year() + (earlier_in_year(acquired, day_of(by)) ? 1 : 0);
  if (years < 1) {
    c.set_amount(kYearsTo1994, Decimal());
    return Decimal();
  }
  c.set_amount(kYearsTo1994, Decimal(years));
  const Date end = end_of_reduced_period();
  if (transferred > end && transferred > acquired) {
    if (valued_in_2005(asset_class(c))) {
      if (c.amount(kValue2005) < c.amount(kTransferValue))
        g = max(c.amount(kValue2005) - c.amount(kAcquisitionValue), Decimal());
    } else {
      g = round(g * Decimal(end - acquired) / Decimal(transferred - acquired), 2);
    }
  }
  const Decimal value = c.amount(kTransferValue);
  if (c.amount(kReducibleValue) < value && value > Decimal())
    g = max(round(c.amount(kReducibleValue) * g / value, 2), Decimal());
  return g;
}

Decimal F_REDUCI2(const ElementCycle& c, const Decimal& reducible) {
  const Decimal years = c.amount(kYearsTo1994);
  const char cls = asset_class(c);
  for (const ClassReduction& k : kReductions) {
    if (k.cls != cls) continue;
    if (k.whole || years > Decimal(k.full_after)) return reducible;
    return round(reducible * k.rate * years / Decimal(100), 2);
  }
  return Decimal();  // classes "1" and "2": assets of an activity
}

namespace {

Date first_day(const Session& s) { return s.MRENPERINI + 1; }

// ---------------------------------------------------------------------------
// Class and situation of a transferred asset
// ---------------------------------------------------------------------------

struct AssetClass {
  char code;
  std::string_view label, line;
};
const AssetClass kClasses[] = {
    {'0', "ACC.EN BOLSA", "0 Acc./Part.negociadas en Bolsa"},
    {'1', "INM.AFECTOS ", "1 Inmuebles afectos A.E."},
    {'2', "OTROS AFECTO", "2 Otros bienes afectos"},
    {'3', "INM.NO AFECT", "3 Inmuebles no afectos"},
    {'4', "INM.ENTIDADE", "4 Inmuebles de Entidades"},
    {'5', "ACC.NO COTIZ", "5 Acc. no cotizadas"},
    {'6', "ACC.NO BOLSA", "6 Acc.cotiz.fuera Bolsa"},
    {'7', "OTROS ELEMEN", "7 Otros elementos"},
    {'8', "SOC/FON.INVE", "8 Socie./Fondo Inversión"_cp},
    {'9', "INTER.INDEMN", "9 Intereses indemnizatorios"},
};
const std::string_view kSituationLabels[] = {"EN ESPAÑA"_cp, "P.VAS/NAV", "SIN REFER", "EN EXTRAN"};

bool is_property(char cls) { return cls == '1' || cls == '3'; }

// The label of the class at column 57, the rest of row 5 cleared.
void show_class_label(Session& s, char cls) {
  s.con.clear_box(5, 57, 5, 78);
  for (const AssetClass& k : kClasses)
    if (k.code == cls) s.con.write(5, 57, k.label);
}

void show_class(Session& s, const ElementCycle& c) {
  const char cls = asset_class(c);
  show_class_label(s, cls);
  const long situation = c.amount(kSituation).to_long();
  if (is_property(cls) && situation >= 1 && situation <= 4)
    s.con.write(5, 70, kSituationLabels[situation - 1]);
}

void show_deferred(Session& s, const ElementCycle& c) {
  if (c.subfield(kDeferred) == "+")
    s.con.write(6, 57, "OPE.APLAZADA");
  else
    s.con.clear_box(6, 57, 6, 68);
}

const std::string_view kClassHelp = "Válido [0]/[1]/[2]/[3]/[4]/[5]/[6]/[7]/[8]/[9]"_cp;

// The pick list of the classes; the help is written again over its lower
// edge, which reaches row 23.
bool F_MOSTBIEN(Session& s, ElementCycle& c) {
  if (c.pick_open) return true;
  F_ABRECUAD(s, 9, 44, 23, 78, " CLAVE DE BIENES ");
  // The last line stands on the window's lower band.
  s.con.clear_box(21, 45, 21, 77);
  for (int i = 0; i < 10; ++i) s.con.write(12 + i, 46, kClasses[i].line);
  s.con.write(23, 4, kClassHelp);
  c.pick_open = true;
  return true;
}

// The situation of a property: a key from 1 to 4 in its own window.
void ask_situation(Session& s, ElementCycle& c) {
  if (c.amount(kSituation) < Decimal(1) || c.amount(kSituation) > Decimal(4)) c.set_amount(kSituation, Decimal(1));
  F_ABRECUAD(s, 6, 47, 18, 79, " CLAVE SITUACION INMUEBLE ");
  s.con.write(10, 48, "[ ] Clave situación inmueble"_cp);
  s.con.write(12, 48, "[1] En España excepto [2]"_cp);
  s.con.write(13, 48, "[2] En País Vasco o Navarra"_cp);
  s.con.write(14, 48, "[3] Sin referencia catastral");
  s.con.write(15, 48, "[4] Situado en el extranjero");
  s.con.write(17, 52, "Válido [1]/[2]/[3]/[4]"_cp);
  Value& key = c.A_ELEMENTO.at(kSituation);
  BoxField field{10, 49, &key, "A_ELEMENTO[27]", "9", {}, [&key] {
                   return key.as_number() >= Decimal(1) && key.as_number() <= Decimal(4);
                 }};
  read_box(s, std::span(&field, 1), false);
  shell_bind(s, console::kEsc, F_ESCAREN);
  F_CIERCUAD(s);
}

// The class taken (F_MENU has refused any other character): its label,
// shown before a property's situation is asked, and that situation.
bool F_VARIBIEN(Session& s, ElementCycle& c) {
  if (c.pick_open) {
    F_CIERCUAD(s);
    c.pick_open = false;
  }
  show_class_label(s, asset_class(c));
  shell_clear_prompt(s);
  if (is_property(asset_class(c)))
    ask_situation(s, c);
  else
    c.set_amount(kSituation, Decimal());
  show_class(s, c);
  return true;
}

bool F_APLABIEN(Session& s, ElementCycle& c) {
  show_deferred(s, c);
  shell_clear_prompt(s);
  return true;
}

// ---------------------------------------------------------------------------
// Recomputation of a transfer
// ---------------------------------------------------------------------------

void F_INCRE2(ElementCycle& c) {
  const Decimal difference = c.amount(kTransferValue) - c.amount(kAcquisitionValue);
  if (difference < Decimal()) {
    c.set_amount(kLoss, -difference);
    c.set_amount(kGain, Decimal());
  } else {
    c.set_amount(kLoss, Decimal());
    c.set_amount(kGain, difference);
  }
}

// What the screen shows of the loss or the gain, in both passes.
void show_transfer(Session& s, const ElementCycle& c) {
  const bool loss = c.amount(kLoss) > Decimal(), gain = c.amount(kGain) > Decimal();
  if (!loss && !gain) {
    s.con.clear_box(15, 36, 16, 46);
    s.con.clear_box(18, 36, 19, 46);
    s.con.clear_box(11, 67, 21, 78);
  } else if (loss) {
    s.con.clear_box(14, 36, 16, 46);
    s.con.clear_box(18, 36, 19, 46);
    s.con.clear_box(13, 67, 21, 78);
    show_amount(s, 11, 67, c.amount(kLoss));
  } else {
    s.con.clear_box(11, 67, 12, 78);
    show_amount(s, 13, 67, c.amount(kGain));
    show_amount(s, 17, 67, c.amount(kGainAfter));
    show_amount(s, 20, 67, c.amount(kNetAfter));
  }
}

// The transfer's dates as day offsets of the tax year, and the years held.
bool take_dates(Session& s, ElementCycle& c) {
  const Date acquired = c.A_FECHA[1].as_date(), transferred = c.A_FECHA[2].as_date();
  // A blank date cannot be kept as a number of days.
  if (acquired.empty() || transferred.empty()) {
    shell_beep(s);
    return false;
  }
  c.set_amount(kYears, Decimal(years_between(acquired, transferred)));
  c.set_amount(kAcquired, Decimal(acquired - first_day(s)));
  c.set_amount(kTransferred, Decimal(transferred - first_day(s)));
  return true;
}

bool recompute_gain(Session& s, ElementCycle& c, int f) {
  auto a = [&c](int i) { return c.amount(i); };
  c.set_amount(kGainAfter, max(a(kGain) - a(7) - a(8) - a(9) - a(16), Decimal()));
  if (f < 11 || f == 19 || f == 28) c.set_amount(kReducible, F_REDUCIR(c, a(kGainAfter)));
  if (f == 11 && a(kReducible) > a(kGainAfter)) return false;
  if (f < 12 || f == 16 || f == 19 || f == 28) c.set_amount(kReduction, F_REDUCI2(c, a(kReducible)));
  if (f == 12 && a(kReduction) > a(kGainAfter)) return false;
  if (f != 15 && (f < 20 || f == 28)) {
    c.set_amount(kNetAfter, max(a(kGainAfter) - a(kReduction) - a(kFurther), Decimal()));
    c.set_amount(kNetGain, a(kNetAfter));
  }
  c.set_amount(kLossTaken, Decimal());
  show_amount(s, 18, 36, a(kReducible));
  show_amount(s, 18, 67, a(kReduction));
  show_amount(s, 21, 67, a(kNetGain));
  return true;
}

void zero_gain_amounts(ElementCycle& c) {
  for (int i = 7; i <= 16; ++i) c.set_amount(i, Decimal());
}

// The window of amount 2: what was reduced under the transitional rule in
// 2015, one figure per taxpayer.
bool F_RED2015(Session& s, ElementCycle& c) {
  if (c.amount(kReducibleValue).is_zero()) {
    c.set_amount(kReduced2015, Decimal());
    return true;
  }
  s.con.unbind(console::kIns);
  s.con.unbind('-');
  F_ABRECUAD(s, 3, 43, 17, 79, " ACUMLADO D.T.9 EN 2015 ");
  const std::string_view lines[] = {"Valor acumulado",   "de transmisiones",  "reducidas D.T.9",
                                    "en ejercicio 2015", "(Un solo dato por", "contribuyente)"};
  for (int i = 0; i < 6; ++i) s.con.write(6 + i, 48, lines[i]);
  BoxField field{9, 67, &c.A_ELEMENTO.at(kReduced2015), "A_ELEMENTO[30]", std::string(kAmountPicture)};
  read_box(s, std::span(&field, 1), true);
  shell_bind(s, console::kEsc, F_ESCAREN);
  F_CIERCUAD(s);
  return true;
}

// F_INCRE for "F3": in the editing pass, from the field just left; in
// both passes, what the loss or the gain shows.
bool transfer(Session& s, ElementCycle& c, std::string_view field) {
  // The deferred mark has its own check.
  if (field == "A_TEXTOELE[3]") return true;
  if (field.empty()) {
    show_class(s, c);
    show_deferred(s, c);
    show_transfer(s, c);
    return true;
  }
  const bool date = field.starts_with("A_FECHA[");
  const int f = amount_of(field);
  if ((f >= 1 && f <= 3) || date) F_INCRE2(c);
  if (date && !take_dates(s, c)) return false;
  bool taken = true;
  if (c.amount(kLoss).is_zero() && c.amount(kGain).is_zero()) {
    c.set_amount(kLossTaken, Decimal());
    zero_gain_amounts(c);
  } else if (c.amount(kLoss) > Decimal()) {
    if (f != kLossTaken) {
      c.set_amount(kLossTaken, c.amount(kLoss));
      show_amount(s, 12, 67, c.amount(kLossTaken));
    }
    zero_gain_amounts(c);
  } else {
    taken = recompute_gain(s, c, f);
  }
  c.set_amount(kLossCopy, c.amount(kLossTaken));
  c.set_amount(kGainCopy, c.amount(kNetGain));
  show_transfer(s, c);
  if (s.engine.reading()) s.engine.refresh();
  if (taken && f == kReducibleValue) F_RED2015(s, c);
  return taken;
}

bool has_loss(const ElementCycle& c) { return c.amount(kLoss) > Decimal(); }
bool has_gain(const ElementCycle& c) { return c.amount(kGain) > Decimal(); }

FieldDecl loss_field(int n, int row, int col) {
  FieldDecl f = amount(n, row, col);
  f.offered = has_loss;
  return f;
}
FieldDecl gain_field(int n, int row, int col) {
  FieldDecl f = amount(n, row, col);
  f.offered = has_gain;
  return f;
}

// The first 20 positions of the description are typed; the rest stays
// blank.
const FieldDecl kDescription = {Kind::Text, 1, 5, 18, "!!!!!!!!!!!!!!!!!!!!", kTextHelp,
                                "En blanco anula. Si inmueble : Referencia Catastral/ NIF/ Descripción"_cp, "",
                                std::nullopt, true};

FieldDecl class_field() {
  // Any character reaches the check, which beeps at one that is no class.
  FieldDecl f = text(kClass, 5, 55, "!", kClassHelp, "0123456789");
  f.when = F_MOSTBIEN;
  f.check = F_VARIBIEN;
  return f;
}
FieldDecl deferred_field() {
  FieldDecl f = text(kDeferred, 6, 55, "!", "[+] Imputación Operación a plazos"_cp, " +");
  f.check = F_APLABIEN;
  return f;
}

const FieldDecl kTransferFirst[] = {
    kDescription,
    class_field(),
    deferred_field(),
    amount(29, 7, 36, "Retenciones e impuestos a cuenta soportados"),
    date(1, 8, 36, "Formato dd-mm-aa"),
    date(2, 8, 54, "Formato dd-mm-aa"),
    amount(kYears, 8, 75, "", "999"),
    amount(28, 9, 36, ". Valor I. Patrimonio/05 Ac.Cotizadas y Fondos Inversión"_cp),
    amount(1, 9, 67, "Valor de transmisión"_cp),
    amount(2, 10, 36, ". Valor transmisión reducible DT 9 Máximo total 400,000"_cp),
    amount(3, 10, 67, "Valor de adquisición"_cp),
};
const FieldDecl kTransferSecond[] = {
    loss_field(5, 12, 67),   gain_field(7, 14, 36),  gain_field(16, 14, 67), gain_field(25, 15, 36),
    gain_field(8, 15, 67),   gain_field(26, 16, 36), gain_field(9, 16, 67),  gain_field(11, 18, 36),
    gain_field(12, 18, 67),  gain_field(24, 19, 36), gain_field(13, 19, 67), gain_field(15, 21, 67),
};
const std::span<const FieldDecl> kTransferGroups[] = {kTransferFirst, kTransferSecond};

void transfer_summary(Session& s, ElementCycle& c) {
  summary_words(s, kNumberCol);
  struct Place {
    int n, row, col;
  };
  static constexpr Place kPlaces[] = {{29, 7, 36},  {1, 9, 67},   {3, 10, 67},  {4, 11, 67},  {5, 12, 67},
                                      {6, 13, 67},  {7, 14, 36},  {16, 14, 67}, {8, 15, 67},  {9, 16, 67},
                                      {10, 17, 67}, {12, 18, 67}, {13, 19, 67}, {14, 20, 67}, {15, 21, 67}};
  for (const Place& p : kPlaces) show_amount(s, p.row, p.col, c.A_SUM.at(p.n));
}

// ---------------------------------------------------------------------------
// "F2": gains and losses not from a transfer
// ---------------------------------------------------------------------------

const FieldDecl kOtherFirst[] = {kDescription,     amount(11, 7, 39), amount(12, 7, 67), amount(13, 8, 27),
                                 amount(14, 8, 39), amount(10, 8, 51), amount(16, 9, 67)};
const FieldDecl kOtherSecond[] = {amount(18, 12, 39), amount(19, 12, 67), amount(20, 13, 27), amount(21, 13, 39),
                                  amount(22, 13, 51)};
const FieldDecl kOtherLast[] = {amount(6, 16, 67), amount(25, 17, 67), amount(7, 18, 67),
                                amount(8, 19, 67), amount(9, 20, 67),  amount(17, 21, 67)};
const std::span<const FieldDecl> kOtherGroups[] = {kOtherFirst, kOtherSecond, kOtherLast};

// The derived figures of "F2" from a set of amounts (an element's or the
// section's totals).
template <typename Get>
void show_other(Session& s, Get a) {
  show_amount(s, 8, 67, a(15));
  show_amount(s, 10, 39, a(14) + a(11));
  show_amount(s, 10, 67, a(24));
  show_amount(s, 13, 67, a(23));
  show_amount(s, 14, 39, a(21) + a(18));
  show_amount(s, 14, 67, a(23) + a(19));
}

bool in_first_groups(int f) {
  for (std::span<const FieldDecl> group : {std::span<const FieldDecl>(kOtherFirst), std::span<const FieldDecl>(kOtherSecond)})
    for (const FieldDecl& d : group)
      if (d.kind == Kind::Amount && d.n == f) return true;
  return false;
}

// F_INCRE for "F2".
bool other(Session& s, ElementCycle& c, std::string_view field) {
  auto a = [&c](int i) { return c.amount(i); };
  if (!field.empty() && s.MPASA == "-" && in_first_groups(amount_of(field))) {
    c.set_amount(15, a(13) + a(14) - a(10));
    c.set_amount(24, max(a(15) + a(12) - a(16), Decimal()));
    c.set_amount(23, a(20) + a(21) - a(22));
  }
  show_other(s, a);
  return true;
}

void other_summary(Session& s, ElementCycle& c) {
  summary_words(s, kNumberCol);
  for (std::span<const FieldDecl> group : kOtherGroups)
    for (const FieldDecl& f : group)
      if (f.kind == Kind::Amount) show_amount(s, f.row, f.col, c.A_SUM.at(f.n));
  show_other(s, [&c](int i) { return c.A_SUM.at(i); });
}

// ---------------------------------------------------------------------------
// "F4" and "F5": amounts without formula
// ---------------------------------------------------------------------------

const FieldDecl kBalancesFirst[] = {kDescription, amount(2, 8, 67), amount(3, 9, 67), amount(7, 10, 67)};
const FieldDecl kBalancesLast[] = {amount(11, 14, 67), amount(12, 15, 67), amount(13, 16, 67), amount(14, 17, 67),
                                   amount(15, 18, 67), amount(16, 19, 67), amount(17, 20, 67), amount(18, 21, 67)};
const std::span<const FieldDecl> kBalancesGroups[] = {kBalancesFirst, kBalancesLast};

const FieldDecl kFifthFirst[] = {kDescription,     amount(1, 8, 51),  amount(2, 9, 51),
                                 amount(3, 10, 51), amount(4, 11, 51), amount(5, 12, 51)};
const FieldDecl kFifthSecond[] = {amount(13, 8, 67), amount(14, 9, 67), amount(15, 10, 67), amount(16, 11, 67),
                                  amount(17, 12, 67)};
const FieldDecl kFifthLast[] = {amount(7, 15, 67),  amount(8, 16, 67),  amount(9, 17, 67),
                                amount(10, 18, 67), amount(11, 19, 67), amount(12, 20, 67)};
const std::span<const FieldDecl> kFifthGroups[] = {kFifthFirst, kFifthSecond, kFifthLast};

bool nothing_derived(Session&, ElementCycle&, std::string_view) { return true; }

// The totals at the places of the element's amounts.
void totals_at(Session& s, ElementCycle& c, std::span<const std::span<const FieldDecl>> groups) {
  summary_words(s, kNumberCol);
  for (std::span<const FieldDecl> group : groups)
    for (const FieldDecl& f : group)
      if (f.kind == Kind::Amount) show_amount(s, f.row, f.col, c.A_SUM.at(f.n));
}
void balances_summary(Session& s, ElementCycle& c) { totals_at(s, c, kBalancesGroups); }
void fifth_summary(Session& s, ElementCycle& c) { totals_at(s, c, kFifthGroups); }

// ---------------------------------------------------------------------------
// Opening an element
// ---------------------------------------------------------------------------

// The dates of the element from its day offsets (a new element's are the
// first day of the tax year); a transfer is held at least a year.
void opening(Session& s, ElementCycle& c) {
  c.A_FECHA[1].set_date(first_day(s) + c.amount(kAcquired).to_long());
  c.A_FECHA[2].set_date(first_day(s) + c.amount(kTransferred).to_long());
  if (c.MAPARTADO != "F3") return;
  if (c.amount(kYears) < Decimal(1)) c.set_amount(kYears, Decimal(1));
  if (c.amount(kYearsTo1994) < Decimal()) c.set_amount(kYearsTo1994, Decimal());
}

const ScreenDecl kOther = {"F2", kOtherGroups, other, other_summary, opening, kNumberCol};
const ScreenDecl kTransfer = {"F3", kTransferGroups, transfer, transfer_summary, opening, kNumberCol};
const ScreenDecl kBalances = {"F4", kBalancesGroups, nothing_derived, balances_summary, opening, kNumberCol};
const ScreenDecl kFifth = {"F5", kFifthGroups, nothing_derived, fifth_summary, opening, kNumberCol};

}  // namespace

void DATOSH(Session& s, ElementCycle& c) {
  const ScreenDecl* screen = c.MAPARTADO == "F2"   ? &kOther
                             : c.MAPARTADO == "F3" ? &kTransfer
                             : c.MAPARTADO == "F4" ? &kBalances
                                                   : &kFifth;
  run_screen(s, c, *screen);
}

}  // namespace tv
