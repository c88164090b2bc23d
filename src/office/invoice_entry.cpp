// The invoice screen after closing a family: one invoice per declarant
// code chosen, with its number, date, payment terms and three lines, and
// the VAT, withholding and total as the lines are typed.
#include <array>
#include <cstdint>
#include <string>

#include "office/office_internal.h"
#include "platform/entry/entry.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using office::Counter;

constexpr int kLines = 3;
constexpr int kTableFilled = 18;  // M_ULTIMA_T of a line just filled from the concept table
constexpr int kLineKeys[] = {'+', '-', '.', console::kUp, console::kDown};

struct Invoice {
  int family = 0, code = 0;
  Counter counter;  // MNUMEROFAC, MFECHAFAC
  Value MNUMFAC = Value::number(0, 4, 0);
  Value MFECFAC = Value::date(Date());
  std::string MALTA = "+", MESTADO = "ALTA";
  Value MBANCO = Value::text(space(60));
  std::uint32_t MREGBAN = 0;
  std::array<std::uint32_t, kLines + 1> A_REGI{};
  std::array<Value, kLines + 1> A_VAR1, A_VAR2, A_VAR3, A_VALO;
  // The lines whose amount's text in the file was no number (read as 0),
  // and the words of row 23 that name the first.
  std::array<bool, kLines + 1> damaged{};
  std::string damaged_words;
  office::InvoiceSums sums;
  std::string MAMBITO;
  console::Console::Area row14;
  bool concepts_open = false;
  bool escaped = false;
  bool counter_moved = false;
};

// F_SETKEY: the key is recorded and the field left as with Enter.
void set_key(Session& s, int key) {
  s.con.bind(key, [&s, key] {
    s.M_ULTIMA_T = key;
    s.con.stuff(console::kEnter);
  });
}

void unbind_line_keys(Session& s) {
  for (int k : kLineKeys) s.con.unbind(k);
}

void bind_line_keys(Session& s) {
  for (int k : kLineKeys) set_key(s, k);
}

std::string pic(const Value& v, std::string_view picture, const Session& s) {
  return entry::transform(v, picture, s.date_format);
}

std::string money(const Session& s, const Decimal& d, bool wide_when_large = false) {
  const bool large = wide_when_large && d > 9999999.99_dec;
  return pic(Value::number(d, 13, 2), large ? "999999,999.99" : "99,999,999.99", s);
}

void clear_line(Invoice& inv, int i) {
  inv.A_VAR1[i] = Value::text(space(30));
  inv.A_VAR2[i] = Value::text(" ");
  inv.A_VAR3[i] = Value::text(" ");
  inv.A_VALO[i] = Value::number(0, 11, 2);
}

void blank_row(Session& s, const Invoice& inv, int row) {
  console::Console::Area a = inv.row14;
  a.top = a.bottom = row;
  s.con.restore(a);
}

void F_SAYFACTU(Session& s, const Invoice& inv, int first, int last) {
  for (int i = first; i <= last; ++i) {
    const int row = i + 12;
    blank_row(s, inv, row);
    if (is_blank(inv.A_VAR1[i].as_text())) continue;
    s.con.write(row, 2, padr(inv.A_VAR1[i].as_text(), 30));
    s.con.write(row, 53, padr(inv.A_VAR2[i].as_text(), 1));
    s.con.write(row, 60, padr(inv.A_VAR3[i].as_text(), 1));
    s.con.write(row, 65, money(s, inv.A_VALO[i].as_number()));
  }
}

void F_SUMAFAC(Session& s, Invoice& inv) {
  office::InvoiceLine lines[kLines];
  for (int i = 1; i <= kLines; ++i)
    lines[i - 1] = {inv.A_VAR2[i].as_text(), inv.A_VAR3[i].as_text(), inv.A_VALO[i].as_number()};
  inv.sums = office::invoice_sums(s, lines, kLines);
  s.con.write(17, 50, money(s, inv.sums.MSUMIVA, true));
  s.con.write(17, 65, money(s, inv.sums.vat));
  s.con.write(18, 50, money(s, inv.sums.MSUMRET, true));
  s.con.write(18, 65, money(s, -inv.sums.withholding));
  s.con.write(19, 65, money(s, inv.sums.MTOTAL, true));
}

