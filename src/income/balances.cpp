// The deduction balances carried from year to year: the reinvestment of
// activity profits with the pending balances of earlier investment
// deductions (section "M4") and further balances ("M5"), each element
// edited on two pages, the section's own screen being the summary.
#include <array>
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
constexpr int kTotalCol = 67;

// The description, shown on page 2, where it cannot be changed.
void show_description(Session& s, ElementCycle& c) { s.con.write(5, 18, c.subfield(1)); }

// ---------------------------------------------------------------------------
// "M4"
// ---------------------------------------------------------------------------

constexpr int kRateMark = 3;  // sub-field of position 17

const FieldDecl kReinvestment[] = {
    description(5, 16, "En blanco anula"),
    text(kRateMark, 6, 45, "!", "[ ] 5.0% / [+] 2.5%->Inversión con dedución anterior"_cp, " +"),
    amount(48, 7, 24, ". Rendimientos netos invertidos"),
    amount(1, 7, 51, ". importe invertido con derecho a deducción"_cp),
    amount(49, 8, 24, ". Rendimientos netos invertidos"),
    amount(2, 8, 51, ". importe invertido con derecho a deducción"_cp),
};
const FieldDecl kLimitAndFirstBalances[] = {
    amount(52, 10, 51, ". Importe invertido 2016 límit. 25/50 o 60/90"_cp),
    amount(3, 12, 67),
    amount(4, 13, 67),
};
const FieldDecl kBalances5To9[] = {
    amount(5, 15, 67), amount(6, 16, 67), amount(7, 17, 67), amount(8, 18, 67), amount(9, 19, 67),
};
const std::span<const FieldDecl> kPage1[] = {kReinvestment, kLimitAndFirstBalances, kBalances5To9};

// Page 2: balances 10 to 22, 23 to 35 and 36 to 47 in three columns.
template <int First, int Last, int Col>
auto balance_column() {
  std::array<FieldDecl, Last - First + 1> out{};
  for (int n = First; n <= Last; ++n) out[n - First] = amount(n, 7 + n - First, Col);
  return out;
}
const auto kColumn1 = balance_column<10, 22, 14>();
const auto kColumn2 = balance_column<23, 35, 40>();
const auto kColumn3 = balance_column<36, 47, 67>();
const std::span<const FieldDecl> kPage2[] = {kColumn1, kColumn2, kColumn3};

// F_DEDUM1_1: the two deductions of the year from the amounts invested.
void F_DEDUM1_1(ElementCycle& c) {
  const std::string mark = c.subfield(kRateMark);
  c.set_amount(50, reinvestment_deduction(c.amount(1), mark));
  c.set_amount(51, reinvestment_deduction(c.amount(2), mark));
}

void show_deductions(Session& s, const ElementCycle& c) {
  show_amount(s, 7, kTotalCol, c.amount(50));
  show_amount(s, 8, kTotalCol, c.amount(51));
}

// F_DEDUM1_2: the sums of page 1.
void F_DEDUM1_2(Session& s, const ElementCycle& c) {
  show_amount(s, 14, kTotalCol, sum(c, 3, 4));
  show_amount(s, 20, kTotalCol, sum(c, 5, 9));
}

bool page1_rules(Session& s, ElementCycle& c, std::string_view field) {
  const int n = amount_of(field);
  if (field == "A_TEXTOELE[3]" || n == 1 || n == 2) F_DEDUM1_1(c);
  show_deductions(s, c);
  F_DEDUM1_2(s, c);
  return true;
}

// F_DEDUM2_2: the balances of page 2, and with those of page 1.
bool F_DEDUM2_2(Session& s, ElementCycle& c, std::string_view) {
  const Decimal later = sum(c, 10, 47);
  show_amount(s, 20, kTotalCol, later);
  show_amount(s, 21, kTotalCol, later + sum(c, 5, 9));
  return true;
}

