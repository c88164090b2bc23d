// Pages 3 and 4 of form 100: the real estate of the return, element by
// element in three lists, and the activities in direct estimation.
#include <algorithm>

#include "incomefile/form_pages.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace layout;

// ---------------------------------------------------------------------------
// Page 3
// ---------------------------------------------------------------------------

// The use of a property (VALOR5): 1 rented, 2 at the owner's disposal, 3
// both, 4 rented and in an activity, 5 at disposal and in an activity, 6 in
// an activity, 7 rented to an entity, 8 home of children or a separated
// spouse; on the form the use code below.
int use(C c) { return static_cast<int>(c.V(5).to_long()); }
bool at_disposal(C c) { return use(c) == 2 || use(c) == 3 || use(c) == 5; }

std::string form_use(C c) {
  const bool rented = c.V(9) > Decimal(0);
  switch (use(c)) {
    case 1:
    case 4: return rented ? "1" : "4";
    case 2:
    case 5: return "2";
    case 3: return rented ? "3" : "5";
    case 8: return "6";
    default: return "0";
  }
}

// A reference typed as "NO TIENE" (or any "NO ") is no reference.
std::string cadastral_reference(C c) { return c.T(3, 5) == "NO " ? std::string() : c.T(3, 22); }

const Items kProperty = {
    person_code(),
    whole(5, x100(V(4))),
    whole(5, x100(V(23))),
    whole(1, V(21)),
    code(1, form_use),
    whole(1, V(7)),
    text(20, cadastral_reference),
    whole(5, [](C c) { return at_disposal(c) ? c.V(20) * Decimal(100) : Decimal(); }),
    whole(3, [](C c) { return at_disposal(c) ? c.V(3) : Decimal(); }),
    amount(V(1)), amount(V(9)), amount(V(22)), amount(V(12)), amount(V(11)),
    amount(V(24)), amount(V(25)), amount(V(26)), amount(V(27)), amount(V(28)), amount(V(29)),
    amount([](C c) { return c.V(9) - c.V(22) - c.V(12) - c.V(13); }),
    amount(V(16)), amount(V(18)), amount(V(14)), amount(V(19)),
};

// The entity a property is rented to: its NIF, or its name without one.
const Items kRentedToEntity = {
    person_code(),
    text(20, [](C c) { return is_blank(c.T(61, 70)) ? c.T(23, 42) : alltrim(c.T(61, 70)); }),
    whole(5, x100(V(4))),
    whole(1, V(21)),
    whole(1, V(7)),
    text(20, cadastral_reference),
    code(1, [](C c) { return is_blank(c.T(61, 69)) && !is_blank(c.T(23, 42)) ? "1" : "0"; }),
};

const Items kUsedInActivity = {
    person_code(), whole(5, x100(V(4))), whole(5, x100(V(23))), whole(1, V(21)), whole(1, V(7)),
    text(20, cadastral_reference),
};

// Lists of the page: by use 1-5 and 8, two a sheet; rented to an entity,
// three; used in an activity, three.
constexpr std::string_view kByUse = "1", kToEntity = "4", kInActivity = "3";

const PageLayout kPage3{
    "IMPRRO3",
    1377,
    [](Session& s) {
      return std::max({form::sheets(s, "B ", 2, kByUse), form::sheets(s, "B ", 3, kToEntity),
                       form::sheets(s, "B ", 3, kInActivity)});
    },
    {
        sheets_field(2),
        action([](C c) { return form::imprlin(c.s, "B ", 2, kByUse); }),
        slots(2, kProperty),
        amount(first_sheet(L(101))),
        amount(first_sheet(L(103))),
        code("000"),
        action([](C c) { return form::imprlin(c.s, "B ", 3, kToEntity); }),
        slots(3, kRentedToEntity),
        action([](C c) { return form::imprlin(c.s, "B ", 3, kInActivity); }),
        slots(3, kUsedInActivity),
        blanks(600),
    }};

// ---------------------------------------------------------------------------
// Page 4
// ---------------------------------------------------------------------------

bool normal_method(C c) { return c.s.A_REGIM[c.slot] == "D1"; }
bool simplified_method(C c) { return c.s.A_REGIM[c.slot] == "D2"; }
// TEXTO 60: 1 business, 2 farming, 3 non-business, 4 artistic or sports, 5
// professional.
char activity_key(C c) { return c.T(60); }

