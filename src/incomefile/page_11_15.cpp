// Pages 11 to 15 of form 100: the integration of the bases and the
// pension-plan reductions, the reductions and taxable bases, the minimums, the quotas and the deductions, the family deductions and the
// result.
#include <algorithm>
#include <array>

#include "calc/calc.h"
#include "incomefile/form_pages.h"
#include "page/page.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace layout;

Number sum(std::initializer_list<int> cells) {
  std::vector<int> v(cells);
  return [v](C c) {
    Decimal t;
    for (int n : v) t += c.L(n);
    return t;
  };
}

// A cell split in two halves: the half rounded to cents, the rounding
// falling on the rest.
Number half(Number x) {
  return [x](C c) { return half_to_cents(x(c)); };
}
Number rest(Number x) {
  return [x](C c) { return x(c) - half_to_cents(x(c)); };
}
Items halves(Number x) { return {amount(half(x)), amount(rest(x))}; }


// ---------------------------------------------------------------------------
// Pages 12 and 13: the persons of the reductions
// ---------------------------------------------------------------------------

// A person's amount of a per-person array; 0 for no person.
Decimal at(const PersonCells<>& cells, int position) {
  return position >= 1 && static_cast<std::size_t>(position) <= cells.size()
             ? cells[static_cast<std::size_t>(position)]
             : Decimal();
}

int person_position(C c, int which) { return which == 1 ? c.s.M_NN1 : c.s.M_NN2; }

std::string person_of(C c, int which) {
  const int position = person_position(c, which);
  return position == 0 ? std::string("0") : F_PERCE(c.s, position);
}

Decimal prov(C c, int k) { return c.s.A_PROV[static_cast<std::size_t>(k)]; }

// The split of a reduction between the first two persons holding it.
Action split(bool (*f)(Session&)) {
  return [f](C c) { return f(c.s); };
}

// A NIF held in TEXTO positions a-b of a slot: trimmed and filled on the
// left with zeros to 9, blank when those positions are.
Text nif(int from, int to) {
  return [from, to](C c) {
    const std::string t = alltrim(c.T(from, to));
    return t.empty() ? t : padl(t, 9, '0');
  };
}

// The first or second "J1" element's NIF, whatever the slot being written.
Text j1_nif(int slot) {
  return [slot](C c) {
    const std::string t = alltrim(substr(c.s.A_TEXTO[static_cast<std::size_t>(slot)], 46, 10));
    return t.empty() ? t : padl(t, 9, '0');
  };
}

Items person_block(int which, std::vector<PersonCells<> Session::*> arrays) {
  Items items = {code(1, [which](C c) { return person_of(c, which); }), text(9, j1_nif(which))};
  for (auto array : arrays)
    items.push_back(amount([which, array](C c) { return at(c.s.*array, person_position(c, which)); }));
  return items;
}

Action load(std::string_view section) {
  return [section](C c) { return form::visulin(c.s, section, 3); };
}

// What a split function left over for a person, when the person exists and
// something is left.
Items left_over(int which) {
  const int k = which == 1 ? 2 : 4;
  auto shown = [which, k](C c) { return person_position(c, which) != 0 && prov(c, k) > Decimal(0); };
  return {code(1, [which, shown](C c) { return shown(c) ? person_of(c, which) : std::string("0"); }),
          amount([k, shown](C c) { return shown(c) ? prov(c, k) : Decimal(); })};
}

Items both_left_over() {
  Items items = left_over(1);
  Items second = left_over(2);
  items.insert(items.end(), second.begin(), second.end());
  return items;
}

const Items kPayee = {
    person_code(),
    text(20, [](C c) { return is_blank(c.T(46, 55)) ? c.T(1, 20) : nif(46, 55)(c); }),
    code(1, [](C c) { return is_blank(c.T(46, 55)) && !is_blank(c.T(1, 20)) ? "1" : "0"; }),
    amount([](C c) { return c.V(1) + c.V(2); }),
};

const PageLayout kPage12{"IMPRRO12", 1143, {}, [] {
                           Items items = {code("00"), action(split(F_PLANMIN)), action(load("J1"))};
                           auto add = [&items](Items more) { items.insert(items.end(), more.begin(), more.end()); };
                           add(person_block(1, {&Session::A_PLAN9, &Session::A_PLAN2, &Session::A_PLAN3}));
                           add(person_block(2, {&Session::A_PLAN9, &Session::A_PLAN2, &Session::A_PLAN3}));
                           items.push_back(amount(L(31)));
                           items.push_back(action(split(F_PATRMIN)));
                           add(person_block(1, {&Session::A_PLAN0, &Session::A_PLAN8}));
                           add(person_block(2, {&Session::A_PLAN0, &Session::A_PLAN8}));
                           add({amount(L(165)), action(load("J2")), slots(2, kPayee), amount(L(32)), action(load("J1")),
                                slots(2, {person_code(), zeros(13), amount(V(6))}), amount(L(149))});
                           for (int n : {28, 29, 30, 148, 31, 165, 169, 149, 33, 150}) items.push_back(amount(L(n)));
                           items.push_back(amount([](C c) { return c.L(33) - c.L(150); }));
                           for (int n : {37, 38, 170, 39}) items.push_back(amount(L(n)));
                           items.push_back(blanks(600));
                           return items;
                         }()};

