// TALVEROS: until the shell has its start-up, the program draws the empty
// 25x80 frame that every screen lives in and leaves on a key.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/console/console.h"
#include "platform/text/text.h"

using tv::operator""_cp;

int main() {
  umask(002);  // the office's users share every file the program creates
  try {
    auto con = tv::console::make_terminal_console();
    con->on_break([] { std::exit(EXIT_SUCCESS); });
    const bool color = con->has_color();
    con->set_color(color ? "B/W,GR+/B+,,,W/B" : "");
    con->clear();
    con->draw_box(0, 0, 24, 79, "╔═╗║╝═╚║"_cp);
    con->set_color(color ? "N/W,GR+/B+,,,W/B" : "");
    con->write(12, 36, "TALVEROS");
    con->set_cursor_shape(0);
    con->read_key();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "TALVEROS: %s\n", e.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
