// The terminal console: the display, the keyboard read as raw bytes and
// turned into keys by the input parser, and the one-at-a-time rule.
#include <curses.h>

#include <atomic>
#include <deque>

#include "platform/console/console.h"
#include "platform/console/terminal_display.h"
#include "platform/console/terminal_input.h"

namespace tv::console {

namespace {

// How long the rest of a key may take to arrive after its first byte (an
// Esc alone or the start of an arrow key's sequence).
constexpr int kRestOfKeyMs = 40;

std::atomic<bool> g_terminal_in_use{false};

class TerminalBackend : public Backend {
 public:
  TerminalBackend() = default;
  ~TerminalBackend() override { g_terminal_in_use = false; }

  bool has_color() const override { return display_.has_color(); }
  void present(const Cells& cells, const CursorState& cursor) override { display_.show(cells, cursor); }
  void beep() override { display_.beep(); }
  void suspend() override { display_.suspend(); }
  void resume() override { display_.resume(); }

  std::optional<int> wait_key(std::optional<std::chrono::milliseconds> timeout) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    while (keys_.empty()) {
      int wait_ms = -1;
      if (!pending_.empty()) {
        wait_ms = kRestOfKeyMs;
      } else if (timeout) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        wait_ms = static_cast<int>(left.count());
      }
      read_bytes(wait_ms);
    }
    return take();
  }

  std::optional<int> poll_key() override {
    if (keys_.empty()) read_bytes(0);
    if (keys_.empty()) return std::nullopt;
    return take();
  }

 private:
  int take() {
    const int key = keys_.front();
    keys_.pop_front();
    return key;
  }

  // Waits up to wait_ms (-1: for ever) for a byte, then takes every byte
  // already there.
  void read_bytes(int wait_ms) {
    wtimeout(stdscr, wait_ms);
    int ch = wgetch(stdscr);
    if (ch == ERR) {
      if (!pending_.empty()) parse(true);
      return;
    }
    wtimeout(stdscr, 0);
    for (; ch != ERR; ch = wgetch(stdscr)) {
      if (ch == KEY_RESIZE) display_.redraw();
      else if (ch >= 0 && ch <= 0xFF) pending_ += static_cast<char>(ch);
    }
    parse(false);
  }

  void parse(bool at_end) {
    const ParsedInput in = parse_terminal_input(pending_, at_end);
    pending_.erase(0, in.consumed);
    for (int key : in.keys) {
      // Keys typed while the screen cannot be seen are lost, but the break
      // key still works.
      if (display_.too_small() && key != kAltC) continue;
      keys_.push_back(key);
    }
  }

  TerminalDisplay display_;
  std::string pending_;
  std::deque<int> keys_;
};

}  // namespace

std::unique_ptr<Console> make_terminal_console() {
  if (g_terminal_in_use.exchange(true)) throw std::logic_error("a terminal console is open already");
  try {
    return std::make_unique<Console>(std::make_unique<TerminalBackend>());
  } catch (...) {
    g_terminal_in_use = false;
    throw;
  }
}

}  // namespace tv::console
