#include <string>

#include "incomefile/incomefile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records.h"
#include "shell/shell.h"

namespace tv {

namespace bridge {

void tell(Session& s, std::string_view text) {
  shell_beep(s);
  shell_clear_prompt(s);
  s.con.write(23, 4, text);
  s.con.read_key();
}

std::string family_name(Session& s, int family, std::string_view missing) {
  table::Area& a = s.areas->area(kAreaLista);
  for (table::Status st = a.go_top(); st && !a.eof(); st = a.skip())
    if (a.number("RENTANUM") == Decimal(family)) return a.text("DECLANOM");
  return std::string(missing);
}

int entered_number(Session& s, int row, int col, std::string_view label, int value) {
  Value var = Value::number(value, 3, 0);
  s.con.write(row, 10, label);
  F_GET(s, row, col, var, "MRENTA", "999", {}, {});
  s.engine.read();
  return static_cast<int>(var.as_number().to_long());
}

std::string answer_at(Session& s, std::string_view text, int col, std::string_view codes, std::string_view box) {
  s.engine.set_confirm(false);
  shell_beep(s);
  shell_clear_prompt(s);
  s.con.write(23, 4, text);
  if (!box.empty()) s.con.write(23, col - 1, box);
  Value answer = Value::text(" ");
  std::string allowed(codes);
  F_GET(s, 23, col, answer, "MOPCION", "#", {}, [&s, &answer, allowed] { return F_MENU(s, answer.as_text(), allowed); });
  s.engine.read();
  shell_restore_confirm(s);
  return answer.as_text();
}

}  // namespace bridge

namespace {

using bridge::answer_at;
using bridge::family_name;
using bridge::tell;

constexpr int kEntryCol = 37;  // one column after the 26-character labels

int entered_number(Session& s, int row, std::string_view label, int value) {
  return bridge::entered_number(s, row, kEntryCol, label, value);
}

constexpr int kNameCol = 41;
const std::string kDitto = "\"";

// The options of menu 2: only the Internet files can be prepared.
void show_options(Session& s) {
  const std::string off = "Desactivada";
  const std::string lines[] = {
      "[1] Cuadernillos C.H.H. " + kDitto + "Castellana" + kDitto + space(10) + off,
      "[2] Continua Ordinaria Mod. D-100             " + off,
      "[3]" + space(4) + kDitto + space(9) + kDitto + space(5) + "Mod. " + kDitto + "Conti-snap" + kDitto + space(6) + off,
      "[4]" + space(4) + kDitto + space(5) + "Simplificada Mod. D-101          " + off,
      "[5]" + space(4) + kDitto + space(10) + kDitto + space(7) + "Mod. " + kDitto + "Conti-snap" + kDitto + space(3) +
          off,
      "[6] Preparar Declaraciones para Internet",
      "[7] Preparar Impresión Papel Blanco           "_cp + off,
      "[8] Impresión en Papel Blanco                 "_cp + off,
  };
  int row = 5;
  for (const std::string& line : lines) {
    s.con.write(row, 17, line);
    row += 2;
  }
}

void show_menu(Session& s) {
  s.MINTERNET = "-";
  s.MPAGCOMP = 1;
  s.MPAGACTU = 1;
  s.areas->unlock_all();
  s.con.restore(s.MPANTAMENU);
  F_CENTRA(s, 3, 1, 78, " 2.- IMPRIMIR DECLARACIONES DE RENTA ");
  show_options(s);
}


// One print run at a time: the lock of RENTEXTO record 12, tried once.
bool take_task_lock(Session& s) {
  table::Area& texto = s.areas->area(kAreaTexto);
  bool locked = texto.go(kIncomePrintLock).ok() && texto.lock_record().ok();
  s.areas->select(kAreaLista);
  if (!locked) tell(s, "¡ HAY OTRO USUARIO IMPRIMIENDO RENTAS CONTINUAS ! "_cp);
  return locked;
}



void ask_limits(Session& s, bridge::PrintBatch& b) {
  for (;;) {
    shell_clear_prompt(s);
    s.con.write(23, 4, "Límites de la impresión"_cp);
    b.lower = entered_number(s, 10, "Desde la Renta Número   : "_cp, b.lower);
    s.con.write(10, kNameCol, padr(b.lower == 0 ? "DESDE EL NUMERO INICIAL" : family_name(s, b.lower, "LIMITE INFERIOR"), 35));
    std::string label = "Hasta " + kDitto + space(4) + kDitto + space(5) + kDitto + space(6) + ": ";
    b.upper = entered_number(s, 11, label, b.upper);
    if (b.lower <= b.upper) break;
    shell_beep(s);
    s.con.write(12, 10, "¡ LIMITES NO VALIDOS !"_cp);
  }
  s.con.clear_box(12, 1, 12, 78);
  s.con.write(11, kNameCol, padr(b.upper == 999 ? "HASTA EL NUMERO FINAL" : family_name(s, b.upper, "LIMITE SUPERIOR"), 35));
}

void ask_quantity(Session& s, bridge::PrintBatch& b) {
  shell_clear_prompt(s);
  s.con.write(23, 4, "Cantidad para imprimir entre límites : "_cp + padl(std::to_string(b.count), 3));
  shell_beep(s);
  Value quantity = Value::number(b.count, 3, 0);
  s.con.write(14, 10, "Cantidad a Imprimir     : ");
  int most = b.count;
  F_GET(s, 14, kEntryCol, quantity, "MCANTIDAD", "999", {}, [&quantity, most] {
    Decimal n = quantity.as_number();
    return n >= Decimal(0) && n <= Decimal(most);
  });
  s.engine.read();
  b.quantity = static_cast<int>(quantity.as_number().to_long());
  Value copy = Value::text(s.M_COPIA);
  s.con.write(18, 10, "Borrar las anteriores   :      [+] Si");
  F_GET(s, 18, kEntryCol, copy, "M_COPIA", "#", {}, [&s, &copy] { return F_MENU(s, copy.as_text(), " +"); });
  s.engine.read();
  s.M_COPIA = copy.as_text();
}


void report_missing_pages(Session& s) {
  if (s.bridge_missing_pages.empty()) return;
  std::string names;
  for (const std::string& name : s.bridge_missing_pages) names += " " + name;
  tell(s, substr("PAGINAS AUN NO PREPARADAS:" + names, 1, 74));
}

void mark_batch(Session& s, bridge::PrintBatch& b) {
  std::string answer = answer_at(s, "¿ MARCAR COMO IMPRESAS LAS DECLARACIONES PROCESADAS ?"_cp, 59, "+-",
                                 "[ ] [+] Sí / [-] No"_cp);
  bridge::mark_income_batch(s, b, answer == "+");
}

// Limits, count, quantity and the passes, under the task lock.
void run_batch(Session& s) {
  bridge::PrintBatch b;
  s.M_COPIA = " ";
  for (;;) {
    ask_limits(s, b);
    shell_clear_prompt(s);
    s.con.write(23, 4, "Contando Cantidad entre límites . . ."_cp);
    if (bridge::count_income_batch(s, b) == 0) return tell(s, "¡ NO HAY RENTAS ENTRE LOS LIMITES ! "_cp);
    ask_quantity(s, b);
    std::string go = answer_at(s, "¿ IMPRIMIR ?  [ ]  [+] Revisar / [-] Salir  PREPARE : FICHEROS INTERNET"_cp, 19, " +-");
    if (go == "+") continue;
    if (b.quantity == 0) return bridge::release_income_batch(s, b);
    if (go == " " && !bridge::prepare_income_batch(s, b)) {
      bridge::release_income_batch(s, b);
      s.con.read_key();
      return;
    }
    mark_batch(s, b);
    return report_missing_pages(s);
  }
}

}  // namespace

void ENTRAIMP(Session& s) {
  for (;;) {
    show_menu(s);
    shell_ask(s, "¿ OPCION ?    [ ]  [-] Salir"_cp, "-6");
    if (s.MOPCION.as_text() == "-") return;
    s.con.restore(s.MPANTAMENU);
    F_CENTRA(s, 3, 1, 78, " 2.6.- PREPARAR DECLARACIONES PARA INTERNET ");
    s.MCLASE = " ";
    s.MINTERNET = "+";
    if (take_task_lock(s)) run_batch(s);
  }
}

}  // namespace tv
