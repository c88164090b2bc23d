// The item editor of the wealth data: a declarant's items of one class on
// rows 8 to 17, one item a row, paged with the arrow and page keys, a blank
// key deleting, the previous year's value on Insert; and their save.
#include <span>
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "wealth/entry.h"
#include "wealth/wealth.h"

namespace tv {
namespace {

constexpr int kFirstRow = 8;       // rows are M_LIN + M_POS, M_LIN 7
constexpr int kRowsOnScreen = 10;
constexpr int kFooterRow = 19;
constexpr int kValueColumn = 65;
constexpr std::string_view kAmount = "99,999,999.99";
constexpr std::string_view kLargeAmount = "999999,999.99";

// A field of a row: the sub-field, its column, picture, help and the codes
// it allows (empty: any). The first field of a class is its key.
struct RowField {
  int sub;
  int col;
  std::string_view picture;
  std::string_view help;
  std::string_view allowed;
};

constexpr std::string_view kOwnershipHelp = "[P] P.Dominio /[N] Nuda P. /[M] Multipropiedad /";
const RowField kUrbanFields[] = {
    {1, 2, "!", kOwnershipHelp, "PNM "},
    {2, 4, "@!", "[H] Viv.Habitual /[V] Vivienda / [L] Local / [O] Otro ", "HVLO "},
    {3, 6, "@!", "", ""},
    {4, 27, "@!", "", ""},
};
const RowField kRusticFields[] = {
    {1, 2, "!", kOwnershipHelp, "PNM "}, {2, 4, "@!", "", ""},  {3, 25, "@!", "", ""},
    {4, 37, "@!", "", ""},               {5, 49, "@!", "", ""}, {6, 57, "@!", "", ""},
};
const RowField kBusinessFields[] = {{2, 2, "@!", "", ""}, {3, 10, "@!", "", ""}, {1, 37, "@!", "", ""}};
const RowField kBusinessPropertyFields[] = {
    {2, 2, "@!", "", ""},
    {3, 10, "@!", "[U] Urbano / [R] Rústico "_cp, " UR"},
    {4, 12, "@!", "", ""},
    {1, 37, "@!", "", ""},
};
const RowField kDepositFields[] = {{1, 2, "@!", "", ""}, {2, 44, "@!", "", ""}};
const RowField kDescriptionFields[] = {{1, 2, "@!", "", ""}};
const RowField kAnnuityFields[] = {
    {1, 2, "@!", "", ""},
    {2, 49, "!", "[T] Temporal / [V] Vitalicia ", "TV"},
    {3, 51, kAmount, "", ""},
};
const RowField kRightFields[] = {
    {1, 2, "!", "[U] Usufructo /[D] Der.aprovecha. /[O] Otros /", "UDO "},
    {2, 4, "@!", "", ""},
    {3, 25, "@!", "", ""},
    {4, 51, kAmount, "", ""},
};

std::span<const RowField> row_fields(const WealthClass& cls) {
  const std::string_view c = cls.stored;
  if (c == "A ") return kUrbanFields;
  if (c == "B ") return kRusticFields;
  if (c == "C1") return kBusinessFields;
  if (c == "C2" || c == "C3") return kBusinessPropertyFields;
  if (c == "D ") return kDepositFields;
  if (c == "H ") return kAnnuityFields;
  if (c == "K ") return kRightFields;
  return kDescriptionFields;
}

const ItemField& layout_field(const WealthClass& cls, int sub) {
  return cls.layout->fields()[static_cast<std::size_t>(sub - 1)];
}

bool is_number(const WealthClass& cls, int sub) { return layout_field(cls, sub).part == ItemPart::Whole; }

Value empty_value(const WealthClass& cls, int sub) {
  const ItemField& f = layout_field(cls, sub);
  return f.part == ItemPart::Whole ? Value::number(Decimal(), 13, 2) : Value::text(space(f.width()));
}

ItemRow empty_row(const ItemEditor& e) {
  ItemRow r;
  const std::size_t n = e.cls->layout->fields().size();
  for (std::size_t i = 0; i < n; ++i) r.var[i] = empty_value(*e.cls, static_cast<int>(i + 1));
  r.clav = std::string(e.cls->stored);
  return r;
}

const Value& key_of(const ItemEditor& e, const ItemRow& r) {
  return r.var[static_cast<std::size_t>(row_fields(*e.cls).front().sub - 1)];
}

bool blank_key(const ItemEditor& e, const ItemRow& r) {
  const Value& k = key_of(e, r);
  return k.is_text() ? alltrim(k.as_text()).empty() : k.as_number().is_zero();
}

std::string ambit_of(const ItemEditor& e) { return family_prefix(e.family) + e.declarant + std::string(e.cls->stored); }

// The row image of an empty row, put back on screen row `row`.
void clear_row(Session& s, const ItemEditor& e, int row) {
  console::Console::Area a = e.M_LINPATRI;
  a.top = a.bottom = row;
  s.con.restore(a);
}

std::string shown(const Session& s, const Value& v, std::string_view picture) {
  return entry::transform(v, std::string(picture), s.engine.date_format());
}

void show_row(Session& s, const ItemEditor& e, const ItemRow& r, int row) {
  for (const RowField& f : row_fields(*e.cls)) {
    const Value& v = r.var[static_cast<std::size_t>(f.sub - 1)];
    s.con.write(row, f.col, v.is_text() ? v.as_text() : shown(s, v, kAmount));
  }
  s.con.write(row, kValueColumn, shown(s, r.valo, kAmount));
}

// The item of the current record into a row.
ItemRow read_row(const ItemEditor& e, const table::Area& a) {
  ItemRow r;
  r.regi = a.recno();
  r.stored_texto = padr(a.text("TEXTO"), kTextoWidth);
  const std::vector<std::string> parts = split_item_text(*e.cls, r.stored_texto);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (e.cls->layout->fields()[i].part == ItemPart::Whole) {
      r.var[i] = Value::number(Decimal::parse(parts[i]).value_or(Decimal()), 13, 2);
    } else {
      r.var[i] = Value::text(parts[i]);
    }
  }
  const std::uint64_t invalid = a.invalid_reads();
  r.valo = Value::number(a.number("VALOR"), 13, 2);
  r.valo_damaged = a.invalid_reads() != invalid;
  r.valor_an = a.number("VALORANT");
  r.clav = padr(a.text("CLAVE"), 2);
  r.elem = static_cast<int>(a.number("ELEMENTO").to_long());
  r.apar = padr(a.text("APARTADO"), 2);
  return r;
}

void sum_rows(ItemEditor& e) {
  e.MTOTAL = Decimal();
  for (const ItemRow& r : e.rows) e.MTOTAL += r.valo.as_number();
}

// ---- The row being edited -------------------------------------------------

constexpr int kNavigationKeys[] = {'-', console::kDown, console::kUp, console::kPgDn, console::kPgUp};

// F_SETKEY: the key that ends the row, then Enter to leave the field.
void bind_navigation(Session& s) {
  for (int key : kNavigationKeys) {
    s.con.bind(key, [&s, key] {
      s.M_ULTIMA_T = key;
      s.con.stuff(console::kEnter);
    });
  }
}

void unbind_row_keys(Session& s) {
  for (int key : {int{'+'}, int{'-'}, int{'.'}, console::kDown, console::kUp, console::kPgDn, console::kPgUp, console::kIns})
    s.con.unbind(key);
}

void help(Session& s, std::string_view text) {
  shell_clear_prompt(s);
  if (!text.empty()) s.con.write(23, 4, text);
}

// Insert at the value: the previous year's value in a window, taken unless
// the window is left with Esc.
void previous_value(Session& s, const ItemRow& r) {
  F_ABRECUAD(s, 5, 63, 10, 79, "VALOR ANTERIOR");
  Value before = Value::number(r.valor_an, 13, 2);
  s.con.unbind(console::kEsc);
  const bool esc_ends = s.engine.escape();
  s.engine.set_escape(true);
  s.engine.add(9, 65, before, "M_VALORANT", std::string(kAmount));
  s.engine.read();
  const bool taken = s.engine.last_key() != console::kEsc;
  s.engine.set_escape(esc_ends);
  F_CIERCUAD(s);
  shell_bind(s, console::kEsc, F_ESCAREN);
  if (taken) s.engine.assign(before);
}

void declare_key(Session& s, ItemRow& r, const RowField& f, int row) {
  Value& var = r.var[static_cast<std::size_t>(f.sub - 1)];
  const std::string key_help = "En blanco borra. " + std::string(f.help) + "[-] Salir";
  F_GET(
      s, row, f.col, var, "A_VAR" + std::to_string(f.sub), std::string(f.picture),
      [&s, key_help] {
        help(s, key_help);
        s.con.write(21, 4, "Movimiento Pantalla : [Flechas : Arr./Aba.] / [Av.Pág.] / [Re.Pág.]"_cp);
        bind_navigation(s);
        return true;
      },
      [&s, f] {
        const std::string typed = s.engine.read_value().as_text();
        if (!f.allowed.empty() && !F_MENU(s, padr(typed, 1), f.allowed)) {
          s.M_ULTIMA_T = 0;
          return false;
        }
        s.con.clear_box(21, 1, 21, 78);
        unbind_row_keys(s);
        if (alltrim(typed).empty() || s.M_ULTIMA_T != 0) s.engine.clear_gets();
        return true;
      });
}

void declare_other(Session& s, const WealthClass& cls, ItemRow& r, const RowField& f, int row) {
  Value& var = r.var[static_cast<std::size_t>(f.sub - 1)];
  const bool number = is_number(cls, f.sub);
  F_GET(
      s, row, f.col, var, "A_VAR" + std::to_string(f.sub), std::string(f.picture),
      [&s, f, number] {
        help(s, number ? std::string_view("[+] Calculadora ") : f.help);
        if (number) shell_bind(s, '+', F_CALCULA);
        return true;
      },
      [&s, f, number] {
        if (number) {
          s.con.unbind('+');
        } else if (!f.allowed.empty() && !F_MENU(s, padr(s.engine.read_value().as_text(), 1), f.allowed)) {
          return false;
        }
        if (s.M_ULTIMA_T != 0) s.engine.clear_gets();
        return true;
      });
}

void declare_value(Session& s, ItemRow& r, int row) {
  F_GET(
      s, row, kValueColumn, r.valo, "A_VALO", std::string(kAmount),
      [&s, &r] {
        help(s, "(+) Calculadora / (Insert) Recupera Valor Ejerc. Anterior");
        shell_bind(s, '+', F_CALCULA);
        s.con.bind(console::kIns, [&s, &r] { previous_value(s, r); });
        return true;
      },
      [&s] {
        s.con.unbind('+');
        s.con.unbind(console::kIns);
        return true;
      });
}

void show_footer(Session& s, const ItemRow& r) {
  if (!alltrim(r.apar).empty()) {
    s.con.write(kFooterRow, 4, "Apart.Renta : " + r.apar);
    s.con.write(kFooterRow, 21, "Elemento : " + padl(std::to_string(r.elem), 3));
  } else {
    s.con.write(kFooterRow, 4, "Sin Renta Asignada");
  }
}

// F_ANULAPAT: every sub-field empty, no value, no class.
void empty_the_row(const ItemEditor& e, ItemRow& r) {
  const std::size_t n = e.cls->layout->fields().size();
  for (std::size_t i = 0; i < n; ++i) r.var[i] = empty_value(*e.cls, static_cast<int>(i + 1));
  r.valo = Value::number(Decimal(), 13, 2);
  r.valor_an = Decimal();
  r.clav = "  ";
}

// Moves the current row by the key that ended it; false on "-".
bool move(Session& s, ItemEditor& e) {
  switch (s.M_ULTIMA_T) {
    case '-':
      s.M_ULTIMA_T = 0;
      return false;
    case console::kUp:
      if (e.M_NUM > 1) --e.M_NUM, --e.M_POS;
      break;
    case console::kPgDn:
      e.M_NUM = std::min(e.M_NUM + (kRowsOnScreen - e.M_POS), e.M_LEN());
      e.M_POS = 1;
      F_SAYPATRI(s, e, kFirstRow, kFirstRow + kRowsOnScreen - 1, e.M_NUM, e.M_LEN());
      break;
    case console::kPgUp:
      e.M_NUM = e.M_NUM - (8 + e.M_POS) > 1 ? e.M_NUM - (8 + e.M_POS) : 1;
      e.M_POS = 1;
      F_SAYPATRI(s, e, kFirstRow, kFirstRow + kRowsOnScreen - 1, e.M_NUM, e.M_LEN());
      break;
    default:  // Down, or the row left from its last field
      ++e.M_NUM, ++e.M_POS;
  }
  const int last = kFirstRow + kRowsOnScreen - 1;
  if (e.M_POS > kRowsOnScreen) {
    console::Console::Area a = s.con.save(kFirstRow + 1, 0, last, 79);
    --a.top, --a.bottom;
    s.con.restore(a);
    e.M_POS = kRowsOnScreen;
  } else if (e.M_POS < 1) {
    console::Console::Area a = s.con.save(kFirstRow, 0, last - 1, 79);
    ++a.top, ++a.bottom;
    s.con.restore(a);
    e.M_POS = 1;
  }
  if (e.M_NUM > e.M_LEN()) e.rows.push_back(empty_row(e));  // F_MASPATRI
  return true;
}

// One row read; false when Esc ended it.
bool edit_row(Session& s, ItemEditor& e) {
  s.M_ULTIMA_T = 0;
  const int row = kFirstRow - 1 + e.M_POS;
  clear_row(s, e, row);
  ItemRow& r = e.rows[static_cast<std::size_t>(e.M_NUM - 1)];
  show_footer(s, r);
  const std::span<const RowField> fields = row_fields(*e.cls);
  declare_key(s, r, fields.front(), row);
  for (const RowField& f : fields.subspan(1)) declare_other(s, *e.cls, r, f, row);
  declare_value(s, r, row);
  s.engine.read();
  unbind_row_keys(s);
  if (s.MPASA == "+") return false;
  if (blank_key(e, r)) {
    empty_the_row(e, r);
    clear_row(s, e, row);
  } else {
    F_SAYPATRI(s, e, row, row, e.M_NUM, e.M_NUM);
  }
  s.con.restore(e.M_LINPIEPA);
  sum_rows(e);
  show_total(s, e.MTOTAL);
  return true;
}

// ---- Saving -------------------------------------------------------------

// The first positions of TEXTO an income element keeps for its item, to
// the reach of the layout it shares with it; the rest belongs to the
// element's own data and is written back as it was.
int kept_by_section(std::string_view apartado) {
  const TextLayout* shared = wealth_linked_texto(apartado);
  return shared ? shared->reach() : kTextoWidth;
}

std::string text_of(const ItemEditor& e, const ItemRow& r) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < e.cls->layout->fields().size(); ++i) {
    const Value& v = r.var[i];
    parts.push_back(v.is_text() ? v.as_text() : whole_number_text(v.as_number(), ZeroAs::Blanks));
  }
  return join_item_text(*e.cls, parts);
}

