// What the wealth print run costs a data folder on a file server, where
// every lock call is a round trip: counted by the file layer, so the
// figures are exact. The run's own cost (the batch list, the first reads,
// the reference table) does not grow with the office; what each family
// adds is what the budget bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "platform/files/files.h"
#include "platform/table/file.h"
#include "platform/text/text.h"
#include "support/held_locks.h"
#include "support/office_root.h"
#include "support/print_run_calls.h"
#include "wealthfile/print_run.h"
#include "support/counted_calls.h"

namespace tv::test {
namespace {

class WealthRunCalls : public OfficeUnderRoot {
  ::tv::test::CountedCalls counted_calls_;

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

  PrintRunCalls run(int families) {
    return print_run_calls<wealthfile::WealthBatch>(
        s(), data(), families, [](Session& u, wealthfile::WealthBatch& b) { return wealthfile::count_wealth_batch(u, b); },
        [](Session& u, wealthfile::WealthBatch& b) { return wealthfile::prepare_wealth_batch(u, b); },
        [](Session& u, wealthfile::WealthBatch& b) { wealthfile::mark_wealth_batch(u, b, false); });
  }
};

// The count's reservations and the marking (the printed mark on the
// declarant, the reservation given back) are each one pass of writes under
// one lock of every record and one hold of the update lock: a family adds
// at most one write to the count and two to the marking (records side by
// side go in one), and no lock call to either.
// The reads of its computation share each table's lock with nine other
// families.
TEST_F(WealthRunCalls, EachFamilyOfTheWealthPrintRunAddsAtMostOneLockCall) {
  for (int f = 1; f <= 2; ++f) family(f);
  const PrintRunCalls two = run(2);
  for (int f = 3; f <= 12; ++f) family(f);
  const PrintRunCalls twelve = run(12);
  EXPECT_LE(twelve.locks(), two.locks() + 10u) << "two families " << two.locks() << ", twelve " << twelve.locks();
  for (const auto& [pass, at_two, at_twelve, writes] : {std::tuple{"count", two.count, twelve.count, 1u},
                                                         std::tuple{"mark", two.mark, twelve.mark, 2u}}) {
    EXPECT_EQ(at_twelve.locks, at_two.locks) << pass;
    EXPECT_LE(at_twelve.writes, at_two.writes + 10u * writes) << pass;
    EXPECT_EQ(at_twelve.syncs, at_two.syncs) << pass;
  }
  EXPECT_EQ(twelve.count.reads, two.count.reads);
  EXPECT_LE(twelve.mark.reads, two.mark.reads + 10u * 5u);
  for (int f = 1; f <= 12; ++f) {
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
    const PrintRunCalls cost = run(size);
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
