// Calls by a name held in the settings or a menu table. The names are
// looked up in the Session's table of entry functions, which the program
// start installs, so that a subsystem can call another above it in the
// order of the libraries without knowing it.
#include <string_view>

#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

const EntryFunction* find_entry(const Session& s, std::string_view name) {
  for (const EntryFunction& row : s.entries)
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace

bool shell_call(Session& s, std::string_view name) {
  if (const EntryFunction* row = find_entry(s, name)) {
    row->run(s);
    return true;
  }
  shell_beep(s);
  shell_clear_prompt(s);
  s.con.write(23, 4, " ¡ OPCION NO DISPONIBLE !"_cp);
  s.con.read_key();
  return false;
}

}  // namespace tv
