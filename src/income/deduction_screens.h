// The section screens of the base reductions, the family deductions, the
// deduction balances, housing and donations, the complementary data and
// the regional deductions, and the rules of theirs that are figures.
#pragma once

#include <string_view>

#include "income/element.h"
#include "platform/decimal/decimal.h"

namespace tv {

void DATOSJ1(Session& s, ElementCycle& c);
// "J2" and "J3" by MAPARTADO.
void DATOSJ2(Session& s, ElementCycle& c);
void DATOSJ4(Session& s, ElementCycle& c);
void DATOSM4(Session& s, ElementCycle& c);
void DATOSM5(Session& s, ElementCycle& c);
// "OD", "DC" and "DA" by MAPARTADO.
void DATOSOD(Session& s, ElementCycle& c);

// The label of a family-deduction kind ("1" to "6"), 19 characters; 19
// blanks for any other.
std::string family_kind_label(std::string_view kind);

// The reinvestment deduction of an amount invested at the rate mark of
// section "M4" (" " 5 %, "+" 2.5 %).
Decimal reinvestment_deduction(const Decimal& invested, std::string_view rate_mark);

// The deduction shown beside base `base_amount` of section "OD" (1 to 6
// and 8 to 13), with the rates for donations above 150 of amounts 27 and
// 28.
Decimal od_line_deduction(int base_amount, const Decimal& base, const Decimal& rate27, const Decimal& rate28);

// How many bases the regional deductions of a community add up on the
// element screen (0 for a community without lines), and its summary
// layout.
int regional_bases(int community);
int regional_summary_layout(int community);

// The screen of the regional deductions of a community.
const ScreenDecl& regional_screen(int community);

}  // namespace tv
