// The screen toolkit: colours, the window stack, centred titles, the
// allowed-code check, the one-character prompts, the wait for the printer,
// the end of a screenful and the family line of row 1.
#include <string>
#include <string_view>

#include "platform/device/device.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kNormalColor = "N/W,GR+/B+,,,W/B";
constexpr std::string_view kTitleColor = "B/W,GR+/B+,,,W/B";

bool color_on(const Session& s) { return setting_on(s, "MMEMCOLOR"); }

}  // namespace

void shell_beep(Session& s) { s.con.write(setting_text(s, "MMEMAVISO")); }

void shell_normal_color(Session& s) { s.con.set_color(color_on(s) ? kNormalColor : ""); }

void shell_title_color(Session& s) { s.con.set_color(color_on(s) ? kTitleColor : ""); }

void shell_clear_prompt(Session& s) { s.con.draw_box(23, 1, 23, 78, s.MBORRAR); }

void shell_restore_confirm(Session& s) {
  if (setting_on(s, "MMEMCONFIR")) s.engine.set_confirm(true);
}

bool F_ABRECUAD(Session& s, int top, int left, int bottom, int right, std::string_view title) {
  s.A_VENTANA.push_back(s.con.save(top, left, bottom, right));
  std::string corners;
  for (int n : {top, left, bottom, right}) corners += static_cast<char>(n);
  s.A_MARCO.push_back(corners);
  s.con.clear_box(top, left, bottom, right);
  shell_title_color(s);
  s.con.draw_box(top, left, top + 2, right, s.MMARCO + "░"_cp);
  s.con.draw_box(bottom - 2, left, bottom, right, s.MMARCO);
  s.con.draw_box(top, left, bottom, right, s.MMARCO);
  shell_normal_color(s);
  F_CENTRA(s, top + 1, left + 1, right - 1, title);
  return true;
}

bool F_CIERCUAD(Session& s) {
  if (s.A_VENTANA.empty()) return true;
  s.con.restore(s.A_VENTANA.back());
  s.A_VENTANA.pop_back();
  s.A_MARCO.pop_back();
  return true;
}

bool F_CENTRA(Session& s, int row, int left, int right, std::string_view text) {
  shell_title_color(s);
  s.con.write(row, (left + right - static_cast<int>(text.size())) / 2, text);
  shell_normal_color(s);
  return true;
}

bool F_MENU(Session& s, std::string_view value, std::string_view codes) {
  const std::size_t n = value.size();
  for (std::size_t at = 0; at < codes.size(); at += n) {
    if (codes.substr(at, n) == value) return true;  // an empty value matches at once
  }
  shell_beep(s);
  return false;
}

void shell_ask(Session& s, std::string_view text, std::string_view codes) {
  s.engine.set_confirm(false);
  shell_beep(s);
  s.MOPCION.set_text(" ");
  shell_clear_prompt(s);
  s.con.write(23, 4, text);
  const std::string allowed(codes);
  s.engine.add(23, 19, s.MOPCION, "MOPCION", "#", {},
               [&s, allowed] { return F_MENU(s, s.MOPCION.as_text(), allowed); });
  s.engine.read();
  shell_restore_confirm(s);
}

bool shell_wait_for_printer(Session& s) {
  for (std::string problem = printer_problem(); !problem.empty(); problem = printer_problem()) {
    shell_beep(s);
    shell_clear_prompt(s);
    s.con.write(23, 4, problem + "  (-) No Imprimir");
    if (s.con.read_key() == '-') return false;
  }
  return true;
}

bool F_OPCION(Session& s, std::string_view codes) {
  shell_ask(s, "¿ OPCION ?    [ ]  [-] Salir"_cp + s.MMENSAJE, codes);
  return s.MOPCION.as_text() != "-";
}

bool F_CORRECTO(Session& s, std::string_view codes) {
  shell_ask(s, "¿ CORRECTO ?  [ ]  [+] Revisar / [-] Desechar Cambios"_cp, codes);
  return s.MOPCION.as_text() != "-";
}

std::string F_CORTAR(Session& s) {
  if (s.MOPCION.as_text() != "2") return "NO";
  if (s.con.row() < 21) s.con.clear_box(s.con.row() + 1, 1, 21, 78);
  const int key = s.con.read_key();
  s.MCORTAR = Value::number(key);
  if (key == console::kEnd) return "SI";
  s.MLIN = 2;
  return "NO";
}

void shell_family_line(Session& s) {
  s.con.write(1, 4, "Familia    : ");
  s.con.write(1, 17, entry::transform(s.MNUMERO, "999", s.engine.date_format()));
  s.con.write(1, 21, s.MNOMBRE.as_text());
}

}  // namespace tv
