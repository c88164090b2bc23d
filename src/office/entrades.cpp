// Menu 6: the office-utilities lock around each option, and 6.1, the print
// header and the invoice rates.
#include <string>

#include "office/office_internal.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

void ENTRADES(Session& s) {
  table::Area& texto = s.areas->area(kAreaTexto);
  const bool locked = texto.go(kOfficeLock).ok() && texto.lock_record().ok();
  s.areas->select(kAreaLista);
  if (!locked) {
    office::tell(s, "¡ HAY OTRO USUARIO EN UTILIDADES DE DESPACHO ! "_cp);
    return;
  }
  const std::string option = s.MOPCION.as_text();
  if (option == "1")
    MODICABE(s);
  else if (option == "2")
    FACTURAR(s);
  else if (option == "3")
    EDITCIRC(s);
  else if (option == "4" || option == "5")
    LIMIFACT(s);
  else if (option == "6" || option == "7")
    LIMICIRC(s);
  texto.go(kOfficeLock);
  texto.unlock();
  s.areas->select(kAreaLista);
}

namespace {

struct HeaderRow {
  int row;
  SettingName name;
  std::string_view label;
};

const HeaderRow kHeaderRows[] = {
    {7, "MMEMLINEA1", "Texto en Linea 1 : "}, {8, "MMEMLINEA2", "Texto en Linea 2 : "},
    {9, "MMEMLINEA3", "Texto en Linea 3 : "}, {10, "MMEMLINEA4", "Texto en Linea 4 : "},
    {11, "MMEMLINEA5", "Texto en Linea 5 : "}, {12, "MMEMLINEA6", "Texto en Linea 6 : "},
    {14, "MMEMLUGAR", "Lugar de Emisión : "_cp},  {16, "MMEMCABFAC", "Poner en Factura : "},
    {17, "MMEMCABE", "Poner en Circular: "},   {18, "MMEMIVA", "Tipo de I.V.A.   : "},
    {19, "MMEMRET", "Tipo Retenc. IRPF: "},
};

void legend(Session& s) {
  s.con.write(6, 54, "EN FACTURA   EN CIRCULAR");
  s.con.write(7, 54, "Compr/Expa   Expandida");
  s.con.write(8, 54, "Comprimida   Compr/Expa");
  for (int r = 9; r <= 12; ++r) s.con.write(r, 54, "Comprimida   Comprimida");
  s.con.write(16, 54, "+/-");
  s.con.write(17, 54, "+/-");
  s.con.write(18, 54, "%");
  s.con.write(19, 54, "%");
}

Value working(const Session& s, int i) {
  const SettingName name = kHeaderRows[i].name;
  if (i < 7) return Value::text(padr(setting_text(s, name), 30));
  if (i < 9) return Value::text(padr(setting_text(s, name), 1));
  return Value::number(setting_number(s, name), 2, 0);
}

}  // namespace

void MODICABE(Session& s) {
  constexpr int kRows = sizeof(kHeaderRows) / sizeof(kHeaderRows[0]);
  Value v[kRows];
  for (int i = 0; i < kRows; ++i) v[i] = working(s, i);
  office::option_title(s, " 6.1.- MODIFICAR CABECERA DE IMPRESOS ");
  for (const HeaderRow& h : kHeaderRows) s.con.write(h.row, 2, h.label);
  legend(s);
  bool show = true;
  for (;;) {
    for (int i = 0; i < kRows; ++i) {
      const HeaderRow& h = kHeaderRows[i];
      if (i < 7) {
        F_GET(s, h.row, 21, v[i], std::string(h.name.text()), std::string(30, 'X'), {}, {});
      } else if (i < 9) {
        F_GET(s, h.row, 21, v[i], std::string(h.name.text()), "#", {}, [&s, &v, i] { return F_MENU(s, v[i].as_text(), "+-"); });
      } else {
        F_GET(s, h.row, 21, v[i], std::string(h.name.text()), "99", {}, [&s, &v, i] {
          const Decimal d = v[i].as_number();
          if (d > Decimal(0) && d <= Decimal(99)) return true;
          shell_beep(s);
          return false;
        });
      }
    }
    if (show)
      s.engine.display();
    else
      s.engine.read();
    show = false;
    if (!F_CORRECTO(s, " +-")) return;
    if (s.MOPCION.as_text() == " ") break;
  }
  for (int i = 0; i < kRows; ++i) s.mem.set(kHeaderRows[i].name, v[i]);
  shell_save_settings(s);
}

}  // namespace tv
