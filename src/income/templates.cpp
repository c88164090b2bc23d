// Screen templates: the fixed texts of a screen drawn from its RENTEXTO
// block.
#include <string>

#include "income/income.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

constexpr int kTemplateLines = 17;
constexpr int kFirstTemplateRow = 5;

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

}  // namespace tv
