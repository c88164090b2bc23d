// Operations of several changes to files tested the way they can break: at
// every change, not at a moment. A child process runs the operation with
// the file layer's change hook counting its changes (writes, size changes,
// syncs, creations, erases, renames), and either dies just before its Nth
// change (as a kill would leave the files) or sees every change from the
// Nth on refused as a full disk refuses them: all but the erases, which
// free space. The parent then opens the folder again and checks what must
// hold whatever the step.
//
//   for (int n = 1; tv::test::run_faulted({Fault::Die, n}, op); ++n) check();
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "platform/files/files.h"
#include "platform/table/table.h"
#include "shell/session.h"

namespace tv::test {

struct Fault {
  enum Kind { Die, Fail } kind;
  int at;  // the change, counting from 1, that dies or fails first
};

namespace step_faults_detail {
inline int changes = 0;
inline Fault plan{Fault::Die, 0};
inline bool hit = false;
constexpr int kDied = 71, kEndedFaulted = 72, kEndedWhole = 73;
inline bool hook(const std::filesystem::path&, files::Change change) {
  if (++changes < plan.at) return true;
  hit = true;
  if (plan.kind == Fault::Die) _exit(kDied);
  return change == files::Change::Erase;
}
}  // namespace step_faults_detail

// Runs `op` in a child under the fault; true when the fault came (the
// operation made at least `at` changes), false when it ended before.
inline bool run_faulted(Fault fault, const std::function<void()>& op) {
  namespace d = step_faults_detail;
  const pid_t pid = ::fork();
  if (pid == 0) {
    d::changes = 0;
    d::plan = fault;
    d::hit = false;
    files::set_change_hook(d::hook);
    try {
      op();
    } catch (...) {
      // A key the script lacks after a failure's message: the operation
      // has done what it would do.
    }
    files::set_change_hook({});
    _exit(d::hit ? d::kEndedFaulted : d::kEndedWhole);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    ADD_FAILURE() << "the faulted child did not end by itself";
    return false;
  }
  const int code = WEXITSTATUS(status);
  if (code != d::kDied && code != d::kEndedFaulted && code != d::kEndedWhole)
    ADD_FAILURE() << "the faulted child ended with " << code;
  return code == d::kDied || code == d::kEndedFaulted;
}

// The files of a folder and of its subfolders as they were, to start each
// step from the same office.
class FolderCopy {
 public:
  FolderCopy() = default;
  explicit FolderCopy(const std::filesystem::path& root) : root_(root) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.is_regular_file()) files_[std::filesystem::relative(e.path(), root)] = read(e.path());
  }
  // Files that were not there are removed; the others get their bytes back
  // in place.
  void put_back() const {
    std::vector<std::filesystem::path> extra;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
      if (e.is_regular_file() && !files_.count(std::filesystem::relative(e.path(), root_))) extra.push_back(e.path());
    for (const auto& p : extra) std::filesystem::remove(p);
    for (const auto& [name, bytes] : files_) std::ofstream(root_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path root_;
  std::map<std::filesystem::path, std::string> files_;
};

// Every order of the table in `area` walks each of its records once,
// deleted ones too.
inline void expect_indexes_agree(Session& s, int area, const char* what) {
  table::Area& a = s.areas->area(area);
  const bool hidden = s.areas->deleted_hidden();
  s.areas->set_deleted_hidden(false);
  const int kept = a.order();
  const std::uint32_t count = a.reccount();
  for (int order = 1; order <= a.order_count(); ++order) {
    ASSERT_TRUE(a.set_order(order).ok()) << what;
    std::set<std::uint32_t> seen;
    std::uint32_t walked = 0;
    for (table::Status st = a.go_top(); st && !a.eof() && walked <= count; st = a.skip(), ++walked)
      seen.insert(a.recno());
    EXPECT_EQ(walked, count) << what << " order " << order;
    EXPECT_EQ(seen.size(), count) << what << " order " << order;
  }
  a.set_order(kept);
  s.areas->set_deleted_hidden(hidden);
}

// The temporary files left in a folder (".NAME.tmp<pid>_<n>").
inline int temporaries_in(const std::filesystem::path& dir) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    n += name.starts_with('.') && (name.find(".tmp") != std::string::npos || name.find(".TMP") != std::string::npos);
  }
  return n;
}

}  // namespace tv::test
