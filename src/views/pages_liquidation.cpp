// Pages 11 to 16 of the income result viewer: the remaining gains and the
// complementary-return marks, the bases with the offsetting of negative
// balances and the base reductions, the minimums, the quotas and the result.

#include <algorithm>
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
using views::at_person;
using views::cell;
using views::CellRow;
using views::lay_cells;
using views::Op;
using views::Stretch;
using views::Walk;

namespace {

constexpr Stretch kState{1, 48}, kRegional{60, 64};

// Page 11, block F4 (7 lines): the gains with amount 7, three a sheet.
bool gains_f4(Session& s, Walk& w, int sheets) {
  if (!views::section(s, 24) || s.MPAGACTU > sheets) {
    w.pass(7);
    return true;
  }
  w.text(2);
  F_IMPRLIN(s, s.MMENUVIS, "F4", 3, "5", s.MPAGACTU);
  w.line(28, views::label(s, 1)).at(40, views::label(s, 2)).at(52, views::label(s, 3));
  w.line(28, views::tx(s, 1, 1, 11)).at(40, views::tx(s, 2, 1, 11)).at(52, views::tx(s, 3, 1, 11));
  w.line(28, views::tx(s, 1, 12, 22)).at(40, views::tx(s, 2, 12, 22)).at(52, views::tx(s, 3, 12, 22));
  w.line(28, a(s, 1, 7)).at(40, a(s, 2, 7)).at(52, a(s, 3, 7));
  if (views::first_sheet(s)) w.at(67, views::total(s, 3, 6, 7));
  w.line();
  return !w.cut();
}

// Page 11, block F5 (22 lines): the section's totals.
bool gains_f5(Session& s, Walk& w) {
  if (!views::first_sheet(s) || !(views::section(s, 22) || views::section(s, 26))) {
    w.pass(22);
    return true;
  }
  F_VISULIN(s, s.MMENUVIS, "F5", 1, "F5");
  w.line();
  for (int n = 1; n <= 5; ++n) w.line(68, a(s, 3, n));
  w.text(2);
  for (int n = 13; n <= 17; ++n) w.line(68, a(s, 3, n));
  w.line();
  if (w.cut()) return false;
  w.line();
  for (int n = 7; n <= 12; ++n) w.line(68, a(s, 3, n));
  w.line();
  return !w.cut();
}

// Page 11, block DC (4 lines): the complementary-return marks.
bool complementary(Session& s, Walk& w, int sheets) {
  F_IMPRLIN(s, s.MMENUVIS, "DC", 2, "1", s.MPAGACTU);
  if (s.MPAGACTU > sheets) {
    w.pass(4);
    return true;
  }
  w.line();
  for (int k = 1; k <= 2; ++k) {
    w.line(29, views::label(s, k), {1, 27}).at(67, views::tx(s, k, 31, 31), {41, 66});
    if (w.text_file()) w.label({68, 68});
  }
  w.line();
  return !w.cut();
}

// Page 11, lines 34 to 47: the integration of the gains.
void gains_integration(Session& s, Walk& w) {
  const Decimal gains = cell(s, 91) + cell(s, 92) + cell(s, 182);
  w.text(2);
  w.line(67, gains);
  w.line(52, cell(s, 94));
  if ((gains - cell(s, 94)).sign() >= 0) {
    w.line(67, cell(s, 27));
    w.line();
  } else {
    w.line();
    w.line(52, cell(s, 94) - gains);
  }
  w.text(3);
  w.line(67, cell(s, 93));
  w.line(52, cell(s, 95));
  w.line(67, views::positive(cell(s, 35)));
  w.line(52, (cell(s, 93) - cell(s, 95)).sign() < 0 ? cell(s, 95) - cell(s, 93) : Decimal());
  w.line();
  w.cut();
}

// The persons' labels of a reduction block, each where the person exists
// and holds amounts of it.
void person_labels(Session& s, Walk& w, int col1, int col2, const Decimal& first, const Decimal& second) {
  if (s.M_NN1 > 0 && first.sign() > 0) w.at(col1, F_PERCE(s, s.M_NN1));
  if (s.M_NN2 > 0 && second.sign() > 0) w.at(col2, F_PERCE(s, s.M_NN2));
}

// Values of the first person at `col1` and of the second at `col2`, each
// written only when that person exists.
void both(Session& s, Walk& w, int col1, const Decimal& first, int col2, const Decimal& second,
          Stretch st1 = {}, Stretch st2 = {}) {
  if (s.M_NN1 > 0) w.at(col1, first, st1);
  if (s.M_NN2 > 0) w.at(col2, second, st2);
}

Decimal sum_persons(const PersonCells<>& v) {
  Decimal t;
  for (std::size_t i = 1; i <= v.size(); ++i) t += v[i];
  return t;
}

Decimal over(const Decimal& x, const Decimal& limit) { return x > limit ? x - limit : Decimal(); }

enum class Answer { kNo, kSi, kParar };

// What each reduction block clears before it splits its amounts.
void start_split(Session& s) {
  s.A_PROV.fill(Decimal());
  s.M_NN1 = s.M_NN2 = 0;
  s.MSUMA1 = s.MSUMA2 = Decimal();
}

// Page 12's pension-plan block (12 lines).
Answer pension_plans(Session& s, Walk& w) {
  if (!views::section(s, 27)) return Answer::kParar;
  start_split(s);
  F_PLANGEN(s);
  const int p1 = s.M_NN1, p2 = s.M_NN2;
  const auto plans = [&s](int p) {
    return at_person(s.A_PLAN, p) + at_person(s.A_PLAN4, p) + at_person(s.A_PLAN1, p) + at_person(s.A_PLAND, p);
  };
  w.line();
  w.line();
  person_labels(s, w, 16, 44, plans(p1), plans(p2));
  w.line();
  w.line();
  both(s, w, 10, at_person(s.A_PLAN4, p1), 38, at_person(s.A_PLAN4, p2));
  w.line();
  if (p1 > 0) w.at(10, at_person(s.A_PLAN, p1)).at(24, at_person(s.A_PLAN1, p1));
  if (p2 > 0) w.at(38, at_person(s.A_PLAN, p2)).at(52, at_person(s.A_PLAN1, p2));
  w.line();
  both(s, w, 24, at_person(s.A_PLAND, p1), 52, at_person(s.A_PLAND, p2));
  w.line(24, s.A_PROV[1] + s.A_PROV[2] + s.A_PROV[5], {1, 23})
      .at(52, s.A_PROV[3] + s.A_PROV[4] + s.A_PROV[6], {35, 49})
      .at(67, cell(s, 30), {62, 66});
  w.line();
  w.line();
  both(s, w, 24, over(at_person(s.A_PLAN4, p1), s.A_PROV[1]), 52, over(at_person(s.A_PLAN4, p2), s.A_PROV[3]));
  w.line();
  both(s, w, 24, over(at_person(s.A_PLAN, p1) + at_person(s.A_PLAN1, p1), s.A_PROV[2]), 52,
       over(at_person(s.A_PLAN, p2) + at_person(s.A_PLAN1, p2), s.A_PROV[4]));
  w.line();
  both(s, w, 24, over(at_person(s.A_PLAND, p1), s.A_PROV[5]), 52, over(at_person(s.A_PLAND, p2), s.A_PROV[6]));
  w.line(67, cell(s, 148));
  w.cut();
  return Answer::kSi;
}

// A person-split block of page 13: the persons' labels, their element
// texts, and the two tiers with what each person had applied.
struct SplitBlock {
  bool (*split)(Session&);
  const PersonCells<>* tiers[3];
};

Decimal tiers_of(const SplitBlock& b, int p) {
  Decimal t;
  for (const PersonCells<>* v : b.tiers)
    if (v) t += at_person(*v, p);
  return t;
}

// Page 13's reduction blocks (31 lines): disability systems, protected
// assets, sports mutual and compensatory pensions.
Answer other_reductions(Session& s, Walk& w) {
  const bool j1 = views::section(s, 27), j2 = views::section(s, 28);
  if (!j1 && !j2) {
    w.pass(31);
    return Answer::kNo;
  }
  if (!j1) {
    w.pass(24);
  } else {
    start_split(s);
    const SplitBlock disability{F_PLANMIN, {&s.A_PLAN9, &s.A_PLAN2, &s.A_PLAN3}};
    disability.split(s);
    int p1 = s.M_NN1, p2 = s.M_NN2;
    w.text(2);
    w.line();
    person_labels(s, w, 42, 55, tiers_of(disability, p1), tiers_of(disability, p2));
    F_VISULIN(s, s.MMENUVIS, "J1", 3, "J1");
    w.line();
    if (p1 > 0 && tiers_of(disability, p1).sign() > 0) w.at(42, views::tx(s, 1, 46, 55));
    if (p2 > 0 && tiers_of(disability, p2).sign() > 0) w.at(55, views::tx(s, 2, 46, 55));
    for (const PersonCells<>* v : disability.tiers) {
      w.line();
      both(s, w, 40, at_person(*v, p1), 52, at_person(*v, p2));
    }
    w.line(40, views::positive(s.A_PROV[1]), {1, 39}).at(52, views::positive(s.A_PROV[3]), {51, 51});
    w.at(67, cell(s, 31), {62, 66});
    w.line();
    both(s, w, 40, views::positive(s.A_PROV[2]), 52, views::positive(s.A_PROV[4]));
    const Decimal all = sum_persons(s.A_PLAN9) + sum_persons(s.A_PLAN2) + sum_persons(s.A_PLAN3);
    w.line(52, over(all, cell(s, 31)));
    w.line();

    start_split(s);
    const SplitBlock assets{F_PATRMIN, {&s.A_PLAN0, &s.A_PLAN8, nullptr}};
    assets.split(s);
    p1 = s.M_NN1, p2 = s.M_NN2;
    w.line();
    w.line();
    person_labels(s, w, 42, 55, tiers_of(assets, p1), tiers_of(assets, p2));
    F_VISULIN(s, s.MMENUVIS, "J1", 3, "J1");
    w.line();
    if (p1 > 0 && tiers_of(assets, p1).sign() > 0) w.at(42, views::tx(s, 1, 46, 55));
    if (p2 > 0 && tiers_of(assets, p2).sign() > 0) w.at(55, views::tx(s, 2, 46, 55));
    for (int t = 0; t < 2; ++t) {
      w.line();
      both(s, w, 40, at_person(*assets.tiers[t], p1), 52, at_person(*assets.tiers[t], p2));
    }
    w.line(40, views::positive(s.A_PROV[1]), {1, 39}).at(52, views::positive(s.A_PROV[3]), {51, 51});
    w.at(67, cell(s, 165), {62, 66});
    w.line();
    both(s, w, 40, views::positive(s.A_PROV[2]), 52, views::positive(s.A_PROV[4]));
    w.line(52, over(sum_persons(s.A_PLAN0) + sum_persons(s.A_PLAN8), cell(s, 165)));
    if (w.cut()) return Answer::kSi;

    start_split(s);
    F_PLANDEP(s);
    p1 = s.M_NN1, p2 = s.M_NN2;
    w.line();
    w.line();
    person_labels(s, w, 42, 55, at_person(s.A_PLAN6, p1), at_person(s.A_PLAN6, p2));
    w.line(1, 0, {1, 39});
    both(s, w, 40, at_person(s.A_PLAN6, p1), 52, at_person(s.A_PLAN6, p2), {}, {51, 51});
    w.at(67, cell(s, 149), {62, 66});
    w.line();
    both(s, w, 40, views::positive(s.A_PROV[2]), 52, views::positive(s.A_PROV[4]));
    w.line();
  }
  if (!j2) {
    w.pass(7);
    return Answer::kParar;
  }
  w.text(2);
  F_VISULIN(s, s.MMENUVIS, "J2", 3, "J2");
  for (int k = 1; k <= 3; ++k)
    w.line(2, views::label(s, k))
        .at(14, views::tx(s, k, 1, 34))
        .at(52, views::tx(s, k, 46, 55))
        .at(67, a(s, k, 1) + a(s, k, 2));
  w.line(67, cell(s, 32));
  w.line();
  return w.cut() ? Answer::kSi : Answer::kNo;
}

// Page 12, lines 4 to 37.
constexpr CellRow kBases[] = {
    {6, 67, {27}, Op::kIfPositive},
    {7, 50, {197}},
    {8, 67, {25}},
    {9, 50, {199}},
    {10, 50, {198}},
    {11, 67, {28}},
    {14, 67, {35}, Op::kIfPositive},
    {15, 50, {184}},
    {16, 50, {147}},
    {17, 50, {187}},
    {18, 50, {195}},
    {19, 50, {189}},
    {20, 50, {193}},
    {21, 67, {11, 161, 183}, Op::kIfPositive},
    {22, 50, {192}},
    {23, 50, {174}},
    {24, 50, {188}},
    {25, 50, {194}},
    {26, 50, {190}},
    {27, 50, {196}},
    {28, 67, {37}},
    {31, 50, {94, -91, -92, -182, -199}, Op::kIfPositive},
    {32, 50, {95, -93, -192}, Op::kIfPositive},
    {33, 50, {-11, -161, -183, -184}, Op::kIfPositive},
    {36, 67, {42}},
};

// Page 13 after its reduction blocks.
constexpr CellRow kTaxableBases[] = {
    {3, 67, {28}},  {4, 66, {29}},  {5, 66, {30}},  {6, 66, {148}},       {7, 66, {31}},
    {8, 66, {165}}, {9, 66, {169}}, {10, 66, {149}}, {11, 67, {33}},      {12, 50, {150}},
    {13, 67, {33, -150}}, {16, 67, {37}}, {17, 66, {38}}, {18, 66, {170}}, {19, 67, {39}},
};

// Page 14: the state part at 49, the regional part at 66.
constexpr CellRow kMinimums[] = {
    {2, 49, {40}, Op::kSum, kState},
    {2, 66, {43}, Op::kSum, kRegional},
    {3, 49, {41}, Op::kSum, kState},
    {3, 66, {176}, Op::kSum, kRegional},
    {4, 49, {44}, Op::kSum, kState},
    {4, 66, {201}, Op::kSum, kRegional},
    {5, 49, {45}, Op::kSum, kState},
    {5, 66, {202}, Op::kSum, kRegional},
    {6, 49, {40, 41, 44, 45}, Op::kSum, kState},
    {6, 66, {43, 176, 201, 202}, Op::kSum, kRegional},
    {7, 49, {118}, Op::kSum, kState},
    {7, 66, {177}, Op::kSum, kRegional},
    {8, 49, {119}, Op::kSum, kState},
    {8, 66, {178}, Op::kSum, kRegional},
    {11, 66, {105}},
    {12, 66, {24}},
};

// Page 15, the lines that are plain sums of cells (lines 6, 11 and 39 are
// laid by hand).
constexpr CellRow kQuotas[] = {
    {3, 49, {51, 53}, Op::kSum, kState},
    {3, 66, {52, 54}, Op::kSum, kRegional},
    {4, 49, {26}, Op::kSum, kState},
    {4, 66, {36}, Op::kSum, kRegional},
    {5, 49, {51, 53, -26}, Op::kSum, kState},
    {5, 66, {52, 54, -36}, Op::kSum, kRegional},
    {8, 49, {55}, Op::kSum, kState},
    {8, 66, {56}, Op::kSum, kRegional},
    {9, 49, {179}, Op::kSum, kState},
    {9, 66, {180}, Op::kSum, kRegional},
    {10, 49, {55, -179}, Op::kSum, kState},
    {10, 66, {56, -180}, Op::kSum, kRegional},
    {13, 49, {51, 53, -26, 55, -179}, Op::kSum, kState},
    {13, 66, {52, 54, -36, 56, -180}, Op::kSum, kRegional},
    {16, 49, {122, 124, 59, 135}, Op::kHalf, kState},
    {16, 66, {122, 124, 59, 135}, Op::kRest, kRegional},
    {17, 49, {60}},
    {18, 49, {62}, Op::kHalf, kState},
    {18, 66, {62}, Op::kRest, kRegional},
    {19, 49, {67, 68, 115, 49}, Op::kHalf, kState},
    {19, 66, {67, 68, 115, 49}, Op::kRest, kRegional},
    {21, 49, {63, 64, 158}, Op::kHalf, kState},
    {21, 66, {63, 64, 158}, Op::kRest, kRegional},
    {22, 49, {116}, Op::kHalf, kState},
    {22, 66, {116}, Op::kRest, kRegional},
    {23, 49, {117}, Op::kHalf, kState},
    {23, 66, {117}, Op::kRest, kRegional},
    {24, 49, {72}, Op::kHalf, kState},
    {24, 66, {72}, Op::kRest, kRegional},
    {25, 49, {48}, Op::kHalf, kState},
    {25, 66, {48}, Op::kRest, kRegional},
    {26, 49, {61}},
    {28, 66, {89, 90}},
    {30, 49, {134}, Op::kSum, kState},
    {30, 66, {133}, Op::kSum, kRegional},
    {32, 49, {136}},
    {33, 49, {137}},
    {34, 49, {76}, Op::kHalf, kState},
    {34, 66, {76}, Op::kRest, kRegional},
    {35, 49, {77}, Op::kHalf, kState},
    {35, 66, {77}, Op::kRest, kRegional},
    {36, 66, {138}},
    {37, 66, {139}},
    {41, 66, {134, 133, 136, 137, 76, 77, 138, 139}},
    {42, 66, {75}},
    {43, 66, {140}},
    {44, 66, {112}},
    {45, 66, {168}},
    {46, 66, {78}},
};

// Page 16 up to line 32.
constexpr CellRow kResult[] = {
    {1, 66, {78}},   {3, 66, {79}},   {4, 66, {80}},   {5, 66, {81}},   {6, 66, {82}},   {7, 66, {160}},
    {8, 66, {85}},   {9, 66, {113}},  {10, 66, {84}},  {11, 66, {83}},  {12, 66, {151}}, {13, 66, {171}},
    {14, 66, {87}},  {15, 66, {88}},  {16, 61, {155}}, {17, 66, {159}}, {18, 61, {210}}, {19, 66, {211}},
    {20, 66, {218}}, {21, 61, {212}}, {22, 66, {213}}, {23, 66, {219}}, {24, 61, {214}}, {25, 66, {215}},
    {26, 61, {216}}, {27, 66, {217}}, {28, 66, {220}},
};

// Lays `line` of a table once more at the top of the next screenful.
void again_on_screen(Session& s, Walk& w, std::span<const CellRow> rows, int line) {
  if (!w.on_screen()) return;
  w.screen_back();
  lay_cells(s, w, line, line, rows, {});
}

// The rate of a quota over the savings base, in percent.
std::string savings_rate(Session& s, const Decimal& quota) {
  if (cell(s, 39).sign() <= 0) return views::fixed(Decimal(), 5, 2);
  return views::fixed(round(quota * Decimal(100) / cell(s, 39), 2), 5, 2);
}

}  // namespace

