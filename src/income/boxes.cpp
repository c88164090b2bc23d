#include "income/boxes.h"

#include <vector>

#include "shell/shell.h"

namespace tv {

bool read_box(Session& s, std::span<BoxField> fields, bool calculator) {
  std::vector<Value> before;
  for (const BoxField& f : fields) before.push_back(*f.var);
  s.con.unbind(console::kIns);
  s.con.unbind('+');
  if (calculator) shell_bind(s, '+', F_CALCULA);
  s.con.bind(console::kEsc, [&s] { s.engine.clear_gets(); });
  for (BoxField& f : fields) s.engine.add(f.row, f.col, *f.var, f.name, f.picture, f.when, f.valid);
  s.engine.read();
  const bool escaped = s.engine.last_key() == console::kEsc;
  s.con.unbind(console::kEsc);
  s.con.unbind('+');
  if (escaped)
    for (std::size_t i = 0; i < fields.size(); ++i) *fields[i].var = before[i];
  return !escaped;
}

void close_windows_to(Session& s, std::size_t depth) {
  while (s.A_VENTANA.size() > depth) F_CIERCUAD(s);
}

}  // namespace tv
