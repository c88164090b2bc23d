// 6.3 and 6.6: circular letters, edited in the window editor and printed
// one copy for each client chosen by invoices or by families.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "office/office_internal.h"
#include "platform/editor/editor.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {
namespace {

using office::PrintRun;

int to_int(const Decimal& d) { return static_cast<int>(d.to_long()); }

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The letter's name, "" to leave. A name outside A-Z, 0-9 and "_" or one of
// the program's own files is refused with the four lines of explanation.
std::string letter_name(Session& s, std::string_view prompt) {
  Value name = Value::text(space(8));
  for (;;) {
    s.con.write(12, 10, prompt);
    F_GET(s, 12, 38, name, "MCIRCULAR", "@!", {}, {});
    s.engine.read();
    s.con.clear_box(13, 48, 16, 78);
    const std::string n = alltrim(name.as_text());
    if (n.empty()) return "";
    if (office::valid_letter_name(n)) return n;
    shell_beep(s);
    s.con.write(13, 48, "¡ NOMBRE NO VALIDO ! Solo :"_cp);
    s.con.write(14, 48, "Letras : A hasta Z, sin Ñ ni ñ"_cp);
    s.con.write(15, 48, "Números: Todos"_cp);
    s.con.write(16, 48, "Signos : _");
  }
}

void editor_help(Session& s) {
  const std::string_view help[] = {"MOVIM.CURSOR", "------------", "^ = \"Ctrl+\"", "Flechas",
                                   "Ini/Fin Lin.", "^Ini/Fín Tex"_cp, "Re/Av Págin."_cp, "^Re Pág.Inic"_cp,
                                   "^Av Pág.Fín."_cp, "COMANDOS", "--------", "Esc:No usar",
                                   "^W Acabar", "^Y Borr.Lin.", "^T  \"   Pal.", "^B Reformat."};
  for (int i = 0; i < 16; ++i) s.con.write(6 + i, 1, help[i]);
}

// One-character "+"/"-" answer at (row, col).
std::string yes_no(Session& s, int row, int col, Value& v) {
  F_GET(s, row, col, v, "MSINO", "#", {}, [&s, &v] { return F_MENU(s, v.as_text(), "+-"); });
  return v.as_text();
}

struct Addressee {
  std::string name, street, town, reference;
};

void header_lines(Session& s, Printer& p) {
  using namespace office;
  for (int i = 1; i <= 6; ++i) {
    const std::string l = setting_text(s, header_line_setting(i));
    std::string text;
    if (i == 1)
      text = esc('E') + SO + l + DC4 + esc('F');
    else if (i == 2)
      text = std::string{SI, SO} + l + DC2;
    else
      text = SI + l + DC2;
    p.write_at(p.row() + 1, 10, text);
  }
}

// One copy of the letter; page 1 starts with the header and the address.
void print_letter(Session& s, PrintRun& run, const Addressee& to) {
  Printer& p = run.dev->printer();
  const int last = to_int(s.MLONG.as_number()) - 12;
  int page = 0, used = 75;
  for (const std::string& line : run.letter) {
    if (used > last) {
      if (page > 0) {
        p.write_at(p.row() + 2, 40, "-" + std::to_string(page) + "-");
        p.eject();
      }
      ++page;
      if (page == 1 && setting_on(s, "MMEMCABE"))
        header_lines(s, p);
      else
        p.move_to(p.row() + 6, 0);
      if (page == 1) {
        p.write_at(p.row() + 4, 40, to.name);
        p.write_at(p.row() + 1, 40, to.street);
        p.write_at(p.row() + 1, 40, to.town);
        p.write_at(p.row() + 2, 10,
                   alltrim(setting_text(s, "MMEMLUGAR")) + ", " + office::date_text(s, s.MFECHA.as_date()));
        p.write_at(p.row() + 1, 10, to.reference);
        used = 18;
      } else {
        used = 9;
      }
      p.move_to(p.row() + 3, 0);
    }
    p.write_at(p.row() + 1, 10, line);
    ++used;
  }
  if (page > 1) p.write_at(last + 3, 40, "-" + std::to_string(page) + "-");
  p.eject();
}

void EDITCIRC_body(Session& s) {
  office::option_title(s, " 6.3.- EDITAR CIRCULARES ");
  shell_beep(s);
  s.con.write(8, 10, "¡ ATENCION ! Con esta opción podrá"_cp);
  s.con.write(9, 10, "modificar una circular o crearla");
  s.con.write(10, 10, "si todavía no existe."_cp);
  const std::string name = letter_name(s, "Nombre del Texto a Editar :           [        ] Salir");
  if (name.empty()) return;
  const std::string file = name + ".TXT";
  const std::filesystem::path path = data_file(s, file);
  const bool exists = std::filesystem::exists(path);
  if (!exists) {
    shell_ask(s, "¿ CREARLA ?   [ ]  [+] Si / [-] No  ¡ NO ESTA CREADA !"_cp, "+-");
    if (s.MOPCION.as_text() == "-") return;
  }
  const std::string title = " 6.3.- EDITAR CIRCULAR : " + file + " ";
  s.con.clear();
  office::option_title(s, title);
  editor_help(s);
  if (setting_on(s, "MMEMCOLOR")) shell_title_color(s);
  s.con.draw_box(6, 15, 23, 76, s.MMARCO);
  shell_normal_color(s);
  const std::string original = exists ? read_file(path) : std::string();
  std::string text = editor::edit(s.con, original, 7, 16, 22, 75).value_or(original);
  text = editor::Buffer(text, 60).text();
  Value save = Value::text(" "), test = Value::text(" ");
  for (;;) {
    office::option_title(s, title);
    s.con.write(12, 17, "Guardar Texto   +/-: ");
    s.con.write(14, 17, "Imprimir Prueba +/-: ");
    yes_no(s, 12, 38, save);
    yes_no(s, 14, 38, test);
    s.engine.read();
    const std::string more = test.as_text() == "+" ? "  ¡ PREPARE LA IMPRESORA !"_cp : std::string();
    const std::string answer = office::confirm_exit(s, more);
    if (answer == "-") return;
    if (answer == " ") break;
  }
  shell_clear_prompt(s);
  s.con.write(23, 4, "PROCESANDO . . .");
  if (save.as_text() == "+") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) office::tell(s, "¡ NO SE HA PODIDO GUARDAR EL TEXTO !"_cp);
  }
  if (test.as_text() != "+" || !office::printer_check(s)) return;
  PrintRun run;
  run.letter = office::letter_lines(text);
  run.MCIRCULAR = file;
  if (run.letter.empty()) {
    shell_beep(s);
    shell_clear_prompt(s);
    s.con.write(23, 1, "¡ NO HAY TEXTO QUE IMPRIMIR !"_cp);
    s.con.read_key();
    return;
  }
  shell_clear_prompt(s);
  s.con.write(23, 4, "IMPRIMIENDO . . .");
  Device dev(s.con);
  run.dev = &dev;
  if (!office::open_printer(s, dev)) return;
  office::letter_start(s, run);
  print_letter(s, run, {"NOMBRE", "DIRECCION", "C.POSTAL  POBLACION", "N/Ref.: " + file + " DECLA."});
  office::close_printer(s, dev);
}

