// Closing a couple's income returns broken at every change to a file:
// killed just before it, or with every change from it on refused as on a
// full disk. Whatever the step, the next user finds the indexes in step
// with the tables, and closing the family again stores exactly what a
// closing that was never broken stores.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "closing_fixture.h"
#include "support/step_faults.h"

namespace tv::test {
namespace {

class ClosingFaults : public ClosingData {
 protected:
  // Every field of the family's three LISTA16 records, as the file holds them.
  std::vector<std::string> family_records() {
    std::vector<std::string> out;
    table::WorkAreas areas(office());
    table::Area& a = areas.area(1);
    EXPECT_TRUE(a.use_shared(kListaTable));
    for (a.go_top(); !a.eof(); a.skip()) {
      if (a.number("RENTANUM") != Decimal(30)) continue;
      std::string r;
      for (int f = 1; f <= a.field_count(); ++f) r += a.text(f) + "|";
      out.push_back(r);
    }
    return out;
  }

  // Closed jointly, the refund kept; any message waits for a key.
  void close_family() {
    Session& s = open("C+{Enter}{Enter}{Enter}{Enter}", 30, "012");
    try {
      ACABARE(s);
    } catch (const console::ScriptError&) {
    }
    user.reset();
  }
};

TEST_F(ClosingFaults, BrokenAtAnyWriteAndClosedAgainStoresWhatAWholeClosingStores) {
  couple_two_children();
  data().areas->commit_all();
  setup.reset();
  const FolderCopy start(office());
  close_family();
  const std::vector<std::string> closed = family_records();
  ASSERT_EQ(closed.size(), 3u);
  int steps = 0;
  for (Fault::Kind kind : {Fault::Die, Fault::Fail}) {
    for (int n = 1;; ++n) {
      start.put_back();
      const bool hit = run_faulted({kind, n}, [&] { close_family(); });
      SCOPED_TRACE((kind == Fault::Die ? "killed before change " : "changes failing from ") + std::to_string(n));
      expect_indexes_agree(data(), kAreaLista, "LISTA16");
      expect_indexes_agree(data(), kAreaRenta, "RENTA16");
      setup.reset();
      close_family();
      EXPECT_EQ(family_records(), closed);
      if (!hit) break;
      ++steps;
    }
  }
  // Three records in each of the two passes, at least.
  EXPECT_GT(steps, 2 * 6);
}

}  // namespace
}  // namespace tv::test
