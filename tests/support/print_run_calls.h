// What one whole print run by a new user costs a data folder on a file
// server, pass by pass, counted by the file layer: the batch counted,
// prepared, and marked not printed, so that the next run finds every return
// again. The income and wealth runs share it; each gives its own passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/files/files.h"
#include "platform/table/file.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/held_locks.h"

namespace tv::test {

struct PrintRunCalls {
  table::IoCounts count;    // the count pass and its batch marks
  table::IoCounts prepare;  // the return files
  table::IoCounts mark;     // the printed marks, the batch marks given back
  int held = 0;             // locks on LISTA16 while the batch's marks stand
  std::uint64_t syncs = 0;  // syncs from the preparation to the marks
  std::uint64_t locks() const { return count.locks + prepare.locks + mark.locks; }
};

// `count(session, batch)` gives the returns counted, `prepare(session,
// batch)` whether the files were placed, `mark(session, batch)` marks them
// not printed. Every return of the `families` is expected in the batch.
template <class Batch, class Count, class Prepare, class Mark>
PrintRunCalls print_run_calls(Session& office, const std::filesystem::path& data, int families, Count count,
                              Prepare prepare, Mark mark) {
  office.areas->commit_all();
  User u(data, "{Enter}{Enter}{Enter}{Enter}");
  EXPECT_TRUE(shell_configure(u.s) && shell_prepare_files(u.s));
  PrintRunCalls cost;
  Batch b;
  table::IoCounts at = table::io_counts();
  b.quantity = count(u.s, b);
  EXPECT_EQ(b.quantity, families);
  cost.count = table::io_counts() - at;
  cost.held = held_locks(data / "LISTA16.DBF");
  const std::uint64_t syncs = files::sync_calls();
  at = table::io_counts();
  EXPECT_TRUE(prepare(u.s, b));
  EXPECT_TRUE(b.refused.empty());
  cost.prepare = table::io_counts() - at;
  at = table::io_counts();
  mark(u.s, b);
  cost.mark = table::io_counts() - at;
  cost.syncs = files::sync_calls() - syncs;
  return cost;
}

}  // namespace tv::test
