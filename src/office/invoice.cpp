// Invoice records, their amounts, and the office's invoice counter.
#include "office/office_internal.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv::office {

std::string invoice_line_text(int number, std::string_view date_text, std::string_view concept_text, std::string_view vat,
                              std::string_view withholding) {
  return padr(padl(std::to_string(number), 4) + padr(date_text, 8) + space(16) + padr(concept_text, 30) +
                  padr(vat, 1) + padr(withholding, 1),
              70);
}

// VAT and withholding at the settings' rates, each rounded to cents.
InvoiceSums invoice_sums(const Session& s, const InvoiceLine* lines, int count) {
  InvoiceSums r;
  for (int i = 0; i < count; ++i) {
    const Decimal amount = round(lines[i].amount, 2);
    r.MSUMA += amount;
    if (lines[i].vat == "+") r.MSUMIVA += amount;
    if (lines[i].withholding == "+") r.MSUMRET += amount;
  }
  r.vat = round(r.MSUMIVA * setting_number(s, "MMEMIVA") / Decimal(100), 2);
  r.withholding = round(r.MSUMRET * setting_number(s, "MMEMRET") / Decimal(100), 2);
  r.MTOTAL = r.MSUMA + r.vat - r.withholding;
  return r;
}

// ---- The counter ----------------------------------------------------------

table::Area& counter_area(Session& s) {
  table::Area& a = s.areas->area(kAreaCounter);
  if (!a.used()) a.use_shared(std::string(kTextoTable), "FACTCONT");
  return a;
}

namespace {

Counter parse_counter(Session& s, const std::string& text) {
  Counter c;
  const std::string t = padr(text, 12);
  const std::string digits = alltrim(t.substr(0, 4));
  if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) c.number = std::stoi(digits);
  c.date = date_of(s, t.substr(4, 8));
  return c;
}

// Never below what the settings mirror: an office whose counter record was
// never written starts from its settings.
Counter with_mirror(Session& s, Counter c) {
  c.number = std::max(c.number, static_cast<int>(setting_number(s, "MMEMNUMERO").to_long()));
  const Value* d = s.mem.find("MMEMFECHA");
  if (d && d->is_date() && d->as_date() > c.date) c.date = d->as_date();
  return c;
}

}  // namespace

Counter read_counter(Session& s) {
  table::Area& a = counter_area(s);
  if (!a.used() || !a.go(kInvoiceCounterRecord).ok()) return with_mirror(s, {});
  return with_mirror(s, parse_counter(s, a.text("TEXTO")));
}

bool lock_counter(Session& s) {
  table::Area& a = counter_area(s);
  if (!a.used() || !a.go(kInvoiceCounterRecord).ok()) return false;
  const int kept = s.areas->selected();
  s.areas->select(kAreaCounter);
  const bool ok = RECLOCK(s, 0);
  s.areas->select(kept);
  return ok;
}

Counter locked_counter(Session& s) {
  return with_mirror(s, parse_counter(s, s.areas->area(kAreaCounter).text("TEXTO")));
}

void write_counter(Session& s, const Counter& c) {
  table::Area& a = s.areas->area(kAreaCounter);
  const std::string old = a.text("TEXTO");
  a.put("TEXTO", Value::text(padl(std::to_string(c.number), 4) + date_text(s, c.date) +
                             (old.size() > 12 ? old.substr(12) : "")));
  a.commit();
  s.mem.set("MMEMNUMERO", Value::number(c.number, 4, 0));
  s.mem.set("MMEMFECHA", Value::date(c.date));
}

void unlock_counter(Session& s) { s.areas->area(kAreaCounter).unlock(); }

bool valid_letter_name(std::string_view name) {
  static constexpr std::string_view kAllowed = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  // The program's own text files and tables, which a letter must not replace.
  static constexpr std::string_view kOwn[] = {"TEXTO",    "EMPDN16",  "EMPDS16",  "EMPEM16",  "AGREM16",
                                              "VISRENTA", "VISPATRI", "COMPARA",  "ESTADIS",  "LISTA16",
                                              "RENTA16",  "RENTEXTO", "RENTABLA", "RENMEMOR", "RENCIRCU",
                                              "IMPRE16",  "PATRI16",  "LISTADO",  "TALVEROS"};
  if (name.empty() || name.size() > 8 || name.find_first_not_of(kAllowed) != std::string_view::npos) return false;
  for (std::string_view own : kOwn)
    if (name == own) return false;
  return true;
}

}  // namespace tv::office
