#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/device/device.h"
#include "platform/files/files.h"

namespace tv {

namespace {

constexpr char kFormFeed = '\f';
constexpr const char* kLineEnd = "\r\n";

// Non-blocking, so that an absent or busy printer answers at once instead of
// hanging the program; never created, since a port is not a file to make.
int open_port_fd() {
  return ::open(printer_port_path().c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string printer_port_path() {
  const char* env = std::getenv("TALVEROS_PRINTER");
  return env && *env ? env : "/dev/lp0";
}

bool printer_ready() {
  int fd = open_port_fd();
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

Printer::~Printer() { close(); }

bool Printer::open_port() {
  close();
  int fd = open_port_fd();
  // Once open, writes wait for the printer rather than losing bytes.
  int flags = fd >= 0 ? ::fcntl(fd, F_GETFL) : -1;
  if (fd >= 0 && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    ::close(fd);
    fd = -1;
  }
  return open_fd(fd, Kind::Port, "cannot open the printer " + printer_port_path());
}

bool Printer::redirect(const std::filesystem::path& path) {
  close();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, files::kCreateMode);
  return open_fd(fd, Kind::File, "cannot create " + path.string());
}

bool Printer::open_fd(int fd, Kind kind, const std::string& what) {
  kind_ = kind;
  row_ = col_ = 0;
  failed_ = fd < 0;
  error_ = failed_ ? reason(what) : std::string();
  fd_ = fd;
  return !failed_;
}

bool Printer::close() {
  if (fd_ < 0) return !failed_;
  flush();
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    error_ = reason("cannot close the printer output");
  }
  fd_ = -1;
  bool ok = !failed_;
  failed_ = false;
  return ok;
}

bool Printer::emit(const std::string& bytes) {
  if (fd_ < 0) {
    error_ = "the printer output is not open";
    return false;
  }
  if (failed_) return false;
  pending_ += bytes;
  return pending_.size() < kFlushAt || flush();
}

bool Printer::flush() {
  const char* p = pending_.data();
  std::size_t left = pending_.size();
  if (left > 0 && !failed_ && kind_ == Kind::File && !files::write_allowed()) {
    failed_ = true;
    errno = ENOSPC;
    error_ = reason("cannot write to the printer output");
  }
  while (left > 0 && !failed_) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      error_ = reason("cannot write to the printer output");
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  pending_.clear();
  return !failed_;
}

bool Printer::write_at(int row, int col, std::string_view bytes) {
  row = std::max(row, 0);
  col = std::max(col, 0);
  // The bytes go straight to the gathered output; with nothing to write to,
  // the head still moves and emit() says why the bytes were lost.
  const bool open = fd_ >= 0 && !failed_;
  std::string& out = open ? pending_ : lost_;
  lost_.clear();
  if (row < row_) {
    out += kFormFeed;
    row_ = col_ = 0;
  }
  for (; row_ < row; ++row_) {
    out += kLineEnd;
    col_ = 0;
  }
  if (col < col_ && kind_ == Kind::Port) {
    out += '\r';
    col_ = 0;
  }
  if (col > col_) {
    out.append(static_cast<std::size_t>(col - col_), ' ');
    col_ = col;
  }
  out.append(bytes);
  col_ += static_cast<int>(bytes.size());
  if (!open) return emit(std::string());
  return pending_.size() < kFlushAt || flush();
}

bool Printer::eject() {
  row_ = col_ = 0;
  return emit(std::string(1, kFormFeed)) && flush();
}

void Printer::set_position(int row, int col) {
  row_ = std::max(row, 0);
  col_ = std::max(col, 0);
}

}  // namespace tv
