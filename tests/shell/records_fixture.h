// Users of a data folder (sessions on headless consoles) and records
// written into its tables.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "data_fixture.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/records.h"
#include "shell/session.h"

namespace tv::test {

// One user of a data folder: a session on a headless console that types
// `script`.
struct User {
  explicit User(const fs::path& dir, std::string_view script = "", console::HeadlessOptions options = {})
      : console(new console::HeadlessConsole(script, options)),
        s(std::unique_ptr<console::Console>(console), kToday) {
    use_data_dir(s, dir);
  }
  console::HeadlessConsole* console;  // owned by the session
  Session s;
};

inline Value num(int n) { return Value::number(n); }
inline Value txt(std::string t) { return Value::text(std::move(t)); }

using Fields = std::initializer_list<std::pair<std::string_view, Value>>;

// A new record in the table of `area`, its fields set by name.
inline void add_record(Session& s, int area, Fields fields) {
  table::Area& a = s.areas->area(area);
  ASSERT_OK(a.append_blank());
  for (const auto& [name, value] : fields) ASSERT_OK(a.put(name, value));
  a.unlock();
}

// A family record (DECLANUM 0) and its persons, written into LISTA16.
inline void add_person(Session& s, int family, int declanum, std::string name, Fields more = {}) {
  add_record(s, kAreaLista,
             {{"RENTANUM", num(family)}, {"DECLANUM", num(declanum)}, {"DECLANOM", txt(std::move(name))},
              {"CARACTER", txt("  ")}, {"RENIMPRES", txt("- ")}});
  table::Area& a = s.areas->area(kAreaLista);
  ASSERT_OK(a.lock_record());
  for (const auto& [field, value] : more) ASSERT_OK(a.put(field, value));
  a.unlock();
}

// Family `family` open in `s` as the family menu leaves it for a step: its
// record (DECLANUM 0) current in LISTA16, its number, name and declarant
// codes `codes` in the globals, and the menu screen kept to come back to.
inline void leave_family_open(Session& s, int family, std::string_view codes) {
  table::Area& lista = s.areas->area(kAreaLista);
  lista.locate([family](const table::Area& r) {
    return r.number("RENTANUM") == Decimal(family) && r.number("DECLANUM").is_zero();
  });
  EXPECT_TRUE(lista.found()) << "no family " << family;
  s.MREGISLIS = lista.recno();
  s.MNUMERO.set_number(family);
  s.MNOMBRE.set_text(lista.text("DECLANOM"));
  s.MMENUDECLA = std::string(codes);
  s.MPANTAMENU = s.con.save_screen();
}

}  // namespace tv::test
