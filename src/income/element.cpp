// The element engine: the section totals, the load of an element, its
// field groups, the two-step deletion and the save under record locks.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "income/activity.h"
#include "income/element.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "wealth/wealth.h"

namespace tv {

namespace {

table::Area& renta(Session& s) { return s.areas->area(kAreaRenta); }

bool reading_pass(const Session& s, const ElementCycle& c) { return s.MPASA == "-" && c.MELIMINA == "-"; }

// Ends the pending fields: read in the editing pass with Esc bound to
// F_ESCAREN, otherwise only shown.
void read_or_show(Session& s, ElementCycle& c) {
  if (!reading_pass(s, c)) {
    s.engine.display();
    return;
  }
  shell_bind(s, console::kEsc, F_ESCAREN);
  s.engine.read();
  s.con.unbind(console::kEsc);
  // A calculator a field kept bound goes with the read: "+" answers the
  // confirmation that follows.
  s.con.unbind('+');
  if (s.engine.last_key() == console::kEsc) c.escaped = true;
}

using FieldValue = table::FieldValue;

// Family, declarant, number, section, text and the n amounts of the
// element, as one list for one write of its record.
std::vector<FieldValue> element_fields(Session& s, const ElementCycle& c, int offset, int n) {
  std::vector<FieldValue> fields = {{"RENTANUM", s.MNUMERO},
                                    {"DECLANUM", Value::number(declarant_number(s))},
                                    {"ELEMENTO", Value::number(c.MELEMENTO.as_number(), 3, 0)},
                                    {"APARTADO", Value::text(c.MAPARTADO)},
                                    {"CLAVE", Value::text(F_ADAPPA(c.MCLAVE))},
                                    {"TEXTO", Value::text(c.MTEXTO)},
                                    {"VALOR", Value::number(c.MVALOR, 15, 2)}};
  if (c.free_item != 0) fields.emplace_back("VALORANT", Value::number(c.MVALORANT, 15, 2));
  const std::vector<table::Field>& schema = renta(s).schema().fields;
  for (int i = 1; i <= n; ++i) fields.emplace_back(schema.at(offset + i - 1).name, c.A_ELEMENTO[i]);
  return fields;
}

// A new element: its record appended whole, with its family, declarant and
// number, in one write; false once a failure has been shown, the numbering
// then as before.
bool append_element(Session& s, ElementCycle& c, int offset, int n) {
  c.MELEMENTO.set_number(c.MNUEVOELE + 1);
  if (!ADDREC(s, 0, element_fields(s, c, offset, n))) return false;
  renta(s).unlock();
  ++c.MNUEVOELE;
  c.MREGISELE = renta(s).recno();
  if (s.MREGIS == 0) s.MREGIS = c.MREGISELE;
  return true;
}

// The element's fields in one write of its record, so that a write the
// table refuses leaves the record as it was, never some amounts new and
// others old. A text beginning with a blank deletes the record instead,
// also in one write, so a deletion the table refuses leaves the element
// whole.
table::Status write_fields(Session& s, const ElementCycle& c, int offset, int n) {
  table::Area& a = renta(s);
  if (!texto_holds_element(c.MTEXTO)) return a.delete_record();
  return a.replace(element_fields(s, c, offset, n));
}

// The element written under the record's lock; false once the failure has
// been shown.
bool write_element(Session& s, ElementCycle& c, int offset, int n) {
  table::Area& a = renta(s);
  a.go(c.MREGISELE);
  if (!RECLOCK(s, 0)) return false;
  const table::Status done = write_fields(s, c, offset, n);
  a.unlock();
  if (!done) show_write_error(s, done);
  return done.ok();
}

// The family record after a save: the wealth return becomes unfinished,
// unless there is none and the element carries no wealth item.
void mark_wealth_unfinished(Session& s, const ElementCycle& c) {
  table::Area& lista = s.areas->area(kAreaLista);
  const std::uint32_t person = lista.recno();
  s.areas->select(kAreaLista);
  lista.go(s.MREGISLIS);
  const bool no_wealth = lista.text("PATIMPRES").starts_with('0');
  // A return already unfinished is left unwritten: the write would change
  // nothing another user could see.
  const bool unfinished = padr(lista.text("PATIMPRES"), 2) == state::kWealthUnfinished;
  if (!(no_wealth && is_blank(c.MCLAVE)) && !unfinished && RECLOCK(s, 0)) {
    const table::Status put = lista.put("PATIMPRES", Value::text(std::string(state::kWealthUnfinished)));
    lista.unlock();
    if (!put) show_write_error(s, put);
  }
  lista.go(person);
  s.areas->select(kAreaRenta);
}

// Whether the record is still a free wealth item of the declarant: the
// same family and declarant, no section, a wealth class.
bool is_free_item(Session& s, std::uint32_t recno) {
  table::Area& a = renta(s);
  if (!a.go(recno) || a.eof() || a.deleted()) return false;
  return a.number("RENTANUM") == s.MNUMERO.as_number() &&
         a.number("DECLANUM") == Decimal(declarant_number(s)) && is_blank(a.text("APARTADO")) &&
         class_by_stored(padr(a.text("CLAVE"), 2)) != nullptr;
}

// A new element that took over a free item becomes that item's record, in
// one write; false, with the numbering as before, when the write failed.
bool take_free_row(Session& s, ElementCycle& c, int offset, int n) {
  const std::uint32_t regis = s.MREGIS;
  c.MELEMENTO.set_number(c.MNUEVOELE + 1);
  c.MREGISELE = c.free_item;
  if (s.MREGIS == 0) s.MREGIS = c.MREGISELE;
  if (!write_element(s, c, offset, n)) {
    c.MREGISELE = 0;
    s.MREGIS = regis;
    return false;
  }
  ++c.MNUEVOELE;
  return true;
}

// The free item an existing element took over is deleted once the element
// holds it.
void drop_free_row(Session& s, const ElementCycle& c) {
  table::Area& a = renta(s);
  a.go(c.free_item);
  if (!RECLOCK(s, 0)) return;
  const table::Status done = a.delete_record();
  a.unlock();
  if (!done) show_write_error(s, done);
}

// A confirmed element saved; when the table refuses a write the totals, the
// numbering and the family's state codes stay as they were.
ElementCycle::Saved save_element_changes(Session& s, ElementCycle& c, int offset, int n);

// A finished income return whose data changes is unfinished again, in the
// same unit as the change: a return the print run would take must never
// hold data that was not closed.
void mark_income_unfinished(Session& s) {
  const std::string state = family_field(s, "ELEDECLAR");
  if (state::income_finished(state))
    set_family_field(s, "ELEDECLAR", state::kIncomeUnfinished, show_write_error);
}

// The save as one unit: the element, the free item it takes over and the
// family's state codes reach the disk together or not at all. A unit the
// disk refuses leaves the numbering as before.
ElementCycle::Saved save_element(Session& s, ElementCycle& c, int offset, int n) {
  // The save, the section sought again and the family record read under
  // one hold of each table's lock.
  const ResidentRun reading(s);
  table::Unit unit(*s.areas, records_ui::unit_name(s));
  const Value element = c.MELEMENTO;
  const std::string guarda = c.MGUARDA;
  const int numbered = c.MNUEVOELE;
  const std::uint32_t regis = s.MREGIS, regisele = c.MREGISELE, free_item = c.free_item;
  const ElementCycle::Saved saved = save_element_changes(s, c, offset, n);
  if (saved != ElementCycle::Saved::Yes) return saved;
  if (!records_ui::commit_unit(s, unit)) {
    c.MELEMENTO = element;
    c.MNUEVOELE = numbered;
    s.MREGIS = regis;
    c.MREGISELE = regisele;
    c.free_item = free_item;
    c.MGUARDA = guarda;
    return ElementCycle::Saved::Failed;
  }
  if (setting_text(s, "MMEMDOS") == "-")
    if (const table::Status synced = s.areas->commit_all(); !synced) show_write_error(s, synced);
  return saved;
}

ElementCycle::Saved save_element_changes(Session& s, ElementCycle& c, int offset, int n) {
  const bool is_new = c.MREGISELE == 0;
  if (is_new && !texto_holds_element(c.MTEXTO)) return ElementCycle::Saved::No;
  if (c.free_item != 0 && !is_free_item(s, c.free_item)) c.free_item = 0;
  if (is_new && c.free_item != 0) {
    if (!take_free_row(s, c, offset, n)) return ElementCycle::Saved::Failed;
  } else if (is_new ? !append_element(s, c, offset, n) : !write_element(s, c, offset, n)) {
    return ElementCycle::Saved::Failed;
  } else if (c.free_item != 0) {
    drop_free_row(s, c);
  }
  c.free_item = 0;
  if (!texto_holds_element(c.MTEXTO)) c.MREGISELE = 0;
  seek_ambit(s, c);
  mark_wealth_unfinished(s, c);
  mark_income_unfinished(s);
  c.MGUARDA = "+";
  return ElementCycle::Saved::Yes;
}

// The text a save writes. An element carrying a wealth item keeps the
// item's text as the link left it; in "B " the tax ID of the entity or
// landlord typed on the screen is still written at 61-70, with position 60
// blank, so that it is not lost on a linked property.
std::string rebuilt_texto(const ElementCycle& c) {
  std::vector<std::string> parts;
  for (std::size_t i = 1; i < c.A_TEXTOELE.size(); ++i) parts.push_back(c.subfield(static_cast<int>(i)));
  if (is_blank(c.MCLAVE) || !c.section->wealth_link) return rebuild_texto(*c.section, parts, c.page);
  std::string texto = padr(c.MTEXTO, kTextoWidth);
  if (c.section->stored == "B ") {
    const TextField& tax_id = c.section->layout.field(4);
    texto.replace(59, 1, " ");
    texto.replace(static_cast<std::size_t>(tax_id.first - 1), static_cast<std::size_t>(tax_id.width()),
                  padr(parts.at(3), tax_id.width()));
  }
  return texto;
}

}  // namespace

void show_write_error(Session& s, const table::Status& status) { records_ui::show_failure(s, status); }

bool in_ambit(const table::Area& a, const ElementCycle& c) {
  if (a.eof()) return false;
  const std::string key = padl(std::to_string(a.number("RENTANUM").to_long()), 3) +
                          std::to_string(a.number("DECLANUM").to_long()) + a.text("APARTADO");
  return key.starts_with(c.MAMBITO);
}

void seek_ambit(Session& s, const ElementCycle& c) {
  table::Area& a = renta(s);
  a.seek(c.MAMBITO);
  s.MREGIS = a.found() ? a.recno() : 0;
}

std::string field_name(const FieldDecl& f) {
  const char* array = "A_TEXTOELE[";
  if (f.kind == FieldDecl::Kind::Amount) array = "A_ELEMENTO[";
  if (f.kind == FieldDecl::Kind::Date) array = "A_FECHA[";
  return array + std::to_string(f.n) + "]";
}

void show_amount(Session& s, int row, int col, const Decimal& d) {
  s.con.write(row, col, entry::transform(Value::number(d, 15, 2), kAmountPicture, s.engine.date_format()));
}

bool F_SUMAS(Session& s, ElementCycle& c, int n) {
  c.A_SUM.assign(n + 1, Decimal());
  table::Area& a = renta(s);
  const table::ReadRun reading(a);
  for (; in_ambit(a, c); a.skip()) {
    for (int i = 1; i <= n; ++i) c.A_SUM[i] += a.get(kAmountFieldOffset + i).as_number();
    c.MNUEVOELE = std::max(c.MNUEVOELE, static_cast<int>(a.number("ELEMENTO").to_long()));
  }
  return true;
}

bool F_INICIELE(Session& s, ElementCycle& c, int offset, int n) {
  table::Area& a = renta(s);
  records_ui::forget_damaged_amounts(s);
  c.free_item = 0;
  if (c.MELEMENTO.as_number() == Decimal(kImportAnswer) && F_IMPORTAR(s, c)) {
    // The element is new: its amounts enter the section's totals in full.
    c.A_ELEANTE.assign(n + 1, Decimal());
    return true;
  }
  if (c.MREGISELE == 0) {
    c.MELEMENTO.set_number(c.MNUEVOELE + 1);
    a.go_bottom();
    a.skip();
  } else {
    a.go(c.MREGISELE);
  }
  // The screens work with the wealth class's form letter.
  c.MCLAVE = F_DEVUPA(padr(a.text("CLAVE"), 2));
  c.MTEXTO = padr(a.text("TEXTO"), kTextoWidth);
  c.MVALOR = a.number("VALOR");
  c.MVALORANT = a.number("VALORANT");
  c.A_ELEMENTO.assign(n + 1, Value::number(0, 15, 2));
  c.A_ELEANTE.assign(n + 1, Decimal());
  c.damaged.clear();
  for (int i = 1; i <= n; ++i) {
    const std::uint64_t invalid = a.invalid_reads();
    c.set_amount(i, a.get(offset + i).as_number());
    c.A_ELEANTE[i] = c.amount(i);
    if (a.invalid_reads() != invalid) c.damaged.push_back(i);
  }
  c.damaged_words = s.areas->take_damaged();
  if (!c.damaged_words.empty()) records_ui::show_and_wait(s, c.damaged_words);
  return true;
}

namespace {

// A damaged amount still at the 0 it was read as: saving it would store a
// figure nobody typed, and the derived amounts computed from it.
bool damaged_left(const ElementCycle& c) {
  return std::any_of(c.damaged.begin(), c.damaged.end(), [&c](int i) { return c.amount(i) == c.A_ELEANTE[i]; });
}

}  // namespace

bool F_GRUPO(Session& s, ElementCycle& c) {
  read_or_show(s, c);
  return true;
}

bool F_ELIMINA(Session& s, ElementCycle& c) {
  if (s.MPASA != "-" || !is_blank(c.subfield(1)) || c.MELIMINA != "-") return true;
  for (std::size_t i = 2; i < c.A_TEXTOELE.size(); ++i) c.A_TEXTOELE[i].set_text(" ");
  for (std::size_t i = 1; i < c.A_ELEMENTO.size(); ++i) c.set_amount(static_cast<int>(i), Decimal());
  c.MELIMINA = "+";
  s.con.restore(s.MPANTAENTR);
  s.engine.clear_gets();
  return true;
}

bool F_FINALELE(Session& s, ElementCycle& c, int offset, int n) {
  c.saved = ElementCycle::Saved::No;
  read_or_show(s, c);
  // Esc in a read of this element: the key of an earlier one (a page
  // before) does not count.
  const bool escaped = std::exchange(c.escaped, false);
  if (escaped) {
    if (c.MREGISELE == 0) c.MELEMENTO.set_number(0);
    return true;
  }
  if (s.MPASA == "-") c.MTEXTO = rebuilt_texto(c);
  if (c.MELIMINA == "+") {
    c.MELIMINA = ".";
    return false;
  }
  if (c.MELIMINA == ".") c.MELIMINA = "-";
  F_CORRECTO(s, " +-");
  const std::string answer = s.MOPCION.as_text();
  if (answer == "+") return false;
  if (answer == " " && s.MPASA == "-" && !c.MTEXTO.starts_with(' ') && damaged_left(c)) {
    records_ui::show_and_wait(s, c.damaged_words);
    return false;
  }
  if (answer == " " && s.MPASA == "-") c.saved = save_element(s, c, offset, n);
  if (c.saved != ElementCycle::Saved::Yes && c.MREGISELE == 0) c.MELEMENTO.set_number(0);
  return true;
}

}  // namespace tv