// The contributions to pension plans left for later years.
Items plan_excess(int which) {
  const int k = which == 1 ? 2 : 4, kd = which == 1 ? 5 : 6;
  auto general = [which, k](C c) {
    const int p = person_position(c, which);
    return at(c.s.A_PLAN, p) + at(c.s.A_PLAN1, p) - prov(c, k);
  };
  auto dependent = [which, kd](C c) { return at(c.s.A_PLAND, person_position(c, which)) - prov(c, kd); };
  auto shown = [which, general, dependent](C c) {
    return person_position(c, which) != 0 && (general(c) > Decimal(0) || dependent(c) > Decimal(0));
  };
  return {code(1, [which, shown](C c) { return shown(c) ? person_of(c, which) : std::string("0"); }),
          amount([shown, general](C c) { return shown(c) && general(c) > Decimal(0) ? general(c) : Decimal(); }),
          amount([shown, dependent](C c) {
            return shown(c) && dependent(c) > Decimal(0) ? dependent(c) : Decimal();
          })};
}

const PageLayout kPage13{"IMPRRO13", 1015, {}, [] {
                           Items items = {action(split(F_PLANGEN))};
                           auto add = [&items](Items more) { items.insert(items.end(), more.begin(), more.end()); };
                           add(plan_excess(1));
                           add(plan_excess(2));
                           items.push_back(action(split(F_PLANMIN)));
                           add(both_left_over());
                           items.push_back(repeat(4, {code("0"), zeros(13)}));
                           items.push_back(action(split(F_PATRMIN)));
                           add(both_left_over());
                           items.push_back(action(split(F_PLANDEP)));
                           add(both_left_over());
                           for (int n : {40, 43, 41, 176, 44, 201, 45, 202}) items.push_back(amount(L(n)));
                           add({amount(sum({40, 41, 44, 45})), amount(sum({43, 176, 201, 202}))});
                           for (int n : {118, 119, 177, 178}) items.push_back(amount(L(n)));
                           add({zeros(13), amount(L(105)), amount(L(24)), blanks(600)});
                           return items;
                         }()};

// The split functions work on the page's own A_PROV and persons.
class PrivateSplit {
 public:
  explicit PrivateSplit(Session& s)
      : s_(s), prov_(s.A_PROV), nn1_(s.M_NN1), nn2_(s.M_NN2), suma1_(s.MSUMA1), suma2_(s.MSUMA2) {
    s.A_PROV.fill(Decimal());
    s.M_NN1 = s.M_NN2 = 0;
    s.MSUMA1 = s.MSUMA2 = Decimal();
  }
  ~PrivateSplit() {
    s_.A_PROV = prov_;
    s_.M_NN1 = nn1_;
    s_.M_NN2 = nn2_;
    s_.MSUMA1 = suma1_;
    s_.MSUMA2 = suma2_;
  }

 private:
  Session& s_;
  Cells<6> prov_;
  int nn1_, nn2_;
  Decimal suma1_, suma2_;
};

bool write_split_page(Session& s, const PageLayout& page) {
  PrivateSplit split(s);
  s.areas->select(kAreaRenta);
  const bool written = write_page(s, page);
  s.areas->select(kAreaRenta);
  return written;
}

// ---------------------------------------------------------------------------
// Page 15: the family deductions, one "J4" element of each list a sheet
// ---------------------------------------------------------------------------

bool exists(C c) { return !is_blank(c.T(1, 15)); }

// The period of the deduction, in days from the start of the year.
DateValue period(int k) {
  return [k](C c) {
    return exists(c) ? c.s.MRENPERINI + 1 + c.V(k).to_long() : Date();
  };
}

// "0" without a name in TEXTO 1-10; else "1" with a NIF in positions a-b,
// "2" without one.
Item mark(int from, int to) {
  return code(1, [from, to](C c) {
    if (is_blank(c.T(1, 10))) return "0";
    return is_blank(c.T(from, to)) ? "2" : "1";
  });
}

Number when_exists(Number x) {
  return [x](C c) { return exists(c) ? x(c) : Decimal(); };
}

Number first_sheet_when_exists(int cell) {
  return [cell](C c) { return c.first_sheet() && exists(c) ? c.L(cell) : Decimal(); };
}

Action load_j4(std::string_view list) {
  return [list](C c) { return form::imprlin(c.s, "J4", 1, list); };
}

