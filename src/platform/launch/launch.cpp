#include "platform/launch/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/console/console.h"
#include "platform/text/text.h"

namespace tv {

namespace {

std::vector<std::string> split_blanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// Ctrl+C at the terminal goes to the whole foreground group: ignored here
// while the program runs, as the C library's system() does, so that leaving
// the viewer with it does not end TALVEROS as well.
class IgnoreTerminalSignals {
 public:
  IgnoreTerminalSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &int_);
    ::sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~IgnoreTerminalSignals() {
    ::sigaction(SIGINT, &int_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
  }
  IgnoreTerminalSignals(const IgnoreTerminalSignals&) = delete;
  IgnoreTerminalSignals& operator=(const IgnoreTerminalSignals&) = delete;

 private:
  struct sigaction int_ {};
  struct sigaction quit_ {};
};

// In the child between fork and exec: only async-signal-safe calls. The
// reason exec failed goes back through the pipe, which exec closes.
[[noreturn]] void exec_child(char* const* argv, int report_fd) {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGQUIT, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execvp(argv[0], argv);
  int err = errno;
  [[maybe_unused]] ssize_t n = ::write(report_fd, &err, sizeof err);
  ::_exit(127);
}

// The errno the child reported, or 0 when exec succeeded (the pipe closed
// without a word).
int exec_error(int report_fd) {
  int err = 0;
  ssize_t n;
  do {
    n = ::read(report_fd, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

LaunchResult not_started(const std::string& program, int err) {
  LaunchResult r;
  r.message = "¡ NO SE PUEDE EJECUTAR "_cp + utf8_to_cp850(program) + " !";
  if (err) r.detail = std::strerror(err);
  return r;
}

LaunchResult spawn_and_wait(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return not_started(argv[0], errno);
  IgnoreTerminalSignals ignore;
  pid_t pid = ::fork();
  if (pid == 0) exec_child(args.data(), report[1]);
  int fork_err = errno;
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return not_started(argv[0], fork_err);
  }
  int err = exec_error(report[0]);
  ::close(report[0]);
  int status = wait_for(pid);
  if (err) return not_started(argv[0], err);
  LaunchResult r;
  r.started = true;
  if (status >= 0 && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  if (status >= 0 && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

// A bare program name that names an executable file in the running
// program's own folder becomes that file's path.
std::string beside_program(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return program;
  const std::filesystem::path candidate = self.parent_path() / program;
  return ::access(candidate.c_str(), X_OK) == 0 ? candidate.string() : program;
}

}  // namespace

bool is_windows_program(std::string_view program) {
  bool drive = program.size() >= 2 && program[1] == ':' &&
               ((program[0] >= 'A' && program[0] <= 'Z') || (program[0] >= 'a' && program[0] <= 'z'));
  return drive || program.find('\\') != std::string_view::npos;
}

std::vector<std::string> command_words(std::string_view command_cp850) {
  std::vector<std::string> words = split_blanks(command_cp850);
  if (words.empty() || is_windows_program(words.front())) return {std::string(kDefaultViewer)};
  for (std::string& w : words) w = cp850_to_utf8(w);
  return words;
}

TerminalHandover handover_of(console::Console& console) {
  return {[&console] { console.suspend(); }, [&console] { console.resume(); }};
}

LaunchResult run_program(const std::vector<std::string>& argv, const TerminalHandover& handover) {
  if (argv.empty() || argv.front().empty()) return not_started("", 0);
  std::vector<std::string> args = argv;
  args.front() = beside_program(args.front());
  if (handover.suspend) handover.suspend();
  LaunchResult r = spawn_and_wait(args);
  if (handover.resume) handover.resume();
  return r;
}

LaunchResult run_on_file(std::string_view command_cp850, const std::filesystem::path& file,
                         const TerminalHandover& handover) {
  std::vector<std::string> argv = command_words(command_cp850);
  argv.push_back(file.string());
  return run_program(argv, handover);
}

}  // namespace tv
