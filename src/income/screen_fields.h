// Shorthands for the fields of the section screens of the reductions,
// deductions and balances, and what their rules share.
#pragma once

#include <string>
#include <string_view>

#include "income/element.h"

namespace tv::fields {

using Kind = FieldDecl::Kind;

inline constexpr int kTextHelp = 1;
inline constexpr int kCalculatorHelp = 4;

// The description: blanking it deletes the element.
inline FieldDecl description(int row, int col, std::string_view help) {
  return {Kind::Text, 1, row, col, "@!", kTextHelp, help, "", std::nullopt, true};
}
inline FieldDecl text(int n, int row, int col, std::string_view picture, std::string_view help,
                         std::string_view allowed = "") {
  return {Kind::Text, n, row, col, picture, kTextHelp, help, allowed, std::nullopt};
}
// A NIF completed with its check letter.
inline FieldDecl nif(int n, int row, int col, std::string_view help, std::string_view picture = "@!") {
  return {Kind::Text, n, row, col, picture, kTextHelp, help, "", std::nullopt, false, true};
}
// An amount with the calculator on "+" and its own help after it.
inline FieldDecl amount(int n, int row, int col, std::string_view help = "", std::string_view picture = "") {
  return {Kind::Amount, n, row, col, picture, kCalculatorHelp, help, "", std::nullopt};
}
inline FieldDecl date(int n, int row, int col, std::string_view help) {
  return {Kind::Date, n, row, col, "", kTextHelp, help, "", std::nullopt};
}

// The number of the A_ELEMENTO entry a field name holds ("A_ELEMENTO[14]"
// is 14); 0 for any other field and outside a read.
int amount_of(std::string_view field);

// Totals of amounts first..last of a set (an element's or the summary's).
Decimal sum(const std::vector<Decimal>& a, int first, int last);
Decimal sum(const ElementCycle& c, int first, int last);

// The summary's words on row 5: "NINGUNO" for an empty section.
void summary_words(Session& s, int col);

}  // namespace tv::fields