// ---- Selection by families ------------------------------------------------------

struct ByFamily {
  office::Range range;
  Value MSOLODEC = Value::text(" "), MDECPEND = Value::text(" "), MDECACAB = Value::text(" ");
  Value METIQNUM = Value::number(1, 2, 0);
};

bool ask_families(Session& s, ByFamily& f, const std::string& option) {
  for (;;) {
    office::ask_range(s, f.range, 8, false);
    s.con.write(11, 10, "Sólo 1er. Declar.:     +/-"_cp);
    s.con.write(13, 10, "Declar.Inacabadas:     +/-");
    s.con.write(15, 10, "Declar. Acabadas :     +/-");
    yes_no(s, 11, 30, f.MSOLODEC);
    yes_no(s, 13, 30, f.MDECPEND);
    yes_no(s, 15, 30, f.MDECACAB);
    if (option == "7") {
      s.con.write(17, 10, "Cantid.por Decla.: ");
      F_GET(s, 17, 30, f.METIQNUM, "METIQNUM", "99", {}, [&f] {
        const Decimal n = f.METIQNUM.as_number();
        return n >= Decimal(1) && n <= Decimal(99);
      });
    }
    s.engine.read();
    s.con.clear_box(19, 1, 19, 78);
    const bool nothing = f.MDECPEND.as_text() == "-" && f.MDECACAB.as_text() == "-";
    if (nothing) {
      shell_beep(s);
      s.con.write(19, 10, "¡ ESTAS CONDICIONES NO IMPRIMIRAN NADA !"_cp);
    }
    const std::string answer = office::confirm_exit(s, "  ¡ PREPARE LA IMPRESORA !"_cp);
    if (answer == "-") return false;
    if (answer == "+") continue;
    if (nothing) {
      office::tell(s, "¡ ESTAS CONDICIONES NO IMPRIMEN !, Pulse una tecla ..."_cp);
      return false;
    }
    return office::printer_check(s);
  }
}

