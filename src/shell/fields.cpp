// The field-entry helpers every entry screen shares: fields with their
// checks, the help line and command keys of a field, the skip key, blank key
// fields, command keys turned into codes, and Esc.
#include <string>
#include <string_view>
#include <utility>

#include "platform/text/text.h"
#include "shell/records_ui.h"
#include "shell/shell.h"

namespace tv {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// EMPTY(): blanks, zero, the empty date or false.
bool is_empty(const Value& v) {
  switch (v.type()) {
    case Value::Type::Char:
      return is_blank(v.as_text());
    case Value::Type::Number:
      return v.as_number().is_zero();
    case Value::Type::Date:
      return v.as_date().empty();
    case Value::Type::Logical:
      return !v.as_logical();
    case Value::Type::Undefined:
      return true;
  }
  return true;
}

// The help text of each mode of F_WHEN, and whether it arms "." (skip) or
// "+" (calculator).
struct WhenMode {
  std::string_view lead;
  enum class Arms { Nothing, Skip, SkipIfOffered, Calculator } arms;
  bool shows_text;
};

// Columns 4 to 78 of row 23.
constexpr std::size_t kHelpWidth = 75;

const WhenMode* when_mode(int mode) {
  static const WhenMode kModes[] = {
      {"", WhenMode::Arms::Nothing, false},
      {"", WhenMode::Arms::SkipIfOffered, true},
      {"En blanco no hay. [.] Salto", WhenMode::Arms::Skip, true},
      {"Dato obligatorio", WhenMode::Arms::SkipIfOffered, true},
      {"(+) Calculadora", WhenMode::Arms::Calculator, true},
      {"[ ] Borra Línea /[+] Avanza /[-] Retrocede /[.] Acaba Pantalla"_cp, WhenMode::Arms::Nothing, true},
  };
  if (mode < 0 || mode >= static_cast<int>(std::size(kModes))) return nullptr;
  return &kModes[mode];
}

}  // namespace

void shell_bind(Session& s, int key, bool (*handler)(Session&)) {
  s.con.bind(key, [&s, handler] { handler(s); });
}

bool F_GET(Session& s, int row, int col, Value& var, std::string name, std::string picture, entry::Check when,
           entry::Check valid) {
  s.con.set_cursor(row, col);
  s.engine.add(row, col, var, std::move(name), std::move(picture), std::move(when), std::move(valid));
  return true;
}

bool F_WHEN(Session& s, int mode, std::string_view text) {
  shell_clear_prompt(s);
  s.con.set_cursor(23, 1);
  const WhenMode* m = when_mode(mode);
  if (!m) return true;
  using Arms = WhenMode::Arms;
  if (m->arms == Arms::Skip || (m->arms == Arms::SkipIfOffered && contains(text, "[.] Salto")))
    shell_bind(s, '.', F_SALTO);
  if (m->arms == Arms::Calculator) shell_bind(s, '+', F_CALCULA);
  // Row 23 is cleared up to column 78 only: a help running past it would
  // overwrite the bottom band's frame and stay there.
  if (m->shows_text) s.con.write(23, 4, (std::string(m->lead) + std::string(text)).substr(0, kHelpWidth));
  return true;
}

bool F_NADA(Session& s, std::string_view text) {
  if (contains(text, "[.]")) s.con.unbind('.');
  if (contains(text, "[+]")) s.con.unbind('+');
  if (contains(text, "[-]")) s.con.unbind('-');
  return true;
}

bool F_SALTO(Session& s) {
  s.con.unbind('.');
  s.engine.clear_gets();
  s.M_SALTO = "+";
  return true;
}

bool F_NULO(Session& s, const Value& value, int top, int left, int bottom, int right) {
  s.con.unbind('.');
  if (is_empty(value)) {
    s.con.clear_box(top, left, bottom, right);
    s.engine.clear_gets();
  }
  return true;
}

bool F_SETMENU(Session& s) {
  const Value* var = s.engine.variable();
  if (!var) return true;
  const int key = s.engine.last_key();
  if (key == console::kPgDn || key == console::kPgUp) {
    shell_beep(s);
    return true;
  }
  struct Code {
    int key;
    int number;
    const char* text;
  };
  static constexpr Code kCodes[] = {
      {'+', 999, "+"}, {'-', -1, "-"}, {console::kEnd, -1, "-"}, {'.', 0, "."}, {console::kIns, 9999, "I"}};
  for (const Code& c : kCodes)
    if (c.key == key) s.engine.assign(var->is_number() ? Value::number(c.number) : Value::text(c.text));
  s.engine.clear_gets();
  return true;
}

bool F_ESCAREN(Session& s) {
  s.MPASA = "+";
  s.engine.clear_gets();
  return true;
}

void shell_entry_refused(Session& s, entry::Refusal why) {
  records_ui::show_message(s, why == entry::Refusal::NotADate ? "¡ FECHA INCORRECTA ! Ese día no existe"_cp
                                                              : "¡ IMPORTE INCORRECTO ! El signo va delante de las cifras"_cp);
}

}  // namespace tv
