#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/device/device.h"
#include "platform/device/spooler.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace tv {

namespace {

constexpr char kFormFeed = '\f';
constexpr const char* kLineEnd = "\r\n";

// A device node is never made: a missing /dev/lp0 is a printer that is not
// there. Any other path is a file the printer output goes to, made when
// missing.
bool is_device_path(const std::string& path) { return path.starts_with("/dev/"); }

// Non-blocking, so that an absent or busy printer answers at once instead of
// hanging the program.
int open_port_fd(bool create) {
  const std::string path = printer_port_path();
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (create && !is_device_path(path)) flags |= O_CREAT;
  return ::open(path.c_str(), flags, files::kCreateMode);
}

// A missing printer file can be made when its folder takes new files.
bool could_create(const std::string& path) {
  if (is_device_path(path)) return false;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? "." : parent.string();
  return std::filesystem::is_directory(dir) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

constexpr std::string_view kQueuePrefix = "lp:";

std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// A queue's name as row 23 shows it: whole up to 20 characters, which
// leaves room for the longest message and what follows it on the row.
std::string shown_name(const std::string& name) { return name.size() <= 20 ? name : name.substr(0, 20); }

// Row 23's words for a queue that cannot take a job, "" for one that can.
std::string queue_problem(const spooler::QueueStatus& st) {
  const std::string queue = "¡ LA COLA "_cp + shown_name(st.name);
  switch (st.state) {
    case spooler::QueueState::Ready: return "";
    case spooler::QueueState::NoDefault: return "¡ NO HAY COLA DE IMPRESIÓN PREDETERMINADA !"_cp;
    case spooler::QueueState::Missing: return queue + " NO EXISTE !";
    case spooler::QueueState::Stopped: return queue + " ESTÁ PARADA !"_cp;
    case spooler::QueueState::Rejecting: return queue + " NO ADMITE TRABAJOS !";
    case spooler::QueueState::NoSpooler: break;
  }
  return "¡ EL SERVICIO DE IMPRESIÓN NO RESPONDE !"_cp;
}

}  // namespace

std::string printer_port_path() {
  const char* env = std::getenv("TALVEROS_PRINTER");
  return env && *env ? env : "/dev/lp0";
}

std::optional<std::string> printer_queue() {
  const std::string path = printer_port_path();
  if (!path.starts_with(kQueuePrefix)) return std::nullopt;
  return path.substr(kQueuePrefix.size());
}

std::string printer_problem() {
  if (const auto queue = printer_queue()) return queue_problem(spooler::queue_status(*queue));
  int fd = open_port_fd(false);
  if (fd < 0 && !(errno == ENOENT && could_create(printer_port_path()))) return "¡ IMPRESORA NO PREPARADA !"_cp;
  if (fd >= 0) ::close(fd);
  return "";
}

bool printer_ready() { return printer_problem().empty(); }

Printer::~Printer() { close(); }

bool Printer::open_port() {
  close();
  if (const auto queue = printer_queue()) {
    // The job is gathered whole in memory and handed to the spooler at close.
    const int fd = ::memfd_create("talveros-print-job", MFD_CLOEXEC);
    const bool opened = open_fd(fd, Kind::Port, "cannot gather the print job for " + printer_port_path());
    if (opened) queue_ = *queue;
    return opened;
  }
  int fd = open_port_fd(true);
  // Once open, writes wait for the printer rather than losing bytes.
  int flags = fd >= 0 ? ::fcntl(fd, F_GETFL) : -1;
  if (fd >= 0 && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    ::close(fd);
    fd = -1;
  }
  return open_fd(fd, Kind::Port, "cannot open the printer " + printer_port_path());
}

// The file is made anew under its name rather than emptied. Emptying a file
// that was just written waits for the disk: the file system writes out at
// its close what a file emptied and written again holds, and the next
// emptying waits for that, several milliseconds a run on a busy disk. The
// old file's bytes go unwritten instead, and a viewer that still has it open
// keeps it whole. O_TRUNC stays for a name that cannot be removed.
bool Printer::redirect(const std::filesystem::path& path) {
  close();
  file_ = path;
  ::unlink(path.c_str());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, files::kCreateMode);
  return open_fd(fd, Kind::File, "cannot create " + path.string());
}

bool Printer::open_fd(int fd, Kind kind, const std::string& what) {
  kind_ = kind;
  row_ = col_ = 0;
  failed_ = fd < 0;
  error_ = failed_ ? reason(what) : std::string();
  problem_.clear();
  fd_ = fd;
  return !failed_;
}

bool Printer::close() {
  if (fd_ < 0) return !failed_;
  flush();
  if (queue_) send_job();
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    error_ = reason("cannot close the printer output");
  }
  fd_ = -1;
  queue_.reset();
  bool ok = !failed_;
  failed_ = false;
  return ok;
}

void Printer::send_job() {
  const off_t size = ::lseek(fd_, 0, SEEK_END);
  if (failed_ || size <= 0) return;
  if (::lseek(fd_, 0, SEEK_SET) != 0) {
    failed_ = true;
    error_ = reason("cannot read back the print job");
    return;
  }
  // A stopped queue would hold the job without a word: it is not sent.
  const spooler::QueueStatus st = spooler::queue_status(*queue_);
  if (st.state != spooler::QueueState::Ready) {
    failed_ = true;
    problem_ = queue_problem(st);
    error_ = printer_port_path() + ": the job was not sent: " + (st.detail.empty() ? "no queue" : st.detail);
    return;
  }
  const std::string refused = spooler::submit(*queue_, fd_);
  if (refused.empty()) return;
  failed_ = true;
  problem_ = "¡ LA COLA "_cp + shown_name(st.name) + " RECHAZÓ EL TRABAJO !"_cp;
  error_ = printer_port_path() + ": " + refused;
}

bool Printer::emit(const std::string& bytes) {
  if (fd_ < 0) {
    error_ = "the printer output is not open";
    return false;
  }
  if (failed_) return false;
  pending_ += bytes;
  return !flush_due() || flush();
}

bool Printer::flush() {
  const char* p = pending_.data();
  std::size_t left = pending_.size();
  if (left > 0 && !failed_ && kind_ == Kind::File && !files::change_allowed(file_, files::Change::Write)) {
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
  return !flush_due() || flush();
}

bool Printer::eject() {
  row_ = col_ = 0;
  return emit(std::string(1, kFormFeed)) && (kind_ == Kind::File || flush());
}

// A printer is fed as the output comes; a file is written whole at its
// close, in one write, since on a file server's share every write is a
// round trip.
bool Printer::flush_due() const { return kind_ == Kind::Port && pending_.size() >= kFlushAt; }

void Printer::set_position(int row, int col) {
  row_ = std::max(row, 0);
  col_ = std::max(col, 0);
}

}  // namespace tv