const PageLayout kPage15{
    "IMPRRO15", 1186,
    [](Session& s) {
      int most = 0;
      for (std::string_view list : {"1", "2", "3", "4", "5"}) most = std::max(most, form::sheets(s, "J4", 1, list));
      return most;
    },
    [] {
      Items items;
      for (int n : {79, 80, 81, 82, 160, 85, 113, 84, 83, 151, 171, 87, 88, 155, 159})
        items.push_back(amount(first_sheet(L(n))));
      const Items dates = {date_or_zeros(period(17)), date_or_zeros(period(18))};
      auto add = [&items](Items more) { items.insert(items.end(), more.begin(), more.end()); };
      add({action(load_j4("1")),
           slots(1, {text(9, nif(32, 40)), text(15, T(1, 15)), group(dates), whole(2, V(6)), mark(41, 49),
                     text(9, nif(41, 49)), mark(59, 67), text(9, nif(59, 67)), amount(when_exists(V(1))),
                     amount(when_exists(V(2)))}),
           action(load_j4("2")),
           slots(1, {text(9, nif(32, 40)), text(15, T(1, 15)), group(dates), whole(2, V(6)), mark(41, 49),
                     text(9, nif(41, 49)), text(9, nif(50, 58)), blanks(9), mark(59, 67), text(9, nif(59, 67)),
                     amount(when_exists(V(1))), amount(when_exists(V(2)))}),
           action(load_j4("3")),
           slots(1, {text(30, T(1, 30)),
                     code(1, [](C c) { return !is_blank(c.T(1, 30)) && c.T(31) == '2' ? "1" : "0"; }),
                     code(1, [](C c) { return !is_blank(c.T(1, 30)) && c.T(31) == '3' ? "1" : "0"; }),
                     group(dates), whole(2, V(5)), mark(41, 49), text(9, nif(41, 49)), text(9, nif(50, 58)),
                     blanks(9), mark(59, 67), text(9, nif(59, 67)), amount(first_sheet_when_exists(214)),
                     amount(first_sheet_when_exists(215))}),
           amount(first_sheet(L(216))), amount(first_sheet(L(217))),
           action(load_j4("4")),
           slots(1, {amount(first_sheet_when_exists(218)), text(9, nif(32, 40))}),
           action(load_j4("5")),
           slots(1, {amount(first_sheet_when_exists(219)), text(9, nif(32, 40))}),
           amount(first_sheet(L(220))),
           blanks(600)});
      return items;
    }()};

// ---------------------------------------------------------------------------
// Page 11: the integration of the bases
// ---------------------------------------------------------------------------

Number positive(Number x) {
  return [x](C c) {
    const Decimal v = x(c);
    return v > Decimal(0) ? v : Decimal();
  };
}

Decimal general_gains(C c) { return c.L(11) + c.L(161) + c.L(183); }

// A person of the general pension-plan reduction, after F_PLANGEN.
Items plan_person(int which) {
  const std::array<int, 3> tiers = which == 1 ? std::array<int, 3>{1, 2, 5} : std::array<int, 3>{3, 4, 6};
  auto of = [which](PersonCells<> Session::*array) {
    return amount([which, array](C c) { return at(c.s.*array, person_position(c, which)); });
  };
  return {code(1, [which](C c) { return person_of(c, which); }),
          of(&Session::A_PLAN4),
          zeros(13),
          amount([which](C c) {
            const int p = person_position(c, which);
            return at(c.s.A_PLAN, p) + at(c.s.A_PLAN1, p);
          }),
          of(&Session::A_PLAND),
          amount(positive([tiers](C c) { return prov(c, tiers[0]) + prov(c, tiers[1]) + prov(c, tiers[2]); }))};
}

const PageLayout kPage11{"IMPRRO11", 1109, {}, [] {
                           Items items = {
                               amount(positive(general_gains)),
                               amount(positive([](C c) { return -general_gains(c); })),
                               amount(positive(L(27))),
                           };
                           auto add = [&items](Items more) { items.insert(items.end(), more.begin(), more.end()); };
                           for (int n : {197, 25, 199, 198, 28}) items.push_back(amount(L(n)));
                           items.push_back(amount(positive(L(35))));
                           for (int n : {184, 147, 187, 195, 189, 193}) items.push_back(amount(L(n)));
                           items.push_back(amount(positive(general_gains)));
                           for (int n : {192, 174, 188, 194, 190, 196}) items.push_back(amount(L(n)));
                           add({amount(L(37)),
                                amount(positive([](C c) {
                                  return -(c.L(91) + c.L(92) + c.L(182) - c.L(94)) - c.L(199);
                                })),
                                amount(positive([](C c) { return -(c.L(93) - c.L(95)) - c.L(192); })),
                                amount(positive([](C c) { return -general_gains(c) - c.L(184); })),
                                amount(L(42)), action(split(F_PLANGEN))});
                           add(plan_person(1));
                           add(plan_person(2));
                           add({amount(L(30)), amount(L(148)), blanks(600)});
                           return items;
                         }()};