void reinvestment_summary(Session& s, ElementCycle& c) {
  summary_words(s, kNumberCol);
  const std::vector<Decimal>& t = c.A_SUM;
  const Decimal deductions = t.at(50) + t.at(51);
  const Decimal first = sum(t, 3, 4);
  const Decimal rest = sum(t, 5, 9) + sum(t, 10, 47);
  show_amount(s, 7, kTotalCol, deductions);
  show_amount(s, 9, kTotalCol, first);
  show_amount(s, 10, kTotalCol, rest);
  show_amount(s, 11, kTotalCol, rest + first + deductions);
}

const PageDecl kReinvestmentPage2 = {kPage2, F_DEDUM2_2, show_description};
const ScreenDecl kReinvestmentScreen = {"M4", kPage1, page1_rules, reinvestment_summary, nullptr, kNumberCol,
                                        &kReinvestmentPage2};

// ---------------------------------------------------------------------------
// "M5"
// ---------------------------------------------------------------------------

constexpr int kKindCode = 2;  // sub-field of position 55

const FieldDecl kFurtherDescription[] = {description(5, 18, "En blanco anula")};
const FieldDecl kFurther1And2[] = {amount(1, 8, 67), amount(2, 9, 67)};
const FieldDecl kFurther3To7[] = {amount(3, 12, 67), amount(4, 13, 67), amount(5, 14, 67), amount(6, 15, 67),
                                  amount(7, 16, 67)};
const std::span<const FieldDecl> kFurtherPage1[] = {kFurtherDescription, kFurther1And2, kFurther3To7};

// Page 2 in one read; the kind code is checked where it is typed.
const FieldDecl kFurtherLines[] = {
    amount(20, 8, 37),
    amount(25, 8, 49),
    text(kKindCode, 8, 63, "#",
         "[1] A.F.Inmob./[2] Resto A.F./[3] Deuda Púb. /[4] Acc.Part. /[5] Varios"_cp, " 12345"),
    amount(21, 9, 37),
    amount(26, 9, 49),
    amount(22, 10, 37),
    amount(27, 10, 49),
    amount(23, 11, 37),
    amount(28, 11, 49),
    amount(29, 12, 49),
};
const std::span<const FieldDecl> kFurtherPage2[] = {kFurtherLines};

// F_DEDUM5_2: the sums of page 1.
bool F_DEDUM5_2(Session& s, ElementCycle& c, std::string_view) {
  show_amount(s, 10, kTotalCol, sum(c, 1, 2));
  show_amount(s, 17, kTotalCol, sum(c, 3, 7));
  show_amount(s, 18, kTotalCol, sum(c, 1, 7));
  return true;
}

// F_DEDUM7_2: the differences of the lines of page 2.
bool F_DEDUM7_2(Session& s, ElementCycle& c, std::string_view) {
  for (int line = 1; line <= 3; ++line) show_amount(s, 8 + line, kTotalCol, c.amount(20 + line) - c.amount(25 + line));
  return true;
}

void further_summary(Session& s, ElementCycle& c) {
  summary_words(s, kNumberCol);
  show_amount(s, 7, kTotalCol, sum(c.A_SUM, 1, 2));
  show_amount(s, 8, kTotalCol, sum(c.A_SUM, 3, 7));
  show_amount(s, 9, kTotalCol, sum(c.A_SUM, 1, 7));
}

const PageDecl kFurtherSecondPage = {kFurtherPage2, F_DEDUM7_2, show_description};
const ScreenDecl kFurtherScreen = {"M5", kFurtherPage1, F_DEDUM5_2, further_summary, nullptr, kNumberCol,
                                   &kFurtherSecondPage};

}  // namespace

// The reinvestment deduction has a reduced rate for an investment that
// already had a deduction of an earlier year.
Decimal reinvestment_deduction(const Decimal& invested, std::string_view rate_mark) {
  return round(invested * (rate_mark == "+" ? tax2016::kReinvestmentReducedRate : tax2016::kReinvestmentRate), 2);
}

// F_DEDUM1 and F_DEDUM2 are the two pages of the element; F_DEDUM5 and
// F_DEDUM7 those of "M5".
void DATOSM4(Session& s, ElementCycle& c) { run_screen(s, c, kReinvestmentScreen); }
void DATOSM5(Session& s, ElementCycle& c) { run_screen(s, c, kFurtherScreen); }

}  // namespace tv
