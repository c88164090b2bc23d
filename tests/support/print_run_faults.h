// The two print runs (count and its marks, the preparation of the return
// files, the marking pass) broken at every change to a file: killed just
// before it, or with every change from it on refused as on a full disk. Whatever the step,
// the next user finds the indexes in step with the tables, no file under a
// return file's name that is not whole, every return marked printed with its
// file there, and a run done again afterwards leaving every return printed,
// no mark standing and no temporary file behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/console/console.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/office_root.h"
#include "support/step_faults.h"

namespace tv::test {

// One of the two print runs: its folder, its printed mark, the fixture
// families and the files their returns give, and the run as its menu does
// it (count, prepare every return, mark them printed).
struct PrintRunCase {
  const char* name;
  const char* folder;
  const char* printed_field;
  void (*families)(Session& s);
  std::map<std::pair<int, int>, std::string> files;  // (family, person) -> name
  void (*run)(Session& s);
};

class PrintRunFaults : public OfficeUnderRoot {
 protected:
  // The office with the case's families, and the files a whole run writes.
  void prepare(const PrintRunCase& c) {
    run_case = &c;
    c.families(s());
    s().areas->commit_all();
    start = FolderCopy(dir.path());
    run_faulted({Fault::Die, 1 << 30}, [&] { whole_run(); });
    for (const auto& e : std::filesystem::directory_iterator(folder())) whole[e.path().filename().string()] = FolderCopy::read(e.path());
    ASSERT_EQ(whole.size(), c.files.size());
    reset();
  }

  std::filesystem::path folder() const { return dir.path() / "AEAT" / run_case->folder; }

  // As menu 2 or 3 runs it, by a new user; a message waits for a key.
  void whole_run() {
    User u(data(), "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
    if (!shell_configure(u.s) || !shell_prepare_files(u.s)) return;
    try {
      run_case->run(u.s);
    } catch (const console::ScriptError& e) {
      ADD_FAILURE() << e.what();
    }
  }

  void reset() {
    user.reset();
    start.put_back();
    reopen();
  }
  // As the program starts: alone in the office, it clears the marks of
  // runs that ended without clearing them.
  void reopen() {
    user.reset();
    user = std::make_unique<User>(data());
    ASSERT_TRUE(shell_claim_folder(s()));
    ASSERT_TRUE(shell_configure(s()));
    ASSERT_TRUE(shell_prepare_files(s()));
    shell_share_folder(s());
  }

  void check(const std::string& step, bool after_rerun) {
    SCOPED_TRACE(step + (after_rerun ? ", run again" : ""));
    reopen();
    expect_indexes_agree(s(), kAreaLista, "LISTA16");
    expect_indexes_agree(s(), kAreaRenta, "RENTA16");
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder(), ec)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with('.')) continue;
      const auto it = whole.find(name);
      ASSERT_NE(it, whole.end()) << name;
      EXPECT_EQ(FolderCopy::read(e.path()), it->second) << name << " is not whole";
    }
    for (const auto& [r, name] : run_case->files) {
      const std::string printed = field(r.first, r.second, run_case->printed_field);
      if (printed.starts_with('+')) {
        EXPECT_TRUE(std::filesystem::exists(folder() / name)) << name << " marked printed";
      }
      if (after_rerun) {
        EXPECT_EQ(printed, "+ ") << name;
        EXPECT_EQ(field(r.first, 0, "CARACTER"), "  ") << name;
      }
    }
    if (after_rerun) {
      EXPECT_EQ(temporaries_in(folder()), 0);
    }
  }

  void every_change() {
    int steps = 0;
    for (Fault::Kind kind : {Fault::Die, Fault::Fail}) {
      for (int n = 1;; ++n) {
        const bool hit = run_faulted({kind, n}, [&] { whole_run(); });
        const std::string step = std::string(run_case->name) +
                                 (kind == Fault::Die ? ": killed before change " : ": changes failing from ") +
                                 std::to_string(n);
        check(step, false);
        whole_run();
        check(step, true);
        if (!hit) break;
        ++steps;
        reset();
      }
    }
    // The marks, the files and their list, the printed marks.
    EXPECT_GT(steps, 2 * 3 * static_cast<int>(run_case->files.size()));
  }

  const PrintRunCase* run_case = nullptr;
  FolderCopy start;
  std::map<std::string, std::string> whole;
};

}  // namespace tv::test
