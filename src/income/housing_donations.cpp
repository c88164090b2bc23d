// The deductions entered by their bases (section "OD": the habitual home,
// new companies, home works, donations) and the complementary data of the
// return ("DC"); DATOSOD also edits the regional deductions ("DA").
#include <span>
#include <string>

#include "income/deduction_screens.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace fields;

constexpr int kNumberCol = 11;
constexpr int kBaseCol = 51;
constexpr int kDeductionCol = 67;

// ---------------------------------------------------------------------------
// "OD"
// ---------------------------------------------------------------------------

// One line of the screen: the base, the row, the rate of the deduction in
// percent and the amount that keeps the deduction. Donations above 150
// (lines of bases 12 and 13) take the rate of amounts 27 and 28 on the
// rest.
struct OdLine {
  int base;
  int row;
  Decimal rate;
  int deduction;
  std::string_view help;
};
// The rate of a line as the screen shows it, in percent.
Decimal in_percent(const Decimal& rate) { return rate * 100; }
const OdLine kOdLines[] = {
    {1, 8, in_percent(tax2016::kDisabledWorksRate), 14, ". Máximo 12.080,00"_cp},  // home bought before 2013
    {2, 9, in_percent(tax2016::kHousingRate), 15, ". Máxim. 9.040,00"_cp},
    {3, 10, in_percent(tax2016::kHousingRate), 16, ". Máximo conjunto 9.040,00"_cp},
    {4, 11, in_percent(tax2016::kHousingRate), 17, ". Máximo conjunto 9.040,00"_cp},
    {5, 12, in_percent(tax2016::kNewCompanyRate), 18, ". Máximo 50.000,00"_cp},  // new companies
    {6, 13, in_percent(tax2016::kHomeRentRate), 19, ". Límites B.Imp.<24.107,20 : 9.040,00 "_cp},  // rent of the home
    {8, 14, in_percent(tax2016::kHomeWorks.rate), 21, ". Límites B.Imp.<71.007,20 : 6.750,00 "_cp},
    {9, 17, in_percent(tax2016::kHeritageRate), 22, ""},
    {10, 18, in_percent(tax2016::kOtherFoundationsRate), 23, ""},
    {11, 19, in_percent(tax2016::kPoliticalPartiesRate), 24, ""},
    {12, 20, in_percent(tax2016::kPriorityDonationFirstRate), 25, ""},  // donations, law 49/2002
    {13, 21, in_percent(tax2016::kDonationFirstRate), 26, ""},
};

// Donations: the first band at the higher rate and the rest at the rate of
// amount 27 (28); the political parties' line at most its rate on its base
// limit.
const Decimal kLine11Cap = round(tax2016::kPoliticalPartiesRate.value * tax2016::kPoliticalPartiesBaseLimit, 2);
constexpr int kRate12 = 27, kRate13 = 28;
// The rates of amounts 27 and 28 are typed in percent.
const Decimal kRate12Plain = in_percent(tax2016::kPriorityDonationRate);
const Decimal kRate12Repeated = in_percent(tax2016::kPriorityDonationRepeatedRate);
const Decimal kRate13Plain = in_percent(tax2016::kDonationRate);
const Decimal kRate13Repeated = in_percent(tax2016::kDonationRepeatedRate);

const OdLine* od_line(int base) {
  for (const OdLine& l : kOdLines)
    if (l.base == base) return &l;
  return nullptr;
}

// An amount of "OD": its check is the line's deduction alone, so "+" stays
// bound to the calculator once the help line has offered it, and does
// nothing on the text fields the user goes back to.
FieldDecl od_amount(int n, int row, int col, std::string_view help, std::string_view picture = "") {
  FieldDecl f = amount(n, row, col, help, picture);
  f.keeps_calculator = true;
  return f;
}

