// 6.4 and 6.5 (and 6.6 and 6.7 chosen by invoices): the invoices selected by
// number, date and family, walked in family and declarant order; a paged
// list, an invoice or receipt form each, a letter or labels each.
#include <string>

#include "office/office_internal.h"
#include "platform/entry/entry.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {
namespace {

using office::PrintRun;

int to_int(const Decimal& d) { return static_cast<int>(d.to_long()); }

struct Selection {
  Value MFACTUINI = Value::number(0, 4, 0), MFACTUFIN = Value::number(0, 4, 0);
  Value MFECHAINI, MFECHAFIN;
  office::Range range;
};

// One invoice: the run of "FA" records of one family and declarant with
// one number, so that two clients' invoices never merge.
struct InvoiceRun {
  int family = 0, code = 0, number = 0;
  std::uint32_t first = 0;
  std::string date;
  office::InvoiceSums sums;
};

int fa_number(const table::Area& a) {
  const std::string d = alltrim(padr(a.text("TEXTO"), 4).substr(0, 4));
  return d.empty() || d.find_first_not_of("0123456789") != std::string::npos ? -1 : std::stoi(d);
}

bool same_invoice(const table::Area& a, const InvoiceRun& inv) {
  return !a.eof() && to_int(a.number("RENTANUM")) == inv.family && to_int(a.number("DECLANUM")) == inv.code &&
         a.text("CLAVE") == kInvoiceLine && fa_number(a) == inv.number;
}

std::string money(const Session& s, const Decimal& d) {
  return entry::transform(Value::number(d, 10, 2), "999,999.99", s.date_format);
}

std::string number4(const Session& s, int n) {
  return entry::transform(Value::number(n, 4, 0), "9,999", s.date_format);
}

std::string ref(int family, int code) { return padl(std::to_string(family), 3) + "/" + std::to_string(code); }

// ---- The selection ------------------------------------------------------------

void ask_pair(Session& s, int row, std::string_view first_label, std::string_view second_label, Value& a, Value& b,
              const char* picture, int message_row) {
  for (;;) {
    s.con.write(row, 10, first_label);
    s.con.write(row + 1, 10, second_label);
    F_GET(s, row, 29, a, "MINI", picture, {}, {});
    F_GET(s, row + 1, 29, b, "MFIN", picture, {}, {});
    s.engine.read();
    const bool reversed = a.is_date() ? a.as_date() > b.as_date() : a.as_number() > b.as_number();
    if (!reversed) {
      s.con.clear_box(message_row, 40, message_row, 78);
      return;
    }
    office::beep2(s);
    s.con.write(message_row, 40, "¡ LIMITES NO VALIDOS !"_cp);
  }
}

bool ask_selection(Session& s, Selection& sel, PrintRun& run) {
  Value labels = Value::number(run.METIQNUM, 2, 0), kind = Value::text(run.MTIPOFAC);
  for (;;) {
    ask_pair(s, 8, "Desde la Número  : "_cp, "Hasta \"    \"     : ", sel.MFACTUINI, sel.MFACTUFIN, "9,999", 8);
    ask_pair(s, 11, "Desde la Fecha   : ", "Hasta la Fecha   : ", sel.MFECHAINI, sel.MFECHAFIN, "", 10);
    office::ask_range(s, sel.range, 14, true);
    if (run.option == "7") {
      s.con.write(17, 10, "Cantid.por Decla.: ");
      F_GET(s, 17, 31, labels, "METIQNUM", "99", {}, [&] {
        const Decimal n = labels.as_number();
        return n >= Decimal(1) && n <= Decimal(99);
      });
      s.engine.read();
      run.METIQNUM = to_int(labels.as_number());
    } else if (run.option == "5") {
      s.con.write(17, 10, "Tipo Factura     :      [+] Si / [-] Tipo Recibo");
      F_GET(s, 17, 31, kind, "MTIPOFAC", "#", {}, [&] { return F_MENU(s, kind.as_text(), "+-"); });
      s.engine.read();
      run.MTIPOFAC = kind.as_text();
    }
    const std::string answer = office::confirm_exit(s, "  ¡ PREPARE LA IMPRESORA !"_cp);
    if (answer == "-") return false;
    if (answer == " ") return true;
  }
}

bool selected(Session& s, const table::Area& a, const Selection& sel) {
  if (a.text("CLAVE") != kInvoiceLine) return false;
  const int n = fa_number(a);
  const Date d = office::date_of(s, padr(a.text("TEXTO"), 12).substr(4, 8));
  return n >= to_int(sel.MFACTUINI.as_number()) && n <= to_int(sel.MFACTUFIN.as_number()) &&
         d >= sel.MFECHAINI.as_date() && d <= sel.MFECHAFIN.as_date();
}

bool next_selected(Session& s, table::Area& a, const Selection& sel) {
  for (; !a.eof(); a.skip()) {
    if (to_int(a.number("RENTANUM")) > sel.range.upper) return false;
    if (selected(s, a, sel)) return true;
  }
  return false;
}

// The sums of the invoice starting at the current record; the area is left
// after its last line.
InvoiceRun take_invoice(Session& s, table::Area& a) {
  InvoiceRun inv;
  inv.family = to_int(a.number("RENTANUM"));
  inv.code = to_int(a.number("DECLANUM"));
  inv.number = fa_number(a);
  inv.first = a.recno();
  inv.date = padr(a.text("TEXTO"), 12).substr(4, 8);
  std::vector<office::InvoiceLine> lines;
  for (; same_invoice(a, inv); a.skip()) {
    const std::string t = padr(a.text("TEXTO"), 70);
    const Decimal amount = a.number("VALOR");
    if (!amount.is_zero()) lines.push_back({t.substr(58, 1), t.substr(59, 1), amount});
  }
  inv.sums = office::invoice_sums(s, lines.data(), static_cast<int>(lines.size()));
  return inv;
}

// ---- Output helpers -------------------------------------------------------------

void put(Printer& p, int col, std::string_view text) { p.write_at(p.row(), col, text); }
void down(Printer& p, int n = 1) { p.move_to(p.row() + n, 0); }
void raw(Printer& p, std::string_view bytes) { p.write_at(p.row(), p.col(), bytes); }

std::string rule() { return std::string(79, '-') + office::LF + office::CR; }

// ---- The list ---------------------------------------------------------------------

void CABEFACT(Session& s, PrintRun& run, const InvoiceRun& inv, const std::string& client) {
  Printer& p = run.dev->printer();
  if (run.MPAGINA > 0) p.eject();
  ++run.MPAGINA;
  run.MCONTALINEA = 0;
  down(p);
  put(p, 5, "Fecha : " + office::date_text(s, s.MFECHA.as_date()));
  put(p, 60, "Página : "_cp + padl(std::to_string(run.MPAGINA), 2));
  down(p, 2);
  put(p, 13, std::string{office::SI, office::SO} + "LISTADO DE FACTURAS" + office::DC2 + office::DC4);
  down(p, 2);
  put(p, 0, "│ NUM.│ FECHA  │ CLIENTE"_cp);
  put(p, 31, "│   C O N C E P T O"_cp);
  put(p, 62, "│BASE │ IMPORTE  │"_cp);
  down(p);
  put(p, 0, rule());
  if (run.MCONTINUA == "SI") {
    down(p);
    put(p, 1, "Continuación"_cp);
    put(p, 16, ref(inv.family, inv.code));
    // The continuation row is a row of the page too.
    run.MCONTALINEA = 1;
    down(p);
    put(p, 1, left(client, 30));
  }
}

void page_check(Session& s, PrintRun& run, const InvoiceRun& inv, const std::string& client) {
  if (run.MCONTALINEA >= run.MLIN) CABEFACT(s, run, inv, client);
}

void line_columns(Session& s, Printer& p, const table::Area& a) {
  const std::string t = padr(a.text("TEXTO"), 70);
  put(p, 32, t.substr(28, 30));
  if (t[58] == '+') put(p, 63, "I.");
  if (t[59] == '+') put(p, 66, "R.");
  put(p, 69, money(s, a.number("VALOR")));
}

void LISTFACT(Session& s, PrintRun& run, const InvoiceRun& inv) {
  Printer& p = run.dev->printer();
  table::Area& a = s.areas->area(kAreaRenta);
  run.MCONTINUA = "NO";
  const std::string client = office::person_name(s, inv.family, inv.code);
  page_check(s, run, inv, client);
  put(p, 1, number4(s, inv.number));
  put(p, 7, inv.date);
  put(p, 16, ref(inv.family, inv.code));
  line_columns(s, p, a);
  run.MCONTINUA = "SI";
  ++run.MCONTALINEA;
  down(p);
  put(p, 1, left(client, 30));
  for (a.skip(); same_invoice(a, inv); a.skip()) {
    page_check(s, run, inv, client);
    line_columns(s, p, a);
    down(p);
    ++run.MCONTALINEA;
  }
  const std::string iva = padl(setting_number(s, "MMEMIVA").to_string(0), 2);
  const std::string ret = padl(setting_number(s, "MMEMRET").to_string(0), 2);
  if (!inv.sums.MSUMIVA.is_zero()) {
    page_check(s, run, inv, client);
    put(p, 32, "I.V.A.   " + iva + "% S/B.I. ");
    put(p, 52, money(s, inv.sums.MSUMIVA));
    put(p, 69, money(s, inv.sums.vat));
    down(p);
    ++run.MCONTALINEA;
  }
  if (!inv.sums.MSUMRET.is_zero()) {
    page_check(s, run, inv, client);
    put(p, 32, "RET.IRPF " + ret + "% S/B.R. ");
    put(p, 52, money(s, inv.sums.MSUMRET));
    put(p, 69, money(s, -inv.sums.withholding));
    down(p);
    ++run.MCONTALINEA;
  }
  page_check(s, run, inv, client);
  put(p, 32, "T O T A L   F A C T U R A");
  put(p, 69, money(s, inv.sums.MTOTAL));
  down(p);
  ++run.MCONTALINEA;
  if (!a.eof() && to_int(a.number("RENTANUM")) == inv.family && to_int(a.number("DECLANUM")) == inv.code &&
      a.text("CLAVE") == kInvoiceTerms) {
    page_check(s, run, inv, client);
    if (run.MCONTALINEA == 0) {
      down(p);
      ++run.MCONTALINEA;
    }
    put(p, 1, "PAGADERA :");
    put(p, 12, rtrim(a.text("TEXTO")));
    ++run.MCONTALINEA;
    a.skip();
  } else {
    // Without payment terms the row after the total stays blank: it is a
    // row of the page all the same.
    ++run.MCONTALINEA;
  }
  run.MCONTINUA = "NO";
  down(p);
  put(p, 0, rule());
  ++run.MCONTALINEA;
}

// ---- The invoice and receipt forms ---------------------------------------------

std::string stars(const Decimal& total) {
  std::string t = entry::transform(Value::number(round(total, 0), 10, 0), "99,999,999", {});
  for (char& c : t) {
    if (c != ' ' && c != ',') break;
    c = '*';
  }
  return t;
}

void IMPRFACT(Session& s, PrintRun& run, const InvoiceRun& inv) {
  Printer& p = run.dev->printer();
  table::Area& a = s.areas->area(kAreaRenta);
  const bool invoice = run.MTIPOFAC == "+";
  put(p, 10, ref(inv.family, inv.code));
  down(p, 2);
  if (invoice) put(p, 10, "Fra.");
  put(p, 15, number4(s, inv.number));
  put(p, 25, alltrim(setting_text(s, "MMEMLUGAR")));
  put(p, 56, stars(inv.sums.MTOTAL));
  down(p, 2);
  put(p, 23, inv.date);
  put(p, 48, "A la vista");
  down(p, 2);
  bool first = true;
  for (; same_invoice(a, inv); a.skip()) {
    if (!first) down(p);
    first = false;
    put(p, 15, padr(a.text("TEXTO"), 70).substr(28, 30));
    put(p, 56, money(s, a.number("VALOR")));
  }
  const std::string iva = padl(setting_number(s, "MMEMIVA").to_string(0), 2);
  const std::string ret = padl(setting_number(s, "MMEMRET").to_string(0), 2);
  if (!inv.sums.MSUMIVA.is_zero()) {
    down(p);
    put(p, 15, "I.V.A.   " + iva + "% S/B.I. ");
    put(p, 35, money(s, inv.sums.MSUMIVA));
    put(p, 56, money(s, inv.sums.vat));
  }
  if (!inv.sums.MSUMRET.is_zero()) {
    down(p);
    put(p, 15, "RET.IRPF " + ret + "% S/B.R. ");
    put(p, 35, money(s, inv.sums.MSUMRET));
    put(p, 56, money(s, -inv.sums.withholding));
  }
  if (!a.eof() && to_int(a.number("RENTANUM")) == inv.family && to_int(a.number("DECLANUM")) == inv.code &&
      a.text("CLAVE") == kInvoiceTerms) {
    const std::string text = rtrim(a.text("TEXTO"));
    if (invoice) {
      p.write_at(12, 3, "PAGADERA :");
      put(p, 15, text);
    } else {
      p.write_at(13, 15, text);
    }
    a.skip();
  }
  std::string line[7];
  for (int i = 1; i <= 6; ++i) {
    const int from = invoice ? i : i - 1;
    line[i] = from >= 1 ? setting_text(s, header_line_setting(from)) : std::string();
  }
  const bool header = setting_on(s, "MMEMCABFAC");
  auto condensed = [&](int i) { return std::string(1, office::SI) + line[i] + office::DC2; };
  if (header) {
    p.write_at(13, 50, office::esc('E') + line[1] + office::esc('F'));
    p.write_at(14, 50, condensed(2));
  } else {
    p.move_to(14, 3);
  }
  down(p);
  office::seek_person(s, inv.family, inv.code);
  if (invoice) put(p, 3, s.areas->area(kAreaLista).text("DECLADNI"));
  put(p, 15, s.areas->area(kAreaLista).text("DECLANOM"));
  office::seek_person(s, inv.family, kFamilyRecord);
  if (header) put(p, 50, condensed(3));
  down(p);
  put(p, 15, office::street_line(s));
  if (header) put(p, 50, condensed(4));
  down(p);
  put(p, 15, office::town_line(s));
  if (header) put(p, 50, condensed(5));
  down(p);
  if (header) put(p, 50, condensed(6));
  p.eject();
}

const char* title_of(const std::string& option) {
  if (option == "4") return " 6.4.- LISTADO DE FACTURAS ";
  if (option == "5") return " 6.5.- IMPRIMIR FACTURAS ";
  if (option == "7") return " 6.7.- IMPRIMIR ETIQUETAS POR FACTURAS ";
  return "";
}

}  // namespace

