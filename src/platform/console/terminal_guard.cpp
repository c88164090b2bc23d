#include "platform/console/terminal_guard.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace tv::console::terminal_guard {

namespace {

// Fatal signals. A fault happens again when the handler returns, and then
// meets the previous handler; the others are raised again for it.
constexpr std::array<int, 4> kFaults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::array<int, 5> kStops = {SIGABRT, SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Everything a signal handler reads is set up before the handlers are
// installed and only read afterwards.
struct State {
  termios modes{};
  bool have_modes = false;
  char reset[256]{};
  std::size_t reset_len = 0;
  struct sigaction previous[NSIG]{};
  bool installed[NSIG]{};
};

State g_state;
volatile std::sig_atomic_t g_active = 0;
bool g_exit_hook = false;

// Only async-signal-safe calls.
void restore_now() {
  if (!g_active) return;
  g_active = 0;
  if (g_state.reset_len > 0) {
    ssize_t ignored = ::write(STDOUT_FILENO, g_state.reset, g_state.reset_len);
    (void)ignored;
  }
  if (g_state.have_modes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_state.modes);
}

bool is_fault(int sig) { return std::find(kFaults.begin(), kFaults.end(), sig) != kFaults.end(); }

void on_signal(int sig, siginfo_t* info, void*) {
  restore_now();
  ::sigaction(sig, &g_state.previous[sig], nullptr);
  g_state.installed[sig] = false;
  const bool sent = info == nullptr || info->si_code <= 0;  // by kill() or raise(), not by a fault
  if (!is_fault(sig) || sent) ::raise(sig);
}

void on_exit() { restore_now(); }

void install(int sig) {
  struct sigaction previous {};
  ::sigaction(sig, nullptr, &previous);
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;  // ignored by whoever started us
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  g_state.previous[sig] = previous;
  g_state.installed[sig] = true;
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

void remember_modes() { g_state.have_modes = ::tcgetattr(STDIN_FILENO, &g_state.modes) == 0; }

void arm(const std::string& reset) {
  g_state.reset_len = std::min(reset.size(), sizeof g_state.reset);
  std::memcpy(g_state.reset, reset.data(), g_state.reset_len);
  for (int sig : kFaults) install(sig);
  for (int sig : kStops) install(sig);
  if (!g_exit_hook) g_exit_hook = std::atexit(on_exit) == 0;
  g_active = 1;
}

void set_active(bool active) { g_active = active ? 1 : 0; }

void disarm() {
  g_active = 0;
  for (int sig = 1; sig < NSIG; ++sig)
    if (g_state.installed[sig]) {
      ::sigaction(sig, &g_state.previous[sig], nullptr);
      g_state.installed[sig] = false;
    }
}

}  // namespace tv::console::terminal_guard