bool family_meets(Session& s, const ByFamily& f) {
  const bool pending = f.MDECPEND.as_text() == "+", finished = f.MDECACAB.as_text() == "+";
  if (pending && finished) return true;
  const bool unfinished = office::family_unfinished(s);
  return pending ? unfinished : !unfinished;
}

// From the current record of area 5, the next family record in range that
// meets the condition.
bool next_family(Session& s, const ByFamily& f, int last_taken) {
  table::Area& a = s.areas->area(kAreaLista);
  for (; !a.eof(); a.skip()) {
    const int family = to_int(a.number("RENTANUM"));
    if (family > f.range.upper) return false;
    if (to_int(a.number("DECLANUM")) == kFamilyRecord && family != last_taken && family_meets(s, f)) return true;
  }
  return false;
}

void one_copy(Session& s, PrintRun& run, const std::string& option) {
  const table::Area& a = s.areas->area(kAreaLista);
  run.MRENTANUM = to_int(a.number("RENTANUM"));
  run.MDECLANUM = to_int(a.number("DECLANUM"));
  if (option == "6")
    office::IMPRCIRC(s, run);
  else
    office::IMPRETIQ(s, run);
}

void print_by_families(Session& s, PrintRun& run, const ByFamily& f) {
  table::Area& a = s.areas->area(kAreaLista);
  s.areas->select(kAreaLista);
  a.seek(Value::number(f.range.lower, 3, 0), true);
  if (!next_family(s, f, -1)) {
    office::tell(s, "¡ NO HAY DECLARANTES CON ESTAS CONDICIONES !, Pulse una tecla ..."_cp);
    return;
  }
  shell_clear_prompt(s);
  s.con.write(23, 4, "IMPRIMIENDO ...");
  Device dev(s.con);
  run.dev = &dev;
  if (!office::open_printer(s, dev)) return;
  if (run.option == "6")
    office::letter_start(s, run);
  else
    office::labels_start(s, run);
  dev.printer().set_position(0, 0);
  const bool only_first = f.MSOLODEC.as_text() == "+";
  do {
    const int family = to_int(a.number("RENTANUM"));
    const std::uint32_t family_record = a.recno();
    if (only_first) {
      one_copy(s, run, run.option);
      a.go(family_record);
      a.skip();
    } else {
      for (a.skip(); !a.eof() && to_int(a.number("RENTANUM")) == family; a.skip()) {
        const std::uint32_t here = a.recno();
        if (to_int(a.number("DECLANUM")) == kFamilyRecord) continue;
        one_copy(s, run, run.option);
        a.go(here);
      }
    }
    if (!next_family(s, f, family)) break;
  } while (true);
  if (run.option == "7") office::labels_end(s, run);
  office::close_printer(s, dev);
  run.dev = nullptr;
}

