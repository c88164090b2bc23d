// The screens of menu 3, "Imprimir Patrimonios": only the Internet files
// can be prepared.
#include <string>
#include <vector>

#include "incomefile/incomefile.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "wealthfile/print_run.h"
#include "wealthfile/wealthfile.h"

namespace tv {

namespace {

const std::string kDitto = "\"";

std::vector<std::string> wealth_options() {
  const std::string off = "Desactivada";
  return {
      "[1] Cuadernillos C.H.H. Mod. 714          " + off,
      "[2] Continua Mod. D-714                   " + off,
      "[3] " + kDitto + space(8) + kDitto + space(4) + kDitto + "Conti-snap" + kDitto + space(12) + off,
      "[4] Preparar Declaraciones para Internet",
      "[5] Preparar Impresión Papel Blanco       "_cp + off,
      "[6] Impresión en Papel Blanco             "_cp + off,
  };
}

}  // namespace

void ENTIMPPA(Session& s) {
  static const bridge::PrintRunMenu kMenu{
      .title = " 3.- IMPRIMIR DECLARACIONES DE PATRIMONIO ",
      .options = wealth_options(),
      .options_row = 8,
      .codes = "-4",
      .run_title = " 3.4.- PREPARAR DECLARACIONES INTERNET ",
      .run_class = "O",
      .lock_record = kWealthPrintLock,
      .busy = "¡ HAY OTRO USUARIO IMPRIMIENDO PATRIMONIOS CONTINUOS ! "_cp,
      .lower_label = "Desde el Patrim. Número : "_cp,
      .upper_label = "Hasta " + kDitto + space(2) + kDitto + space(7) + kDitto + space(6) + ": ",
      .name_width = 38,
      .copy_row = 17,
      .copy_unconfirmed = true,
      .none = "¡ NO HAY PATRIMONIOS ENTRE LOS LIMITES ! "_cp,
      .count = wealthfile::count_wealth_families,
      .prepare = wealthfile::prepare_wealth_batch,
      .mark = wealthfile::mark_wealth_batch,
      .release = wealthfile::release_wealth_batch,
      .names_missing_pages = false,
  };
  bridge::print_run_menu(s, kMenu);
}

}  // namespace tv