void VISURO10(Session& s, std::string_view key) {
  const int f4 = F_CONTAELE(s, s.MMENUVIS, "F4", 3, "5");
  const int dc = F_CONTAELE(s, s.MMENUVIS, "DC", 2, "1");
  s.MPAGCOMP = std::max({f4, dc, 1});
  s.areas->select(kAreaRenta);
  page_start(s, key);
  Walk w(s);
  if (!gains_f4(s, w, std::max(f4, dc))) return;
  if (!gains_f5(s, w)) return;
  if (!complementary(s, w, dc)) return;
  gains_integration(s, w);
}

void VISURO11(Session& s, std::string_view key) {
  page_start(s, key);
  Walk w(s);
  const Decimal movable = cell(s, 11) + cell(s, 161) + cell(s, 183);
  w.line();
  if (movable.sign() > 0) {
    w.line(67, movable);
    w.line();
  } else {
    w.line();
    w.line(52, -movable);
  }
  if (!lay_cells(s, w, 4, 37, kBases, {12, 29, 34})) return;
  if (pension_plans(s, w) == Answer::kParar) w.cut();
}

void VISURO12(Session& s, std::string_view key) {
  page_start(s, key);
  Walk w(s);
  const Answer reductions = other_reductions(s, w);
  if (reductions == Answer::kSi) return;
  if (reductions == Answer::kParar && w.cut()) return;
  lay_cells(s, w, 1, 19, kTaxableBases, {19});
}

