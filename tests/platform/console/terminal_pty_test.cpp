// The terminal console run on a pseudo-terminal in a child process: however
// the child ends, the terminal gets its line modes and its normal screen back.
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

ChildRun run_in_child(const Ending& ending) {
  int master = -1;
  winsize size{25, 80, 0, 0};
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("NO_COLOR");
    auto con = make_terminal_console();
    con->write(0, 0, "TALVEROS");
    con->refresh();
    ending.end(con);
    ::_exit(0);
  }
  ChildRun run;
  if (pid < 0) return run;
  run.started = true;
  run.output = drain(master);
  int status = 0;
  run.finished = ::waitpid(pid, &status, 0) == pid;
  ::tcgetattr(master, &run.modes);
  ::close(master);
  return run;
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
    const ChildRun run = run_in_child(e);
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