void F_LOCAFACT(Session& s, Invoice& inv) {
  table::Area& a = s.areas->area(kAreaRenta);
  a.seek(inv.MAMBITO);
  const std::string first = a.found() ? padr(a.text("TEXTO"), 12) : space(12);
  const std::string digits = alltrim(first.substr(0, 4));
  const int number = a.found() && !digits.empty() ? std::stoi(digits) : 0;
  if (number > 0) {
    inv.MNUMFAC.set_number(number);
    inv.MFECFAC = Value::date(office::date_of(s, first.substr(4, 8)));
    inv.MALTA = "-";
    inv.MESTADO = "MODIFICACION";
  } else {
    inv.MNUMFAC.set_number(inv.counter.number + 1);
    inv.MFECFAC = Value::date(inv.counter.date.empty() ? s.MFECHA.as_date() : inv.counter.date);
    inv.MALTA = "+";
    inv.MESTADO = "ALTA";
  }
  records_ui::forget_damaged_amounts(s);
  for (int i = 1; i <= kLines; ++i) {
    clear_line(inv, i);
    inv.A_REGI[i] = 0;
    inv.damaged[i] = false;
    if (a.found() && !a.eof() && a.number("RENTANUM") == Decimal(inv.family) &&
        a.number("DECLANUM") == Decimal(inv.code) && a.text("CLAVE") == kInvoiceLine) {
      const std::string t = padr(a.text("TEXTO"), 70);
      inv.A_REGI[i] = a.recno();
      inv.A_VAR1[i] = Value::text(t.substr(28, 30));
      inv.A_VAR2[i] = Value::text(t.substr(58, 1));
      inv.A_VAR3[i] = Value::text(t.substr(59, 1));
      const std::uint64_t invalid = a.invalid_reads();
      inv.A_VALO[i].set_number(a.number("VALOR"));
      inv.damaged[i] = a.invalid_reads() != invalid;
      a.skip();
    }
  }
  inv.damaged_words = s.areas->take_damaged();
  a.seek(family_prefix(inv.family) + std::to_string(inv.code) + std::string(kInvoiceTerms));
  inv.MREGBAN = a.found() ? a.recno() : 0;
  inv.MBANCO = Value::text(a.found() ? padr(a.text("TEXTO"), 60).substr(0, 60) : space(60));
}

// ---- The number and the date -----------------------------------------------

bool F_WHENUMFA(Session& s, Invoice& inv) {
  if (inv.MNUMFAC.as_number().is_zero()) s.con.clear_box(6, 34, 6, 48);
  s.con.write(6, 49, padr(inv.MESTADO, 12));
  shell_clear_prompt(s);
  s.con.write(23, 4, "(0) Sólo Preparar / (-) Salir "_cp);
  set_key(s, '-');
  return true;
}

bool F_VALNUMFA(Session& s, Invoice& inv) {
  s.con.clear_box(23, 35, 23, 78);
  const Decimal n = inv.MNUMFAC.as_number();
  bool ok = true, ends = false;
  if (s.M_ULTIMA_T == '-') {
    ends = true;
  } else if (n < Decimal(0)) {
    shell_beep(s);
    ok = false;
  } else if (n.is_zero()) {
    s.con.write(6, 34, "SOLO PREPARAR");
    ends = true;
  } else {
    inv.counter = office::read_counter(s);
    if (inv.MALTA == "+" && n <= Decimal(inv.counter.number)) {
      shell_beep(s);
      s.con.write(23, 35, "¡ ALTA ANTERIOR : "_cp + padl(std::to_string(inv.counter.number), 4) + " !");
      ok = false;
    }
  }
  if (!ok) return false;
  s.con.unbind('-');
  shell_clear_prompt(s);
  if (ends) s.engine.clear_gets();
  return true;
}

bool F_VALFECFA(Session& s, Invoice& inv) {
  if (inv.MFECFAC.as_date() < inv.counter.date) {
    shell_beep(s);
    s.con.write(23, 4, "¡ ALTA ANTERIOR : "_cp + office::date_text(s, inv.counter.date) + " !");
    return false;
  }
  return true;
}

