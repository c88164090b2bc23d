// 6.2: the invoices prepared with number 0 in a range of families numbered
// in the order of families and declarant codes, from a start number, on one
// date; the office's counter then holds the last number given.
#include <string>
#include <vector>

#include "office/office_internal.h"
#include "platform/entry/entry.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {
namespace {

using office::Counter;

struct Numbering {
  Value MNUMEROFAC = Value::number(0, 4, 0);
  Value MFECHAFAC = Value::date(Date());
  office::Range range;
  std::vector<int> reserved;  // families another user holds, left unnumbered
};

int to_int(const Decimal& d) { return static_cast<int>(d.to_long()); }

std::string shown(const Session& s, int n, std::string_view picture) {
  return entry::transform(Value::number(n, 4, 0), picture, s.date_format);
}

bool ask_start(Session& s, Numbering& n, const Counter& c) {
  s.con.write(8, 10, "Número Inicial   : "_cp);
  F_GET(s, 8, 29, n.MNUMEROFAC, "MNUMEROFAC", "9,999", {}, [&] {
    if (to_int(n.MNUMEROFAC.as_number()) <= c.number) {
      office::beep2(s);
      s.con.write(8, 40, "¡ NUMERO NO VALIDO !, anterior "_cp + padl(std::to_string(c.number), 4));
      return false;
    }
    s.con.clear_box(8, 40, 8, 78);
    return true;
  });
  s.con.write(10, 10, "Fecha a Facturar : ");
  F_GET(s, 10, 29, n.MFECHAFAC, "MFECHAFAC", "", {}, [&] {
    if (n.MFECHAFAC.as_date() < c.date) {
      office::beep2(s);
      s.con.write(10, 40, "¡ FECHA NO VALIDA !, anterior "_cp + office::date_text(s, c.date));
      return false;
    }
    s.con.clear_box(10, 40, 10, 78);
    return true;
  });
  s.engine.read();
  office::ask_range(s, n.range, 12, false);
  return true;
}

int line_number(const table::Area& a) {
  const std::string digits = alltrim(padr(a.text("TEXTO"), 4).substr(0, 4));
  return digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ? -1 : std::stoi(digits);
}

// A family another program has open or in a batch: its mark stands and the
// lock behind it is held. A mark nobody's lock backs was left by a program
// that ended, and keeps no invoice from its number.
bool family_reserved(Session& s, int family) {
  if (!office::seek_person(s, family, kFamilyRecord)) return false;
  return marks_held(s.areas->area(kAreaLista));
}

// From the current record, the next prepared invoice line of a family in
// range that nobody holds.
bool next_prepared(Session& s, Numbering& n) {
  table::Area& a = s.areas->area(kAreaRenta);
  for (; !a.eof(); a.skip()) {
    const int family = to_int(a.number("RENTANUM"));
    if (family > n.range.upper) return false;
    if (a.text("CLAVE") != kInvoiceLine || line_number(a) != 0) continue;
    if (!family_reserved(s, family)) return true;
    if (n.reserved.empty() || n.reserved.back() != family) n.reserved.push_back(family);
  }
  return false;
}

void show_issued(Session& s, int row, int number, int family, int code) {
  s.con.write(row, 28, shown(s, number, "9,999"));
  s.con.write(row, 45, padl(std::to_string(family), 3));
  s.con.write(row, 49, padr(office::person_name(s, family, code), 30));
}

void show_reserved(Session& s, const Numbering& n) {
  if (n.reserved.empty()) return;
  std::string list;
  for (int f : n.reserved) list += (list.empty() ? "" : ", ") + std::to_string(f);
  s.con.write(21, 10, left("SIN NUMERAR, RESERVADAS POR OTRO USUARIO: " + list, 68));
}

// Every "FA" line of one family and code given the number and date, from
// its first: lines a run killed halfway left numbered are numbered again
// with the rest, so an invoice never carries two numbers. False, told on
// row 23, at the first line that could not be written.
bool number_lines(Session& s, table::Area& a, int family, int code, int number, const std::string& date_text) {
  table::Status st = a.seek(family_prefix(family) + std::to_string(code) + std::string(kInvoiceLine));
  while (st && !a.eof() && to_int(a.number("RENTANUM")) == family && to_int(a.number("DECLANUM")) == code &&
         a.text("CLAVE") == kInvoiceLine) {
    if (RECLOCK(s, 0)) {
      const std::string old = padr(a.text("TEXTO"), 60);
      st = a.put("TEXTO", Value::text(padl(std::to_string(number), 4) + date_text + old.substr(12, 48)));
    }
    if (st) st = a.skip();
  }
  if (st) st = a.commit();
  a.unlock();
  if (!st) records_ui::show_failure(s, st);
  return st.ok();
}

// The prepared invoices numbered, holding the counter's lock so that no
// invoice entered meanwhile takes one of these numbers.
bool number_invoices(Session& s, Numbering& n) {
  table::Area& a = s.areas->area(kAreaRenta);
  a.set_order(kOrderWealth);
  a.seek(family_prefix(n.range.lower), true);
  if (!office::lock_counter(s)) return false;
  const Counter c = office::locked_counter(s);
  int number = to_int(n.MNUMEROFAC.as_number());
  const Date date = n.MFECHAFAC.as_date();
  if (number <= c.number || date < c.date) {
    office::unlock_counter(s);
    office::tell(s, "¡ NUMERO NO VALIDO !, anterior "_cp + padl(std::to_string(c.number), 4));
    return false;
  }
  if (!next_prepared(s, n)) {
    office::unlock_counter(s);
    shell_beep(s);
    shell_clear_prompt(s);
    show_reserved(s, n);
    s.con.write(23, 4, "¡ NO HAY FACTURACION AUTOMATICA !, Pulse un tecla ..."_cp);
    s.con.read_key();
    return false;
  }
  s.con.write(18, 10, "Creada Fac.Núm. :        Cliente : "_cp);
  show_issued(s, 18, number, to_int(a.number("RENTANUM")), to_int(a.number("DECLANUM")));
  s.con.write(19, 10, "Hasta   \"   \"   :           \"    : ");
  const int kept = s.areas->selected();
  s.areas->select(kAreaRenta);
  const std::string date_text = office::date_text(s, date);
  bool whole = true;
  while (whole && !a.eof() && to_int(a.number("RENTANUM")) <= n.range.upper) {
    const int family = to_int(a.number("RENTANUM")), code = to_int(a.number("DECLANUM"));
    // The counter moves to the number with the lines that carry it, as one
    // unit: after a kill the number is given to the whole invoice or to
    // none of it.
    table::Unit unit(*s.areas, "FAMILIA " + std::to_string(family));
    whole = office::write_counter(s, {number, date}) && number_lines(s, a, family, code, number, date_text) &&
            records_ui::commit_unit(s, unit);
    if (!whole) break;
    show_issued(s, 19, number, family, code);
    ++number;
    if (!next_prepared(s, n)) break;
  }
  s.areas->select(kept);
  office::unlock_counter(s);
  shell_save_settings(s);
  show_reserved(s, n);
  return whole;
}

}  // namespace

void FACTURAR(Session& s) {
  office::option_title(s, " 6.2.- FACTURACION AUTOMATICA ");
  Numbering n;
  const Counter c = office::read_counter(s);
  n.MNUMEROFAC.set_number(c.number + 1);
  n.MFECHAFAC = Value::date(s.MFECHA.as_date());
  s.areas->select(kAreaLista);
  for (;;) {
    ask_start(s, n, c);
    const std::string answer = office::confirm_exit(s);
    if (answer == "-") return;
    if (answer == " ") break;
  }
  shell_clear_prompt(s);
  shell_beep(s);
  s.con.write(23, 4, "PROCESANDO, NO INTERRUMPIR . . .");
  const bool numbered = number_invoices(s, n);
  s.areas->area(kAreaRenta).set_order(kOrderDeclarant);
  s.areas->select(kAreaLista);
  if (!numbered) return;
  shell_beep(s);
  shell_clear_prompt(s);
  s.con.write(23, 4, "PROCESO TERMINADO, Pulse una tecla ...");
  s.con.read_key();
}

}  // namespace tv
