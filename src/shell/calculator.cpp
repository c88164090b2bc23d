// The pop-up calculator of the amount fields: a key handler for "+" that
// chains operations on the field's value in its own window and, on Enter,
// writes the total back into the field.
#include <string>
#include <string_view>

#include "platform/decimal/decimal.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

constexpr std::string_view kPicture = "999,999,999.99";

struct Calculation {
  Decimal total;
  char op = '+';
  Value operand;
};

void draw_window(Session& s) {
  F_ABRECUAD(s, 13, 0, 24, 18, "");
  shell_title_color(s);
  s.con.write(14, 3, " CALCULADORA ");
  s.con.clear_box(22, 1, 22, 17);
  s.con.write(18, 1, replicate("═"_cp, 17));
  static constexpr std::string_view kKeypad[] = {"[%] [/] [*] [-]", "[7] [8] [9]", "[4] [5] [6] [+]", "[1] [2] [3]",
                                                 "[  0  ] [.] [=]"};
  int row = 19;
  for (std::string_view line : kKeypad) s.con.write(row++, 2, line);
  shell_normal_color(s);
}

void show_total(Session& s, const Calculation& c) {
  s.con.write(16, 2, entry::transform(Value::number(c.total), kPicture, s.engine.date_format()));
  s.con.write(16, 16, std::string(1, c.op));
}

// Division by zero or a total out of the picture's reach: everything starts
// again from 0.
void fail(Session& s, Calculation& c) {
  shell_beep(s);
  c.total = 0;
  c.operand.set_number(0);
  c.op = '+';
  s.con.write(16, 17, "E");
}

// One operation on the total and the operand, each taken to 2 decimals; the
// result keeps every decimal until it is written to the field.
Decimal apply(char op, const Decimal& total, const Decimal& operand) {
  const Decimal a = round(total, 2), b = round(operand, 2);
  switch (op) {
    case '-':
      return a - b;
    case '*':
      return a * b;
    case '/':
      return a / b;
    default:
      return a + b;
  }
}

bool is_operator(int key) { return key == '+' || key == '-' || key == '*' || key == '/'; }

// "%" turns the operand into that percentage of the total, keeping the
// total only after "*" (200 * 15 % leaves 200 and 30).
void percent(Calculation& c) {
  if (c.op == '%') {
    c.total = 0;
    c.op = '+';
  }
  c.operand.set_number(apply(c.op, c.total, c.operand.as_number()) / 100);
  if (c.op != '*') c.total = 0;
  c.op = '%';
}

// After "%", "+" and "-" add the percentage to the total or take it off.
bool after_percent(Calculation& c, int key) {
  if (key != '+' && key != '-') {
    c.total = 0;
    c.op = '+';
    return false;
  }
  const Decimal result = apply(static_cast<char>(key), c.total, c.operand.as_number());
  c.operand.set_number(result);
  c.total = 0;
  c.op = '+';
  return true;
}

// The operand entries, until Esc (false) or a key that writes a total the
// field can hold.
// Keys that end the entry other than the operators and Esc (Enter, PgDn,
// PgUp, and any the screen's own bindings make end it) write the total.
bool calculate(Session& s, Calculation& c) {
  static const Decimal kLimit(999'999'999);
  for (;;) {
    show_total(s, c);
    s.engine.add(17, 2, c.operand, "MOPERANDO", std::string(kPicture));
    s.engine.read();
    s.con.write(16, 17, " ");
    const int key = s.engine.last_key();
    if (key == console::kEsc) return false;
    if (c.op == '/' && round(c.operand.as_number(), 2).is_zero()) {
      fail(s, c);
      continue;
    }
    if (key == '%') {
      percent(c);
      continue;
    }
    if (c.op == '%' && after_percent(c, key)) continue;
    c.total = apply(c.op, c.total, c.operand.as_number());
    c.operand.set_number(0);
    c.op = static_cast<char>(key);
    // Below -999,999,999 a total is as far out of reach as above it.
    if (abs(c.total) > kLimit) {
      fail(s, c);
      continue;
    }
    if (is_operator(key)) continue;
    // A total the field cannot show is not written.
    if (!s.engine.fits(Value::number(round(c.total, 2)))) {
      fail(s, c);
      continue;
    }
    return true;
  }
}

constexpr int kOperatorKeys[] = {'-', '*', '/', '%'};

}  // namespace

bool F_SETVALID(Session& s) {
  s.M_ULTIMA_T = s.engine.last_key();
  // What was typed is the operand, as when the entry is left with Enter.
  if (s.engine.reading()) s.engine.assign(s.engine.read_value());
  s.engine.clear_gets();
  return true;
}

bool F_CALCULA(Session& s) {
  const Value* field = s.engine.variable();
  if (!field || !field->is_number()) return true;
  s.con.unbind('+');
  s.MCAMPOGET = s.engine.read_var();
  Calculation c;
  c.operand = Value::number(s.engine.read_value().as_number(), 14, 2);
  draw_window(s);
  s.engine.set_confirm(true);
  shell_bind(s, console::kEsc, F_SETVALID);
  shell_bind(s, '+', F_SETVALID);
  for (int key : kOperatorKeys) shell_bind(s, key, F_SETVALID);

  if (calculate(s, c)) s.engine.assign(Value::number(round(c.total, 2)));

  F_CIERCUAD(s);
  if (setting_text(s, "MMEMCONFIR") == "-") s.engine.set_confirm(false);
  shell_bind(s, console::kEsc, F_ESCAPE);
  shell_bind(s, '+', F_CALCULA);
  for (int key : kOperatorKeys) s.con.unbind(key);
  return true;
}

bool F_ESCAPE(Session& s) {
  s.MPASA.assign(1, '+');
  s.engine.clear_gets();
  static constexpr int kScreenKeys[] = {
      '+',           '-',           '.',          console::kPgDn, console::kPgUp,  console::kHome, console::kEnd,
      console::kIns, console::kDel, console::kUp, console::kDown, console::kRight, console::kLeft, console::kEsc};
  for (int key : kScreenKeys) s.con.unbind(key);
  s.MOPCION.set_text("-");
  return true;
}

}  // namespace tv
