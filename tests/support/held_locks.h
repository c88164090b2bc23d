// The byte-range locks held on a file at this moment, by every process, as
// the kernel lists them: what a file server would count against a client
// that holds them.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tv::test {

// The entries of /proc/locks on `file` (its device and inode), waiters left
// out; -1 when the file cannot be found.
inline int held_locks(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return -1;
  std::ostringstream id;
  id << std::hex;
  id.width(2);
  id.fill('0');
  id << major(st.st_dev) << ':';
  id.width(2);
  id << minor(st.st_dev) << ':' << std::dec << st.st_ino;
  std::ifstream in("/proc/locks");
  int held = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("->") != std::string::npos) continue;
    std::istringstream words(line);
    std::string number, kind, advisory, mode, pid, where;
    words >> number >> kind >> advisory >> mode >> pid >> where;
    if (where == id.str()) ++held;
  }
  return held;
}

}  // namespace tv::test
