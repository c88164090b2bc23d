#include "closing/lista.h"

#include "platform/entry/entry.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv::closing {

table::Area& lista(Session& s) { return s.areas->area(kAreaLista); }

table::Area& go_family(Session& s) {
  s.areas->select(kAreaLista);
  table::Area& a = lista(s);
  a.go(s.MREGISLIS);
  return a;
}

bool go_declarant(Session& s, char code) {
  table::Area& a = go_family(s);
  const Decimal family = s.MNUMERO.as_number();
  const Decimal declarant(code - '0');
  for (a.skip(1); !a.eof() && a.number("RENTANUM") == family; a.skip(1))
    if (a.number("DECLANUM") == declarant) return true;
  a.go(s.MREGISLIS);
  return false;
}

bool go_declarant_or_stop(Session& s, char code) {
  if (go_declarant(s, code)) return true;
  records_ui::show_and_wait(
      s, " ¡ FALTA EL REGISTRO DEL DECLARANTE "_cp + std::string(1, code) + ": NO SE PUEDE ACABAR !");
  return false;
}

std::string codes_without_joint(const Session& s) {
  const std::string& list = s.MMENUDECLA;
  return !list.empty() && list.front() == '0' ? list.substr(1) : list;
}

bool lock(Session& s) {
  s.areas->select(kAreaLista);
  return RECLOCK(s, 0);
}

// A write of its own is a unit of its own: the answer stored is on the disk,
// whole, once the screen goes on. Inside a closing's unit it goes with it.
bool write(Session& s, std::initializer_list<std::pair<std::string_view, Value>> fields) {
  table::Unit unit(*s.areas, records_ui::unit_name(s));
  s.areas->select(kAreaLista);
  if (!RECLOCK(s, 0)) return false;
  if (table::Status st = lista(s).replace(fields); !st) {
    records_ui::show_failure(s, st);
    return false;
  }
  return records_ui::commit_unit(s, unit);
}

Value amount(const Decimal& d) { return Value::number(d, 15, 2); }

void closing_frame(Session& s, std::string_view title) {
  s.con.clear_box(2, 0, 24, 79);
  shell_title_color(s);
  s.con.draw_box(2, 0, 4, 79, s.MMARCO + "░"_cp);
  s.con.draw_box(22, 0, 24, 79, s.MMARCO);
  shell_normal_color(s);
  F_CENTRA(s, 3, 1, 78, title);
}

void family_screen(Session& s, std::string_view title) {
  s.con.restore(s.MPANTAMENU);
  F_CENTRA(s, 3, 1, 78, title);
  shell_family_line(s);
}

std::string ask_code(Session& s, int row, int col, std::string start, std::string_view picture,
                     std::string_view allowed) {
  Value answer = Value::text(std::move(start));
  const std::string codes(allowed);
  s.engine.set_confirm(false);
  s.engine.add(row, col, answer, "MOPCION", std::string(picture), {},
               [&s, &answer, codes] { return F_MENU(s, answer.as_text(), codes); });
  s.engine.read();
  shell_restore_confirm(s);
  return answer.as_text();
}

std::string prompt(Session& s, std::string_view text, std::string start, std::string_view picture,
                   std::string_view allowed) {
  shell_clear_prompt(s);
  s.con.write(23, 4, text);
  return ask_code(s, 23, 19, std::move(start), picture, allowed);
}

std::string shown(const Decimal& d, std::string_view picture) {
  return entry::transform(Value::number(d, 15, 2), picture, DateFormat{});
}


}  // namespace tv::closing
