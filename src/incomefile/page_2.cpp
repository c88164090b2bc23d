// Page 2 of form 100 (record "03"): work income and movable capital, the
// return's totals with the two persons of the movable capital.
#include <algorithm>

#include "incomefile/form_pages.h"
#include "page/page.h"
#include "shell/shell.h"

namespace tv {

namespace form {

// A section without tests of its own takes the elements whose section the
// filter names: without a filter, the section's own.
std::string_view own_filter(std::string_view section, std::string_view filter) {
  return filter.empty() ? section : filter;
}

bool visulin(Session& s, std::string_view section, int columns, std::string_view filter) {
  s.areas->select(kAreaRenta);
  return F_VISULIN(s, s.MMENUVIS, section, columns, own_filter(section, filter));
}

bool imprlin(Session& s, std::string_view section, int columns, std::string_view filter) {
  s.areas->select(kAreaRenta);
  return F_IMPRLIN(s, s.MMENUVIS, section, columns, own_filter(section, filter), s.MPAGACTU);
}

int sheets(Session& s, std::string_view section, int per_sheet, std::string_view filter) {
  s.areas->select(kAreaRenta);
  return F_CONTAELE(s, s.MMENUVIS, section, per_sheet, own_filter(section, filter));
}

}  // namespace form

namespace {

using namespace layout;

// Work income in four columns: the first three elements and the sum of the
// rest in A_ELEM6.
Decimal work(C c, int k) { return c.column(1, k) + c.column(2, k) + c.column(3, k) + c.column(6, k); }
Number W(int k) {
  return [k](C c) { return work(c, k); };
}
// A one-column load sums every element into A_ELEM3.
Number total(int k) { return column_total(3, k); }

Decimal work_net(C c) { return c.L(1) + c.L(2) + c.L(3) + c.L(167) + c.L(166) - c.L(4); }

// The two persons of the movable capital: two elements of one person are
// one slot, and a slot without the amounts 16 and 17 is empty.
bool movable_capital_persons(C c) {
  Session& s = c.s;
  if (!form::imprlin(s, "C1", 2)) return false;
  if (s.A_DECLA[1] == s.A_DECLA[2]) {
    s.A_ELEM1[16] += s.A_ELEM2[16];
    s.A_ELEM1[17] += s.A_ELEM2[17];
    s.A_DECLA[2] = "0";
    s.A_ELEM2.fill(Decimal());
  }
  for (int k = 1; k <= 2; ++k)
    if (s.list_amounts(k)[16].is_zero() && s.list_amounts(k)[17].is_zero()) s.A_DECLA[k] = "0";
  return true;
}

const PageLayout kPage2{
    "IMPR2",
    1240,
    nullptr,
    {
        amount(L(1)),
        action([](C c) { return form::visulin(c.s, "A ", 4); }),
        amount(W(1)), amount(W(3)), amount(W(14)),
        amount(L(2)), amount(L(3)), amount(L(167)), amount(L(166)), amount(L(4)),
        amount(work_net),
        amount(W(10)), amount(W(11)),
        // Professional-body fees and legal defence count up to their limits.
        amount([](C c) { return min(work(c, 12), tax2016::kProfessionalBodyFeesCap); }),
        amount([](C c) { return min(work(c, 13), tax2016::kLegalDefenceCap); }),
        amount([](C c) { return work_net(c) - c.L(5); }),
        amount(L(153)), amount(L(156)), amount(L(47)),
        amount([](C c) { return c.L(6) + c.L(7); }),
        amount(L(7)), amount(L(6)),
        action([](C c) { return form::visulin(c.s, "C1", 1); }),
        amount(total(8)), amount(total(10)), amount(total(9)), amount(total(11)), amount(total(12)),
        amount(total(13)), amount(total(14)), amount(total(19)), amount(total(21)),
        amount(L(10)), amount(total(23)),
        amount([](C c) { return c.L(10) - c.column(3, 23); }),
        amount(total(15)), amount(L(11)),
        zeros(1),
        action(movable_capital_persons),
        slots(2, {person_code(), amount(V(16)), amount(V(17))}),
        action([](C c) { return form::visulin(c.s, "C2", 1); }),
        amount(total(8)), amount(total(9)), amount(total(10)), amount(total(11)), amount(total(12)),
        amount(L(12)), amount(total(23)),
        amount([](C c) { return c.L(12) - c.column(3, 23); }),
        amount(total(15)), amount(L(13)),
        blanks(600),
    }};

}  // namespace

const PageLayout& form::page_2() { return kPage2; }

bool IMPR2(Session& s) {
  const bool written = write_page(s, kPage2);
  s.areas->select(kAreaRenta);
  return written;
}

}  // namespace tv
