// Page 19 of form 100, the carry-forward deduction balances (records "20"
// and "21"), and the payment or refund document (record "27").
#include <string>

#include "incomefile/form_pages.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace layout;

// ---------------------------------------------------------------------------
// Page 19
// ---------------------------------------------------------------------------

// A balance line: at the start of the year, applied, and what is left.
Items balance(int line) {
  return {amount([line](C c) { return c.s.A_DED_SDO[static_cast<std::size_t>(line)]; }),
          amount([line](C c) { return c.s.A_DED_APL[static_cast<std::size_t>(line)]; }),
          amount([line](C c) {
            return c.s.A_DED_SDO[static_cast<std::size_t>(line)] - c.s.A_DED_APL[static_cast<std::size_t>(line)];
          })};
}

Number opening(int line) {
  return [line](C c) { return c.s.A_DED_SDO[static_cast<std::size_t>(line)]; };
}

Items balances(std::initializer_list<int> lines) {
  Items items;
  for (int line : lines) {
    Items b = balance(line);
    items.insert(items.end(), b.begin(), b.end());
  }
  return items;
}

Action select_lista = [](C c) {
  c.s.areas->select(kAreaLista);
  return true;
};

// The investment deductions of activities: lines 1 to 45, line 4 before 3.
const PageLayout kRecord20{"IMPRRO19", 2446, {}, [] {
                             Items items = balances({1, 2, 4, 3});
                             for (int line = 5; line <= 45; ++line) {
                               Items b = balance(line);
                               items.insert(items.end(), b.begin(), b.end());
                             }
                             for (int line : {48, 46, 50, 49, 47, 51}) items.push_back(amount(opening(line)));
                             items.push_back(amount(L(158)));
                             items.push_back(action(select_lista));
                             items.push_back(blanks(600));
                             return items;
                           }()};

Decimal applied_total(C c) { return c.L(63) + c.L(64) + c.L(158); }
Decimal applied_half(C c) { return round(applied_total(c) * Decimal("0.50"), 2); }

// Section "M5" in its own order (line 56 before 55) and the deductions applied.
const PageLayout kRecord21{"IMPR19B", 912, {}, [] {
                             Items items = balances({53, 54, 56, 55, 57, 58, 59});
                             items.push_back(amount(applied_total));
                             items.push_back(amount(applied_half));
                             items.push_back(amount([](C c) { return applied_total(c) - applied_half(c); }));
                             items.push_back(action(select_lista));
                             items.push_back(blanks(600));
                             return items;
                           }()};

// ---------------------------------------------------------------------------
// The payment document
// ---------------------------------------------------------------------------

// What the document reads of LISTA16 and RENTA16 before it is written.
struct Payment {
  std::string declaration;
  std::string suspende, eledeclar, fraccionar;
  Decimal own_cuota, result;  // result: r of the document, after step 4
  Decimal shown_result;       // r as written in its own field
  std::string account;        // TEXTO 1-22 of "BA"

  bool compensates() const { return (declaration == "1" || declaration == "2") && suspende == "+"; }
  bool has_account() const { return !is_blank(account); }
  bool one_payment() const { return fraccionar == "-"; }
};

const Payment& pay(C c) { return c.page_data<Payment>(); }

bool read_payment(Session& s, Payment& p) {
  p.declaration = s.MDECLAR.as_text();
  table::Area& l = s.areas->area(kAreaLista);
  s.areas->select(kAreaLista);
  if (!l.go(s.MREGISLIS)) return false;
  p.suspende = l.text("SUSPENDE");
  p.eledeclar = l.text("ELEDECLAR");
  if (p.declaration != "0" && !form::go_person(s, std::stoi(p.declaration))) return false;
  p.own_cuota = l.number("CUOTA");
  p.fraccionar = l.text("FRACCIONAR");
  p.shown_result = s.A_LIQUI[220];
  if (p.compensates()) {
    Decimal other;
    if (form::go_person(s, p.declaration == "1" ? kSpouse : kFirstDeclarant)) other = l.number("CUOTA");
    p.shown_result = form::compensated_result(s.A_LIQUI[220], other);
  }
  p.result = s.A_LIQUI[143].is_zero() ? p.shown_result : p.own_cuota;
  s.areas->select(kAreaRenta);
  p.account = form::bank_account(s);
  return true;
}

std::string account_field(C c) { return pay(c).has_account() ? "ES" + pay(c).account : std::string(); }

Decimal first_payment(C c) {
  const Payment& p = pay(c);
  return p.one_payment() ? p.result : round(p.result * Decimal("0.60"), 2);
}

// To pay: in one payment or two instalments, by direct debit with an account.
const Items kToPay = {
    code(2, [](C c) { return pay(c).one_payment() ? "10" : "01"; }),
    amount(first_payment),
    code(1, [](C c) { return pay(c).has_account() ? "3" : "1"; }),
    when([](C c) { return pay(c).one_payment() || !pay(c).has_account(); },
         {code(2, [](C c) { return pay(c).one_payment() ? "00" : "10"; }), zeros(13)},
         {code("01"), amount([](C c) { return pay(c).result - first_payment(c); })}),
    code("0"),
    zeros(13),
    text(34, account_field),
};

// Nothing to pay: no result, a refund given up, or a refund to the account.
const Items kNotToPay = {
    code("00"),
    zeros(13),
    code("0"),
    code("00"),
    zeros(13),
    code(1,
         [](C c) {
           if (pay(c).result.is_zero()) return "0";
           return pay(c).one_payment() ? "2" : "1";
         }),
    amount([](C c) { return -pay(c).result; }),
    text(34, [](C c) { return pay(c).result < Decimal(0) && !pay(c).one_payment() ? account_field(c) : std::string(); }),
};

const PageLayout kPageD{"IMPRD", 785, {}, {
                            amount([](C c) { return c.L(33) - c.L(150); }),
                            amount(L(39)),
                            amount([](C c) { return c.L(51) + c.L(53) - c.L(26) + c.L(55) - c.L(179); }),
                            amount([](C c) { return c.L(52) + c.L(54) - c.L(36) + c.L(56) - c.L(180); }),
                            amount(L(134)),
                            amount(L(133)),
                            amount([](C c) { return pay(c).shown_result; }),
                            code(1, [](C c) { return pay(c).eledeclar == "C" ? "2" : "1"; }),
                            code(1, [](C c) { return pay(c).compensates() ? "1" : "0"; }),
                            amount([](C c) { return c.L(143).is_zero() ? Decimal() : pay(c).own_cuota; }),
                            when([](C c) { return pay(c).result > Decimal(0); }, kToPay, kNotToPay),
                            action(select_lista),
                            blanks(600),
                        }};

}  // namespace

const PageLayout& form::record_20() { return kRecord20; }
const PageLayout& form::record_21() { return kRecord21; }
const PageLayout& form::page_d() { return kPageD; }

bool IMPRRO19(Session& s) {
  s.areas->select(kAreaRenta);
  return write_page(s, kRecord20) && bridge::write_raw(s, "</T10020000>") && IMPR19B(s);
}

bool IMPR19B(Session& s) {
  s.areas->select(kAreaRenta);
  return bridge::write_raw(s, "<T10021000> ") && write_page(s, kRecord21);
}

bool IMPRD(Session& s) {
  Payment p;
  if (!read_payment(s, p)) return false;
  return write_page(s, kPageD, &p);
}

}  // namespace tv
