#include "platform/files/private_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

namespace tv::files {

namespace {

// The folders alive in this process, removed at exit too: the break key and
// a hang-up end the program through exit(), past every destructor but the
// static ones.
struct LiveFolders {
  std::mutex lock;
  std::set<std::filesystem::path> paths;
};

void remove_tree(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::remove_all(p, ec);
}

LiveFolders& live() {
  static LiveFolders* folders = [] {
    auto* f = new LiveFolders;
    std::atexit([] {
      LiveFolders& l = live();
      std::lock_guard guard(l.lock);
      for (const auto& p : l.paths) remove_tree(p);
      l.paths.clear();
    });
    return f;
  }();
  return *folders;
}

std::filesystem::path temp_root() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
}

}  // namespace

PrivateFolder::~PrivateFolder() { remove(); }

std::filesystem::path PrivateFolder::file(std::string_view name, std::string* error) {
  if (path_.empty()) {
    std::string pattern = (temp_root() / "talveros-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      if (error) *error = pattern + ": " + std::strerror(errno);
      return {};
    }
    path_ = pattern;
    LiveFolders& l = live();
    std::lock_guard guard(l.lock);
    l.paths.insert(path_);
  }
  return path_ / std::string(name);
}

void PrivateFolder::remove() {
  if (path_.empty()) return;
  remove_tree(path_);
  LiveFolders& l = live();
  {
    std::lock_guard guard(l.lock);
    l.paths.erase(path_);
  }
  path_.clear();
}

}  // namespace tv::files
