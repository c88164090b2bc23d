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

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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

// A screen of 25x80 as a terminal without a screen of its own for programs
// draws the bytes it gets: the cursor moves and erasures curses sends, text
// with the wrap at the right edge, and a count of the times a line feed or a
// wrap on the bottom row scrolled everything up.
struct PlainScreen {
  std::vector<std::string> rows = std::vector<std::string>(25, std::string(80, ' '));
  int row = 0, col = 0;
  int scrolls = 0;
  bool pending_wrap = false;

  void line_feed() {
    pending_wrap = false;
    if (row < 24) {
      ++row;
      return;
    }
    ++scrolls;
    rows.erase(rows.begin());
    rows.emplace_back(80, ' ');
  }
  void put(char c) {
    if (pending_wrap) {
      col = 0;
      line_feed();
    }
    rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = c;
    if (col == 79) pending_wrap = true;
    else ++col;
  }
  void control_sequence(const std::string& params, char final) {
    std::vector<int> n;
    int value = -1;
    for (char c : params + ";") {
      if (c >= '0' && c <= '9') value = (value < 0 ? 0 : value * 10) + (c - '0');
      else if (c == ';') n.push_back(value), value = -1;
    }
    const auto arg = [&](std::size_t i, int otherwise) { return i < n.size() && n[i] > 0 ? n[i] : otherwise; };
    pending_wrap = false;
    switch (final) {
      case 'H':
      case 'f': row = std::min(arg(0, 1), 25) - 1, col = std::min(arg(1, 1), 80) - 1; break;
      case 'A': row = std::max(row - arg(0, 1), 0); break;
      case 'B': row = std::min(row + arg(0, 1), 24); break;
      case 'C': col = std::min(col + arg(0, 1), 79); break;
      case 'D': col = std::max(col - arg(0, 1), 0); break;
      case 'G':
      case '`': col = std::min(arg(0, 1), 80) - 1; break;
      case 'd': row = std::min(arg(0, 1), 25) - 1; break;
      case 'X': {
        std::string& line = rows[static_cast<std::size_t>(row)];
        std::fill(line.begin() + col, line.begin() + std::min(col + arg(0, 1), 80), ' ');
        break;
      }
      case 'K': {  // 0 to the end of the line, 1 from its start, 2 all of it
        std::string& line = rows[static_cast<std::size_t>(row)];
        const int mode = n.empty() || n[0] < 0 ? 0 : n[0];
        std::fill(line.begin() + (mode == 0 ? col : 0), mode == 1 ? line.begin() + col + 1 : line.end(), ' ');
        break;
      }
      case 'J': {
        const int mode = n.empty() || n[0] < 0 ? 0 : n[0];
        for (int r = mode == 2 ? 0 : row; r < 25; ++r)
          std::fill(rows[static_cast<std::size_t>(r)].begin() + (r == row && mode == 0 ? col : 0),
                    rows[static_cast<std::size_t>(r)].end(), ' ');
        break;
      }
      default: break;  // colours, modes, the scrolling region (never set smaller here)
    }
  }
  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b && i + 1 < bytes.size()) {
        const char next = bytes[++i];
        if (next == '[') {
          std::string params;
          while (++i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) params += bytes[i];
          if (i < bytes.size()) control_sequence(params, bytes[i]);
        } else if (next == '(' || next == ')') {
          ++i;  // character set choice
        }
        continue;
      }
      if (c == '\r') col = 0, pending_wrap = false;
      else if (c == '\n') line_feed();
      else if (c == '\b') col = std::max(col - 1, 0), pending_wrap = false;
      else if (c >= 0x20 && c < 0x7f) put(static_cast<char>(c));
      else if (c >= 0xc0) put('#');  // the first byte of a character outside ASCII
    }
  }
};

TEST(TerminalRestore, WithoutAScreenOfItsOwnTheLineAfterTheEndScrollsNothing) {
  // As the program ends: the exit message on row 23 from column 4, the
  // terminal given back, then the message said again with its newline.
  constexpr std::string_view kMessage = "Salida de TALVEROS-16. Gracias";
  for (const char* term : {"vt100", "linux"}) {
    const ChildRun run = run_in_child([&](int) {
      ::setenv("TERM", term, 1);
      auto con = make_terminal_console();
      con->write(0, 0, "TALVEROS");
      con->write(22, 0, "fila 22");
      con->write(23, 4, kMessage);
      con->refresh();
      con.reset();
      std::printf("%s\n", std::string(kMessage).c_str());
      std::fflush(stdout);
    });
    if (!run.started) GTEST_SKIP() << "no pseudo-terminal here";
    ASSERT_TRUE(run.finished) << term;
    PlainScreen screen;
    screen.feed(run.output);
    EXPECT_EQ(screen.scrolls, 0) << term;
    EXPECT_EQ(screen.rows[0].substr(0, 8), "TALVEROS") << term;
    EXPECT_EQ(screen.rows[23], std::string(kMessage) + std::string(80 - kMessage.size(), ' ')) << term;
    EXPECT_EQ(screen.rows[22].substr(0, 7), "fila 22") << term;
    EXPECT_EQ(screen.row, 24) << term;
    EXPECT_EQ(screen.col, 0) << term;
  }
}

}  // namespace
}  // namespace tv::console
