// What the wealth print run costs a data folder on a file server, where
// every lock call is a round trip: counted by the file layer, so the
// figures are exact. The run's own cost (the batch list, the first reads,
// the reference table) does not grow with the office; what each family
// adds is what the budget bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/files.h"
#include "platform/table/file.h"
#include "platform/text/text.h"
#include "support/held_locks.h"
#include "support/office_root.h"
#include "wealthfile/print_run.h"

namespace tv::test {
namespace {

class WealthRunCalls : public OfficeUnderRoot {
 protected:
  // A family of one declarant with a finished wealth return, a flat and
  // an account.
  void family(int number) {
    add_person(s(), number, 0, "FAMILIA " + std::to_string(number), {{"PATIMPRES", txt("- ")}, {"CARACTER", txt("  ")}});
    add_person(s(), number, 1, "PERSONA " + std::to_string(number), {{"PATIMPRES", txt("  ")}, {"DECLADNI", txt("1234567L")}});
    for (const char* clave : {"A ", "C1"}) {
      add_record(s(), kAreaRenta,
                 {{"RENTANUM", num(number)}, {"DECLANUM", num(1)}, {"APARTADO", txt("  ")}, {"CLAVE", txt(clave)},
                  {"TEXTO", txt("UV1234567VK4713S0001ABCALLE MAYOR 12")}, {"VALOR", Value::number(Decimal("10000.35"), 15, 2)}});
    }
  }

  // What a whole run by a new user costs: counted, prepared, and marked
  // not printed, so that the next run finds every return again.
  struct RunCost {
    std::uint64_t locks = 0;  // lock calls of the whole run
    int held = 0;             // locks on LISTA16 while the batch's marks stand
    std::uint64_t syncs = 0;  // syncs from the preparation to the marks
  };
  RunCost run(int families) {
    s().areas->commit_all();
    User u(data(), "{Enter}{Enter}{Enter}{Enter}");
    EXPECT_TRUE(shell_configure(u.s) && shell_prepare_files(u.s));
    RunCost cost;
    const table::IoCounts before = table::io_counts();
    wealthfile::WealthBatch b;
    b.quantity = wealthfile::count_wealth_batch(u.s, b);
    EXPECT_EQ(b.quantity, families);
    cost.held = held_locks(data() / "LISTA16.DBF");
    const std::uint64_t syncs = files::sync_calls();
    EXPECT_TRUE(wealthfile::prepare_wealth_batch(u.s, b));
    EXPECT_TRUE(b.refused.empty());
    wealthfile::mark_wealth_batch(u.s, b, false);
    cost.syncs = files::sync_calls() - syncs;
    cost.locks = (table::io_counts() - before).locks;
    return cost;
  }
  std::uint64_t run_locks(int families) { return run(families).locks; }
};

// Three writes a family (its reservation, the printed mark on the
// declarant, the reservation given back), each under its record's lock,
// the marks of the batch under one hold of the update lock, and the reads
// of its computation under one hold of each table's lock.
TEST_F(WealthRunCalls, EachFamilyOfTheWealthPrintRunAddsAtMostTwelveLockCalls) {
  for (int f = 1; f <= 2; ++f) family(f);
  const std::uint64_t two = run_locks(2);
  for (int f = 3; f <= 6; ++f) family(f);
  const std::uint64_t six = run_locks(6);
  EXPECT_LE(six - two, 4u * 12u) << "two families " << two << ", six " << six;
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(field(f, 1, "PATIMPRES"), "- ") << f;
    EXPECT_EQ(field(f, 0, "CARACTER"), "  ") << f;
  }
}

// While the batch stands its families' marks are backed by one lock, not
// one a family, and its files are made durable together before the marks
// are written: neither grows with the batch.
TEST_F(WealthRunCalls, ABatchHoldsAFewLocksAndSyncsItsFilesOnce) {
  int families = 0;
  for (int size : {2, 12}) {
    for (; families < size; ++families) family(families + 1);
    const RunCost cost = run(size);
    EXPECT_LE(cost.held, 10) << size << " families";
    // The files' one sync point (their file system, then their folder)
    // and the commit of the batch's marks (the journal, the table, the
    // journal emptied): the same for any batch, the first of an office,
    // which makes the batch's list, as well.
    EXPECT_LE(cost.syncs, 5u) << size << " families";
  }
  for (int f = 1; f <= families; ++f) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "AEAT" / "714" / ("714" + padl(std::to_string(f), 3, '0') + "_1.PAT")))
        << f;
    EXPECT_EQ(field(f, 0, "CARACTER"), "  ") << f;
  }
}

}  // namespace
}  // namespace tv::test
