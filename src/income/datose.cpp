// The special-regime screens of sections "E2" (imputed income), "E3"
// (international fiscal transparency), "E4" (assignment of image rights)
// and "E5" (collective investment set up in tax havens): 13 amounts each.
#include <string>

#include "income/element.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using Kind = FieldDecl::Kind;

// Funds in tax havens: the income imputed is the year-end liquidation value
// less the acquisition value, presumed at least a share of the acquisition
// value.

FieldDecl amount(int n, int row, std::string_view help = "") {
  return {Kind::Amount, n, row, 67, "", 4, help, "", std::nullopt};
}

// An element carrying a wealth item holds the item's text, shown by the
// link on row 5: it has no company name or tax ID of its own to type.
bool unlinked(const ElementCycle& c) { return is_blank(c.MCLAVE); }

FieldDecl company_field(FieldDecl f) {
  f.offered = unlinked;
  return f;
}

const FieldDecl kCompany =
    company_field({Kind::Text, 1, 5, 15, "@!", 1, "En blanco anula. Razón social"_cp, "", std::nullopt, true});

bool date_criterion(Session&, ElementCycle& c, const FieldDecl& f) {
  return c.amount(f.n) > Decimal(0) && c.amount(f.n) < Decimal(3);
}

FieldDecl criterion() {
  FieldDecl f = {Kind::Amount, 10, 7, 60, "9", 1, "[1] Aprobación cuentas /[2] Cierre ejercicio"_cp, "", std::nullopt};
  f.accept = date_criterion;
  return f;
}

const FieldDecl kImputedName[] = {kCompany,
                                   company_field({Kind::Text, 2, 5, 61, "@!", 1, "N.I.F.", "", std::nullopt})};
const FieldDecl kImputedFirst[] = {criterion(), amount(1, 8)};
const FieldDecl kImputedSecond[] = {amount(2, 10, ". Ver nota (*) a pie de pantalla"),
                                    amount(3, 11, ". Ver nota (*) a pie de pantalla"),
                                    amount(4, 12, ". Ver nota (*) a pie de pantalla"),
                                    amount(5, 13, ". Ver nota (*) a pie de pantalla")};
const FieldDecl kImputedLast[] = {amount(7, 15, ". Importe antes de aplicar los límites"_cp)};
const std::span<const FieldDecl> kImputedGroups[] = {kImputedName, kImputedFirst, kImputedSecond, kImputedLast};

const FieldDecl kCompanyOnly[] = {kCompany};
const FieldDecl kTransparencyAmounts[] = {amount(1, 9), amount(2, 10)};
const std::span<const FieldDecl> kTransparencyGroups[] = {kCompanyOnly, kTransparencyAmounts};

const FieldDecl kTransferee[] = {
    {Kind::Text, 1, 5, 15, "", 1, "En blanco anula. Identidad Cesionario", "", std::nullopt, true}};
const FieldDecl kRightsLast[] = {{Kind::Text, 2, 7, 15, "@!", 1, "Identidad Empleador", "", std::nullopt},
                                 amount(1, 10), amount(2, 11), amount(3, 12)};
const std::span<const FieldDecl> kRightsGroups[] = {kTransferee, kRightsLast};

const FieldDecl kFundAmounts[] = {amount(1, 9), amount(2, 10), amount(3, 11)};
const std::span<const FieldDecl> kFundGroups[] = {kCompanyOnly, kFundAmounts};

bool F_E3(Session& s, ElementCycle& c, int mode) {
  Decimal income = c.amount(1) - c.amount(2);
  if (mode == 3) income = std::max(income, round(c.amount(2) * tax2016::kTaxHavenFundFloor, 2));
  c.set_amount(3, income);
  show_amount(s, 11, 67, income);
  if (s.engine.reading()) s.engine.refresh();
  return true;
}

bool nothing_derived(Session&, ElementCycle&, std::string_view) { return true; }

bool transparency(Session& s, ElementCycle& c, std::string_view field) {
  const int f = amount_left(field);
  if (field.empty() || f == 1 || f == 2) F_E3(s, c, 2);
  return true;
}

bool tax_haven_funds(Session& s, ElementCycle& c, std::string_view field) {
  const int f = amount_left(field);
  if (f == 1 || f == 2) F_E3(s, c, 3);
  return true;
}

// The element's amounts at their fields' places, from the totals.
void totals_at(Session& s, ElementCycle& c, std::span<const std::span<const FieldDecl>> groups) {
  fields::summary_words(s, 11);
  for (std::span<const FieldDecl> group : groups)
    for (const FieldDecl& f : group)
      if (f.kind == Kind::Amount && f.n != 10) show_amount(s, f.row, f.col, c.A_SUM.at(f.n));
}

void imputed_summary(Session& s, ElementCycle& c) { totals_at(s, c, kImputedGroups); }
void transparency_summary(Session& s, ElementCycle& c) {
  totals_at(s, c, kTransparencyGroups);
  show_amount(s, 11, 67, c.A_SUM.at(3));
}
void rights_summary(Session& s, ElementCycle& c) { totals_at(s, c, kRightsGroups); }
void funds_summary(Session& s, ElementCycle& c) { totals_at(s, c, kFundGroups); }

// Row 5 of an element: cleared and "ELEMENTO: " before the number.
void element_row(Session& s, ElementCycle&) {
  s.con.clear_box(5, 1, 5, 78);
  s.con.write(5, 1, "ELEMENTO: ");
}

// Amount 11 of an imputed-income element always holds 4.
void imputed_loaded(Session& s, ElementCycle& c) {
  element_row(s, c);
  if (c.amount(11) != Decimal(4)) c.set_amount(11, Decimal(4));
}

constexpr int kNumberCol = 11;
const ScreenDecl kImputed = {"E2", kImputedGroups, nothing_derived, imputed_summary, imputed_loaded, kNumberCol};
const ScreenDecl kTransparency = {"E3", kTransparencyGroups, transparency, transparency_summary, element_row,
                                  kNumberCol};
const ScreenDecl kRights = {"E4", kRightsGroups, nothing_derived, rights_summary, element_row, kNumberCol};
const ScreenDecl kTaxHavenFunds = {"E5", kFundGroups, tax_haven_funds, funds_summary, element_row, kNumberCol};

}  // namespace

void DATOSE(Session& s, ElementCycle& c) {
  const ScreenDecl* screen = c.MAPARTADO == "E2"   ? &kImputed
                             : c.MAPARTADO == "E3" ? &kTransparency
                             : c.MAPARTADO == "E4" ? &kRights
                                                   : &kTaxHavenFunds;
  run_screen(s, c, *screen);
}

}  // namespace tv
