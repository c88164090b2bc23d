// SIGHUP (the terminal was closed) and SIGTERM turned into the break key:
// the handler only notes the signal, and the next wait for a key, where no
// write is half done, answers the break key, whose handler releases the
// family and ends the program.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <utility>

#include "shell/shell.h"

namespace tv {

namespace {

// A signal reaches no Session, so the note is the process's own.
volatile std::sig_atomic_t g_stop_signal = 0;
struct sigaction g_previous[NSIG];

extern "C" void on_stop_signal(int sig) {
  if (g_stop_signal == 0) {
    g_stop_signal = sig;
    return;
  }
  // Asked twice: whatever runs has not come back to a key, so the handler
  // that was there before (the terminal's restore) ends the program now.
  ::sigaction(sig, &g_previous[sig], nullptr);
  ::raise(sig);
}

constexpr std::chrono::milliseconds kSlice{100};

// A backend that shows through another console and reads its keys in short
// waits, looking for the note between them.
class StoppableBackend : public console::Backend {
 public:
  explicit StoppableBackend(std::unique_ptr<console::Console> inner) : inner_(std::move(inner)) {}

  bool has_color() const override { return inner_->has_color(); }
  void present(const console::Cells& cells, const console::CursorState& cursor) override {
    inner_->restore(
        console::Console::Area{0, 0, console::kScreenRows - 1, console::kScreenCols - 1, {cells.begin(), cells.end()}});
    inner_->set_cursor(cursor.row, cursor.col);
    inner_->set_cursor_shape(cursor.shape);
    inner_->refresh();
  }
  void beep() override { inner_->beep(); }
  void suspend() override { inner_->suspend(); }
  void resume() override { inner_->resume(); }

  std::optional<int> wait_key(std::optional<std::chrono::milliseconds> timeout) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    for (;;) {
      if (g_stop_signal != 0) return console::kAltC;
      auto slice = kSlice;
      if (timeout) slice = std::min(slice, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
      if (slice.count() <= 0) return std::nullopt;
      if (std::optional<int> key = inner_->read_key_for(slice)) return key;
    }
  }
  std::optional<int> poll_key() override {
    if (g_stop_signal != 0) return console::kAltC;
    return inner_->poll_key();
  }

 private:
  std::unique_ptr<console::Console> inner_;
};

}  // namespace

int shell_stop_signal() { return g_stop_signal; }

void shell_catch_stop_signals() {
  for (int sig : {SIGHUP, SIGTERM}) {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, &g_previous[sig]);
    // Whoever started the program asked for this signal to be ignored.
    if (!(g_previous[sig].sa_flags & SA_SIGINFO) && g_previous[sig].sa_handler == SIG_IGN)
      ::sigaction(sig, &g_previous[sig], nullptr);
  }
}

std::unique_ptr<console::Console> make_stoppable_console(std::unique_ptr<console::Console> inner) {
  return std::make_unique<console::Console>(std::make_unique<StoppableBackend>(std::move(inner)));
}

std::unique_ptr<console::Console> make_stoppable_terminal_console() {
  auto terminal = console::make_terminal_console();
  shell_catch_stop_signals();  // after the terminal's own, which stay as the last resort
  return make_stoppable_console(std::move(terminal));
}

}  // namespace tv
