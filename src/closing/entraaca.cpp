// ENTRAACA, option 4 of the family menu: the family's returns finished in
// their fixed order.

#include <string>

#include "closing/closing.h"
#include "closing/lista.h"
#include "shell/shell.h"

namespace tv {

void ENTRAACA(Session& s) {
  if (closing::go_family(s).text("ELEDECLAR") != state::kIncomeNotActivated) {
    if (!ACABARE(s)) return;
    if (closing::go_family(s).text("ELEDECLAR") != state::kIncomeUnfinished) ESTADRE(s);
  }
  if (closing::go_family(s).text("PATIMPRES").substr(0, 1) != "0") {
    if (!ACABAPA(s)) return;
    if (closing::go_family(s).text("PATIMPRES") != state::kWealthUnfinished) ESTADPA(s);
  }
  PREPABAN(s);
  if (setting_on(s, "MMEMFACTUR")) shell_call(s, "PREPAFAC");
  IMPRCOMP(s);
  s.areas->select(kAreaLista);
}

}  // namespace tv
