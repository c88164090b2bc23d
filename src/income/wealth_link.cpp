// The wealth link of an income element: the wealth item a property, a
// deposit or a security carries for the wealth-tax return, shown on row 5
// and, in the editing pass, attached, changed, taken over from the free
// items of the wealth data, or dropped.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"
#include "income/boxes.h"
#include "income/element.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "wealth/wealth.h"

namespace tv {

namespace {

constexpr int kLinkRow = 5;
constexpr int kClassCol = 15;
constexpr int kTextCol = 18;
constexpr int kTextShown = 60;  // what fits beside the class on row 5
constexpr int kInputRow = 11;
constexpr int kValueCol = 65;
constexpr std::string_view kValuePicture = "99,999,999.99";

// The answers of the class field: no item, the class table, a free item,
// or a form letter.
constexpr std::string_view kClassAnswers = "  . + A B C1C2D E F1F2G1G2G3G4H1H2I J K L M N O P Q DE";

// One sub-field of a class as the link reads it on row 11.
struct LinkField {
  int sub;  // sub-field of the class layout, 1-based
  int col;
  std::string_view picture;  // "" for "@!"
  std::string_view help;
  std::string_view allowed;  // codes taken, "" for any text
  bool key = false;          // blanking it drops the item (F_BORRAPAT)
  bool number = false;       // a whole number of the text, read as an amount
};

constexpr std::string_view kBlankDrops = "Blanco borra.";
constexpr std::string_view kNumberPicture = "99,999,999.99";

const LinkField kUrbanFields[] = {
    {1, 2, "!", "Blanco borra. /[P] P.Dominio /[N] Nuda P. /[M] Multiprop.", " PNM", true},
    {2, 4, "", "[H] Viv.Habitual /[V] Vivienda /[L] Local /[O] Otro", " HVLO"},
    {3, 6, "", "", ""},
    {4, 27, "", "", ""},
};
const LinkField kRusticFields[] = {
    {1, 2, "!", "Blanco borra. /[P] P.Dominio /[N] Nuda P. /[M] Multiprop.", " PNM", true},
    {2, 4, "", "", ""},
    {3, 25, "", "", ""},
    {4, 37, "", "", ""},
    {5, 49, "", "", ""},
    {6, 57, "", "", ""},
};
const LinkField kBusinessFields[] = {
    {2, 2, "", kBlankDrops, "", true},
    {3, 10, "", "", ""},
    {1, 37, "", "", ""},
};
const LinkField kBusinessPropertyFields[] = {
    {2, 2, "", kBlankDrops, "", true},
    {3, 10, "", "[U] Urbano /[R] Rústico"_cp, " UR"},
    {4, 12, "", "", ""},
    {1, 37, "", "", ""},
};
const LinkField kDepositFields[] = {
    {1, 2, "", kBlankDrops, "", true},
    {2, 44, "", "", ""},
};
const LinkField kDescriptionFields[] = {
    {1, 2, "", kBlankDrops, "", true},
};
const LinkField kAnnuityFields[] = {
    {1, 2, "", kBlankDrops, "", true},
    {2, 49, "!", "[T] Temporal /[V] Vitalicia", "TV"},
    {3, 51, kNumberPicture, "", "", false, true},
};
const LinkField kRightFields[] = {
    {1, 2, "!", "Blanco borra. /[U] Usufructo /[D] Der.aprovecha. /[O] Otros", " UDO", true},
    {2, 4, "", "", ""},
    {3, 25, "", "", ""},
    {4, 51, kNumberPicture, "", "", false, true},
};

std::span<const LinkField> link_fields(std::string_view stored) {
  if (stored == "A ") return kUrbanFields;
  if (stored == "B ") return kRusticFields;
  if (stored == "C1") return kBusinessFields;
  if (stored == "C2" || stored == "C3") return kBusinessPropertyFields;
  if (stored == "D ") return kDepositFields;
  if (stored == "H ") return kAnnuityFields;
  if (stored == "K ") return kRightFields;
  return kDescriptionFields;
}

// What F_PATRI works on until the link is confirmed: the class typed, the
// item's sub-fields and value, the class last loaded into them.
struct Link {
  Session& s;
  ElementCycle& c;
  Value answer = Value::text("  ");
  std::string loaded = "**";
  const WealthClass* cls = nullptr;
  std::vector<Value> subs{};  // entry i is sub-field i + 1
  Value value = Value::number(0, 15, 2);
  std::string held_row{};   // the empty input row of the class template
  bool table_open = false;  // the class table's window
};

// Row 5 as the pass leaves it: the class letter as a field not being read
// and the item's text, or the empty class field.
void show_link(Session& s, const ElementCycle& c) {
  Value letter = Value::text(c.MCLAVE);
  s.engine.add(kLinkRow, kClassCol, letter, "MCLAVEPAT", "!!");
  s.engine.display();
  if (!is_blank(c.MCLAVE)) s.con.write(kLinkRow, kTextCol, left(c.MTEXTO, kTextShown));
}

std::string element_number(const ElementCycle& c) {
  return entry::transform(c.MELEMENTO, "999", DateFormat());
}

// ---------------------------------------------------------------------------
// The class table: the wealth menu's options
// ---------------------------------------------------------------------------

void open_class_table(Link& l) {
  Session& s = l.s;
  F_ABRECUAD(s, 6, 1, 22, 78, " TABLA DE CLAVES DE PATRIMONIO ");
  const int kept = s.areas->selected();
  s.areas->select(kAreaTexto);
  table::Area& texto = s.areas->current();
  const table::ReadRun reading(texto);
  texto.seek("p0");
  if (texto.found()) {
    texto.skip(4);
    for (int row = 9; row <= 20 && !texto.eof(); ++row, texto.skip())
      s.con.write(row, 2, substr(padr(texto.text("TEXTO"), 78), 2, 76));
  }
  s.areas->select(kept);
  l.table_open = true;
}

// ---------------------------------------------------------------------------
// Free items of the declarant (F_ASIGPATR)
// ---------------------------------------------------------------------------

struct FreeItem {
  std::uint32_t recno;
  std::string clave, texto;
  Decimal valor, valorant;
};

std::vector<FreeItem> free_items(Session& s) {
  std::vector<FreeItem> out;
  table::Area& a = s.areas->area(kAreaRenta);
  const std::string prefix =
      family_digits(s) + s.MDECLAR.as_text().substr(0, 1);
  const table::ReadRun reading(a);
  for (a.seek(prefix); !a.eof(); a.skip()) {
    const std::string key = padl(std::to_string(a.number("RENTANUM").to_long()), 3) +
                            std::to_string(a.number("DECLANUM").to_long());
    if (key != prefix) break;
    if (!is_blank(a.text("APARTADO"))) continue;
    const std::string clave = padr(a.text("CLAVE"), 2);
    if (!class_by_stored(clave) || is_blank(a.text("TEXTO"))) continue;
    out.push_back({a.recno(), clave, padr(a.text("TEXTO"), kTextoWidth), a.number("VALOR"), a.number("VALORANT")});
  }
  return out;
}

constexpr int kFreePage = 10;
constexpr int kFirstFreeRow = 9;

void show_free_page(Session& s, const std::vector<FreeItem>& items, std::size_t first) {
  int row = kFirstFreeRow;
  for (std::size_t i = first; i < items.size() && row < kFirstFreeRow + kFreePage; ++i, ++row) {
    s.con.write(row, 1, entry::transform(Value::number(Decimal(static_cast<long>(items[i].recno))), "9,999",
                                         DateFormat()));
    s.con.write(row, 7, left(items[i].texto, 60));
    s.con.write(row, 67, entry::transform(Value::number(items[i].valor, 15, 2), "9,999,999.99", DateFormat()));
  }
  if (row <= 19) s.con.clear_box(row, 1, 19, 78);
}

// The free item chosen, or nullptr when the user left.
const FreeItem* choose_free_item(Session& s, const std::vector<FreeItem>& items) {
  std::size_t first = 0;
  std::string message = items.empty() ? "¡ NO HAY LIBRES !"_cp : "";
  show_free_page(s, items, first);
  for (;;) {
    s.engine.set_confirm(false);
    s.con.clear_box(21, 1, 21, 78);
    s.con.write(21, 4, "¿ REGISTRO ?        (.) Buscar /(-) Salir "_cp + message);
    Value answer = Value::number(0, 4, 0);
    shell_bind(s, '-', F_SETMENU);
    shell_bind(s, '.', F_SETMENU);
    s.engine.add(21, 17, answer, "MREGISTRO", "9,999", {}, [&answer] {
      return answer.as_number() > Decimal() && answer.as_number() < Decimal(9999);
    });
    s.engine.read();
    s.con.unbind('-');
    s.con.unbind('.');
    shell_restore_confirm(s);
    const long n = answer.as_number().to_long();
    if (n == -1) return nullptr;
    if (n == 0) {
      first += kFreePage;
      if (first >= items.size()) first = 0;
      show_free_page(s, items, first);
      continue;
    }
    for (const FreeItem& item : items)
      if (item.recno == static_cast<std::uint32_t>(n)) return &item;
    message = "¡ NO VALIDO !"_cp;
  }
}

}  // namespace

// A free item of the declarant taken over by the element. It is held with
// the element's working copies and written only when the element is saved
// (the free row becomes the element, or is deleted), so that discarding the
// element leaves the item free.
bool F_ASIGPATR(Session& s, ElementCycle& c) {
  F_ABRECUAD(s, 4, 0, 22, 79, " ELEMENTO : " + element_number(c) + "/ ASIGNACION DE PATRIMONIO LIBRE ");
  s.con.write(8, 1, "Rgtro.    Descripción                                                Valor"_cp);
  const std::vector<FreeItem> items = free_items(s);
  if (const FreeItem* item = choose_free_item(s, items)) {
    c.free_item = item->recno;
    c.MCLAVE = F_DEVUPA(item->clave);
    c.MTEXTO = item->texto;
    c.MVALOR = item->valor;
    c.MVALORANT = item->valorant;
  }
  F_CIERCUAD(s);
  return true;
}

namespace {

// ---------------------------------------------------------------------------
// The item's sub-fields and value
// ---------------------------------------------------------------------------

Decimal whole_number(const std::string& text) {
  const std::string t = alltrim(text);
  return t.empty() ? Decimal() : Decimal(std::string_view(t));
}

void load_subfields(Link& l) {
  l.subs.clear();
  const std::span<const ItemField> layout = l.cls->layout->fields();
  const std::vector<std::string> parts = split_item_text(*l.cls, l.c.MTEXTO);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (layout[i].part == ItemPart::Whole)
      l.subs.push_back(Value::number(whole_number(parts[i]), 15, 2));
    else
      l.subs.push_back(Value::text(parts[i]));
  }
}

// The item's text from its sub-fields: whole numbers as the wealth entry
// writes them, rounded, and blanks for 0.
std::string joined_text(const Link& l) {
  std::vector<std::string> parts;
  for (const Value& v : l.subs)
    parts.push_back(v.is_number() ? whole_number_text(v.as_number(), ZeroAs::Blanks) : v.as_text());
  return join_item_text(*l.cls, parts);
}

bool F_CALPAT(Session& s, ElementCycle& c);

void arm_value_keys(Session& s, ElementCycle& c) {
  s.con.bind('+', [&s, &c] { F_CALPAT(s, c); });
  s.con.bind(console::kIns, [&s, &c] { F_CALPAT(s, c); });
  shell_bind(s, console::kEsc, F_ESCAREN);
}

bool F_WHEPAT(Session& s, ElementCycle& c) {
  F_WHEN(s, 1, "(+) Calculadora / (Insert) Recupera Valor Ejerc. Anterior");
  arm_value_keys(s, c);
  return true;
}

bool F_CALPAT(Session& s, ElementCycle& c) {
  if (s.engine.last_key() == '+') {
    F_CALCULA(s);
  } else {
    F_ABRECUAD(s, 5, 63, 10, 79, "VALOR ANTERIOR");
    Value before = Value::number(c.MVALORANT, 15, 2);
    BoxField field{9, 65, &before, "MVALORANT", std::string(kValuePicture)};
    const bool taken = read_box(s, std::span(&field, 1), false);
    F_CIERCUAD(s);
    if (taken) s.engine.assign(Value::number(before.as_number(), 15, 2));
  }
  arm_value_keys(s, c);
  return true;
}

bool F_VALPAT(Session& s) {
  s.con.unbind('+');
  s.con.unbind(console::kIns);
  shell_bind(s, console::kEsc, F_ESCAREN);
  return true;
}

// F_BORRAPAT: a key sub-field left blank drops the item.
bool F_BORRAPAT(Link& l, const Value& key) {
  if (!is_blank(key.as_text())) return true;
  for (Value& v : l.subs) v = v.is_number() ? Value::number(0, 15, 2) : Value::text("");
  l.value.set_number(Decimal());
  l.loaded = "**";
  l.s.engine.clear_gets();
  l.s.con.write(kInputRow, 1, l.held_row);
  return true;
}

void declare_subfield(Link& l, const LinkField& f) {
  Session& s = l.s;
  Value& var = l.subs.at(static_cast<std::size_t>(f.sub - 1));
  const std::string help(f.help);
  entry::Check when;
  if (f.number) {
    when = [&s] { return F_WHEN(s, 4, ""); };
  } else {
    when = [&s, help] { return F_WHEN(s, help.empty() ? 0 : 1, help); };
  }
  entry::Check valid = [&l, &f, &var] {
    if (f.number) {
      l.s.con.unbind('+');
      return true;
    }
    if (f.key) F_BORRAPAT(l, var);
    return f.allowed.empty() || F_MENU(l.s, padr(var.as_text(), 1), f.allowed);
  };
  const std::string picture(f.picture.empty() ? "@!" : f.picture);
  s.engine.add(kInputRow, f.col, var, "A_PATRI[" + std::to_string(f.sub) + "]", picture, when, valid);
}

// The class block's six rows under the window's title, the column header.
void draw_class_window(Link& l) {
  Session& s = l.s;
  F_ABRECUAD(s, 4, 0, 24, 79,
             " ELEMENTO : " + element_number(l.c) + "/ " + std::string(l.cls->title) + " ");
  const int kept = s.areas->selected();
  s.areas->select(kAreaTexto);
  table::Area& texto = s.areas->current();
  const table::ReadRun reading(texto);
  texto.seek(l.cls->templ);
  if (texto.found()) {
    texto.skip();
    for (int row = 7; row <= 12 && !texto.eof(); ++row, texto.skip()) {
      l.held_row = texto.text("TEXTO");
      s.con.write(row, 1, l.held_row);
    }
  }
  s.areas->select(kept);
  s.con.write(13, 1, "└"_cp + std::string(76, "─"_cp[0]) + "┘"_cp);
  s.con.write(9, 8, std::string(l.cls->header));
}

enum class Outcome { Confirmed, Revise, Discarded, Escaped };

// Steps 7 to 12: the class's fields read and confirmed.
Outcome edit_item(Link& l) {
  Session& s = l.s;
  ElementCycle& c = l.c;
  draw_class_window(l);
  if (l.loaded != l.cls->stored) {
    l.value.set_number(c.MVALOR);
    load_subfields(l);
    l.loaded = l.cls->stored;
  }
  for (const LinkField& f : link_fields(l.cls->stored)) declare_subfield(l, f);
  s.engine.add(kInputRow, kValueCol, l.value, "MVALORPAT", std::string(kValuePicture),
               [&s, &c] { return F_WHEPAT(s, c); }, [&s] { return F_VALPAT(s); });
  shell_bind(s, console::kEsc, F_ESCAREN);
  s.engine.read();
  s.con.unbind(console::kEsc);
  s.con.unbind('+');
  s.con.unbind(console::kIns);
  if (s.engine.last_key() == console::kEsc) {
    F_CIERCUAD(s);
    return Outcome::Escaped;
  }
  F_CORRECTO(s, " +-");
  F_CIERCUAD(s);
  const std::string answer = s.MOPCION.as_text();
  if (answer == "+") return Outcome::Revise;
  if (answer == "-") return Outcome::Discarded;
  return Outcome::Confirmed;
}

// The item confirmed: its text, class letter and value become the
// element's.
void take_item(Link& l) {
  const std::string texto = joined_text(l);
  if (is_blank(texto)) {
    l.c.MCLAVE = "  ";
    l.loaded = "**";
    l.c.free_item = 0;
  } else {
    l.c.MCLAVE = F_DEVUPA(l.cls->stored);
  }
  l.c.MTEXTO = texto;
  l.c.MVALOR = l.value.as_number();
}

// Step 2: the class field, starting from `start`; its answer, two
// characters, or Esc.
std::string ask_class(Link& l, const std::string& start) {
  Session& s = l.s;
  l.answer.set_text(start);
  shell_bind(s, '+', F_SETMENU);
  shell_bind(s, '.', F_SETMENU);
  shell_bind(s, console::kEsc, F_ESCAREN);
  s.engine.add(kLinkRow, kClassCol, l.answer, "MCLAVEPAT", "!!",
               [&s] { return F_WHEN(s, 1, "[  ] Sin Patrimonio /[. ] Busca Tabla /[+ ] Asignación Patrimonio Libre"_cp); },
               [&l] { return F_MENU(l.s, padr(l.answer.as_text(), 2), kClassAnswers); });
  s.engine.read();
  s.con.unbind('+');
  s.con.unbind('.');
  s.con.unbind(console::kEsc);
  if (l.table_open) {
    F_CIERCUAD(s);
    l.table_open = false;
  }
  if (s.engine.last_key() == console::kEsc) return "\x1b";
  return padr(l.answer.as_text(), 2);
}

void cover_rows(Session& s) {
  shell_title_color(s);
  s.con.draw_box(4, 0, 6, 79, s.MMARCO + " ");
  s.con.write(5, 1, " PATRIMONIO : ");
  shell_normal_color(s);
}

}  // namespace

