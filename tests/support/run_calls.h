// What a print run costs a data folder on a file server, where every lock
// call is a round trip: counted by the file layer, so the figures are exact.
// The run's own cost (the batch list, the first reads, the reference table)
// does not grow with the office; what each family adds is what a budget
// bounds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "incomefile/incomefile.h"
#include "platform/table/file.h"
#include "support/office_root.h"

namespace tv::test {

// A print run's three passes over a batch of type `Batch`: the count that
// marks the families, the preparation of their returns, the printed marks.
template <class Batch, int (*Count)(Session&, Batch&), bool (*Prepare)(Session&, bridge::PrintBatch&),
          void (*Mark)(Session&, bridge::PrintBatch&, bool)>
class RunCalls : public OfficeUnderRoot {
 protected:
  // Family `number`, with a finished return the run prints.
  virtual void family(int number) = 0;

  // The lock calls of a whole run by a new user: counted, prepared, and
  // marked not printed, so that the next run finds every return again.
  std::uint64_t run_locks(int families) {
    s().areas->commit_all();
    User u(data(), "{Enter}{Enter}{Enter}{Enter}");
    EXPECT_TRUE(shell_configure(u.s) && shell_prepare_files(u.s));
    const table::IoCounts before = table::io_counts();
    Batch b;
    b.quantity = Count(u.s, b);
    EXPECT_EQ(b.quantity, families);
    EXPECT_TRUE(Prepare(u.s, b));
    EXPECT_TRUE(b.refused.empty());
    Mark(u.s, b, false);
    return (table::io_counts() - before).locks;
  }

  // The run over families 1 and 2, then over families 1 to 6: the second
  // may cost at most `per_family` lock calls more for each family it adds.
  void expect_each_family_adds_at_most(std::uint64_t per_family) {
    for (int f = 1; f <= 2; ++f) family(f);
    const std::uint64_t two = run_locks(2);
    for (int f = 3; f <= 6; ++f) family(f);
    const std::uint64_t six = run_locks(6);
    EXPECT_LE(six - two, 4u * per_family) << "two families " << two << ", six " << six;
  }
};

}  // namespace tv::test
