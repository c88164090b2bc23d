// The work-income screen (section "A "): one element per payer of work
// income, pension or similar income, with its derived amounts and totals.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "income/element.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using Kind = FieldDecl::Kind;

constexpr std::string_view kCalculator = "";

FieldDecl amount(int n, int row, int col, std::optional<Decimal> at_most = std::nullopt) {
  return {Kind::Amount, n, row, col, "", 4, kCalculator, "", at_most};
}

const FieldDecl kGroup1[] = {
    {Kind::Text, 1, 8, 3, "@!", 1, "En blanco anula", "", std::nullopt, true},
    {Kind::Text, 5, 8, 37, "#", 1, "Desplazamiento laboral desempleados: [1] Sí"_cp, " 1", std::nullopt},
    {Kind::Text, 2, 8, 46, "#", 1,
     "[1] Pensión Lab./[2] P.Compensa./[3] Alimentos Padres /[4] Otros no Activos"_cp, " 1234", std::nullopt},
    amount(2, 8, 51),
    amount(4, 8, 67),
};
const FieldDecl kGroup2[] = {
    {Kind::Text, 3, 10, 6, "@!", 0, "", "", std::nullopt},
    amount(1, 10, 27),
    amount(3, 10, 39),
    amount(14, 10, 51),
    amount(5, 10, 67),
};
const FieldDecl kGroup3[] = {
    amount(6, 11, 67),  amount(18, 12, 67), amount(17, 13, 67),
    amount(7, 14, 30),  {Kind::Amount, 8, 14, 55, "99", 4, kCalculator, "", std::nullopt},
    amount(9, 14, 67),
};
const FieldDecl kGroup4[] = {
    amount(10, 16, 55),
    amount(11, 17, 55),
    amount(12, 18, 55, tax2016::kProfessionalBodyFeesCap),
    amount(13, 19, 55, tax2016::kLegalDefenceCap),
};
const std::span<const FieldDecl> kGroups[] = {kGroup1, kGroup2, kGroup3, kGroup4};

// The amounts whose leaving recomputes amount 5: the income in kind and
// every amount of the groups after it that feeds no other derived amount.
constexpr std::array<int, 9> kFeedAmount5 = {1, 3, 10, 11, 12, 13, 14, 17, 18};

bool feeds_amount5(int n) {
  for (int k : kFeedAmount5)
    if (k == n) return true;
  return false;
}

// Income and expenses of a set of amounts (one element's or the totals).
struct Totals {
  Decimal income, expenses;
};

Totals totals(const std::array<Decimal, 19>& a) {
  Totals t;
  t.income = round(a[4], 2) + round(a[5], 2) + round(a[6], 2) + a[18] + a[17] - a[9];
  t.expenses = round(a[10], 2) + round(a[11], 2) + round(a[12], 2) + round(a[13], 2);
  return t;
}

void show_totals(Session& s, const Totals& t) {
  show_amount(s, 15, 67, t.income);
  show_amount(s, 20, 67, t.expenses);
  show_amount(s, 21, 67, t.income - t.expenses);
}

bool F_TRAB(Session& s, ElementCycle& c, std::string_view field) {
  s.con.unbind('+');
  if (field == "A_TEXTOELE[2]" || field == "A_TEXTOELE[3]") return true;
  const int n = amount_left(field);
  if (field == "A_TEXTOELE[5]") c.set_amount(15, Decimal(c.subfield(5) == "1" ? 1 : 0));
  if (field == "A_TEXTOELE[5]" || feeds_amount5(n)) {
    c.set_amount(5, c.amount(1) + c.amount(3) - c.amount(14));
    show_amount(s, 10, 67, c.amount(5));
  }
  if (n == 7 || n == 8) {
    c.set_amount(9, round(c.amount(7) * c.amount(8) / Decimal(100), 2));
    show_amount(s, 14, 67, c.amount(9));
  }
  std::array<Decimal, 19> a{};
  for (int i = 1; i <= 18; ++i) a[i] = c.amount(i);
  show_totals(s, totals(a));
  return true;
}

void summary(Session& s, ElementCycle& c) {
  fields::summary_words(s, 12);
  std::array<Decimal, 19> a{};
  for (int i = 1; i <= 18; ++i) a[i] = c.A_SUM.at(i);
  // Amounts 12 and 13 are deductible expenses up to their yearly caps.
  a[12] = min(a[12], tax2016::kProfessionalBodyFeesCap);
  a[13] = min(a[13], tax2016::kLegalDefenceCap);
  for (std::span<const FieldDecl> group : kGroups)
    for (const FieldDecl& f : group)
      if (f.kind == Kind::Amount && f.n != 8) show_amount(s, f.row, f.col, a[f.n]);
  show_totals(s, totals(a));
}

const ScreenDecl kScreen = {"A ", kGroups, F_TRAB, summary};

}  // namespace

void DATOSA(Session& s, ElementCycle& c) { run_screen(s, c, kScreen); }

}  // namespace tv