bool F_PATRI(Session& s, ElementCycle& c) {
  if (s.MPASA != "-" || c.MELIMINA != "-") {
    show_link(s, c);
    return true;
  }
  const console::Console::Area rows = s.con.save(4, 0, 6, 79);
  cover_rows(s);
  Link l{s, c};
  std::string start = c.MCLAVE;
  for (bool done = false; !done;) {
    const std::string answer = ask_class(l, start);
    start = c.MCLAVE;
    // Esc ends the element's pass as Esc in any of its fields.
    if (answer == "\x1b") {
      c.escaped = true;
      break;
    }
    if (answer == "  ") {
      c.MCLAVE = "  ";
      c.free_item = 0;
      break;
    }
    if (answer == ". ") {
      // The field is asked again, empty, over the table.
      open_class_table(l);
      start = "  ";
      continue;
    }
    if (answer == "+ ") {
      F_ASIGPATR(s, c);
      start = c.MCLAVE;
      continue;
    }
    l.cls = class_by_stored(F_ADAPPA(answer));
    if (!l.cls) continue;
    const Outcome o = edit_item(l);
    // "+" asks the class again, the typed sub-fields kept for that class.
    if (o == Outcome::Revise) continue;
    if (o == Outcome::Confirmed) take_item(l);
    if (o == Outcome::Escaped) c.escaped = true;
    done = true;
  }
  s.con.restore(rows);
  show_link(s, c);
  return true;
}

}  // namespace tv
