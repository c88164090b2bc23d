// IMPRCOMP and ENTELEME: the comparative report of the family's income
// returns (each quota, their sum and the joint quota, with class,
// obligation and print state) and the list of every element stored for the
// family, on the printer port or in COMPARA.TXT for the viewer.

#include <filesystem>
#include <string>
#include <string_view>

#include "closing/closing.h"
#include "closing/lista.h"
#include "closing/report.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "wealth/wealth.h"

namespace tv {

namespace {

using closing::lista;

struct SectionLetters {
  std::string_view stored, printed;
};

// The stored section codes and the letters of the form that the list
// prints; any other code prints as stored.
constexpr SectionLetters kPrinted[] = {
    {"B ", "D "}, {"C ", "B "}, {"D1", "E1"}, {"D2", "E2"}, {"D4", "E4"}, {"D5", "E5"}, {"D6", "E6"},
    {"E1", "C "}, {"E2", "F1"}, {"E3", "F2"}, {"E4", "F3"}, {"E5", "F4"}, {"F1", "G1"}, {"F2", "G2"},
    {"F3", "G3"}, {"F4", "G4"}, {"F5", "G5"}, {"J1", "I1"}, {"J2", "I2"}, {"J3", "I3"},
};

std::string printed_section(const std::string& stored) {
  for (const SectionLetters& l : kPrinted)
    if (l.stored == stored) return std::string(l.printed);
  return stored;
}

// One line of the quota table, two rows below the last, for the current
// LISTA16 record.
void quota_line(Session& s, closing::Report& r, std::string_view text, bool with_state) {
  const table::Area& a = lista(s);
  r.put(2, 2, text);
  r.put(0, 42, a.number("CUOTA"));
  if (!with_state) return;
  const std::string tip = a.text("TIPDECLAR");
  r.put(0, 56, tip == "O" ? "ORDIN." : tip == "S" ? "SIMPL." : "PENTE.");
  r.put(0, 65, a.text("OBLDEC") == state::kYes ? "SI" : "NO");
  r.put(0, 72, a.text("RENIMPRES").starts_with('+') ? "SI" : "NO");
}

void quota_table(Session& s, closing::Report& r) {
  const std::string mode = closing::go_family(s).text("ELEDECLAR");
  if (mode == state::kIncomeIndividual) {
    lista(s).skip(1);
    quota_line(s, r, "DECLARACION INDIVIDUAL  . . . . . . . .", true);
    return;
  }
  Decimal total;
  for (char code : closing::codes_without_joint(s)) {
    if (!closing::go_declarant(s, code)) continue;
    quota_line(s, r, std::string(1, code) + ".- " + lista(s).text("DECLANOM"), true);
    total += lista(s).number("CUOTA");
  }
  r.put(2, 2, "Suman las cuotas individuales . . . . .");
  r.put(0, 42, total);
  closing::go_family(s);
  quota_line(s, r, "DECLARACION CONJUNTA  . . . . . . . . .", true);
}

// The label of declarant d in the element list.
std::string person_label(Session& s, int d) {
  if (d == 0) return "MATRIM.";
  if (d == 1) return "DECLAR.";
  if (d == 2) return "CONYUG.";
  const int n = d - 2;
  return closing::go_family(s).text(child_slot_field(n, ChildSlot::PAR)) + " " + std::to_string(n);
}

std::string person_name(Session& s, int d) {
  if (d == 0) return closing::go_family(s).text("DECLANOM");
  return closing::go_declarant(s, static_cast<char>('0' + d)) ? lista(s).text("DECLANOM") : std::string();
}

const std::string kDashes(79, '-');
constexpr std::string_view kColumns = "*NUM*RENTA*PATRI*DESCRIPCION";

struct ElementList {
  std::string heading;
  std::string group;
  int MLINMAX = 0;
  int MPAGINA = 1;
};

// A new page on the printer port, with the headings of the group going on.
void new_page(Session& s, closing::Report& r, ElementList& l) {
  r.eject();
  ++l.MPAGINA;
  r.put(1, 5, "Fecha : " + format_date(s.MFECHA.as_date(), s.date_format));
  r.put(0, 65, "Página : "_cp + padl(std::to_string(l.MPAGINA), 2));
  r.put(2, 5, l.heading);
  r.put(2, 1, kDashes);
  r.put(2, 1, l.group);
  r.put(2, 1, kColumns);
  r.put(0, 78, "*");
  r.MCONTALINEA = 9;
}

}  // namespace

void IMPRCOMP(Session& s) {
  closing::family_screen(s, " 1.4.- IMPRESION DE INFORME COMPARATIVO Y ELEMENTOS ");
  const std::string_view lines[] = {
      "¡ ATENCION ! con esta opción se listará"_cp,   "             por impresora un informe",
      "             comparativo sobre las Rentas",    "             de la Unidad Familiar activa",
      "             así como de los elementos de"_cp, "             Renta y Patrimonio.",
  };
  for (int i = 0; i < 6; ++i) s.con.write(8 + i, 17, lines[i]);
  s.con.write(15, 17, "IMPORTANTE : Tenga preparada la impresora");
  s.con.write(16, 17, "             antes de continuar.");
  s.MOPCION.set_text(" ");
  if (closing::prompt(s, "¿ IMPRIMIR ?  [ ]  [-] No   ¡ PREPARE LA IMPRESORA !"_cp, " ", "#", " -") == "-")
    return;
  if (!closing::printer_ready_or_not(s)) return;
  shell_clear_prompt(s);
  s.con.write(23, 4, "IMPRIMIENDO . . .");
  closing::Report r(s, "COMPARA.TXT");
  if (!r.open()) return;
  r.put(1, 1, "INFORME COMPARATIVO EJERCICIO 2016");
  r.put(0, 65, format_date(s.MFECHA.as_date(), s.date_format));
  r.put(2, 1, "Familia : " + family_digits(s) + " " + s.MNOMBRE.as_text());
  r.put(2, 2, "Declarante de Renta                           Cuota   Tipo   Oblig.  Impr.");
  records_ui::forget_damaged_amounts(s);
  quota_table(s, r);
  r.MCONTALINEA = s.MLIN;
  closing::element_list(s, r);
  // A quota printed as 0.00 because it could not be read is named before
  // anyone reads the report.
  records_ui::show_damaged_amount(s);
  r.close();
  s.areas->select(kAreaLista);
}

namespace closing {

// ENTELEME.
void element_list(Session& s, Report& r) {
  ElementList l;
  l.heading = "Familia : " + family_digits(s) + " " + s.MNOMBRE.as_text();
  l.MLINMAX = static_cast<int>(s.MLONG.as_number().to_long()) - 10;
  table::Area& renta = s.areas->area(kAreaRenta);
  renta.set_order(kOrderDeclarant);
  const Decimal family = s.MNUMERO.as_number();
  renta.seek(family_digits(s), true);
  int declarant = -1;
  for (; !renta.eof() && renta.number("RENTANUM") == family; renta.skip(1)) {
    const std::string clave = renta.text("CLAVE");
    if (clave == kInvoiceLine || clave == kInvoiceTerms) continue;
    const std::uint32_t here = renta.recno();
    const int d = static_cast<int>(renta.number("DECLANUM").to_long());
    if (d != declarant) {
      declarant = d;
      l.group = "ELEMENTOS DE : " + family_digits(s) + "/ " + std::to_string(d) + ".- " +
                person_label(s, d) + " " + person_name(s, d);
      renta.go(here);
      r.put(2, 1, kDashes);
      r.put(2, 1, l.group);
      r.put(2, 1, kColumns);
      r.put(0, 78, "*");
      r.MCONTALINEA += 6;
    }
    if (r.on_port() && r.MCONTALINEA >= l.MLINMAX) new_page(s, r, l);
    r.put(1, 2,
          padl(renta.number("ELEMENTO").to_string(0), 3) + "  " + printed_section(renta.text("APARTADO")) +
              "    " + F_DEVUPA(clave) + "   " + renta.text("TEXTO"));
    r.MCONTALINEA += 1;
  }
  s.areas->select(kAreaLista);
}

}  // namespace closing

}  // namespace tv
