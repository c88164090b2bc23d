#include "platform/console/terminal_display.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <stdexcept>
#include <string>

#include <curses.h>

#include "platform/console/terminal_check.h"
#include "platform/console/terminal_guard.h"
#include "platform/text/text.h"

namespace tv::console {

namespace {

using namespace std::string_literals;

// Colour numbers in the colour texts have blue as bit 0 and red as bit 2;
// curses has them the other way round.
short curses_color(int dos) {
  const int base = dos & 7;
  return static_cast<short>(((base & 1) ? COLOR_BLUE : 0) | ((base & 2) ? COLOR_GREEN : 0) |
                            ((base & 4) ? COLOR_RED : 0));
}

// How light a colour looks, to tell text from its background in monochrome.
int lightness(int c) { return ((c & 7) == 7 ? 2 : (c & 7) ? 1 : 0) + ((c & 8) ? 2 : 0); }

std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Cursor shapes as the terminal's cursor-style numbers: blinking underline
// for the underline, blinking block for the half and full blocks, which no
// terminal draws.
int terminal_shape(int shape) { return shape == 1 ? 3 : 1; }

// Only the character type comes from the user's locale, for the terminal:
// numbers, messages and sorting stay those of "C", so that a Spanish
// office's decimal comma never reaches a file or a figure.
//
// The screen is drawn in UTF-8, the only character set that holds every
// character of code page 850 (accents, boxes and shades alike). A locale
// that names no character set ("C", "POSIX", or one that is not installed)
// says nothing of the terminal, which is then taken to be UTF-8, as
// terminals are nowadays; one that names another character set is refused
// rather than shown wrong characters.
void ensure_utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
  if (ctype != "C" && ctype != "POSIX") {
    // Without accents, so that such a terminal shows it right.
    throw std::runtime_error("el terminal usa el juego de caracteres "s + nl_langinfo(CODESET) + " (LC_CTYPE=" +
                             ctype + "); TALVEROS necesita un terminal UTF-8, por ejemplo con LANG=es_ES.UTF-8");
  }
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool no_color_asked() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && *v != '\0';
}

}  // namespace

TerminalDisplay::TerminalDisplay() {
  ensure_full_screen_terminal();
  ensure_utf8_locale();
  terminal_guard::remember_modes();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) throw std::runtime_error("no se puede usar el terminal");
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // escape sequences are read by our own parser
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  if (!no_color_asked() && has_colors()) {
    start_color();
    mode_ = COLORS >= 16 ? Mode::kColor16 : Mode::kColor8;
  }
  set_shape_cap_ = capability("Ss");
  reset_shape_ = capability("Se");
  terminal_guard::arm(capability("sgr0") + capability("cnorm") + reset_shape_ + capability("rmcup"));
}

TerminalDisplay::~TerminalDisplay() {
  if (!reset_shape_.empty()) putp(reset_shape_.c_str());
  endwin();
  // A terminal without a screen of its own for the program keeps our last
  // screen, and curses leaves the cursor on its bottom row, where the line
  // said after the end (the exit message's copy) and its newline would
  // scroll it. The cursor goes to the start of the message row instead,
  // cleared, so that what follows takes that row and the one below.
  if (capability("rmcup").empty()) {
    const std::string to_row = capability("cup");
    const std::string clear_line = capability("el");
    if (!to_row.empty()) putp(tiparm(to_row.c_str(), kScreenRows - 2, 0));
    if (!clear_line.empty()) putp(clear_line.c_str());
    std::fflush(stdout);
  }
  terminal_guard::disarm();
  delscreen(screen_);
}

short TerminalDisplay::pair(short fg, short bg) {
  const int key = fg * 256 + bg;
  const auto it = pairs_.find(key);
  if (it != pairs_.end()) return it->second;
  if (next_pair_ >= COLOR_PAIRS) return 0;
  init_pair(next_pair_, fg, bg);
  return pairs_[key] = next_pair_++;
}

TerminalDisplay::Look TerminalDisplay::look(Attr a) {
  if (mode_ == Mode::kMono) {
    if (lightness(a.bg) > lightness(a.fg)) return {A_REVERSE, 0};
    return {static_cast<unsigned>((a.fg & 8) ? A_BOLD : A_NORMAL), 0};
  }
  const bool bright16 = mode_ == Mode::kColor16;
  const short fg = static_cast<short>(curses_color(a.fg) + ((a.fg & 8) && bright16 ? 8 : 0));
  const short bg = static_cast<short>(curses_color(a.bg) + ((a.bg & 8) && bright16 ? 8 : 0));
  const unsigned attrs = (a.fg & 8) && !bright16 ? A_BOLD : A_NORMAL;
  return {attrs, pair(fg, bg)};
}

bool TerminalDisplay::too_small() const { return LINES < kScreenRows || COLS < kScreenCols; }

void TerminalDisplay::show(const Cells& cells, const CursorState& cursor) {
  cells_ = cells;
  cursor_ = cursor;
  if (too_small()) {
    draw_too_small();
  } else {
    if (was_small_) erase();
    was_small_ = false;
    draw_cells();
    place_cursor();
  }
  wnoutrefresh(stdscr);
  doupdate();
  set_shape(too_small() ? 0 : cursor_.shape);
}

void TerminalDisplay::draw_cells() {
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = cells_[static_cast<std::size_t>(r * kScreenCols + c)];
      const wchar_t glyph[2] = {static_cast<wchar_t>(kCp850Glyphs[cell.ch]), L'\0'};
      const Look l = look(cell.attr);
      cchar_t cc;
      setcchar(&cc, glyph, l.attrs, l.pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cc);
    }
}

void TerminalDisplay::draw_too_small() {
  was_small_ = true;
  erase();
  // Short lines, so that they fit a very small window too.
  const std::string lines[] = {
      "TALVEROS necesita 80 x 25.",
      "Esta ventana: " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
      "Amplíela, por favor."_utf8,
  };
  int row = std::max(LINES / 2 - 1, 0);
  for (const std::string& line : lines) mvwaddnstr(stdscr, row++, 0, line.c_str(), COLS);
}

void TerminalDisplay::place_cursor() { wmove(stdscr, cursor_.row, cursor_.col); }

void TerminalDisplay::set_shape(int shape) {
  if (shape == shape_shown_) return;
  shape_shown_ = shape;
  if (shape == 0) {
    curs_set(0);
    return;
  }
  if (set_shape_cap_.empty()) {
    curs_set(shape == 1 ? 1 : 2);
    return;
  }
  curs_set(1);
  putp(tiparm(set_shape_cap_.c_str(), terminal_shape(shape)));
  fflush(stdout);
}

void TerminalDisplay::redraw() {
  clearok(curscr, TRUE);
  shape_shown_ = -1;
  show(cells_, cursor_);
}

void TerminalDisplay::beep() { ::beep(); }

void TerminalDisplay::suspend() {
  if (!reset_shape_.empty()) putp(reset_shape_.c_str());
  endwin();
  terminal_guard::set_active(false);
}

void TerminalDisplay::resume() {
  terminal_guard::set_active(true);
  redraw();
}

}  // namespace tv::console
