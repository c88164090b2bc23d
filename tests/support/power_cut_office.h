// What a fresh start must find in an office after a power cut: the office
// opens, every index of its tables walks every record of its table once,
// and the records hold a whole state (support/power_cut.h): nothing torn,
// every unit all old or all new, and all new once the screen said it was
// done.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/table/table.h"
#include "shell/records.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/power_cut.h"
#include "support/step_faults.h"

namespace tv::test {

// A table outside the ones the start opens, with its indexes.
struct IndexedTable {
  std::string table;
  std::vector<std::string> indexes;
};

// A fresh start on the office: it opens, and every index agrees with its
// table.
inline void expect_office_opens(const std::filesystem::path& dir, const std::vector<IndexedTable>& more = {}) {
  User u(dir);
  ASSERT_TRUE(shell_configure(u.s)) << "the settings refused";
  ASSERT_TRUE(shell_prepare_files(u.s)) << "the office refused: " << u.s.con.text(23, 1, 80);
  for (int area = 1; area <= 10; ++area) {
    table::Area& a = u.s.areas->area(area);
    if (a.used() && a.order_count() > 0) expect_indexes_agree(u.s, area, a.alias().c_str());
  }
  for (const IndexedTable& t : more) {
    table::Area& a = u.s.areas->area(200);
    ASSERT_TRUE(a.use_shared(t.table).ok()) << t.table;
    ASSERT_TRUE(a.set_index(t.indexes).ok()) << t.table;
    expect_indexes_agree(u.s, 200, t.table.c_str());
    a.close();
  }
  u.s.areas->close_all();
}

// After a power cut: the office opens whole, in a state the cut may leave.
inline void expect_office_starts_whole(const PowerCuts& cuts, std::size_t cut,
                                       const std::vector<IndexedTable>& more = {}) {
  expect_office_opens(cuts.root(), more);
  EXPECT_TRUE(cuts.holds_a_whole_state(cut, files_under(cuts.root())));
}

// The operation `cuts` recorded, run again in a child killed just before
// each of its changes in turn (step_faults.h) from the folder as it was:
// after each kill the office opens whole, in a state of the run, and as
// the run left it when the kill never came. How many kills came. With a
// `stride`, every stride-th change only, to keep a long run's test short.
inline int expect_kills_leave_whole_states(const PowerCuts& cuts, const std::function<void()>& op, int stride = 1,
                                           const std::vector<IndexedTable>& more = {}) {
  int kills = 0;
  for (int n = 1;; n += stride) {
    put_files_under(cuts.root(), cuts.before());
    const bool hit = run_faulted({Fault::Die, n}, op);
    SCOPED_TRACE("killed before change " + std::to_string(n));
    expect_office_opens(cuts.root(), more);
    EXPECT_TRUE(cuts.holds_a_state_of_the_run(files_under(cuts.root()), !hit));
    if (!hit || ::testing::Test::HasFailure()) break;
    ++kills;
  }
  return kills;
}

}  // namespace tv::test