// The fields in their order: the text, the home's amounts, then the bases
// with each rate just before its donation line.
std::vector<FieldDecl> od_fields() {
  std::vector<FieldDecl> out = {
      description(5, 16, "En blanco anula/Descripción/Extranjero NI"_cp),
      text(6, 5, 50, "#", "[1] Préstamo/[3] Ref.Catastral"_cp, " 13"),
      text(4, 5, 58, "@!", "Código de la Cuenta/Refer.Catastral"_cp),
      date(1, 6, 16, "Viv.Habitual: Fecha Adquis./Obras/Depósito."_cp),
      nif(3, 6, 30, "N.I.F. del Promotor/Constructor/Arrendador/Empresa"),
      od_amount(30, 6, 49, ". Importe pagado al Promotor/Constructor/Arrendador"),
      od_amount(29, 6, 68, ". Porcentaje: Préstamo invertido/Participación deducción"_cp, "999.99"),
  };
  for (const OdLine& l : kOdLines) {
    if (l.base == 12) out.push_back(od_amount(kRate12, 20, 41, ". Tipo aplicable>150: 35.0/40.0->Reiteración de donaciones "_cp, "99.9"));
    if (l.base == 13) out.push_back(od_amount(kRate13, 21, 41, ". Tipo aplicable>150: 30.0/35.0->Reiteración de donaciones "_cp, "99.9"));
    out.push_back(od_amount(l.base, l.row, kBaseCol, l.help));
  }
  return out;
}
const std::vector<FieldDecl> kOdFields = od_fields();
const std::span<const FieldDecl> kOdGroups[] = {kOdFields};

void show_od_deductions(Session& s, const ElementCycle& c) {
  for (const OdLine& l : kOdLines) show_amount(s, l.row, kDeductionCol, c.amount(l.deduction));
}

bool rate_allowed(const Decimal& rate, const Decimal& plain, const Decimal& repeated) {
  return rate == plain || rate == repeated;
}

// F_OD: the deduction of the line of the field just left.
bool F_OD(Session& s, ElementCycle& c, std::string_view field) {
  int base = amount_of(field);
  if (field.empty()) {
    show_od_deductions(s, c);
    return true;
  }
  if ((base == kRate12 && !rate_allowed(c.amount(kRate12), kRate12Plain, kRate12Repeated)) ||
      (base == kRate13 && !rate_allowed(c.amount(kRate13), kRate13Plain, kRate13Repeated))) {
    shell_beep(s);
    return false;
  }
  if (base == kRate12) base = 12;
  if (base == kRate13) base = 13;
  const OdLine* l = od_line(base);
  if (!l) return true;
  c.set_amount(l->deduction, od_line_deduction(base, c.amount(base), c.amount(kRate12), c.amount(kRate13)));
  show_amount(s, l->row, kDeductionCol, c.amount(l->deduction));
  return true;
}

// F_VALFECHA: both dates back into the text, a missing one as blanks.
bool F_VALFECHA(Session& s, ElementCycle& c) {
  c.A_TEXTOELE.at(2).set_text(format_date(c.A_FECHA[1].as_date(), s.engine.date_format()));
  c.A_TEXTOELE.at(5).set_text(format_date(c.A_FECHA[2].as_date(), s.engine.date_format()));
  return true;
}

bool od_rules(Session& s, ElementCycle& c, std::string_view field) {
  if (field == "A_FECHA[1]") return F_VALFECHA(s, c);
  return F_OD(s, c, field);
}

Date text_date(const Session& s, const ElementCycle& c, int position) {
  return parse_date(substr(c.MTEXTO, position, 8), s.engine.date_format()).value_or(Date());
}

// A rate for donations other than the two of the law becomes the plain
// one; the dates of the text are edited as dates.
void od_loaded(Session& s, ElementCycle& c) {
  if (!rate_allowed(c.amount(kRate12), kRate12Plain, kRate12Repeated)) c.set_amount(kRate12, kRate12Plain);
  if (!rate_allowed(c.amount(kRate13), kRate13Plain, kRate13Repeated)) c.set_amount(kRate13, kRate13Plain);
  c.A_FECHA[1].set_date(text_date(s, c, 13));
  c.A_FECHA[2].set_date(text_date(s, c, 51));
  show_od_deductions(s, c);
}

