// Pages 9 and 10 of form 100: the capital gains and losses, element by
// element, from transfers ("F3"), other gains ("F4"), section "F5" and the
// complementary-data elements.
#include <algorithm>

#include "incomefile/form_pages.h"
#include "page/page.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace layout;

Action load(std::string_view section, int per_sheet, std::string_view filter) {
  return [section, per_sheet, filter](C c) { return form::imprlin(c.s, section, per_sheet, filter); };
}

// The total of a whole list: the sheet's slots and the summary column of
// the elements after them.
Number list_total(int slot_count, int k) {
  return [slot_count, k](C c) {
    Decimal t = c.column(6, k);
    for (int slot = 1; slot <= slot_count; ++slot) t += c.column(slot, k);
    return t;
  };
}

// ---------------------------------------------------------------------------
// Page 9
// ---------------------------------------------------------------------------

struct PageNine {
  // VALOR15 of the whole of list B, each element by its own class.
  Decimal owned_15, other_15;
};

const Items kGain = [] {
  Items items = {person_code(), text(11, T(1, 11)), text(9, T(12, 22))};
  for (int k : {1, 25, 2, 3, 6, 8, 11, 12, 15, 4, 5}) items.push_back(amount(V(k)));
  return items;
}();

char asset_class(C c) { return c.T(31); }
bool dwelling(C c) { return asset_class(c) == '1' || asset_class(c) == '2'; }
bool one_or_three(C c) { return asset_class(c) == '1' || asset_class(c) == '3'; }

// A date held as days from the start of the year; none without an element.
DateValue day_offset(int k) {
  return [k](C c) { return is_blank(c.T(1, 11)) ? Date() : c.s.MRENPERINI + 1 + c.V(k).to_long(); };
}

Number unless_dwelling(int k) {
  return [k](C c) { return dwelling(c) ? Decimal() : c.V(k); };
}
Number if_dwelling(Number x) {
  return [x](C c) { return dwelling(c) ? x(c) : Decimal(); };
}

const Items kTransfer = [] {
  Items items = {
      person_code(),
      whole(1,
            [](C c) {
              const char k = asset_class(c);
              if (k >= '3' && k <= '7') return Decimal(k - '0' - 2);
              if (k == '1') return Decimal(6);
              if (k == '2') return Decimal(7);
              return Decimal();
            }),
      whole(1, [](C c) { return one_or_three(c) ? c.V(27) : Decimal(); }),
      text(20, [](C c) { return one_or_three(c) && c.V(27) < Decimal(3) ? c.T(1, 20) : std::string(); }),
      date_or_zeros(day_offset(18)),
      date_or_zeros(day_offset(17)),
  };
  for (int k : {1, 25, 26, 2, 3, 4, 5, 6, 7, 8, 9, 16, 10}) items.push_back(amount(V(k)));
  items.push_back(amount(unless_dwelling(11)));
  items.push_back(whole(4, unless_dwelling(20)));
  for (int k : {12, 14, 15}) items.push_back(amount(unless_dwelling(k)));
  items.push_back(amount(if_dwelling(V(24))));
  items.push_back(amount(if_dwelling(V(13))));
  items.push_back(amount(if_dwelling([](C c) { return c.V(10) - c.V(13); })));
  items.push_back(amount(if_dwelling(V(15))));
  items.push_back(code(1, [](C c) { return c.T(32) == '+' ? "1" : "0"; }));
  return items;
}();

// Every element of list B, sheet by sheet, by its own class.
bool classify_transfers(Session& s, PageNine& p) {
  const int sheets = form::sheets(s, "F3", 2, "4");
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (!F_IMPRLIN(s, s.MMENUVIS, "F3", 2, "4", sheet)) return false;
    for (std::size_t slot = 1; slot <= 2; ++slot) {
      const std::string text = padr(s.A_TEXTO[slot], 31);
      const Decimal v = s.A_DECLA[slot] == "0" ? Decimal() : s.list_amounts(static_cast<int>(slot))[15];
      (text[30] == '1' || text[30] == '2' ? p.owned_15 : p.other_15) += v;
    }
  }
  return true;
}

const PageNine& nine(C c) { return c.page_data<PageNine>(); }

