// The cover's screen text from the "1 " block of RENTEXTO.
#include "cover/cover_screens.h"
#include "shell/shell.h"

namespace tv {

namespace {
constexpr int kLinesPerScreen = 18;  // the title and rows 5 to 21
}

void cover_draw_text(Session& s, int screen) {
  table::Area& t = s.areas->area(kAreaTexto);
  if (!t.seek("1 ").ok() || t.eof()) return;
  t.skip(kLinesPerScreen * (screen - 1));
  F_CENTRA(s, 3, 0, 79, " " + alltrim(t.text("TEXTO")) + " ");
  for (int row = 5; row <= 21; ++row) {
    t.skip();
    if (t.eof()) break;
    s.con.write(row, 1, t.text("TEXTO"));
  }
}

}  // namespace tv