void by_invoices_prompt(Session& s) {
  shell_beep(s);
  s.engine.set_confirm(false);
  s.MOPCION.set_text(" ");
  shell_clear_prompt(s);
  s.con.write(23, 4, "¿ SELECCIONAR POR FACTURAS ?  [ ]  [+] Si / [-] Por Declaraciones"_cp);
  s.engine.add(23, 35, s.MOPCION, "MOPCION", "#", {}, [&s] { return F_MENU(s, s.MOPCION.as_text(), "+-"); });
  s.engine.read();
  shell_restore_confirm(s);
}

}  // namespace

namespace office {

// The end-of-file byte a DOS editor leaves ends the text; a line's CR and
// trailing blanks are not printed.
std::vector<std::string> letter_lines(std::string_view text) {
  std::vector<std::string> out = text_lines(text);
  for (std::string& line : out) line = rtrim(line);
  return out;
}

bool letter_load(Session& s, PrintRun& run, const std::string& file) {
  run.letter = office::letter_lines(read_file(data_file(s, file)));
  run.MCIRCULAR = file;
  return true;
}

void letter_start(Session& s, PrintRun& run) {
  Printer& p = run.dev->printer();
  p.write_at(p.row(), p.col(), std::string{CAN, CR});
  p.write_at(p.row(), p.col(), std::string{ESC, 'C', static_cast<char>(to_int(s.MLONG.as_number())), CR});
}

void IMPRCIRC(Session& s, PrintRun& run) {
  const std::string name = s.areas->area(kAreaLista).text("DECLANOM");
  seek_person(s, run.MRENTANUM, kFamilyRecord);
  print_letter(s, run,
               {name, street_line(s), town_line(s),
                "N/Ref.: " + run.MCIRCULAR + " " + padl(std::to_string(run.MRENTANUM), 3) + "/" +
                    std::to_string(run.MDECLANUM)});
  s.areas->select(kAreaLista);
}

}  // namespace office

void EDITCIRC(Session& s) {
  EDITCIRC_body(s);
  s.areas->select(kAreaLista);
}

void LIMICIRC(Session& s) {
  PrintRun run;
  run.option = s.MOPCION.as_text();
  std::string title;
  if (run.option == "6") {
    office::option_title(s, " 6.6.- IMPRIMIR CIRCULARES ");
    shell_beep(s);
    const std::string name = letter_name(s, "Nombre de la Circular     :           [        ] Salir");
    if (name.empty()) return;
    run.MCIRCULAR = name + ".TXT";
    if (!std::filesystem::exists(data_file(s, run.MCIRCULAR))) {
      office::tell(s, "¡ ESTA CIRCULAR NO EXISTE !. Pulse una tecla ..."_cp);
      return;
    }
    office::letter_load(s, run, run.MCIRCULAR);
    title = " 6.6.- IMPRIMIR CIRCULAR : " + run.MCIRCULAR + " ";
  } else {
    title = " 6.7.- IMPRIMIR ETIQUETAS ";
  }
  office::option_title(s, title);
  by_invoices_prompt(s);
  if (s.MOPCION.as_text() == "+") {
    office::run_invoices(s, run);
    return;
  }
  office::option_title(s, run.option == "6" ? " 6.6.- IMPRIMIR CIRCULAR : " + run.MCIRCULAR + " POR DECLARACIONES "
                                            : std::string(" 6.7.- IMPRIMIR ETIQUETAS POR DECLARACIONES "));
  shell_clear_prompt(s);
  ByFamily f;
  if (!ask_families(s, f, run.option)) return;
  run.METIQNUM = to_int(f.METIQNUM.as_number());
  shell_clear_prompt(s);
  s.con.write(23, 4, "PROCESANDO ...");
  print_by_families(s, run, f);
  s.areas->select(kAreaLista);
}

}  // namespace tv