bool put_all(Session& s, table::Area& a, std::initializer_list<std::pair<std::string_view, Value>> fields) {
  // Every field in one write of the record: nothing is written when one
  // of them cannot be.
  const table::Status st = a.replace(fields);
  a.unlock();
  if (!st) show_wealth_write_error(s, st.message());
  return static_cast<bool>(st);
}

bool save_row(Session& s, const ItemEditor& e, const ItemRow& r) {
  table::Area& a = s.areas->area(kAreaRenta);
  const std::string texto = text_of(e, r);
  const bool empty = alltrim(texto).empty();
  if (r.regi == 0) {
    if (empty) return true;
    // The new row written whole: one write of the record, each index once.
    const table::FieldValue values[] = {{"RENTANUM", Value::number(e.family)},
                                        {"DECLANUM", Value::number(e.declarant - '0')},
                                        {"APARTADO", Value::text("  ")},
                                        {"ELEMENTO", Value::number(0)},
                                        {"CLAVE", Value::text(std::string(e.cls->stored))},
                                        {"TEXTO", Value::text(texto)},
                                        {"VALOR", Value::number(r.valo.as_number())}};
    if (!ADDREC(s, 0, values)) return false;
    a.unlock();
    return true;
  }
  a.go(r.regi);
  if (!RECLOCK(s, 0)) return false;
  const bool linked = !alltrim(r.apar).empty();
  if (empty && !linked) {
    const table::Status st = a.delete_record();
    a.unlock();
    if (!st) show_wealth_write_error(s, st.message());
    return static_cast<bool>(st);
  }
  if (empty) return put_all(s, a, {{"CLAVE", Value::text("  ")}});
  std::string written = texto;
  if (linked) {
    const std::size_t kept = static_cast<std::size_t>(kept_by_section(r.apar));
    written = texto.substr(0, kept) + padr(a.text("TEXTO"), kTextoWidth).substr(kept);
  }
  return put_all(s, a, {{"TEXTO", Value::text(written)}, {"VALOR", Value::number(r.valo.as_number())}});
}

}  // namespace