// ---- The lines --------------------------------------------------------------

void close_concepts(Session& s, Invoice& inv) {
  if (!inv.concepts_open) return;
  F_CIERCUAD(s);
  inv.concepts_open = false;
}

void show_concepts(Session& s, Invoice& inv) {
  office::Concept c[10];
  read_concepts(s, c);
  F_ABRECUAD(s, 7, 33, 22, 79, " TABLA DE CONCEPTOS ");
  inv.concepts_open = true;
  for (int n = 1; n <= kConcepts; ++n) {
    s.con.write(n + 9, 34, std::to_string(n) + ":" + c[n].text + " " + c[n].vat + " " + c[n].ret);
    s.con.write(n + 9, 70, pic(Value::number(c[n].price, 8, 2), "99,999.99", s));
  }
  shell_beep(s);
}

bool F_WHEVAR1F(Session& s) {
  shell_clear_prompt(s);
  s.con.write(21, 4, "Movimiento Pantalla : [Flechas Arr./Aba.]");
  s.con.write(23, 4, "Blanco borra. Tabla: [1-9] Asignar /[.] Mostrar /[+] Modificar /[-] Salir");
  bind_line_keys(s);
  return true;
}

bool F_VALVAR1F(Session& s, Invoice& inv, int i) {
  close_concepts(s, inv);
  const int key = s.M_ULTIMA_T;
  if (key == '.') {
    s.M_ULTIMA_T = 0;
    show_concepts(s, inv);
    return false;
  }
  if (key == '+') {
    s.M_ULTIMA_T = 0;
    F_MODICONC(s);
    return false;
  }
  const std::string text = inv.A_VAR1[i].as_text();
  bool ends = key == '-' || key == console::kUp || key == console::kDown || is_blank(text);
  const char first = text.empty() ? ' ' : text[0];
  if (!ends && first >= '1' && first <= '9') {
    office::Concept c[10];
    read_concepts(s, c);
    const int n = first - '0';
    inv.A_VAR1[i] = Value::text(c[n].text);
    inv.A_VAR2[i] = Value::text(c[n].vat);
    inv.A_VAR3[i] = Value::text(c[n].ret);
    inv.A_VALO[i].set_number(c[n].price);
    s.M_ULTIMA_T = kTableFilled;
    ends = true;
  }
  unbind_line_keys(s);
  s.con.clear_box(21, 1, 21, 78);
  s.con.clear_box(23, 1, 23, 78);
  if (ends) s.engine.clear_gets();
  return true;
}

bool F_WHEVARIF(Session& s, std::string_view label) {
  shell_clear_prompt(s);
  s.con.write(23, 4, std::string(label) + " : [+] Sujeto / [-] No sujeto");
  return true;
}

void read_line(Session& s, Invoice& inv, int i) {
  const int row = i + 12;
  const std::string n = "[" + std::to_string(i) + "]";
  blank_row(s, inv, row);
  F_GET(s, row, 2, inv.A_VAR1[i], "A_VAR1" + n, std::string(30, '!'), [&s] { return F_WHEVAR1F(s); },
        [&s, &inv, i] { return F_VALVAR1F(s, inv, i); });
  F_GET(s, row, 53, inv.A_VAR2[i], "A_VAR2" + n, "#", [&s] { return F_WHEVARIF(s, "I.V.A. "); },
        [&s, &inv, i] { return F_MENU(s, inv.A_VAR2[i].as_text(), "+-"); });
  F_GET(s, row, 60, inv.A_VAR3[i], "A_VAR3" + n, "#", [&s] { return F_WHEVARIF(s, "Ret.IRPF "); },
        [&s, &inv, i] { return F_MENU(s, inv.A_VAR3[i].as_text(), "+-"); });
  F_GET(
      s, row, 65, inv.A_VALO[i], "A_VALO" + n, "99,999,999.99",
      [&s] {
        shell_clear_prompt(s);
        s.con.write(23, 4, "Importe a Facturar  / [+] Calculadora");
        shell_bind(s, '+', F_CALCULA);
        return true;
      },
      [&s] {
        s.con.unbind('+');
        return true;
      });
  if (s.MPASA == "+") {
    s.engine.display();
    return;
  }
  s.engine.read();
}

