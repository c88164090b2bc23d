// The terminal console run on a pseudo-terminal in a child process: keys
// typed on the terminal reach the program as their codes, and however the
// child ends, the terminal gets its line modes and its normal screen back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/console/console.h"

namespace tv::console {
namespace {

// xterm's bytes for entering and leaving the full screen.
constexpr std::string_view kEnterFullScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveFullScreen = "\x1b[?1049l";

// A real fault, which no sanitizer stops first.
void write_to_read_only_page() {
  void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

struct Ending {
  const char* name;
  std::function<void(std::unique_ptr<Console>&)> end;
};

struct ChildRun {
  bool started = false;
  std::string output;
  std::string report;
  termios modes{};
  bool finished = false;
};

// Everything the child writes, until it closes the terminal or the deadline.
std::string drain(int master) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buf[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Waits for the child's end; a child still running after the deadline hangs
// and is killed.
bool reap(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    ::usleep(10'000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}

// What the child shows until it reports (one byte on `report`) that the
// terminal is in its raw mode: bytes typed before would meet the line
// editing of the cooked mode.
std::string wait_until_ready(int master, int report) {
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buf[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p[2] = {{master, POLLIN, 0}, {report, POLLIN, 0}};
    if (::poll(p, 2, 100) <= 0) continue;
    if (p[1].revents & POLLIN) {
      if (::read(report, buf, 1) != 1) break;
      return out;
    }
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Runs `child` on a fresh pseudo-terminal of 25x80 after typing `typed`;
// what the child reports on `report` comes back in ChildRun::report.
ChildRun run_in_child(const std::function<void(int report)>& child, std::string_view typed = {}) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  int master = -1;
  winsize size{25, 80, 0, 0};
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("NO_COLOR");
    child(pipe_fds[1]);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  ChildRun run;
  if (pid >= 0) {
    run.started = true;
    if (!typed.empty()) {
      run.output = wait_until_ready(master, pipe_fds[0]);
      if (::write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) return run;
    }
    run.output += drain(master);
    run.finished = reap(pid);
    ::tcgetattr(master, &run.modes);
    ::close(master);
    run.report = drain(pipe_fds[0]);
  }
  ::close(pipe_fds[0]);
  return run;
}

ChildRun run_ending(const Ending& ending) {
  return run_in_child([&](int) {
    auto con = make_terminal_console();
    con->write(0, 0, "TALVEROS");
    con->refresh();
    ending.end(con);
  });
}

void report(int fd, const std::string& text) {
  if (::write(fd, text.data(), text.size()) < 0) ::_exit(2);
}

TEST(TerminalKeys, TypedBytesArriveAsKeyCodes) {
  // Up, ñ, Ins, Backspace, F1, Alt+C, then Esc and "q" (Esc followed by an
  // ordinary key is Esc and that key, however fast they come).
  const ChildRun run = run_in_child(
      [](int fd) {
        auto con = make_terminal_console();
        report(fd, "!");
        con->on_break([fd] { report(fd, "break "); });
        for (int key = con->read_key(); key != 'q'; key = con->read_key()) report(fd, std::to_string(key) + " ");
      },
      "\x1b[A\xc3\xb1\x1b[2~\x7f\x1bOP\x1b" "c\x1bq");
  if (!run.started) GTEST_SKIP() << "no pseudo-terminal here";
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.report, "5 164 22 8 -1 break -46 27 ");
}

TEST(TerminalRestore, EveryWayOutGivesTheTerminalBack) {
  const Ending endings[] = {
      {"console destroyed", [](std::unique_ptr<Console>& con) { con.reset(); }},
      {"exit from the break handler", [](std::unique_ptr<Console>&) { std::exit(0); }},
      {"termination signal", [](std::unique_ptr<Console>&) { ::raise(SIGTERM); }},
      {"hang-up", [](std::unique_ptr<Console>&) { ::raise(SIGHUP); }},
      {"abort", [](std::unique_ptr<Console>&) { std::abort(); }},
      {"segmentation fault", [](std::unique_ptr<Console>&) { write_to_read_only_page(); }},
  };
  for (const Ending& e : endings) {
    const ChildRun run = run_ending(e);
    if (!run.started) GTEST_SKIP() << "no pseudo-terminal here";
    ASSERT_TRUE(run.finished) << e.name;
    const auto entered = run.output.find(kEnterFullScreen);
    ASSERT_NE(entered, std::string::npos) << e.name;
    EXPECT_NE(run.output.find(kLeaveFullScreen, entered), std::string::npos) << e.name;
    EXPECT_TRUE(run.modes.c_lflag & ICANON) << e.name;
    EXPECT_TRUE(run.modes.c_lflag & ECHO) << e.name;
  }
}

}  // namespace
}  // namespace tv::console
