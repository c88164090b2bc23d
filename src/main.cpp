// TALVEROS: until the shell has its start-up, the program draws the empty
// 25x80 frame that every screen lives in and leaves on a key.
#include <clocale>
#include <curses.h>
#include <sys/stat.h>

#include "platform/text/text.h"

using tv::operator""_cp;

int main() {
  umask(002);  // the office's users share every file the program creates
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  const std::string frame = "╔═╗║╝═╚║"_cp;
  auto glyph = [&](int i) { return tv::cp850_to_utf8(frame.substr(static_cast<std::size_t>(i), 1)); };
  for (int c = 1; c < 79; ++c) {
    mvaddstr(0, c, glyph(1).c_str());
    mvaddstr(24, c, glyph(5).c_str());
  }
  for (int r = 1; r < 24; ++r) {
    mvaddstr(r, 0, glyph(7).c_str());
    mvaddstr(r, 79, glyph(3).c_str());
  }
  mvaddstr(0, 0, glyph(0).c_str());
  mvaddstr(0, 79, glyph(2).c_str());
  mvaddstr(24, 79, glyph(4).c_str());
  mvaddstr(24, 0, glyph(6).c_str());
  mvaddstr(12, 36, "TALVEROS");
  refresh();
  getch();
  endwin();
  return 0;
}
