// The screens of menu 3, "Imprimir Patrimonios": only the Internet files
// can be prepared.
#include "incomefile/incomefile.h"
#include <string>

#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records.h"
#include "shell/shell.h"
#include "wealthfile/print_run.h"
#include "wealthfile/wealthfile.h"

namespace tv {

namespace {

using wealthfile::WealthBatch;
using bridge::answer_at;
using bridge::family_name;
using bridge::tell;

constexpr int kEntryCol = 37;

int entered_number(Session& s, int row, std::string_view label, int value) {
  return bridge::entered_number(s, row, kEntryCol, label, value);
}
constexpr int kNameCol = 41;
const std::string kDitto = "\"";

void show_menu(Session& s) {
  s.MINTERNET = "-";
  s.MPAGCOMP = 1;
  s.MPAGACTU = 1;
  s.areas->unlock_all();
  s.con.restore(s.MPANTAMENU);
  F_CENTRA(s, 3, 1, 78, " 3.- IMPRIMIR DECLARACIONES DE PATRIMONIO ");
  const std::string off = "Desactivada";
  const std::string lines[] = {
      "[1] Cuadernillos C.H.H. Mod. 714          " + off,
      "[2] Continua Mod. D-714                   " + off,
      "[3] " + kDitto + space(8) + kDitto + space(4) + kDitto + "Conti-snap" + kDitto + space(12) + off,
      "[4] Preparar Declaraciones para Internet",
      "[5] Preparar Impresión Papel Blanco       "_cp + off,
      "[6] Impresión en Papel Blanco             "_cp + off,
  };
  int row = 8;
  for (const std::string& line : lines) {
    s.con.write(row, 17, line);
    row += 2;
  }
}


bool take_task_lock(Session& s) {
  table::Area& texto = s.areas->area(kAreaTexto);
  bool locked = texto.go(kWealthPrintLock).ok() && texto.lock_record().ok();
  s.areas->select(kAreaLista);
  if (!locked) tell(s, "¡ HAY OTRO USUARIO IMPRIMIENDO PATRIMONIOS CONTINUOS ! "_cp);
  return locked;
}



void ask_limits(Session& s, WealthBatch& b) {
  for (;;) {
    shell_clear_prompt(s);
    s.con.write(23, 4, "Límites de la impresión"_cp);
    b.lower = entered_number(s, 10, "Desde el Patrim. Número : "_cp, b.lower);
    s.con.write(10, kNameCol,
                padr(b.lower == 0 ? "DESDE EL NUMERO INICIAL" : family_name(s, b.lower, "LIMITE INFERIOR"), 38));
    const std::string label = "Hasta " + kDitto + space(2) + kDitto + space(7) + kDitto + space(6) + ": ";
    b.upper = entered_number(s, 11, label, b.upper);
    if (b.lower <= b.upper) break;
    shell_beep(s);
    s.con.write(12, 10, "¡ LIMITES NO VALIDOS !"_cp);
  }
  s.con.clear_box(12, 1, 12, 78);
  s.con.write(11, kNameCol,
              padr(b.upper == 999 ? "HASTA EL NUMERO FINAL" : family_name(s, b.upper, "LIMITE SUPERIOR"), 38));
}

void ask_quantity(Session& s, WealthBatch& b) {
  shell_clear_prompt(s);
  s.con.write(23, 4, "Cantidad para imprimir entre límites : "_cp + padl(std::to_string(b.count), 3));
  shell_beep(s);
  Value quantity = Value::number(b.count, 3, 0);
  s.con.write(14, 10, "Cantidad a Imprimir     : ");
  const int most = b.count;
  F_GET(s, 14, kEntryCol, quantity, "MCANTIDAD", "999", {}, [&quantity, most] {
    Decimal n = quantity.as_number();
    return n >= Decimal(0) && n <= Decimal(most);
  });
  s.engine.read();
  b.quantity = static_cast<int>(quantity.as_number().to_long());
  s.engine.set_confirm(false);
  Value copy = Value::text(s.M_COPIA);
  s.con.write(17, 10, "Borrar las anteriores   :      [+] Si");
  F_GET(s, 17, kEntryCol, copy, "M_COPIA", "#", {}, [&s, &copy] { return F_MENU(s, copy.as_text(), " +"); });
  s.engine.read();
  shell_restore_confirm(s);
  s.M_COPIA = copy.as_text();
}


void run_batch(Session& s) {
  WealthBatch b;
  s.M_COPIA = " ";
  for (;;) {
    ask_limits(s, b);
    shell_clear_prompt(s);
    s.con.write(23, 4, "Contando Cantidad entre límites . . ."_cp);
    wealthfile::count_wealth_batch(s, b);
    if (b.families == 0) {
      wealthfile::release_wealth_batch(s, b);
      return tell(s, "¡ NO HAY PATRIMONIOS ENTRE LOS LIMITES ! "_cp);
    }
    ask_quantity(s, b);
    std::string go = answer_at(s, "¿ IMPRIMIR ?  [ ]  [+] Revisar / [-] Salir  PREPARE : FICHEROS INTERNET"_cp, 19, " +-");
    if (go == "+") continue;
    if (b.quantity == 0) return wealthfile::release_wealth_batch(s, b);
    if (go == " " && !wealthfile::prepare_wealth_batch(s, b)) {
      wealthfile::release_wealth_batch(s, b);
      s.con.read_key();
      return;
    }
    std::string answer = answer_at(s, "¿ MARCAR COMO IMPRESAS LAS DECLARACIONES PROCESADAS ?"_cp, 59, "+-",
                                   "[ ] [+] Sí / [-] No"_cp);
    return wealthfile::mark_wealth_batch(s, b, answer == "+");
  }
}

}  // namespace

void ENTIMPPA(Session& s) {
  for (;;) {
    show_menu(s);
    shell_ask(s, "¿ OPCION ?    [ ]  [-] Salir"_cp, "-4");
    if (s.MOPCION.as_text() == "-") return;
    s.con.restore(s.MPANTAMENU);
    F_CENTRA(s, 3, 1, 78, " 3.4.- PREPARAR DECLARACIONES INTERNET ");
    s.MCLASE = "O";
    s.MINTERNET = "+";
    if (take_task_lock(s)) run_batch(s);
  }
}

}  // namespace tv
