#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "platform/files/files.h"

namespace tv::files {

namespace {

std::string reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

}  // namespace

std::unique_ptr<FolderLock> FolderLock::open(const fs::path& dir, std::string_view name, std::string* error) {
  const fs::path p = resolve(dir, name);
  const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kCreateMode);
  if (fd < 0) {
    if (error) *error = reason("cannot open " + p.string(), errno);
    return nullptr;
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd, p.string()));
}

FolderLock::~FolderLock() { ::close(fd_); }

FolderLock::Result FolderLock::take(bool exclusive, std::string* error) {
  struct flock fl {};
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return Result::Busy;
    if (error) *error = reason("cannot lock " + name_, errno);
    return Result::Error;
  }
  held_ = true;
  exclusive_ = exclusive;
  return Result::Granted;
}

FolderLock::Result FolderLock::lock_shared(std::string* error) { return take(false, error); }
FolderLock::Result FolderLock::lock_exclusive(std::string* error) { return take(true, error); }

void FolderLock::unlock() {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  ::fcntl(fd_, F_OFD_SETLK, &fl);
  held_ = exclusive_ = false;
}

bool folder_writable(const fs::path& dir, std::string* error) {
  std::error_code ec;
  const std::string shown = fs::absolute(dir, ec).lexically_normal().string();
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  const fs::path probe = dir / (".probe" + std::to_string(getpid()) + "_" + std::to_string(rng() % 1000000000ULL));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kCreateMode);
  if (fd < 0) {
    if (error) *error = reason("cannot create a file in " + shown, errno);
    return false;
  }
  const bool written = ::write(fd, "x", 1) == 1;
  const int write_err = errno;
  ::close(fd);
  if (::unlink(probe.c_str()) != 0) {
    if (error) *error = reason("cannot remove a file in " + shown, errno);
    return false;
  }
  if (!written && error) *error = reason("cannot write a file in " + shown, write_err);
  return written;
}

FolderGroup folder_group(const fs::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return {};
  FolderGroup g;
  std::vector<char> buf(16384);
  struct group entry {};
  struct group* found = nullptr;
  if (::getgrgid_r(st.st_gid, &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr)
    g.name = found->gr_name;
  else
    g.name = std::to_string(st.st_gid);
  g.member = ::getegid() == st.st_gid;
  const int n = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (n > 0 && ::getgroups(n, groups.data()) == n) {
    for (gid_t id : groups) g.member = g.member || id == st.st_gid;
  }
  return g;
}

}  // namespace tv::files
