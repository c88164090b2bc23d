#include "shell/records_ui.h"

#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv::records_ui {

void show_message(Session& s, std::string_view cp850) {
  shell_beep(s);
  shell_clear_prompt(s);
  s.con.write(23, 4, left(cp850, 75));
}

void show_and_wait(Session& s, std::string_view cp850) {
  show_message(s, cp850);
  s.con.read_key();
}

bool show_notice(Session& s) {
  const std::string notice = s.areas->take_notice();
  if (notice.empty()) return false;
  const console::Console::Area screen = s.con.save_screen();
  show_and_wait(s, notice);
  s.con.restore(screen);
  return true;
}

}  // namespace tv::records_ui
