// Pages 16 to 18 of form 100: the regional quota check, an earlier return,
// the result and the spouses' suspension of payment; the deductions for
// housing, donations and the other deductions with their bases and halves.
#include <array>
#include <string>

#include "calc/calc.h"
#include "incomefile/form_pages.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace layout;

Decimal H(const Decimal& x) { return half_to_cents(x); }

Items halves(Number x) {
  return {amount([x](C c) { return H(x(c)); }), amount([x](C c) { return x(c) - H(x(c)); })};
}

std::string nif9(std::string_view text) {
  const std::string t = alltrim(text);
  return t.empty() ? t : padl(t, 9, '0');
}

// ---------------------------------------------------------------------------
// Page 16
// ---------------------------------------------------------------------------

const std::string kNoReference(13, '0');

struct PageSixteen {
  bool regional_check = false;
  std::string reference = kNoReference;  // of the earlier return, TEXTO 34-46 of a "DC" element
  std::string account;                   // "ES" + TEXTO 1-22 of "BA", or empty
  std::array<Decimal, 4> suspension{};
  bool suspension_account = false;
};

const PageSixteen& sixteen(C c) { return c.page_data<PageSixteen>(); }

Decimal regional_quota(C c) {
  return c.L(133) + c.L(76) - H(c.L(76)) + c.L(77) - H(c.L(77)) + c.L(138) + c.L(139);
}
Decimal regional_floor(C c) { return half_to_cents(c.L(75) + c.L(140) + c.L(142)); }

Number if_checked(Number x) {
  return [x](C c) { return sixteen(c).regional_check ? x(c) : Decimal(); };
}

// The earlier return: what it paid (L143 at or above 0) or got back.
const Items kEarlierReturn = {
    amount([](C c) { return c.L(143) >= Decimal(0) ? c.L(143) : Decimal(); }),
    amount([](C c) { return c.L(143) >= Decimal(0) ? Decimal() : -c.L(143); }),
};

Items without_reference() {
  Items items = kEarlierReturn;
  Items rest = {amount([](C c) { return c.L(143).is_zero() ? Decimal() : c.L(220) - c.L(143); }),
                zeros(13), zeros(13), zeros(13), zeros(13), code("0"), blanks(34)};
  items.insert(items.end(), rest.begin(), rest.end());
  return items;
}

Items with_reference() {
  Items items = {zeros(13), zeros(13), zeros(13)};
  items.insert(items.end(), kEarlierReturn.begin(), kEarlierReturn.end());
  Items rest = {amount([](C c) { return c.L(220) - c.L(143); }),
                text(13, [](C c) { return sixteen(c).reference; }), code("0"),
                text(34, [](C c) { return sixteen(c).account; })};
  items.insert(items.end(), rest.begin(), rest.end());
  return items;
}

Number suspension(int k) {
  return [k](C c) { return sixteen(c).suspension[static_cast<std::size_t>(k)]; };
}

const PageLayout kPage16{
    "IMPRRO16", 851, {}, {
        amount(if_checked(regional_quota)),
        amount(if_checked(regional_floor)),
        amount(if_checked([](C c) {
          const Decimal d = regional_quota(c) - regional_floor(c);
          return d < Decimal(0) ? Decimal() : d;
        })),
        when([](C c) { return sixteen(c).reference == kNoReference; }, without_reference(), with_reference()),
        amount(suspension(0)), amount(suspension(1)), amount(suspension(2)), amount(suspension(3)),
        text(34, [](C c) { return sixteen(c).suspension_account ? sixteen(c).account : std::string(); }),
        blanks(600),
    }};

