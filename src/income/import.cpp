// Insert at the element prompt of the activity sections: a new element
// filled from the office's bookkeeping figures, loaded by file maintenance
// into one table per section.
#include <string>

#include "income/activity.h"
#include "income/element.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

// The import tables are open only for the length of one import.
constexpr int kAreaImport = 7;
constexpr int kSliceWidth = 13;
constexpr int kImportedAmounts = 31;
constexpr int kHeadingFirst = 28;
constexpr int kHeadingWidth = 6;

void leave(Session& s, bool table_open) {
  if (table_open) s.areas->area(kAreaImport).close();
  F_CIERCUAD(s);
  s.areas->select(kAreaRenta);
}

void tell_missing(Session& s) {
  s.con.write(9, 29, "NO EXISTE EL FICHERO");
  s.con.write(10, 29, "DE IMPORTACION.");
  s.con.write(12, 29, "Pulse una tecla");
  shell_beep(s);
  shell_beep(s);
  s.con.read_key();
}

// "¿ NUMERO ?": the number typed, or -1 for "-".
long ask_number(Session& s) {
  Value number = Value::number(0, 4, 0);
  s.engine.set_confirm(false);
  shell_bind(s, '-', F_SETMENU);
  shell_beep(s);
  s.con.clear_box(15, 28, 15, 52);
  s.con.write(15, 28, "¿ NUMERO ?       (-) Salir"_cp);
  s.engine.add(15, 39, number, "MNUMERO", "9999", {}, [&number] {
    const Decimal n = number.as_number();
    return n > Decimal(0) && n < Decimal(9999);
  });
  s.engine.read();
  s.con.unbind('-');
  shell_restore_confirm(s);
  s.con.clear_box(13, 28, 13, 52);
  return number.as_number().to_long();
}

// A table of the five fields the import reads; a table of another
// structure is refused as a damaged one.
table::Status check_fields(const table::Area& a, const std::string& name) {
  for (std::string_view field : {"NUMERO", "TEXTO", "VALOR1", "VALOR2", "VALOR3"})
    if (a.field_pos(field) == 0)
      return table::Status::error(name + ": no field " + std::string(field));
  return {};
}

bool holds_number(const table::Area& a, long number) {
  const std::optional<Decimal> n = Decimal::parse(a.text("NUMERO"));
  return n && *n == Decimal(number);
}

void fill_element(ElementCycle& c, const table::Area& a) {
  c.MELEMENTO.set_number(c.MNUEVOELE + 1);
  c.MCLAVE = "  ";
  c.MTEXTO = imported_text(c.MAPARTADO, a.text("TEXTO"));
  c.MVALOR = Decimal();
  c.MVALORANT = Decimal();
  const std::string v1 = a.text("VALOR1"), v2 = a.text("VALOR2"), v3 = a.text("VALOR3");
  const int n = c.section->amounts;
  c.A_ELEMENTO.assign(n + 1, Value::number(0, 15, 2));
  for (int k = 1; k <= n && k <= kImportedAmounts; ++k) c.set_amount(k, imported_amount(v1, v2, v3, k));
}

}  // namespace

Decimal imported_amount(std::string_view valor1, std::string_view valor2, std::string_view valor3, int k) {
  std::string_view field = k <= 10 ? valor1 : k <= 20 ? valor2 : valor3;
  const int first = k <= 10 ? 1 : k <= 20 ? 11 : 21;
  const std::optional<Decimal> d = Decimal::parse(alltrim(substr(field, (k - first) * kSliceWidth + 1, kSliceWidth)));
  return d ? round(*d, 2) : Decimal();
}

// The heading keeps its six places: its leading blanks go to its end and,
// when its fourth character is no point, the point goes after the third,
// which leaves no room for a sixth character. The other positions stay
// where the section's layout has them, so the activity's kind and cash
// criterion come in with it. A heading left blank gets no point.
std::string imported_text(std::string_view stored, std::string_view texto) {
  std::string t = padr(left(texto, 60), kTextoWidth);
  if (stored == "D5") {
    t[18] = ' ';
    return t;
  }
  std::string heading = padr(ltrim(substr(t, kHeadingFirst, kHeadingWidth)), kHeadingWidth);
  if (!is_blank(heading) && heading[3] != '.') heading = heading.substr(0, 3) + "." + heading.substr(3, 2);
  t.replace(kHeadingFirst - 1, kHeadingWidth, heading);
  return t;
}

bool F_IMPORTAR(Session& s, ElementCycle& c) {
  const std::string name = std::string(c.section->import_table) + ".DBF";
  F_ABRECUAD(s, 5, 27, 16, 53, " IMPORTAR DATOS ");
  if (!files::file_exists(data_file(s, name))) {
    tell_missing(s);
    leave(s, false);
    return false;
  }
  table::Area& a = s.areas->area(kAreaImport);
  table::Status opened = a.use_shared(name);
  if (opened) opened = check_fields(a, name);
  if (!opened) {
    show_write_error(s, opened);
    leave(s, a.used());
    return false;
  }
  records_ui::show_notice(s);
  s.con.write(9, 29, "Indique el Número del"_cp);
  s.con.write(10, 29, "Declarante en el otro");
  s.con.write(11, 29, "Programa de Origen");
  for (;;) {
    const long number = ask_number(s);
    if (number < 0) break;
    if (const table::Status read = a.locate([number](const table::Area& r) { return holds_number(r, number); });
        !read) {
      show_write_error(s, read);
      break;
    }
    if (!a.found()) {
      s.con.write(13, 29, "¡ NO EXISTE !"_cp);
      continue;
    }
    fill_element(c, a);
    leave(s, true);
    return true;
  }
  leave(s, true);
  return false;
}

}  // namespace tv