void read_lines(Session& s, Invoice& inv) {
  int i = 1;
  while (i <= kLines) {
    s.M_ULTIMA_T = 0;
    read_line(s, inv, i);
    if (inv.escaped) {
      unbind_line_keys(s);
      close_concepts(s, inv);
      return;
    }
    if (is_blank(inv.A_VAR1[i].as_text())) clear_line(inv, i);
    F_SAYFACTU(s, inv, i, i);
    F_SUMAFAC(s, inv);
    const int key = s.M_ULTIMA_T;
    if (key == kTableFilled) continue;
    if (key == '-') return;
    if (key == console::kDown)
      i = std::min(i + 1, kLines);
    else if (key == console::kUp)
      i = std::max(i - 1, 1);
    else
      ++i;
  }
}

void F_DATOSFAC(Session& s, Invoice& inv) {
  const bool display = s.MPASA == "+";
  s.M_ULTIMA_T = 0;
  F_GET(s, 6, 19, inv.MNUMFAC, "MNUMFAC", "9,999", [&s, &inv] { return F_WHENUMFA(s, inv); },
        [&s, &inv] { return F_VALNUMFA(s, inv); });
  F_GET(s, 6, 34, inv.MFECFAC, "MFECFAC", "", {}, [&s, &inv] { return F_VALFECFA(s, inv); });
  if (display) {
    if (inv.MNUMFAC.as_number().is_zero()) {
      s.engine.clear_gets();
      F_GET(s, 6, 19, inv.MNUMFAC, "MNUMFAC", "9,999", {}, {});
      s.engine.display();
      s.con.clear_box(6, 34, 6, 48);
      s.con.write(6, 34, "SOLO PREPARAR");
    } else {
      s.engine.display();
    }
    s.con.write(6, 49, padr(inv.MESTADO, 12));
  } else {
    s.engine.read();
    s.con.unbind('-');
    if (inv.escaped) return;
    if (s.M_ULTIMA_T == '-') return;
  }
  F_GET(s, 8, 19, inv.MBANCO, "MBANCO", std::string(60, '!'), {}, {});
  if (display) {
    s.engine.display();
  } else {
    s.engine.read();
    if (inv.escaped) return;
  }
  if (is_blank(inv.MBANCO.as_text())) s.con.clear_box(8, 19, 8, 78);
  read_lines(s, inv);
}

// ---- Storing ----------------------------------------------------------------

void store_lines(Session& s, Invoice& inv) {
  table::Area& a = s.areas->area(kAreaRenta);
  const int kept = s.areas->selected();
  s.areas->select(kAreaRenta);
  const int number = static_cast<int>(inv.MNUMFAC.as_number().to_long());
  const std::string date = office::date_text(s, inv.MFECFAC.as_date());
  for (int i = 1; i <= kLines; ++i) {
    const bool empty = is_blank(inv.A_VAR1[i].as_text());
    const Value text = Value::text(office::invoice_line_text(number, date, inv.A_VAR1[i].as_text(),
                                                             inv.A_VAR2[i].as_text(), inv.A_VAR3[i].as_text()));
    if (inv.A_REGI[i] == 0) {
      if (empty) continue;
      const table::FieldValue values[] = {{"RENTANUM", Value::number(inv.family, 3, 0)},
                                          {"DECLANUM", Value::number(inv.code, 1, 0)},
                                          {"CLAVE", Value::text(std::string(kInvoiceLine))},
                                          {"TEXTO", text},
                                          {"VALOR", inv.A_VALO[i]}};
      ADDREC(s, 0, values);
    } else {
      a.go(inv.A_REGI[i]);
      if (!RECLOCK(s, 0)) continue;
      if (empty)
        a.delete_record();
      else
        a.replace({{"TEXTO", text}, {"VALOR", inv.A_VALO[i]}});
    }
  }
  const bool terms = !is_blank(inv.MBANCO.as_text());
  const Value terms_text = Value::text(padr(inv.MBANCO.as_text(), 70));
  if (inv.MREGBAN != 0) {
    a.go(inv.MREGBAN);
    if (RECLOCK(s, 0)) {
      if (terms)
        a.replace({{"TEXTO", terms_text}});
      else
        a.delete_record();
    }
  } else if (terms) {
    const table::FieldValue values[] = {{"RENTANUM", Value::number(inv.family, 3, 0)},
                                        {"DECLANUM", Value::number(inv.code, 1, 0)},
                                        {"CLAVE", Value::text(std::string(kInvoiceTerms))},
                                        {"TEXTO", terms_text}};
    ADDREC(s, 0, values);
  }
  a.commit();
  a.unlock();
  s.areas->select(kept);
}

