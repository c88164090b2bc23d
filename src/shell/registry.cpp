// The entry functions the menus and the title call by name. Each subsystem
// adds the row of its entry function, declared in its public header.
#include <string_view>

#include "admin/admin.h"
#include "closing/closing.h"
#include "cover/cover.h"
#include "income/income.h"
#include "incomefile/incomefile.h"
#include "office/office.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "views/views.h"
#include "wealth/wealth.h"
#include "wealthfile/wealthfile.h"

namespace tv {

namespace {

struct EntryRow {
  std::string_view name;
  void (*run)(Session&);
};

constexpr EntryRow kEntries[] = {
    {"ZANTITUL", ZANTITUL},
    {"ENTRACAR", ENTRACAR},
    {"ENTRAREN", ENTRAREN},
    {"ENTRAIMP", ENTRAIMP},
    {"ENTRAVIS", ENTRAVIS},
    {"ENTRAPAT", ENTRAPAT},
    {"ENTVISPA", ENTVISPA},
    {"ENTRAACA", ENTRAACA},
    {"ENTESTAD", ENTESTAD},
    {"ENTRALIS", ENTRALIS},
    {"ENTRAMAN", ENTRAMAN},
    {"ENTRADES", ENTRADES},
    {"PREPAFAC", PREPAFAC},
    {"ENTIMPPA", ENTIMPPA},
    {"IMPRDIRE", IMPRDIRE},
};

const EntryRow* find_entry(std::string_view name) {
  for (const EntryRow& row : kEntries)
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace

bool shell_call(Session& s, std::string_view name) {
  if (const EntryRow* row = find_entry(name)) {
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