void show_total(Session& s, const Decimal& total) {
  const Value v = Value::number(total, 13, 2);
  s.con.write(kFooterRow, kValueColumn, shown(s, v, total > 9999999.99_dec ? kLargeAmount : kAmount));
}

void F_BUSCAPAT(Session& s, ItemEditor& e) {
  table::Area& a = s.areas->area(kAreaRenta);
  e.rows.clear();
  records_ui::forget_damaged_amounts(s);
  const std::string ambit = ambit_of(e);
  const table::ReadRun reading(a);
  a.seek(ambit);
  for (; a.found() && !a.eof(); a.skip(1)) {
    const std::string key = padl(std::to_string(a.number("RENTANUM").to_long()), 3) +
                            std::to_string(a.number("DECLANUM").to_long()) + padr(a.text("CLAVE"), 2);
    if (key != ambit) break;
    if (alltrim(a.text("TEXTO")).empty()) continue;
    e.rows.push_back(read_row(e, a));
  }
  e.damaged_words = s.areas->take_damaged();
  if (e.rows.empty()) {
    s.MPASA = "-";
    e.rows.push_back(empty_row(e));
  }
  sum_rows(e);
}

void F_SAYPATRI(Session& s, const ItemEditor& e, int first_row, int last_row, int first_index, int last_index) {
  for (int row = first_row, i = first_index; row <= last_row; ++row, ++i) {
    clear_row(s, e, row);
    if (i > last_index || i > e.M_LEN()) continue;
    const ItemRow& r = e.rows[static_cast<std::size_t>(i - 1)];
    if (!blank_key(e, r)) show_row(s, e, r, row);
  }
}

bool F_DATOSPAT(Session& s, ItemEditor& e) {
  for (;;) {
    if (!edit_row(s, e)) return false;
    if (!move(s, e)) return true;
  }
}

bool damaged_value_left(Session& s, const ItemEditor& e) {
  for (const ItemRow& r : e.rows) {
    if (!r.valo_damaged || !r.valo.as_number().is_zero() || blank_key(e, r)) continue;
    records_ui::show_and_wait(s, e.damaged_words);
    return true;
  }
  return false;
}

bool F_TRASPASA(Session& s, ItemEditor& e) {
  shell_clear_prompt(s);
  s.con.write(23, 4, "GUARDANDO ... ");
  const int kept = s.areas->selected();
  s.areas->select(kAreaRenta);
  bool ok = true;
  for (const ItemRow& r : e.rows) ok = save_row(s, e, r) && ok;
  s.areas->select(kept);
  return ok;
}

void show_wealth_write_error(Session& s, const std::string& detail) {
  shell_beep(s);
  shell_clear_prompt(s);
  s.con.write(23, 4, left("¡ ERROR: "_cp + detail + " !", 75));
  s.con.read_key();
}

}  // namespace tv