bool read_page_sixteen(Session& s, PageSixteen& p) {
  const std::string declaration = s.MDECLAR.as_text();
  table::Area& l = s.areas->area(kAreaLista);
  s.areas->select(kAreaLista);
  if (!l.go(s.MREGISLIS)) return false;
  const std::string suspende = l.text("SUSPENDE");
  if (declaration != "0" && !form::go_person(s, std::stoi(declaration))) return false;
  p.regional_check = is_blank(l.text("DECLACEU")) && tax2016::of_common_regime(s.MCOMUNIDAD);
  const Decimal own = l.number("CUOTA");
  Decimal other;
  const bool compensates = (declaration == "1" || declaration == "2") && suspende == "+";
  if (compensates && form::go_person(s, declaration == "1" ? kSpouse : kFirstDeclarant)) other = l.number("CUOTA");

  s.areas->select(kAreaRenta);
  if (!form::imprlin(s, "DC", 3, "3")) return false;
  for (int k = 3; k >= 1; --k) {
    const std::string r = substr(s.A_TEXTO[static_cast<std::size_t>(k)], 34, 13);
    if (!is_blank(r)) {
      p.reference = r;
      break;
    }
  }
  const std::string a = form::bank_account(s);
  if (!is_blank(a)) p.account = "ES" + a;

  const Decimal m = own + other;
  if (compensates && own > Decimal(0)) {
    p.suspension[0] = m > Decimal(0) ? -other : own;
    p.suspension[1] = m > Decimal(0) ? m : Decimal();
  } else if (compensates && own < Decimal(0)) {
    p.suspension[2] = m >= Decimal(0) ? -own : other;
    p.suspension[3] = m >= Decimal(0) ? Decimal() : m;
    p.suspension_account = true;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Pages 17 and 18
// ---------------------------------------------------------------------------

// O(k): the "OD" elements loaded in one column (or "M5" for P(k)), which
// the loader sums into its third.
constexpr int kSumColumn = 3;
Number total(int k) { return column_total(kSumColumn, k); }

Action load(std::string_view section, int columns) {
  return [section, columns](C c) { return form::visulin(c.s, section, columns); };
}

Number base(Number sum, int cell, const Decimal& rate) {
  return [sum, cell, rate](C c) { return F_BAS_DE(sum(c), c.L(cell), rate); };
}

std::string column_text(C c, int n, int from, int to) {
  return substr(padr(c.s.A_TEXTO[static_cast<std::size_t>(n)], 80), from, to - from + 1);
}

// The first column (1 to 6) that meets the test, 0 for none; `skip` the
// columns before it.
template <typename Test>
int first_column(C c, Test test, int after = 0) {
  for (int n = after + 1; n <= 6; ++n)
    if (test(c, n)) return n;
  return 0;
}

Number sum_of_columns(int k) {
  return [k](C c) {
    Decimal t;
    for (int n = 1; n <= 6; ++n) t += c.column(n, k);
    return t;
  };
}

bool with_nif(C c, int n) { return !is_blank(column_text(c, n, 21, 30)); }
bool housing(C c, int n) { return with_nif(c, n) && c.column(n, 2) + c.column(n, 3) + c.column(n, 4) > Decimal(0); }
bool bought(C c, int n) { return c.column(n, 2) > Decimal(0); }
bool donation(C c, int n) { return with_nif(c, n) && c.column(n, 5) > Decimal(0); }
bool other_deduction(C c, int n) { return c.column(n, 6) > Decimal(0); }

// The two entities of the other deductions: their NIF as a text of 20 and
// "0", or their name and "1".
Items entity(int which) {
  auto column = [which](C c) {
    const int first = first_column(c, other_deduction);
    return which == 1 || first == 0 ? first : first_column(c, other_deduction, first);
  };
  return {text(20,
               [column](C c) {
                 const int n = column(c);
                 if (n == 0) return std::string();
                 return with_nif(c, n) ? nif9(column_text(c, n, 21, 30)) : alltrim(column_text(c, n, 1, 12));
               }),
          code(1, [column](C c) {
            const int n = column(c);
            return n != 0 && !with_nif(c, n) ? "1" : "0";
          })};
}

Item donation_nif(int which) {
  return text(9, [which](C c) {
    const int first = first_column(c, donation);
    const int n = which == 1 || first == 0 ? first : first_column(c, donation, first);
    return n == 0 ? std::string() : nif9(column_text(c, n, 21, 30));
  });
}

// The date of the purchase, held in the element's text as "dd-mm-yy".
Date purchase_date(C c) {
  const int n = first_column(c, bought);
  if (n == 0) return Date();
  return parse_date(column_text(c, n, 13, 20), DateFormat{"dd-mm-yy", 1920}).value_or(Date());
}

const PageLayout kPage17{
    "IMPRRO17", 1001, {}, [] {
      Items items = {action(load("OD", 1))};
      auto add = [&items](Items more) { items.insert(items.end(), more.begin(), more.end()); };
      const struct {
        int k, cell;
        Decimal rate;
      } deductions[] = {{2, 122, tax2016::kHousingRate},
                        {3, 124, tax2016::kHousingRate},
                        {4, 59, tax2016::kHousingRate},
                        {1, 135, tax2016::kDisabledWorksRate}};
      for (const auto& d : deductions) {
        items.push_back(amount(base(total(d.k), d.cell, d.rate)));
        add(halves(L(d.cell)));
      }
      auto housing_total = [](C c) { return c.L(122) + c.L(124) + c.L(59) + c.L(135); };
      add({amount([housing_total](C c) { return H(housing_total(c)); }),
           amount([housing_total](C c) { return housing_total(c) - H(housing_total(c)); }),
           action(load("OD", 6)),
           amount([](C c) {
             const int n = first_column(c, housing);
             return n == 0 ? Decimal() : c.column(n, 30);
           }),
           text(9,
                [](C c) {
                  const int n = first_column(c, housing);
                  return n == 0 ? std::string() : nif9(column_text(c, n, 21, 30));
                }),
           date_or_zeros(purchase_date),
           text(20,
                [](C c) {
                  const int n = first_column(c, bought);
                  return n == 0 ? std::string() : column_text(c, n, 31, 50);
                }),
           whole(5, x100([](C c) {
                   const int n = first_column(c, bought);
                   return n == 0 ? Decimal() : c.column(n, 29);
                 })),
           amount(sum_of_columns(5)),
           donation_nif(1),
           donation_nif(2),
           amount(base(sum_of_columns(5), 60, tax2016::kNewCompanyRate)),
           amount(L(60))});
      add(entity(1));
      add(entity(2));
      add({amount([](C c) {
             if (!(sum_of_columns(6)(c) > Decimal(0))) return Decimal();
             // The columns looked at before the second entity was found.
             Decimal t;
             int found = 0;
             for (int n = 1; n <= 6; ++n) {
               if (!other_deduction(c, n)) continue;
               if (++found == 2) break;
               t += c.column(n, 30);
             }
             return t;
           }),
           amount(sum_of_columns(6)), amount(L(48))});
      add(halves(L(48)));
      items.push_back(blanks(600));
      return items;
    }()};

const PageLayout kPage18{
    "IMPRRO18", 1094, {}, [] {
      Items items = {action(load("OD", 1))};
      auto add = [&items](Items more) { items.insert(items.end(), more.begin(), more.end()); };
      for (auto [k, cell] : {std::pair{12, 67}, {13, 68}, {10, 115}, {11, 49}}) {
        items.push_back(amount(total(k)));
        items.push_back(amount(L(cell)));
      }
      add(halves([](C c) { return c.L(67) + c.L(68) + c.L(115) + c.L(49); }));
      items.push_back(amount(base(total(9), 62, tax2016::kHeritageRate)));
      items.push_back(amount(L(62)));
      add(halves(L(62)));
      items.push_back(amount(L(72)));
      add(halves(L(72)));
      auto last_with_8 = [](C c) {
        int last = 0;
        for (int n = 1; n <= 6; ++n)
          if (c.column(n, 8) > Decimal(0)) last = n;
        return c.L(61) > Decimal(0) ? last : 0;
      };
      add({action(load("OD", 6)),
           amount([last_with_8](C c) { return last_with_8(c) == 0 ? Decimal() : c.column(last_with_8(c), 30); }),
           amount([last_with_8](C c) { return last_with_8(c) == 0 ? Decimal() : c.column(last_with_8(c), 8); }),
           amount(L(61)), action(load("M5", 1)), amount(total(20)), amount(total(25)), zeros(13)});
      for (const std::pair<int, int>& pair : {std::pair{21, 26}, {22, 27}, {23, 28}}) {
        // Named copies, not a structured binding: clang before 16 refuses to
        // capture one in a lambda, and the fuzz build uses the system's clang.
        const int a = pair.first, b = pair.second;
        add({amount(total(a)), amount(total(b)), zeros(13),
             amount([a, b](C c) { return c.column(kSumColumn, a) - c.column(kSumColumn, b); })});
      }
      add({amount(L(116)), amount(total(29)), zeros(13), blanks(600)});
      return items;
    }()};

bool write_in_renta(Session& s, const PageLayout& page, const void* data = nullptr) {
  s.areas->select(kAreaRenta);
  const bool written = write_page(s, page, data);
  s.areas->select(kAreaRenta);
  return written;
}

}  // namespace

const PageLayout& form::page_16() { return kPage16; }
const PageLayout& form::page_17() { return kPage17; }
const PageLayout& form::page_18() { return kPage18; }

bool IMPRRO16(Session& s) {
  PageSixteen p;
  if (!read_page_sixteen(s, p)) return false;
  const bool written = write_in_renta(s, kPage16, &p);
  s.areas->select(kAreaLista);
  s.areas->area(kAreaLista).go(s.MREGISLIS);
  return written;
}

// The date of page 17 is written as eight digits (page 18 writes none).
bool IMPRRO17(Session& s) {
  const form::EightDigitDates dates(s);
  return write_in_renta(s, kPage17);
}

bool IMPRRO18(Session& s) { return write_in_renta(s, kPage18); }

}  // namespace tv
