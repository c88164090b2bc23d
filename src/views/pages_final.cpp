// Pages 18 to 21 of the income result viewer (donations and other
// deductions, the housing deduction, the carry-forward balances, the
// regional deductions) and the three pages of the summary "L".

#include <string>

#include "calc/calc.h"
#include "page/page.h"
#include "shell/shell.h"
#include "views/page_helpers.h"
#include "views/page_walk.h"
#include "views/pages.h"
#include "views/views.h"

namespace tv {

using views::a;
using views::cell;
using views::CellRow;
using views::half;
using views::lay_cells;
using views::Op;
using views::rest;
using views::Stretch;
using views::tx;
using views::Walk;

namespace {

constexpr Stretch kHalf{44, 48}, kRest{61, 65};

// The id of an "OD" column: its TEXTO 21-30 without surrounding blanks,
// zeros on the left up to 9 characters; empty when there is none.
std::string entity_id(Session& s, int k) {
  const std::string id = alltrim(tx(s, k, 21, 30));
  return id.empty() ? id : padl(id, 9, '0');
}

// The first of the six "OD" columns that `wanted` accepts, or 0.
template <typename Test>
int first_column(Session& s, Test wanted, int after = 0) {
  for (int k = after + 1; k <= 6; ++k)
    if (views::filled(s, k) && wanted(k)) return k;
  return 0;
}

// A deduction line of page 18: the base behind the deduction at 32, and the
// deduction's state and regional halves.
void deduction_line(Session& s, Walk& w, const Decimal& base, int deduction, const Decimal& rate) {
  w.line(32, F_BAS_DE(base, cell(s, deduction), rate), {1, 27})
      .at(49, half(cell(s, deduction)), kHalf)
      .at(66, rest(cell(s, deduction)), kRest);
}

// The two lines of page 18 that list the first two columns `wanted`
// accepts, each laid by `lay`; a line not used shows its text.
template <typename Test, typename Lay>
void two_columns(Session& s, Walk& w, Test wanted, Lay lay) {
  int k = first_column(s, wanted);
  for (int n = 0; n < 2; ++n) {
    if (k) {
      lay(k);
      k = first_column(s, wanted, k);
    } else {
      w.line();
    }
  }
}

// A balance line of page 20, its three amounts added to the sums.
struct BalanceSums {
  Decimal balance, applied, left;
};

void balance_line(Session& s, Walk& w, int i, BalanceSums& sums) {
  const Decimal& sdo = s.A_DED_SDO[static_cast<std::size_t>(i)];
  const Decimal& apl = s.A_DED_APL[static_cast<std::size_t>(i)];
  w.line(42, sdo).at(54, apl).at(66, sdo - apl);
  sums.balance += sdo;
  sums.applied += apl;
  sums.left += sdo - apl;
}

void sums_line(Walk& w, const BalanceSums& sums) {
  w.line(42, sums.balance).at(54, sums.applied).at(66, sums.left);
}

// The regional-deduction sub-blocks of page 21 by community: the lines
// passed from the title, the lines of the sub-block (a heading and one line
// per amount), and the further line at column 50 of communities 5 and 6.
struct RegionalBlock {
  tax2016::Community community;
  int passed, lines;
};

constexpr RegionalBlock kRegional[] = {
    {tax2016::Community::Andalucia, 0, 16},
    {tax2016::Community::Aragon, 16, 18},
    {tax2016::Community::Asturias, 34, 16},
    {tax2016::Community::Balears, 50, 12},
    {tax2016::Community::Canarias, 62, 17},
    {tax2016::Community::Cantabria, 79, 11},
    {tax2016::Community::CastillaLaMancha, 90, 14},
    {tax2016::Community::CastillaLeon, 104, 21},
    {tax2016::Community::Catalunya, 125, 12},
    {tax2016::Community::Extremadura, 137, 13},
    {tax2016::Community::Galicia, 150, 14},
    {tax2016::Community::Madrid, 164, 12},
    {tax2016::Community::Murcia, 176, 10},
    {tax2016::Community::Rioja, 186, 8},
    {tax2016::Community::Valenciana, 194, 27},
};

const RegionalBlock* regional_block(int community) {
  for (const RegionalBlock& b : kRegional)
    if (b.community == tax2016::as_community(community)) return &b;
  return nullptr;
}

// Summary page L1.
constexpr CellRow kSummaryBases[] = {
    {3, 34, {1}},
    {4, 34, {2}},
    {5, 34, {3}},
    {6, 34, {167}},
    {7, 34, {166}},
    {8, 50, {4}},
    {9, 50, {5}},
    {10, 50, {153, 7, 156, 157, 47}},
    {11, 66, {6}},
    {12, 34, {10}},
    {13, 50, {10, -11}},
    {14, 66, {11}},
    {15, 34, {12}},
    {16, 50, {12, -13}},
    {17, 66, {13}},
    {18, 66, {101}},  // imputed income
    {19, 34, {102}},
    {20, 50, {102, -103}},
    {21, 66, {103}},  // net rental income
    {22, 66, {15}},
    {23, 66, {20}},
    {24, 34, {21}, Op::kSum, {1, 33}},
    {24, 66, {22}, Op::kSum, {47, 65}},
    {25, 66, {16}},
    {26, 66, {161}},
    {27, 66, {17}},
    {28, 66, {18}},
    {29, 66, {23}},
    {30, 66, {120}},
    {31, 66, {111}},
    {32, 66, {114}},
    {34, 34, {42}},
    {35, 34, {30}},
    {36, 34, {148}},
    {37, 34, {31}},
    {38, 34, {165}},
    {39, 34, {32}},
    {40, 34, {149}},
    {41, 50, {42, 30, 148, 31, 165, 32, 149}},
    {43, 66, {27}, Op::kIfPositive},
    {44, 50, {197}},
    {45, 66, {25}},
    {46, 50, {199, 198}},
    {47, 66, {28}},
    {48, 50, {29, 30, 148, 31, 165, 169, 149}},
    {49, 66, {33}},
    {50, 50, {150}},
    {51, 66, {33, -150}},
    {53, 66, {35}},
    {54, 50, {184, 147, 187, 189}},
    {55, 66, {11, 161, 183}, Op::kNotNegative},
    {56, 50, {192, 174, 188, 190}},
    {57, 66, {37}},
    {58, 50, {38, 170}},
    {59, 66, {39}},
};

// Summary page L2 but its scale blocks and its rate lines.
constexpr CellRow kSummaryQuotas[] = {
    {2, 50, {118}},
    {2, 67, {177}},
    {3, 50, {119}},
    {3, 67, {178}},
    {5, 50, {105}},
    {7, 50, {24}},
    {8, 50, {34, 105}},
    {13, 66, {51}},
    {18, 66, {52}},
    {23, 66, {53}},
    {28, 66, {54}},
    {29, 66, {26}},
    {30, 66, {36}},
    {31, 66, {51, 53, -26}},
    {32, 66, {52, 54, -36}},
    {33, 66, {51, 53, -26, 52, 54, -36}},
    {38, 32, {39, -119}, Op::kSum, {23, 31}},
    {38, 66, {55, -179}, Op::kSum, {44, 65}},
    {39, 32, {39, -178}, Op::kSum, {1, 31}},
    {39, 66, {56, -180}, Op::kSum, {44, 65}},
    {41, 66, {51, 53, -26, 55, -179}},
    {42, 66, {52, 54, -36, 56, -180}},
    {43, 66, {50}},
    {46, 66, {122, 124, 59, 60, 135}},
    {47, 66, {62}},
    {48, 66, {67, 68, 115, 49}},
    {49, 66, {63, 64, 158}},
    {50, 66, {116}},
    {51, 66, {117}},
    {52, 66, {72}},
    {53, 66, {48}},
    {54, 47, {65}},
    {55, 47, {61}},
    {56, 66, {73}},
    {58, 66, {90}},
    {60, 66, {134}},
    {61, 66, {133}},
    {62, 66, {74}},
};

// Summary page L3 but its lines 11 and 12.
constexpr CellRow kSummaryResult[] = {
    {2, 66, {134}},  {3, 66, {133}},  {4, 66, {74}},   {5, 66, {136}},  {6, 66, {137}},
    {7, 66, {76}},   {8, 66, {77}},   {9, 66, {138}},  {10, 66, {139}}, {13, 66, {74, 136, 137, 76, 77, 138, 139}},
    {14, 50, {75}},  {15, 50, {140}}, {16, 50, {112}}, {17, 50, {168}}, {18, 66, {78}},
    {20, 66, {79}},  {21, 66, {80}},  {22, 66, {81}},  {23, 66, {82}},  {24, 66, {83}},
    {25, 66, {160}}, {26, 66, {85}},  {27, 66, {113}}, {28, 66, {84}},  {29, 66, {151}},
    {30, 66, {171}}, {31, 66, {87}},  {32, 66, {88}},  {33, 61, {155}}, {34, 66, {159}},
    {35, 61, {210}}, {36, 66, {211}}, {37, 66, {218}}, {38, 61, {212}}, {39, 66, {213}},
    {40, 66, {219}}, {41, 61, {214}}, {42, 66, {215}}, {43, 61, {216}}, {44, 66, {217}},
    {45, 66, {220}}, {46, 50, {143}, Op::kIfPositive}, {47, 66, {-143}, Op::kIfPositive},
    {48, 66, {220, -143}},
};

std::string rate_text(const Decimal& rate, int width) { return views::fixed(rate * Decimal(100), width, 2); }

// L2: a scale block of three lines: the base, the quota at the bound, the
// rate and the quota on the rest.
void scale_block(Session& s, Walk& w, int base_cell, int base_less, int bound_quota, int rate, int quota,
                 int third_col_stretch) {
  if (base_less == 0) {
    w.line(30, cell(s, base_cell));
    w.line(50, cell(s, bound_quota));
    w.line(44, rate_text(cell(s, rate), 5), {43, 43}).at(50, cell(s, quota) - cell(s, bound_quota), {49, 49});
    return;
  }
  w.line(30, cell(s, base_cell));
  w.line(30, cell(s, base_less)).at(50, cell(s, bound_quota));
  w.line(30, cell(s, base_cell) - cell(s, base_less), {1, third_col_stretch})
      .at(44, rate_text(cell(s, rate), 5), {43, 43})
      .at(50, cell(s, quota) - cell(s, bound_quota), {49, 49});
}

// A row without a template line on the screen, past the body: the
// screenful is cut first. False when the user ended the view.
constexpr int kLastBodyRow = 21;

bool room_on_screen(Session& s, Walk& w, int rows) {
  if (!w.on_screen() || s.MLIN + rows <= kLastBodyRow) return true;
  if (!w.cut()) return true;
  s.areas->select(kAreaLista);
  return false;
}

// A row past the page's template lines (page 21's sum, community 5's last
// amount) has no template line to cover what the screen held before the
// page, the page list; on the screen it is blanked before it is written.
void clear_next_row(Session& s, Walk& w) {
  if (w.on_screen()) s.con.clear_box(s.MLIN + 1, 1, s.MLIN + 1, 78);
}

}  // namespace

void VISURO17(Session& s, std::string_view key) {
  s.areas->select(kAreaRenta);
  F_VISULIN(s, s.MMENUVIS, "OD", 1, "OD");
  const ListAmounts totals = s.A_ELEM3;
  const auto total = [&totals](int n) { return totals[static_cast<std::size_t>(n)]; };
  F_VISULIN(s, s.MMENUVIS, "OD", 6, "OD");
  page_start(s, key);
  Walk w(s);
  w.text(2);
  deduction_line(s, w, total(2), 122, tax2016::kHousingRate);
  if (const int k = first_column(s, [&s](int c) { return a(s, c, 2).sign() > 0; })) {
    w.line(23, tx(s, k, 13, 20), {1, 22});
    w.line(10, views::fixed(a(s, k, 29), 6, 2), {1, 9}).at(24, tx(s, k, 31, 50), {16, 23});
  } else {
    w.text(2);
  }
  deduction_line(s, w, total(3), 124, tax2016::kHousingRate);
  deduction_line(s, w, total(4), 59, tax2016::kHousingRate);
  if (const int k = first_column(s, [&s](int c) {
        return !entity_id(s, c).empty() && (a(s, c, 2) + a(s, c, 3) + a(s, c, 4)).sign() > 0;
      })) {
    w.line(32, a(s, k, 30));
    w.line(32, entity_id(s, k));
  } else {
    w.text(2);
  }
  w.line();
  deduction_line(s, w, total(1), 135, tax2016::kDisabledWorksRate);
  w.text(2);
  const Decimal all = cell(s, 122) + cell(s, 124) + cell(s, 59) + cell(s, 135);
  w.line(49, half(all), kHalf).at(66, rest(all), kRest);
  if (w.cut()) return;
  w.text(2);
  two_columns(s, w, [&s](int c) { return a(s, c, 5).sign() > 0; },
              [&](int k) { w.line(21, a(s, k, 5), {1, 20}).at(40, entity_id(s, k), {34, 39}); });
  w.line(21, total(5), {1, 20})
      .at(49, F_BAS_DE(total(5), cell(s, 60), tax2016::kNewCompanyRate), {34, 48})
      .at(66, cell(s, 60), {61, 65});
  w.text(2);
  two_columns(s, w, [&s](int c) { return a(s, c, 6).sign() > 0; },
              [&](int k) {
                const std::string id = entity_id(s, k);
                if (!id.empty())
                  w.line(20, id, {1, 19});
                else
                  w.line(15, alltrim(tx(s, k, 1, 12)), {1, 14});
                w.at(37, a(s, k, 30), {29, 36});
              });
  w.line(15, F_BAS_DE(total(6), cell(s, 48), tax2016::kHomeRentRate), {1, 14})
      .at(32, cell(s, 48), {27, 31})
      .at(49, half(cell(s, 48)), kHalf)
      .at(66, rest(cell(s, 48)), kRest);
  w.line();
  w.cut();
}

void VISURO18(Session& s, std::string_view key) {
  s.areas->select(kAreaRenta);
  F_VISULIN(s, s.MMENUVIS, "OD", 1, "OD");
  const auto total = [&s](int n) { return a(s, 3, n); };
  page_start(s, key);
  Walk w(s);
  const auto base_line = [&](int n, int deduction, const Decimal* rate) {
    w.line(35, total(n), {1, 34});
    if (rate) w.at(47, F_BAS_DE(total(n), cell(s, deduction), *rate));
    w.at(67, cell(s, deduction), {59, 66});
  };
  w.text(3);
  base_line(12, 67, nullptr);
  w.line();
  base_line(13, 68, nullptr);
  base_line(10, 115, &tax2016::kOtherFoundationsRate.value);
  base_line(11, 49, &tax2016::kPoliticalPartiesRate.value);
  w.line();
  const Decimal housing = cell(s, 67) + cell(s, 68) + cell(s, 115) + cell(s, 49);
  w.line(49, half(housing), {1, 48}).at(66, rest(housing), kRest);
  w.text(3);
  base_line(9, 62, &tax2016::kHeritageRate.value);
  w.line();
  w.line(49, half(cell(s, 62)), {1, 48}).at(66, rest(cell(s, 62)), kRest);
  w.line();
  if (w.cut()) return;
  if (!cell(s, 72).is_zero()) {
    w.line();
    w.line(66, cell(s, 72));
    w.line();
    w.line(49, half(cell(s, 72)), kHalf).at(66, rest(cell(s, 72)), kRest);
    w.line();
    if (w.cut()) return;
  } else {
    w.pass(5);
  }
  if (views::section(s, 32) && !cell(s, 61).is_zero()) {
    F_VISULIN(s, s.MMENUVIS, "OD", 6, "OD");
    int last = 0;
    for (int k = 1; k <= 6; ++k)
      if (a(s, k, 8).sign() > 0) last = k;
    w.text(2);
    w.line(32, last ? PageValue(a(s, last, 30)) : PageValue(0), {1, 31})
        .at(49, last ? a(s, last, 8) : Decimal())
        .at(66, cell(s, 61));
    w.line();
    if (w.cut()) return;
  } else {
    w.pass(4);
  }
  if (!views::section(s, 31) || cell(s, 116).is_zero()) return;
  F_VISULIN(s, s.MMENUVIS, "M5", 1, "M5");
  const auto m5 = [&s](int n) { return a(s, 3, n); };
  w.text(2);
  w.line(37, m5(20)).at(49, m5(25));
  for (int n = 21; n <= 23; ++n) w.line(37, m5(n)).at(49, m5(n + 5)).at(66, m5(n) - m5(n + 5));
  w.line(49, m5(29));
  w.line(66, cell(s, 116));
  w.cut();
}

void VISURO19(Session& s, std::string_view key) {
  if (!views::section(s, 30) && !views::section(s, 31)) return;
  page_start(s, key);
  Walk w(s);
  w.text(5);
  BalanceSums sums;
  constexpr int kFirst[] = {1, 2, 4, 3, 5, 6, 7};
  for (int i : kFirst) {
    balance_line(s, w, i, sums);
    if (i == 2) w.line();
  }
  if (w.cut()) return;
  w.line();
  for (int i = 8; i <= 45; ++i) {
    balance_line(s, w, i, sums);
    if ((i == 22 || i == 37) && w.cut()) return;
  }
  sums_line(w, sums);
  w.line();
  w.text(2);
  w.line(20, s.A_DED_SDO[48]).at(43, s.A_DED_SDO[46]).at(66, s.A_DED_SDO[50]);
  w.line(20, s.A_DED_SDO[49]).at(43, s.A_DED_SDO[47]).at(66, s.A_DED_SDO[51]);
  w.line(66, cell(s, 158), {55, 65});
  w.line();
  if (w.cut()) return;
  w.text(2);
  sums = {};
  constexpr int kHousing[] = {53, 54, 56, 55, 57, 58, 59};
  for (int i : kHousing) {
    balance_line(s, w, i, sums);
    if (i == 54) w.line();
  }
  sums_line(w, sums);
  if (w.cut()) return;
  w.line();
  const Decimal all = cell(s, 63) + cell(s, 64) + cell(s, 158);
  w.line();
  w.line(66, all);
  w.line();
  w.line(50, half(all), {1, 48}).at(66, rest(all), kRest);
  w.line();
  w.cut();
}

void VISURO20(Session& s, std::string_view key) {
  if (!views::section(s, 34) && cell(s, 89).is_zero() && cell(s, 90).is_zero()) return;
  s.areas->select(kAreaRenta);
  F_VISULIN(s, s.MMENUVIS, "DA", 1, "DA");
  page_start(s, key);
  Walk w(s);
  w.line();
  if (const RegionalBlock* b = regional_block(s.result_community)) {
    page_back(s, -b->passed);
    w.line();
    // Community 6 shows its tenth amount on the sub-block's last line, at
    // column 50; community 5 its seventeenth on a row of its own.
    const int amounts = b->community == tax2016::Community::Cantabria ? 9 : b->lines - 1;
    for (int n = 1; n <= amounts; ++n) {
      if (n == 17 && w.cut()) {
        s.areas->select(kAreaLista);
        return;
      }
      w.line(67, a(s, 3, n));
    }
    if (b->community == tax2016::Community::Cantabria) w.line(50, a(s, 3, 10));
    if (b->community == tax2016::Community::Canarias) {
      if (!room_on_screen(s, w, 1)) return;
      clear_next_row(s, w);
      F_VISU(s, 0, 1, 50, a(s, 3, 17));
    }
  }
  if (!room_on_screen(s, w, 1)) return;
  if (w.on_screen() && s.MLIN + 2 <= kLastBodyRow) {
    s.con.clear_box(s.MLIN + 1, 1, s.MLIN + 1, 78);
    s.MLIN += 1;
  }
  clear_next_row(s, w);
  F_VISU(s, 0, 1, 56, "SUMA [519]");
  F_VISU(s, 0, 0, 67, cell(s, 90));
  s.areas->select(kAreaLista);
  w.cut();
}

void VISUROL1(Session& s, std::string_view key) {
  page_start(s, key);
  Walk w(s);
  lay_cells(s, w, 1, 59, kSummaryBases, {17, 32, 41, 59});
}

void VISUROL2(Session& s, std::string_view key) {
  page_start(s, key);
  Walk w(s);
  const bool exempt = cell(s, 105).sign() > 0;
  const auto scales = [&](int first, auto lay) {
    if (exempt)
      w.pass(3);
    else
      lay();
    return lay_cells(s, w, first + 3, first + 3, kSummaryQuotas, {});
  };
  if (!lay_cells(s, w, 1, 9, kSummaryQuotas, {})) return;
  scales(10, [&] { scale_block(s, w, 24, 0, 97, 99, 51, 0); });
  w.line();
  scales(15, [&] { scale_block(s, w, 24, 0, 98, 100, 52, 0); });
  if (w.cut()) return;
  w.line();
  scales(20, [&] { scale_block(s, w, 34, 96, 107, 109, 53, 29); });
  w.line();
  scales(25, [&] { scale_block(s, w, 34, 106, 108, 110, 54, 29); });
  if (!lay_cells(s, w, 29, 33, kSummaryQuotas, {})) return;
  w.line(44, views::fixed(s.MTIPMEDA, 6, 2), {1, 43});
  if (w.text_file()) w.label({50, 50});
  w.line(44, views::fixed(s.MTIPMEDB, 6, 2), {1, 43});
  if (w.text_file()) w.label({50, 50});
  if (w.cut()) return;
  w.text(2);
  w.line(18, "  ,  ", {1, 17});
  {
    const CellRow& r = kSummaryQuotas[16];
    w.at(r.col, views::cells_value(s, r), r.st);
    w.at(kSummaryQuotas[17].col, views::cells_value(s, kSummaryQuotas[17]), kSummaryQuotas[17].st);
  }
  lay_cells(s, w, 39, 62, kSummaryQuotas, {44, 62});
}

void VISUROL3(Session& s, std::string_view key) {
  s.areas->select(kAreaLista);
  page_start(s, key);
  Walk w(s);
  if (!lay_cells(s, w, 1, 10, kSummaryResult, {})) return;
  w.line(66, cell(s, 134) + cell(s, 136) + cell(s, 137) + half(cell(s, 76)) + half(cell(s, 77)));
  w.line(66, cell(s, 133) + rest(cell(s, 76)) + rest(cell(s, 77)) + cell(s, 138) + cell(s, 139));
  lay_cells(s, w, 13, 48, kSummaryResult, {13, 18, 31, 48});
}

}  // namespace tv