// A new invoice given a number takes it from the shared counter under its
// lock: a number or a date another user has issued meanwhile is refused,
// and the screen offers the next number again.
bool F_TRASPFAC(Session& s, Invoice& inv) {
  shell_clear_prompt(s);
  s.con.write(23, 4, "GUARDANDO . . . ");
  const int number = static_cast<int>(inv.MNUMFAC.as_number().to_long());
  const bool numbered = inv.MALTA == "+" && number > 0;
  // The counter, the lines and the terms of payment are one unit.
  table::Unit unit(*s.areas, "FAMILIA " + std::to_string(inv.family));
  if (numbered) {
    if (!office::lock_counter(s)) return false;
    const Counter c = office::locked_counter(s);
    inv.counter = c;
    std::string refusal;
    if (number <= c.number)
      refusal = "¡ ALTA ANTERIOR : "_cp + padl(std::to_string(c.number), 4) + " !";
    else if (inv.MFECFAC.as_date() < c.date)
      refusal = "¡ ALTA ANTERIOR : "_cp + office::date_text(s, c.date) + " !";
    if (!refusal.empty()) {
      office::unlock_counter(s);
      inv.MNUMFAC.set_number(c.number + 1);
      if (inv.MFECFAC.as_date() < c.date) inv.MFECFAC = Value::date(c.date);
      office::tell(s, refusal);
      return false;
    }
    if (!office::write_counter(s, {number, inv.MFECFAC.as_date()})) {
      office::unlock_counter(s);
      return false;
    }
    inv.counter = {number, inv.MFECFAC.as_date()};
    inv.counter_moved = true;
  }
  store_lines(s, inv);
  const bool committed = records_ui::commit_unit(s, unit);
  if (numbered) office::unlock_counter(s);
  if (!committed) {
    inv.counter_moved = false;
    return false;
  }
  shell_clear_prompt(s);
  return true;
}

// A line whose amount could not be read still at the 0 it was read as:
// saving would store an amount nobody typed, and the sums made from it.
// Told on row 23 until a key; true when there is one.
bool damaged_line_left(Session& s, const Invoice& inv) {
  for (int i = 1; i <= kLines; ++i) {
    if (!inv.damaged[i] || !inv.A_VALO[i].as_number().is_zero() || is_blank(inv.A_VAR1[i].as_text())) continue;
    records_ui::show_and_wait(s, inv.damaged_words);
    return true;
  }
  return false;
}

void one_invoice(Session& s, Invoice& inv) {
  F_LOCAFACT(s, inv);
  if (inv.A_REGI[1] != 0) F_SAYFACTU(s, inv, 1, kLines);
  s.MPASA = inv.A_REGI[1] != 0 ? "+" : "-";
  F_SUMAFAC(s, inv);
  // An amount shown as 0.00 because it could not be read is named.
  if (!inv.damaged_words.empty()) records_ui::show_and_wait(s, inv.damaged_words);
  for (;;) {
    inv.escaped = false;
    s.con.bind(console::kEsc, [&s, &inv] {
      inv.escaped = true;
      F_ESCAREN(s);
    });
    F_DATOSFAC(s, inv);
    s.con.unbind(console::kEsc);
    if (inv.escaped) return;
    if (!F_CORRECTO(s, " +-")) return;
    if (s.MOPCION.as_text() == "+") {
      s.MPASA = "-";
      continue;
    }
    if (s.MPASA == "+") return;
    if (!damaged_line_left(s, inv) && F_TRASPFAC(s, inv)) return;
    s.MPASA = "-";
  }
}