// ---------------------------------------------------------------------------
// Page 14
// ---------------------------------------------------------------------------

// The mark of a complementary return: one of the first three "DC" elements
// of the return with TEXTO 32 "+".
struct PageFourteen {
  char mark = '0';
};

Number savings_rate(int quota, int regional) {
  return [quota, regional](C c) {
    if (!(c.L(39) > Decimal(0))) return Decimal();
    return round((c.L(quota) - c.L(regional)) * Decimal(100) / c.L(39), 2) * Decimal(100);
  };
}

Item mark_of(int cell) {
  return code(1, [cell](C c) {
    return c.L(cell).is_zero() ? std::string("0") : std::string(1, c.page_data<PageFourteen>().mark);
  });
}

const PageLayout kPage14{"IMPRRO14", 1281, {}, [] {
                           Items items = {
                               amount(sum({51, 53})), amount(sum({52, 54})), amount(L(26)), amount(L(36)),
                               amount([](C c) { return c.L(51) + c.L(53) - c.L(26); }),
                               amount([](C c) { return c.L(52) + c.L(54) - c.L(36); }),
                               whole(4, x100([](C c) { return c.s.MTIPMEDA; })),
                               whole(4, x100([](C c) { return c.s.MTIPMEDB; })),
                               amount(L(55)), amount(L(56)), amount(L(179)), amount(L(180)),
                               amount([](C c) { return c.L(55) - c.L(179); }),
                               amount([](C c) { return c.L(56) - c.L(180); }),
                               whole(4, savings_rate(55, 179)), whole(4, savings_rate(56, 180)),
                               amount([](C c) { return c.L(51) + c.L(53) - c.L(26) + c.L(55) - c.L(179); }),
                               amount([](C c) { return c.L(52) + c.L(54) - c.L(36) + c.L(56) - c.L(180); }),
                           };
                           auto add = [&items](Items more) { items.insert(items.end(), more.begin(), more.end()); };
                           add(halves(sum({122, 124, 59, 135})));
                           items.push_back(amount(L(60)));
                           add(halves(L(62)));
                           add(halves(sum({67, 68, 115, 49})));
                           add(halves(sum({63, 64, 158})));
                           add(halves(L(116)));
                           add(halves(L(117)));
                           add(halves(L(72)));
                           add(halves(L(48)));
                           add({amount(L(61)), amount(sum({89, 90})), amount(L(134)), amount(L(133)), amount(L(136)),
                                amount(L(137)), amount(half(L(76))), mark_of(76), amount(half(L(77))),
                                amount(rest(L(76))), amount(rest(L(77))), amount(L(138)), mark_of(138), amount(L(139)),
                                amount([](C c) {
                                  return c.L(134) + c.L(136) + c.L(137) + half(L(76))(c) + half(L(77))(c);
                                }),
                                amount([](C c) {
                                  return c.L(133) + rest(L(76))(c) + rest(L(77))(c) + c.L(138) + c.L(139);
                                }),
                                amount(sum({134, 133, 136, 137, 76, 77, 138, 139})), amount(L(75)), amount(L(140)),
                                amount(L(112)), amount(L(168)), amount(L(78)), blanks(600)});
                           return items;
                         }()};

}  // namespace

const PageLayout& form::page_11() { return kPage11; }
const PageLayout& form::page_12() { return kPage12; }
const PageLayout& form::page_13() { return kPage13; }
const PageLayout& form::page_14() { return kPage14; }
const PageLayout& form::page_15() { return kPage15; }

bool IMPRRO11(Session& s) { return write_split_page(s, kPage11); }
bool IMPRRO12(Session& s) { return write_split_page(s, kPage12); }
bool IMPRRO13(Session& s) { return write_split_page(s, kPage13); }

bool IMPRRO15(Session& s) {
  // The dates of the periods are written as eight digits.
  const form::EightDigitDates dates(s);
  s.areas->select(kAreaRenta);
  const bool written = write_page(s, kPage15);
  s.areas->select(kAreaRenta);
  return written;
}

bool IMPRRO14(Session& s) {
  PageFourteen p;
  s.areas->select(kAreaRenta);
  if (!form::visulin(s, "DC", 3)) return false;
  for (int k = 1; k <= 3; ++k)
    if (padr(s.A_TEXTO[static_cast<std::size_t>(k)], 32)[31] == '+') p.mark = '1';
  s.areas->select(kAreaLista);
  const bool written = write_page(s, kPage14, &p);
  s.areas->select(kAreaRenta);
  return written;
}

}  // namespace tv
