#include "platform/console/terminal_check.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <curses.h>
#include <term.h>

#include "platform/text/text.h"

namespace tv::console {

namespace {

constexpr const char* kWanted = "; TALVEROS necesita un terminal de 80 x 25 como xterm o linux";

bool can_place_cursor() {
  const char* cup = tigetstr(const_cast<char*>("cup"));
  return cup != nullptr && cup != reinterpret_cast<char*>(-1) && *cup != '\0';
}

}  // namespace

void ensure_full_screen_terminal() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw std::runtime_error(std::string("la entrada o la salida estándar no es un terminal (con ssh, use ssh -t)"_utf8) +
                             kWanted);
  }
  const char* term = std::getenv("TERM");
  const std::string name = term ? term : "";
  int error = 0;
  if (name.empty() || setupterm(name.c_str(), STDOUT_FILENO, &error) != OK) {
    throw std::runtime_error("tipo de terminal desconocido (TERM=" + name + ")" + kWanted);
  }
  const bool addressable = can_place_cursor();
  del_curterm(cur_term);
  if (!addressable) throw std::runtime_error("el terminal " + name + " no puede situar el cursor" + kWanted);
}

}  // namespace tv::console