// ---- The concept table editor ----------------------------------------------

struct ConceptRows {
  std::array<Value, kConcepts + 1> text, vat, ret, price;
};

void show_concept_row(Session& s, const ConceptRows& c, int n) {
  s.con.write(n + 11, 34, std::to_string(n) + ":" + padr(c.text[n].as_text(), 30) + " " + c.vat[n].as_text() + " " +
                              c.ret[n].as_text());
  s.con.write(n + 11, 71, pic(c.price[n], "99999.99", s));
}

void concept_help(Session& s, std::string_view text) {
  s.con.clear_box(23, 34, 23, 78);
  s.con.write(23, 36, text);
}

bool F_WHEVAR1C(Session& s, std::string_view label) {
  concept_help(s, label);
  return true;
}

bool F_VALVAR1C(Session& s) {
  const int key = s.M_ULTIMA_T;
  for (int k : {int{'-'}, console::kUp, console::kDown}) s.con.unbind(k);
  s.con.clear_box(23, 34, 23, 78);
  if (key == '-' || key == console::kUp || key == console::kDown) s.engine.clear_gets();
  return true;
}

// One row's fields; false when Esc left it.
bool edit_concept_row(Session& s, ConceptRows& c, int n, bool& esc) {
  const int row = n + 11;
  const std::string i = "[" + std::to_string(n) + "]";
  F_GET(
      s, row, 36, c.text[n], "A_VAR1C" + i, std::string(30, '!'),
      [&s] {
        F_WHEVAR1C(s, "[Flechas Arr./Aba.] / [-] Salir");
        for (int k : {int{'-'}, console::kUp, console::kDown}) set_key(s, k);
        return true;
      },
      [&s] { return F_VALVAR1C(s); });
  F_GET(s, row, 67, c.vat[n], "A_VAR2C" + i, "#", [&s] { return F_WHEVAR1C(s, "I.V.A. : [+] Sujeto /[-] No sujeto"); },
        [&s, &c, n] { return F_MENU(s, c.vat[n].as_text(), "+-"); });
  F_GET(s, row, 69, c.ret[n], "A_VAR3C" + i, "#",
        [&s] { return F_WHEVAR1C(s, "Ret.IRPF : [+] Sujeto /[-] No sujeto"); },
        [&s, &c, n] { return F_MENU(s, c.ret[n].as_text(), "+-"); });
  F_GET(s, row, 71, c.price[n], "A_VALOC" + i, "99999.99", [&s] { return F_WHEVAR1C(s, "Importe a Facturar"); },
        {});
  s.engine.read();
  return !esc;
}

// The nine records rewritten, each under its lock, in the counter's work
// area so that no lock this user holds in work area 2 is dropped; each
// record's text from position 43 on (record 1 holds the family counter) is
// read after its lock is taken.
void save_concepts(Session& s, const ConceptRows& c) {
  const int kept = s.areas->selected();
  table::Area& a = office::counter_area(s);
  s.areas->select(office::kAreaCounter);
  for (int n = 1; n <= kConcepts; ++n) {
    if (!a.go(n).ok() || !RECLOCK(s, 0)) continue;
    const std::string old = a.text("TEXTO");
    const std::string own = old.size() > 42 ? old.substr(42) : "";
    const std::string price = padl(c.price[n].as_number().to_string(2), 10);
    a.put("TEXTO", Value::text(padr(c.text[n].as_text(), 30) + padr(c.vat[n].as_text(), 1) +
                               padr(c.ret[n].as_text(), 1) + price + own));
  }
  a.commit();
  a.unlock();
  s.areas->select(kept);
}

}  // namespace