const PageLayout kPage9{
    "IMPRRO9", 1922,
    [](Session& s) {
      return std::max({form::sheets(s, "F3", 3, "3"), form::sheets(s, "F3", 2, "4"), form::sheets(s, "F4", 3, "3"),
                       form::sheets(s, "F4", 3, "4")});
    },
    {
        sheets_field(2),
        action(load("F3", 3, "3")),
        slots(3, kGain),
        amount(first_sheet(L(163))),
        amount(first_sheet(L(164))),
        code("000"),
        action(load("F3", 2, "4")),
        slots(2, kTransfer),
        amount(first_sheet(list_total(2, 5))),
        amount(first_sheet([](C c) { return nine(c).other_15; })),
        amount(first_sheet([](C c) { return nine(c).owned_15; })),
        code("000"),
        action(load("F3", 2, "6")),
        amount(list_total(2, 15)),
        action(load("F4", 3, "3")),
        slots(3, {person_code(), amount(V(2))}),
        amount(first_sheet(list_total(3, 2))),
        action(load("F4", 3, "4")),
        slots(3, {person_code(), amount(V(3))}),
        amount(first_sheet(list_total(3, 3))),
        blanks(600),
    }};

// ---------------------------------------------------------------------------
// Page 10
// ---------------------------------------------------------------------------

Decimal general_balance(C c) { return c.L(91) + c.L(92) + c.L(182) - c.L(94); }

const PageLayout kPage10{
    "IMPRRO10", 1333,
    [](Session& s) { return std::max(form::sheets(s, "F4", 3, "5"), form::sheets(s, "DC", 2, "1")); },
    [] {
      Items items = {
          sheets_field(1),
          action(load("F4", 3, "5")),
          slots(3, {person_code(), amount(V(7))}),
          amount(first_sheet(list_total(3, 7))),
          repeat(3, {code("00"), blanks(9), zeros(104)}),
          zeros(13),
          action([](C c) { return form::visulin(c.s, "F5", 1); }),
      };
      for (int k : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 7, 8, 9, 10, 11, 12})
        items.push_back(amount(first_sheet(column_total(3, k))));  // a one-column load sums into the third
      Items rest = {
          action(load("DC", 2, "1")),
          when([](C c) { return c.first_sheet(); },
               {slots(2, {person_code(), whole(2, [](C c) { return form::text_number(std::string(1, c.T(31))); })}),
                code("0")},
               {code("000000 ")}),
          amount(first_sheet([](C c) { return c.L(91) + c.L(92) + c.L(182); })),
          amount(first_sheet(L(94))),
          amount(first_sheet([](C c) { return general_balance(c) >= Decimal(0) ? c.L(27) : Decimal(); })),
          amount(first_sheet([](C c) { return general_balance(c) < Decimal(0) ? -general_balance(c) : Decimal(); })),
          amount(first_sheet(L(93))),
          amount(first_sheet(L(95))),
          amount(first_sheet([](C c) { return c.L(35) > Decimal(0) ? c.L(35) : Decimal(); })),
          amount(first_sheet([](C c) {
            const Decimal d = c.L(93) - c.L(95);
            return d < Decimal(0) ? -d : Decimal();
          })),
          blanks(600),
      };
      items.insert(items.end(), rest.begin(), rest.end());
      return items;
    }()};

// The dates of page 9 are written as eight digits.
bool write_with_eight_digit_dates(Session& s, const PageLayout& page, const void* data) {
  const form::EightDigitDates dates(s);
  s.areas->select(kAreaRenta);
  const bool written = write_page(s, page, data);
  s.areas->select(kAreaRenta);
  return written;
}

}  // namespace

const PageLayout& form::page_9() { return kPage9; }
const PageLayout& form::page_10() { return kPage10; }

bool IMPRRO9(Session& s) {
  PageNine p;
  s.areas->select(kAreaRenta);
  if (s.MPAGACTU == 1 && !classify_transfers(s, p)) return false;
  return write_with_eight_digit_dates(s, kPage9, &p);
}

bool IMPRRO10(Session& s) { return write_with_eight_digit_dates(s, kPage10, nullptr); }

}  // namespace tv