void VISURO13(Session& s, std::string_view key) {
  page_start(s, key);
  Walk w(s);
  lay_cells(s, w, 1, 12, kMinimums, {12});
}

void VISURO14(Session& s, std::string_view key) {
  s.areas->select(kAreaLista);
  page_start(s, key);
  Walk w(s);
  if (!lay_cells(s, w, 1, 5, kQuotas, {})) return;
  w.line(49, views::fixed(s.MTIPMEDA, 5, 2), {1, 45}).at(66, views::fixed(s.MTIPMEDB, 5, 2), {54, 54});
  if (w.text_file()) w.label({71, 71});
  if (!lay_cells(s, w, 7, 10, kQuotas, {})) return;
  w.line(49, savings_rate(s, cell(s, 55) - cell(s, 179)), {1, 45})
      .at(66, savings_rate(s, cell(s, 56) - cell(s, 180)), {60, 64});
  if (!lay_cells(s, w, 12, 38, kQuotas, {14, 30})) return;
  w.line(49, cell(s, 134) + cell(s, 136) + cell(s, 137) + views::half(cell(s, 76)) + views::half(cell(s, 77)),
         kState)
      .at(66, cell(s, 133) + views::rest(cell(s, 76)) + views::rest(cell(s, 77)) + cell(s, 138) + cell(s, 139),
          kRegional);
  if (w.cut()) return;
  lay_cells(s, w, 40, 47, kQuotas, {47});
}

void VISURO15(Session& s, std::string_view key) {
  s.areas->select(kAreaLista);
  page_start(s, key);
  Walk w(s);
  if (!lay_cells(s, w, 1, 15, kResult, {15})) return;
  again_on_screen(s, w, kResult, 15);
  if (!lay_cells(s, w, 16, 28, kResult, {28})) return;
  again_on_screen(s, w, kResult, 28);
  const Decimal& paid = cell(s, 143);
  w.line();
  w.line(49, views::positive(paid));
  w.line(66, paid.sign() < 0 ? -paid : Decimal());
  w.line(66, paid.is_zero() ? Decimal() : cell(s, 220) - paid);
  if (is_blank(views::view_record(s).text("DECLACEU")) && tax2016::of_common_regime(s.result_community)) {
    const Decimal x = cell(s, 133) + views::rest(cell(s, 76)) + views::rest(cell(s, 77)) + cell(s, 138) +
                      cell(s, 139);
    const Decimal y = views::half(cell(s, 70) + cell(s, 75) + cell(s, 140) + cell(s, 142));
    w.line();
    w.line(66, x);
    w.line(49, y);
    w.line(66, (x - y).sign() < 0 ? Decimal() : x - y);
  }
  w.cut();
}

}  // namespace tv
