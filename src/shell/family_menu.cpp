// The parts of a family's data menus that the income and the wealth entry
// share: the screen templates, the option prompt and the state field of the
// family record.
#include <string>

#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

constexpr int kTemplateLines = 17;
constexpr int kFirstTemplateRow = 5;

table::Area& family_record(Session& s) {
  table::Area& lista = s.areas->area(kAreaLista);
  lista.go(s.MREGISLIS);
  return lista;
}

}  // namespace

bool F_PANTA(Session& s, std::string_view key) {
  const int kept = s.areas->selected();
  s.areas->select(kAreaTexto);
  table::Area& texto = s.areas->current();
  texto.seek(key);
  if (texto.found()) {
    F_CENTRA(s, 3, 1, 78, " " + alltrim(texto.text("TEXTO")) + " ");
    texto.skip();
    for (int i = 0; i < kTemplateLines && !texto.eof(); ++i, texto.skip())
      s.con.write(kFirstTemplateRow + i, 1, texto.text("TEXTO"));
  }
  s.con.clear_box(23, 1, 23, 78);
  s.areas->select(kept);
  return true;
}

std::string ask_menu_option(Session& s, std::string_view screen, std::string_view prompt, bool (*mark)(Session&),
                            std::string_view codes) {
  s.con.restore(s.MPANTAMENU);
  shell_family_line(s);
  F_PANTA(s, screen);
  shell_beep(s);
  s.engine.set_confirm(false);
  shell_clear_prompt(s);
  s.con.write(23, 4, std::string(prompt) + s.MMENSAJE);
  Value code = Value::text("  ");
  shell_bind(s, '-', F_SETMENU);
  shell_bind(s, '.', mark);
  s.engine.add(23, 19, code, "MOPCION", "!!", {},
               [&s, &code, codes] { return F_MENU(s, padr(code.as_text(), 2), codes); });
  s.engine.read();
  s.con.unbind('-');
  s.con.unbind('.');
  shell_restore_confirm(s);
  return padr(code.as_text(), 2);
}

std::string family_field(Session& s, std::string_view field) { return family_record(s).text(field); }

void set_family_field(Session& s, std::string_view field, std::string_view value,
                      void (*failed)(Session&, const table::Status&)) {
  const int kept = s.areas->selected();
  table::Area& lista = s.areas->area(kAreaLista);
  const std::uint32_t current = lista.recno();
  s.areas->select(kAreaLista);
  family_record(s);
  if (RECLOCK(s, 0)) {
    const table::Status put = lista.put(field, Value::text(std::string(value)));
    lista.unlock();
    if (!put) failed(s, put);
  }
  lista.go(current);
  s.areas->select(kept);
}

}  // namespace tv