void od_summary(Session& s, ElementCycle& c) {
  summary_words(s, kNumberCol);
  for (const OdLine& l : kOdLines) {
    show_amount(s, l.row, kBaseCol, c.A_SUM.at(static_cast<std::size_t>(l.base)));
    show_amount(s, l.row, kDeductionCol, c.A_SUM.at(static_cast<std::size_t>(l.deduction)));
  }
}

const ScreenDecl kOdScreen = {"OD", kOdGroups, od_rules, od_summary, od_loaded, kNumberCol};

// ---------------------------------------------------------------------------
// "DC"
// ---------------------------------------------------------------------------

const FieldDecl kDcFields[] = {
    description(5, 18, "En blanco anula"),
    text(2, 5, 76, "9", "Nº Operaciones Rég.Especial fusión entidades no residentes"_cp),
    text(3, 6, 36, "#", "[+] Pérdida deducciones D.A.45.2a y .3 Viv.Habit."_cp, " +"),
    amount(1, 7, 36),   amount(2, 7, 67),   amount(3, 8, 36),   amount(4, 8, 67),   amount(24, 9, 36),
    amount(25, 9, 67),  amount(30, 10, 36), amount(19, 10, 67), amount(6, 11, 67),  amount(7, 12, 36),
    amount(8, 12, 67),  amount(20, 13, 36), amount(21, 13, 67), amount(22, 14, 36), amount(23, 14, 67),
    amount(9, 15, 67),  amount(15, 16, 67), amount(13, 17, 67), amount(14, 18, 67),
    text(4, 20, 34, "#", "[0] Rectif/[1] Atra.Tra/[2] Sobrev/[3] Otras/[4] Tras.UE/[5] 95.bis/[6] LIS", " 0123456"),
    amount(26, 20, 67),
    text(5, 21, 55, "#############", "Núm.Justificante si Rectificación Autoliquidación"_cp),
};
const std::span<const FieldDecl> kDcGroups[] = {kDcFields};

bool dc_rules(Session&, ElementCycle&, std::string_view) { return true; }

void dc_summary(Session& s, ElementCycle& c) {
  summary_words(s, kNumberCol);
  for (const FieldDecl& f : kDcFields)
    if (f.kind == Kind::Amount) show_amount(s, f.row, f.col, c.A_SUM.at(static_cast<std::size_t>(f.n)));
}

const ScreenDecl kDcScreen = {"DC", kDcGroups, dc_rules, dc_summary, nullptr, kNumberCol};

}  // namespace

Decimal od_line_deduction(int base_amount, const Decimal& base, const Decimal& rate27, const Decimal& rate28) {
  const OdLine* l = od_line(base_amount);
  if (!l) return Decimal();
  Decimal fixed, threshold, rate = l->rate;
  if (base_amount == 12 && base > tax2016::kDonationFirstBand) {
    fixed = tax2016::kPriorityDonationFirstQuota;
    threshold = tax2016::kDonationFirstBand;
    rate = rate27;
  }
  if (base_amount == 13 && base > tax2016::kDonationFirstBand) {
    fixed = tax2016::kDonationFirstQuota;
    threshold = tax2016::kDonationFirstBand;
    rate = rate28;
  }
  const Decimal deduction = fixed + round((base - threshold) * rate / Decimal(100), 2);
  return base_amount == 11 ? std::min(deduction, kLine11Cap) : deduction;
}

void DATOSOD(Session& s, ElementCycle& c) {
  if (c.MAPARTADO == "DA") {
    const int community = declarant_community(s);
    run_screen(s, c, regional_screen(community));
  } else {
    run_screen(s, c, c.MAPARTADO == "DC" ? kDcScreen : kOdScreen);
  }
}

}  // namespace tv