std::string heading(C c) {
  if (std::string_view("145").find(activity_key(c)) == std::string_view::npos || activity_key(c) == ' ') return {};
  return c.T(28, 30) + (alltrim(c.T(28, 32)).size() > 4 ? "." + std::string(1, c.T(32)) : "  ");
}

Decimal income(C c) { return c.V(1) + c.V(2) + c.V(3) + c.V(31); }
Decimal expenses(C c) {
  Decimal e;
  for (int k = 5; k <= 16; ++k) e += c.V(k);
  const int from = normal_method(c) ? 18 : 17;
  for (int k = from; k < from + 3; ++k) e += c.V(k);
  return e;
}
// The expenses with the provisions and hard-to-justify expenses of each method.
Decimal all_expenses(C c) {
  if (normal_method(c)) return expenses(c) + c.V(17);
  if (simplified_method(c)) return expenses(c) + c.V(21);
  return expenses(c);
}

Number in_normal(Number value) {
  return [value](C c) { return normal_method(c) ? value(c) : Decimal(); };
}
Number in_simplified(Number value) {
  return [value](C c) { return simplified_method(c) ? value(c) : Decimal(); };
}

const Items kActivity = [] {
  Items items = {
      person_code(),
      text(1, [](C c) { return std::string(1, activity_key(c)); }),
      text(5, heading),
      code(1, [](C c) { return normal_method(c) ? "1" : simplified_method(c) ? "2" : "0"; }),
      code(1, [](C c) { return std::string_view("2345").find(activity_key(c)) != std::string_view::npos &&
                                       activity_key(c) != ' ' && c.T(59) == '+'
                                   ? "1"
                                   : "0"; }),
      amount(V(1)), amount(V(2)), amount(V(3)), amount(V(31)),
      amount(income),
  };
  for (int k = 5; k <= 16; ++k) items.push_back(amount(V(k)));
  for (int n = 0; n < 3; ++n)
    items.push_back(amount([n](C c) { return c.V((normal_method(c) ? 18 : 17) + n); }));
  Items rest = {
      amount(expenses),
      amount(in_normal(V(17))),
      amount(in_normal(all_expenses)),
      amount(in_simplified([](C c) { return income(c) - expenses(c); })),
      amount(in_simplified(V(21))),
      amount(in_simplified(all_expenses)),
      amount([](C c) { return income(c) - all_expenses(c); }),
      amount(V(26)),
      amount([](C c) { return c.V(30) + c.V(24) + c.V(23) + c.V(29); }),
  };
  items.insert(items.end(), rest.begin(), rest.end());
  return items;
}();

// Sections "D1" and "D2" together, under the prefix "D".
constexpr std::string_view kDirect = "D1D2";

// The totals of every direct-estimation element, summed into A_ELEM3.
Number direct_total(int k) { return first_sheet(column_total(3, k)); }

const PageLayout kPage4{
    "IMPRRO4",
    1824,
    [](Session& s) { return form::sheets(s, "D", 3, kDirect); },
    {
        sheets_field(1),
        action([](C c) { return form::imprlin(c.s, "D", 3, kDirect); }),
        slots(3, kActivity),
        action([](C c) { return form::visulin(c.s, "D", 1, kDirect); }),
        amount(first_sheet([](C c) { return c.L(15) + c.column(3, 24) + c.column(3, 29) + c.column(3, 23); })),
        amount(direct_total(24)),
        amount(direct_total(23)),
        amount(direct_total(29)),
        amount(first_sheet(L(15))),
        blanks(600),
    }};

bool write_and_leave_renta(Session& s, const PageLayout& page) {
  const bool written = write_page(s, page);
  s.areas->select(kAreaRenta);
  return written;
}

}  // namespace

const PageLayout& form::page_3() { return kPage3; }
const PageLayout& form::page_4() { return kPage4; }

bool IMPRRO3(Session& s) { return write_and_leave_renta(s, kPage3); }
bool IMPRRO4(Session& s) { return write_and_leave_renta(s, kPage4); }

}  // namespace tv
