// The screen side of the terminal console: curses set up for raw bytes in
// and UTF-8 out, the cells drawn with their colours, the cursor, and a clear
// message in place of the screen while the terminal is smaller than 25x80.
#pragma once

#include <map>
#include <string>

#include "platform/console/console.h"

struct screen;

namespace tv::console {

class TerminalDisplay {
 public:
  TerminalDisplay();  // throws std::runtime_error when the terminal cannot be used
  ~TerminalDisplay();
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  bool has_color() const { return mode_ != Mode::kMono; }
  void show(const Cells& cells, const CursorState& cursor);
  // Draws everything again: after a resize, or when taking the terminal back.
  void redraw();
  bool too_small() const;
  void beep();
  void suspend();
  void resume();

 private:
  enum class Mode { kMono, kColor8, kColor16 };
  struct Look {
    unsigned attrs;
    short pair;
  };
  Look look(Attr a);
  short pair(short fg, short bg);
  void draw_cells();
  void draw_too_small();
  void place_cursor();
  void set_shape(int shape);

  struct screen* screen_ = nullptr;
  Mode mode_ = Mode::kMono;
  std::map<int, short> pairs_;
  short next_pair_ = 1;
  Cells cells_{};
  CursorState cursor_;
  int shape_shown_ = -1;
  bool was_small_ = false;
  std::string set_shape_cap_;  // the terminal's way to choose the cursor's shape, if it has one
  std::string reset_shape_;
};

}  // namespace tv::console