bool F_MODICONC(Session& s) {
  s.con.unbind('+');
  s.con.unbind('.');
  // The editor owns Esc while it runs; the invoice screen's binding and
  // display flag come back when it returns.
  const console::Console::Handler* outer = s.con.binding(console::kEsc);
  const console::Console::Handler outer_esc = outer ? *outer : console::Console::Handler();
  const std::string outer_pasa = s.MPASA;
  bool esc = false;
  s.con.bind(console::kEsc, [&s, &esc] {
    esc = true;
    s.engine.clear_gets();
  });
  office::Concept table[10];
  read_concepts(s, table);
  ConceptRows c;
  for (int n = 1; n <= kConcepts; ++n) {
    c.text[n] = Value::text(table[n].text);
    c.vat[n] = Value::text(table[n].vat);
    c.ret[n] = Value::text(table[n].ret);
    c.price[n] = Value::number(table[n].price, 8, 2);
  }
  F_ABRECUAD(s, 9, 33, 24, 79, " MODIFICACION DE CONCEPTOS ");
  for (int n = 1; n <= kConcepts; ++n) show_concept_row(s, c, n);
  bool save = false;
  int n = 1;
  for (;;) {
    s.M_ULTIMA_T = 0;
    if (!edit_concept_row(s, c, n, esc)) break;
    show_concept_row(s, c, n);
    const int key = s.M_ULTIMA_T;
    bool confirm = key == '-';
    if (key == console::kDown)
      n = std::min(n + 1, kConcepts);
    else if (key == console::kUp)
      n = std::max(n - 1, 1);
    else if (!confirm && ++n > kConcepts)
      confirm = true;
    if (!confirm) continue;
    shell_beep(s);
    s.con.clear_box(23, 34, 23, 78);
    s.con.write(23, 35, "¿CORRECTO?  [ ]  [+] Revisar / [-] Desechar"_cp);
    s.MOPCION.set_text(" ");
    s.engine.set_confirm(false);
    s.engine.add(23, 48, s.MOPCION, "MOPCION", "#", {}, [&s] { return F_MENU(s, s.MOPCION.as_text(), " +-"); });
    s.engine.read();
    shell_restore_confirm(s);
    if (esc || s.MOPCION.as_text() == "-") break;
    if (s.MOPCION.as_text() == " ") {
      save = true;
      break;
    }
    n = 1;
  }
  if (save) save_concepts(s, c);
  s.areas->select(kAreaRenta);
  F_CIERCUAD(s);
  if (outer_esc)
    s.con.bind(console::kEsc, outer_esc);
  else
    s.con.unbind(console::kEsc);
  s.MPASA = outer_pasa;
  bind_line_keys(s);
  return true;
}

void PREPAFAC(Session& s) {
  table::Area& renta = s.areas->area(kAreaRenta);
  renta.set_order(kOrderWealth);
  Invoice base;
  base.counter = office::read_counter(s);
  base.family = family_number(s);
  s.MMENUVAL = s.MMENUDECLA;
  s.MMENSAJE = "/ [" + F_DECLA(s.MMENUVAL) + "] Declarantes";
  // Closing calls this screen after the bank account one: its title and
  // answer must not show through.
  s.con.clear_box(2, 0, 24, 79);
  s.con.restore(s.MPANTAMENU);
  s.MDECLAR = Value::text(" ");
  F_PANTA(s, "fa");
  base.row14 = s.con.save(14, 1, 14, 78);
  s.con.write(17, 39, pic(Value::number(setting_number(s, "MMEMIVA"), 2, 0), "99", s));
  s.con.write(18, 39, pic(Value::number(setting_number(s, "MMEMRET"), 2, 0), "99", s));
  s.MPANTAENTR = s.con.save(2, 0, 24, 79);
  s.areas->select(kAreaLista);
  bool moved = false;
  for (;;) {
    F_DECLARAN(s, "xx");
    if (s.MDECLAR.as_text() == "-") {
      s.MMENSAJE.clear();
      break;
    }
    Invoice inv = base;
    inv.counter = office::read_counter(s);
    inv.code = declarant_number(s);
    inv.MAMBITO = family_prefix(inv.family) + std::to_string(inv.code) + std::string(kInvoiceLine);
    one_invoice(s, inv);
    moved = moved || inv.counter_moved;
  }
  if (moved) shell_save_settings(s);
  renta.set_order(kOrderDeclarant);
  s.areas->select(kAreaLista);
}

}  // namespace tv
