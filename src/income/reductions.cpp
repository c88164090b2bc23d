// The base reductions: contributions to social-welfare systems (section
// "J1") and the compensatory pensions and annuities paid to a person
// ("J2", "J3"), one element per plan, payer or payee.
#include <span>

#include "income/element.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"

namespace tv {

namespace {

using namespace fields;

constexpr int kNumberCol = 11;

// The amounts of "J1" from row 9 down: pension plans and the other systems
// the computation limits per person. Amounts 7 and 11 have no field.
const FieldDecl kContributions[] = {
    description(5, 15, "En blanco anula."),
    nif(2, 5, 61, "N.I.F. del minusválido, en su caso"_cp),
    amount(4, 9, 67),  amount(1, 10, 67), amount(10, 11, 67), amount(8, 12, 67), amount(9, 13, 67),
    amount(2, 14, 67), amount(3, 15, 67), amount(5, 16, 67),  amount(6, 17, 67),
};
const std::span<const FieldDecl> kContributionGroups[] = {kContributions};

const FieldDecl kPayee[] = {
    description(5, 15, "En blanco anula. Nombre del Perceptor/Extranjero NI"),
    nif(2, 5, 61, "Cálculo Automático del N.I.F., si tiene"_cp),
};
// "J2": the compensatory pension (amount 1) and the rest of the same
// reduction (amount 2).
const FieldDecl kCompensatory[] = {kPayee[0], kPayee[1], amount(1, 9, 67), amount(2, 11, 67)};
// "J3": the annuities paid to children.
const FieldDecl kAnnuities[] = {kPayee[0], kPayee[1], amount(1, 10, 67)};
const std::span<const FieldDecl> kCompensatoryGroups[] = {kCompensatory};
const std::span<const FieldDecl> kAnnuityGroups[] = {kAnnuities};

bool no_derived_amounts(Session&, ElementCycle&, std::string_view) { return true; }

// The totals at the places of the amount fields.
void totals_at_fields(Session& s, const ElementCycle& c, std::span<const FieldDecl> fields) {
  summary_words(s, kNumberCol);
  for (const FieldDecl& f : fields)
    if (f.kind == Kind::Amount) show_amount(s, f.row, f.col, c.A_SUM.at(static_cast<std::size_t>(f.n)));
}

void contribution_totals(Session& s, ElementCycle& c) { totals_at_fields(s, c, kContributions); }
void compensatory_totals(Session& s, ElementCycle& c) { totals_at_fields(s, c, kCompensatory); }
void annuity_totals(Session& s, ElementCycle& c) { totals_at_fields(s, c, kAnnuities); }

const ScreenDecl kContributionScreen = {"J1", kContributionGroups, no_derived_amounts, contribution_totals,
                                        nullptr, kNumberCol};
const ScreenDecl kCompensatoryScreen = {"J2", kCompensatoryGroups, no_derived_amounts, compensatory_totals,
                                        nullptr, kNumberCol};
const ScreenDecl kAnnuityScreen = {"J3", kAnnuityGroups, no_derived_amounts, annuity_totals, nullptr, kNumberCol};

}  // namespace

void DATOSJ1(Session& s, ElementCycle& c) { run_screen(s, c, kContributionScreen); }

void DATOSJ2(Session& s, ElementCycle& c) {
  run_screen(s, c, c.MAPARTADO == "J3" ? kAnnuityScreen : kCompensatoryScreen);
}

}  // namespace tv
