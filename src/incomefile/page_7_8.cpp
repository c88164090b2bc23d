// Pages 7 and 8 of form 100: income attributed by entities and the special
// regimes, the gains not derived from transfers and two lists of gains from
// transfers.
#include <algorithm>

#include "incomefile/form_pages.h"
#include "page/page.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace layout;

// The total of a whole list on its first sheet: the sheet's slots and the
// elements of the later sheets, which the loader sums into A_ELEM6.
Number list_total(int slot_count, int k) {
  return first_sheet([slot_count, k](C c) {
    Decimal t = c.column(6, k);
    for (int slot = 1; slot <= slot_count; ++slot) t += c.column(slot, k);
    return t;
  });
}

Action load(std::string_view section, int per_sheet, std::string_view filter = "") {
  return [section, per_sheet, filter](C c) { return form::imprlin(c.s, section, per_sheet, filter); };
}

// ---------------------------------------------------------------------------
// Page 7
// ---------------------------------------------------------------------------

// An entity under the attribution regime: its NIF, or its name without one.
const Items kEntity = [] {
  Items items = {
      person_code(),
      text(20, [](C c) { return is_blank(c.T(28, 36)) ? c.T(1, 20) : c.T(28, 36); }),
      code(1, [](C c) { return is_blank(c.T(28, 36)) && !is_blank(c.T(1, 20)) ? "1" : "0"; }),
      // A share of 100.00 % has no room in four digits: the declaration is
      // refused, as for every number too wide for its field.
      whole(4, x100(V(1))),
  };
  for (int k = 2; k <= 11; ++k) items.push_back(amount(V(k)));
  items.push_back(code(1, [](C c) { return c.T(37) != ' ' ? "1" : "0"; }));
  for (int k : {12, 13, 31, 32, 33, 34, 15, 16, 17, 18, 19, 20, 21, 22, 35, 23, 24, 25, 29, 30, 27})
    items.push_back(amount(V(k)));
  return items;
}();

// An element of the special regime of section "E2".
const Items kSpecialRegime = {
    person_code(),
    text(9, [](C c) { return alltrim(c.T(46, 55)); }),
    when([](C c) { return c.V(10) > Decimal(0); }, {whole(1, V(10))}, {blanks(1)}),
    amount(V(1)), amount(V(2)), amount(V(3)), amount(V(4)), amount(V(5)), amount(V(7)),
};

const PageLayout kPage7{
    "IMPRRO7",
    1795,
    [](Session& s) { return std::max(form::sheets(s, "D6", 2), form::sheets(s, "E2", 2)); },
    {
        sheets_field(1),
        action(load("D6", 2)),
        slots(2, kEntity),
        amount(first_sheet(L(16))), amount(first_sheet(L(161))), amount(first_sheet(L(183))),
        amount(first_sheet(L(17))), amount(first_sheet(L(18))),
        amount(list_total(2, 16)), amount(list_total(2, 17)), amount(list_total(2, 29)), amount(list_total(2, 30)),
        amount(first_sheet(L(160))),
        action(load("E2", 2)),
        slots(2, kSpecialRegime),
        amount(first_sheet(L(23))),
        amount(first_sheet(L(85))),
        blanks(600),
    }};

// ---------------------------------------------------------------------------
// Page 8
// ---------------------------------------------------------------------------

const Items kRegime = {person_code(), text(12, T(1, 10)), text(12, T(11, 20)), amount(V(3))};

const Items kClassEightGain = [] {
  Items items = {person_code(), text(9, T(1, 9))};
  for (int k : {1, 25, 2, 3, 6, 8, 11, 12, 15, 4, 5}) items.push_back(amount(V(k)));
  return items;
}();

// The gains not derived from transfers: the first two elements and the sum
// of the rest.
Number gains_total(int k) {
  return first_sheet([k](C c) { return c.column(1, k) + c.column(2, k) + c.column(3, k); });
}

// Only the first element of section "E4" is listed, on the first sheet.
bool load_first_assignment(C c) {
  c.s.areas->select(kAreaRenta);
  return F_IMPRLIN(c.s, c.s.MMENUVIS, "E4", 2, "E4", 1);
}

constexpr std::string_view kWithAmount30 = "7", kClassEight = "5";

const PageLayout kPage8{
    "IMPRRO8",
    1594,
    [](Session& s) {
      return std::max({form::sheets(s, "E3", 2), form::sheets(s, "E5", 2), form::sheets(s, "F3", 2, kWithAmount30),
                       form::sheets(s, "F3", 3, kClassEight)});
    },
    [] {
      Items items = {
          sheets_field(2),
          action(load("E3", 2)),
          slots(2, kRegime),
          amount(first_sheet(L(120))),
          action(load_first_assignment),
          code(1, [](C c) { return c.first_sheet() ? c.s.A_DECLA[1] : "0"; }),
          text(25, [](C c) { return c.first_sheet() ? substr(c.s.A_TEXTO[1], 1, 15) : std::string(); }),
          text(25, [](C c) { return c.first_sheet() ? substr(c.s.A_TEXTO[1], 31, 15) : std::string(); }),
          amount(first_sheet(L(111))),
          action(load("E5", 2)),
          slots(2, kRegime),
          amount(first_sheet(L(114))),
          action([](C c) { return form::visulin(c.s, "F2", 3); }),
      };
      for (int k : {12, 13, 14, 10, 15, 16, 24, 19, 20, 21, 22, 23, 6, 25, 7, 17, 8, 9})
        items.push_back(amount(gains_total(k)));
      Items rest = {
          action(load("F3", 2, kWithAmount30)),
          slots(2, {person_code(), amount(V(30))}),
          action(load("F3", 3, kClassEight)),
          slots(3, kClassEightGain),
          amount(list_total(3, 15)),
          amount(list_total(3, 5)),
          code("000"),
          blanks(600),
      };
      items.insert(items.end(), rest.begin(), rest.end());
      return items;
    }()};

bool write_and_leave_renta(Session& s, const PageLayout& page) {
  const bool written = write_page(s, page);
  s.areas->select(kAreaRenta);
  return written;
}

}  // namespace

const PageLayout& form::page_7() { return kPage7; }
const PageLayout& form::page_8() { return kPage8; }

bool IMPRRO7(Session& s) { return write_and_leave_renta(s, kPage7); }
bool IMPRRO8(Session& s) { return write_and_leave_renta(s, kPage8); }

}  // namespace tv
