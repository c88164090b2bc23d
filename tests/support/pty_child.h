// A program started as a user starts it: on a pseudo-terminal of 25x80 of
// its own, or with its standard input and output somewhere else. What it
// writes is read back and keys can be typed; every wait has a deadline, so
// a program that hangs or spins fails the test instead of holding it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv::test {

using EnvChanges = std::vector<std::pair<std::string, std::string>>;  // a value "" unsets the variable

class Child {
 public:
  // `argv` run on a new pseudo-terminal, in `dir` (when given), with the
  // environment changed as `env` says.
  static Child on_pty(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& dir = "") {
    Child c;
    winsize size{25, 80, 0, 0};
    c.pid_ = ::forkpty(&c.master_, nullptr, nullptr, &size);
    if (c.pid_ == 0) exec(argv, env, dir);
    return c;
  }
  // `argv` with standard input, output and error all on `path` (/dev/null):
  // no terminal at all. What it says on the standard error is read back
  // through a pipe instead.
  static Child without_terminal(const std::vector<std::string>& argv, const EnvChanges& env,
                                const std::string& dir = "") {
    Child c;
    int err[2];
    if (::pipe(err) != 0) return c;
    c.pid_ = ::fork();
    if (c.pid_ == 0) {
      ::setsid();  // no controlling terminal either
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(err[1], 2);
      ::close(err[0]);
      exec(argv, env, dir);
    }
    ::close(err[1]);
    c.master_ = err[0];
    return c;
  }

  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  Child(Child&& o) noexcept
      : pid_(std::exchange(o.pid_, -1)),
        master_(std::exchange(o.master_, -1)),
        reaped_(o.reaped_),
        output_(std::move(o.output_)) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }

  // What the program wrote, read until `wanted` shows up in it (when not
  // empty), the program closes its side, or the deadline passes.
  std::string read_until(std::string_view wanted, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    char buf[4096];
    while (std::chrono::steady_clock::now() < end) {
      if (!wanted.empty() && output_.find(wanted) != std::string::npos) break;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      output_.append(buf, static_cast<std::size_t>(n));
    }
    return output_;
  }
  const std::string& output() const { return output_; }

  void type(std::string_view keys) {
    if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
  }

  // The exit status once the program has ended, or -1 when it is still
  // running at the deadline (it is killed then). A program killed by a
  // signal gives 128 + the signal, as a shell says.
  int wait_exit(std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        read_until({}, std::chrono::milliseconds(200));
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      read_until({}, std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  Child() = default;

  [[noreturn]] static void exec(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& dir) {
    for (const auto& [name, value] : env) {
      if (value.empty()) ::unsetenv(name.c_str());
      else ::setenv(name.c_str(), value.c_str(), 1);
    }
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  std::string output_;
};

}  // namespace tv::test
