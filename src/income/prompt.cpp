// The element prompt of a section and the element list of its "." key.
#include <optional>
#include <string>
#include <vector>

#include "income/element.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

constexpr int kNewElement = 999;
constexpr int kImport = kImportAnswer;
constexpr int kLeave = -1;
constexpr int kList = 0;
constexpr int kListFirstRow = 15;
constexpr int kListLines = 5;

const std::string& no_element() { return "¡ NO EXISTE !"_cp; }

// The command keys of the prompt; Insert only where elements can be
// imported.
std::vector<int> prompt_keys(bool import) {
  std::vector<int> keys = {'+', '-', '.'};
  if (import) keys.push_back(console::kIns);
  return keys;
}

void ask_number(Session& s, ElementCycle& c, bool import, const std::string& message) {
  s.engine.set_confirm(false);
  for (int key : prompt_keys(import)) shell_bind(s, key, F_SETMENU);
  shell_beep(s);
  shell_clear_prompt(s);
  s.con.write(23, 4,
              (import ? "¿ ELEMENTO ?      (.) Buscar /(-) Salir /(+) Alta/(Insert) "_cp
                      : "¿ ELEMENTO ?      (.) Buscar /(-) Salir /(+) Alta "_cp) +
                  message);
  c.MELEMENTO.set_number(0);
  s.engine.add(23, 17, c.MELEMENTO, "MELEMENTO", "999", {}, [&c] {
    const Decimal n = c.MELEMENTO.as_number();
    return n > Decimal(0) && n < Decimal(999);
  });
  s.engine.read();
  for (int key : prompt_keys(import)) s.con.unbind(key);
  shell_restore_confirm(s);
  if (c.list_open) {
    F_CIERCUAD(s);
    c.list_open = false;
  }
}

// "¿ CONTINUAR ?" after a page of the list, a one-character prompt that
// ends with its key: false on "-".
bool ask_continue(Session& s) {
  Value answer = Value::text(" ");
  s.engine.set_confirm(false);
  s.con.write(21, 17, "¿ CONTINUAR ? [ ]  [-] Salir"_cp);
  s.engine.add(21, 32, answer, "MOPCION", "#", {}, [&s, &answer] { return F_MENU(s, answer.as_text(), " -"); });
  s.engine.read();
  shell_restore_confirm(s);
  return answer.as_text() != "-";
}

// A save the table refused is told with the first prompt after it.
std::string first_message(const ElementCycle& c) {
  return c.saved == ElementCycle::Saved::Failed ? "¡ NO GRABADO !"_cp : std::string();
}

bool element_prompt(Session& s, ElementCycle& c, bool import) {
  std::string message = first_message(c);
  for (;;) {
    ask_number(s, c, import, message);
    const long answer = c.MELEMENTO.as_number().to_long();
    if (answer == kLeave) return true;
    if (answer == kList) {
      LOCAELEM(s, c, message);
      continue;
    }
    if (answer == kNewElement || answer == kImport) {
      // A number above 998 could never be chosen again, and 1000 does not fit
      // ELEMENTO. The message fits the row after the longer prompt too.
      if (c.MNUEVOELE >= kHighestElement) {
        message = "¡ NO CABEN MAS !"_cp;
        continue;
      }
      c.MREGISELE = 0;
      return true;
    }
    message = no_element();
    if (s.MREGIS == 0) continue;
    table::Area& a = s.areas->area(kAreaRenta);
    const table::ReadRun reading(a);
    for (a.go(s.MREGIS); in_ambit(a, c); a.skip())
      if (a.number("ELEMENTO") == Decimal(static_cast<int>(answer))) {
        c.MREGISELE = a.recno();
        return true;
      }
  }
}

}  // namespace

bool F_ELEMENTO(Session& s, ElementCycle& c) { return element_prompt(s, c, false); }

bool F_ELEMIMPO(Session& s, ElementCycle& c) { return element_prompt(s, c, true); }

bool ask_element(Session& s, ElementCycle& c) {
  const bool activity = c.MAPARTADO == "D1" || c.MAPARTADO == "D2" || c.MAPARTADO == "D4" || c.MAPARTADO == "D5";
  return activity && setting_on(s, "MMEMIMPOR") ? F_ELEMIMPO(s, c) : F_ELEMENTO(s, c);
}

bool LOCAELEM(Session& s, ElementCycle& c, std::string& message) {
  if (s.MREGIS == 0) {
    message = "¡ NO TIENE ! "_cp;
    return true;
  }
  for (int key : {'+', '-', '.'}) s.con.unbind(key);
  F_ABRECUAD(s, 11, 13, 22, 79, " LOCALIZACION DE ELEMENTOS ");
  c.list_open = true;
  s.con.write(14, 14, "Núm. Descripcion"_cp);
  table::Area& a = s.areas->area(kAreaRenta);
  int row = kListFirstRow;
  int last_row = kListFirstRow - 1;
  // A page of the list is read in one run; none is held while the user
  // reads it.
  std::optional<table::ReadRun> reading(std::in_place, a);
  for (a.go(s.MREGIS); in_ambit(a, c); a.skip()) {
    s.con.write(row, 15, entry::transform(a.get("ELEMENTO"), "999", s.engine.date_format()));
    s.con.write(row, 19, left(a.text("TEXTO"), 60));
    last_row = row++;
    if (row == kListFirstRow + kListLines) {
      reading.reset();
      if (!ask_continue(s)) break;
      reading.emplace(a);
      row = kListFirstRow;
    }
  }
  if (last_row < 19) s.con.clear_box(last_row + 1, 14, 19, 78);
  s.con.clear_box(21, 14, 21, 78);
  return true;
}

}  // namespace tv
