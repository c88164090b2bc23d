// What the income print run costs a data folder on a file server, where
// every lock call is a round trip: counted by the file layer, so the
// figures are exact. The run's own cost (the batch list, the first reads,
// the reference table) does not grow with the office; what each family
// adds is what the budget bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <string>

#include "incomefile/incomefile.h"
#include "platform/files/files.h"
#include "platform/table/file.h"
#include "platform/text/text.h"
#include "support/held_locks.h"
#include "support/office_root.h"

namespace tv::test {
namespace {

class IncomeRunCalls : public OfficeUnderRoot {
 protected:
  // A couple with a finished joint return and a job each.
  void family(int number) {
    add_person(s(), number, 0, "FAMILIA " + std::to_string(number),
               {{"ELEDECLAR", txt("C")}, {"TIPDECLAR", txt("O")}, {"RENIMPRES", txt("  ")}, {"CARACTER", txt("  ")}});
    for (int p = 1; p <= 2; ++p) {
      add_person(s(), number, p, "PERSONA " + std::to_string(p), {{"TIPDECLAR", txt("O")}});
      add_record(s(), kAreaRenta,
                 {{"RENTANUM", num(number)}, {"DECLANUM", num(p)}, {"APARTADO", txt("A ")}, {"ELEMENTO", num(1)},
                  {"TEXTO", txt("EMPRESA SA")}, {"VALOR4", Value::number(Decimal("20000.00"), 15, 2)},
                  {"VALOR2", Value::number(Decimal("3000.00"), 15, 2)}});
    }
  }

  // What a whole run by a new user costs: counted, prepared, and marked
  // not printed, so that the next run finds every return again.
  struct RunCost {
    std::uint64_t locks = 0;  // lock calls of the whole run
    int held = 0;             // locks on LISTA16 while the batch's marks stand
    std::uint64_t syncs = 0;  // syncs from the preparation to the marks
    std::uint64_t marking_syncs = 0;  // the table syncs of the marking alone
  };
  RunCost run(int families) {
    s().areas->commit_all();
    User u(data(), "{Enter}{Enter}{Enter}{Enter}");
    EXPECT_TRUE(shell_configure(u.s) && shell_prepare_files(u.s));
    RunCost cost;
    const table::IoCounts before = table::io_counts();
    bridge::PrintBatch b;
    b.quantity = bridge::count_income_batch(u.s, b);
    EXPECT_EQ(b.quantity, families);
    cost.held = held_locks(data() / "LISTA16.DBF");
    const std::uint64_t syncs = files::sync_calls();
    EXPECT_TRUE(bridge::prepare_income_batch(u.s, b));
    EXPECT_TRUE(b.refused.empty());
    const table::IoCounts marking = table::io_counts();
    bridge::mark_income_batch(u.s, b, false);
    cost.syncs = files::sync_calls() - syncs;
    cost.marking_syncs = (table::io_counts() - marking).syncs;
    cost.locks = (table::io_counts() - before).locks;
    return cost;
  }
  std::uint64_t run_locks(int families) {
    const RunCost cost = run(families);
    syncs_.push_back(cost.marking_syncs);
    return cost.locks;
  }
  std::vector<std::uint64_t> syncs_;
};

// Two writes a family (its reservation; the printed mark, which gives the
// reservation back), each under its record's lock, the marks of the batch
// under one hold of the update lock, and the reads of its computation
// under one hold of each table's lock.
TEST_F(IncomeRunCalls, EachFamilyOfTheIncomePrintRunAddsAtMostTwelveLockCalls) {
  for (int f = 1; f <= 2; ++f) family(f);
  const std::uint64_t two = run_locks(2);
  for (int f = 3; f <= 6; ++f) family(f);
  const std::uint64_t six = run_locks(6);
  EXPECT_LE(six - two, 4u * 12u) << "two families " << two << ", six " << six;
  // The batch's marks commit once for the batch: four families more add no
  // sync to the marking.
  ASSERT_EQ(syncs_.size(), 2u);
  EXPECT_EQ(syncs_[1], syncs_[0]);
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(field(f, 0, "RENIMPRES"), "- ") << f;
    EXPECT_EQ(field(f, 0, "CARACTER"), "  ") << f;
  }
}

// While the batch stands its families' marks are backed by one lock, not
// one a family, and its files are made durable together before the marks
// are written: neither grows with the batch.
TEST_F(IncomeRunCalls, ABatchHoldsAFewLocksAndSyncsItsFilesOnce) {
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
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "AEAT" / "100" / ("100" + padl(std::to_string(f), 3, '0') + "_0.REN")))
        << f;
    EXPECT_EQ(field(f, 0, "CARACTER"), "  ") << f;
  }
}

}  // namespace
}  // namespace tv::test
