// A small entry screen built the way the screens of the system use the
// engine: a one-key option prompt, an amount in European marks with a
// range check, a name in capitals, Esc bound to a handler that ends the
// entry, and the "¿ CORRECTO ?" answer. The scenario test drives it through
// the headless console; the same code runs on a real terminal.
#pragma once

#include <string>

#include "platform/console/console.h"
#include "platform/entry/entry.h"
#include "platform/text/text.h"

namespace tv::entry::test {

struct SmallScreen {
  Value importe = Value::number(0, 10, 2);
  Value nombre = Value::text(std::string(20, ' '));
  Value opcion = Value::text(" ");
  std::string pasa = "-";  // "+" once Esc ended the entry
};

// A one-character prompt on row 23 answered by one key among `codes`.
inline void one_key_prompt(console::Console& con, Engine& e, Value& answer, const std::string& text,
                           const std::string& codes) {
  const bool confirm = e.confirm();
  e.set_confirm(false);
  con.write(23, 1, std::string(78, ' '));
  con.write(23, 4, text);
  answer.set_text(" ");
  e.add(23, 19, answer, "MOPCION", "#", {}, [&con, &answer, codes] {
    if (codes.find(answer.as_text()) != std::string::npos) return true;
    con.beep();
    return false;
  });
  e.read();
  e.set_confirm(confirm);
}

inline void run_small_screen(console::Console& con, Engine& e, SmallScreen& s) {
  con.clear();
  con.write(3, 31, "PRUEBA DE ENTRADA");
  con.write(6, 4, "Importe    :");
  con.write(8, 4, "Nombre     :");
  one_key_prompt(con, e, s.opcion, "¿ OPCION ?    [ ]  [1] Editar / [-] Salir"_cp, "1-");
  if (s.opcion.as_text() == "-") return;

  con.bind(console::kEsc, [&] {
    s.pasa = "+";
    e.clear_gets();
  });
  con.write(23, 1, std::string(78, ' '));
  e.add(6, 19, s.importe, "MIMPORTE", "@E 999,999.99", {}, [&] {
    if (s.importe.as_number() >= 0) return true;
    con.beep();
    return false;
  });
  e.add(8, 19, s.nombre, "MNOMBRE", "@!");
  e.read();
  con.unbind(console::kEsc);
  if (e.last_key() == console::kEsc) {
    con.write(23, 4, "¡ ENTRADA ABANDONADA !"_cp);
    return;
  }
  one_key_prompt(con, e, s.opcion, "¿ CORRECTO ?  [ ]  [+] Revisar / [-] Desechar Cambios"_cp, " +-");
}

}  // namespace tv::entry::test