namespace office {

void run_invoices(Session& s, PrintRun& run) {
  option_title(s, run.option == "6" ? " 6.6.- IMPRIMIR CIRCULAR " + run.MCIRCULAR + " POR FACTURAS "
                                    : std::string(title_of(run.option)));
  s.areas->select(kAreaLista);
  Selection sel;
  sel.MFECHAINI = Value::date(s.MFECHA.as_date());
  sel.MFECHAFIN = Value::date(s.MFECHA.as_date());
  if (!ask_selection(s, sel, run) || !printer_check(s)) return;
  shell_clear_prompt(s);
  shell_beep(s);
  s.con.write(23, 4, "PROCESANDO ...");
  table::Area& a = s.areas->area(kAreaRenta);
  a.set_order(kOrderWealth);
  a.seek(family_prefix(sel.range.lower), true);
  const bool letters = run.option == "6" || run.option == "7";
  if (!next_selected(s, a, sel)) {
    tell(s, letters ? "¡ NO HAY DECLARANTES PARA IMPRIMIR !, Pulse un tecla ..."_cp
                    : "¡ NO HAY FACTURAS PARA LISTAR !, Pulse un tecla ..."_cp);
  } else {
    shell_clear_prompt(s);
    s.con.write(23, 4, "IMPRIMIENDO ...");
    Device dev(s.con);
    run.dev = &dev;
    if (open_printer(s, dev)) {
      Printer& p = dev.printer();
      run.MLIN = to_int(s.MLONG.as_number()) - 15;
      run.MPAGINA = 0;
      run.MCONTALINEA = 100;
      if (run.option == "4") raw(p, std::string{ESC, 'C', static_cast<char>(to_int(s.MLONG.as_number()))});
      if (run.option == "5") raw(p, std::string{ESC, 'C', 24});
      if (run.option == "6") letter_start(s, run);
      if (run.option == "7") labels_start(s, run);
      raw(p, std::string(1, CR));
      p.set_position(0, 0);
      records_ui::forget_damaged_amounts(s);
      do {
        InvoiceRun inv = take_invoice(s, a);
        if (run.option == "4" || run.option == "5") {
          a.go(inv.first);
          if (run.option == "4")
            LISTFACT(s, run, inv);
          else
            IMPRFACT(s, run, inv);
        } else {
          run.MRENTANUM = inv.family;
          run.MDECLANUM = inv.code;
          seek_person(s, inv.family, inv.code);
          if (run.option == "6")
            IMPRCIRC(s, run);
          else
            IMPRETIQ(s, run);
        }
      } while (next_selected(s, a, sel));
      if (run.option == "4" && run.MPAGINA > 0) p.eject();
      if (run.option == "7") labels_end(s, run);
      close_printer(s, dev);
      // An amount printed as 0.00 because it could not be read is named
      // once the pages are out; the labels and letters print none.
      if (run.option == "4" || run.option == "5") records_ui::show_damaged_amount(s);
    }
    run.dev = nullptr;
  }
  a.set_order(kOrderDeclarant);
  s.areas->select(kAreaLista);
}

}  // namespace office

void LIMIFACT(Session& s) {
  office::PrintRun run;
  run.option = s.MOPCION.as_text();
  office::run_invoices(s, run);
}

}  // namespace tv
