// What a start costs a data folder on a file server's share, where every
// lock call is a round trip: counted by the file layer, at two office
// sizes, so that a start whose cost grows with the office fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/app.h"
#include "platform/table/file.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/tempdir.h"
#include "support/counted_calls.h"

namespace tv::test {
namespace {

class StartCalls : public ::testing::Test {
  ::tv::test::CountedCalls counted_calls_;

 protected:
  void SetUp() override { ship_into(dir.path()); }

  // Families up to `families`, each of a declarant, every tenth left
  // reserved by a program that ended.
  void grow(int families) {
    User setup(dir.path());
    ASSERT_TRUE(shell_configure(setup.s));
    ASSERT_TRUE(shell_prepare_files(setup.s));
    for (; made < families; ++made) {
      const int f = made + 1;
      add_person(setup.s, f, 0, "FAMILIA " + std::to_string(f), {{"CARACTER", txt(f % 10 == 0 ? "R " : "  ")}});
      add_person(setup.s, f, 1, "PERSONA " + std::to_string(f));
    }
  }

  // The calls of a lone start, up to the key that leaves the title.
  table::IoCounts start_calls() {
    const table::IoCounts before = table::io_counts();
    {
      User u(dir.path());
      try {
        ZAN(u.s);
      } catch (const console::ScriptError&) {
      }
      EXPECT_TRUE(u.s.run_end.details.empty());
    }
    return table::io_counts() - before;
  }

  TempDir dir;
  int made = 0;
};

// The start walks LISTA16 for the marks that ended programs left (15 of
// them in the larger office) under one hold of the table's locks.
// The marks are cleared in one unit, whose old bytes come from the map: the
// reads do not grow with the office either.
TEST_F(StartCalls, AStartMakesAtMostSixtyLockCallsWhateverTheOfficesSize) {
  for (int families : {3, 150}) {
    grow(families);
    const table::IoCounts clearing = start_calls();
    EXPECT_LE(clearing.locks, 60u) << families << " families, marks to clear";
    EXPECT_LE(clearing.reads, 60u) << families << " families, marks to clear";
    const table::IoCounts again = start_calls();
    EXPECT_LE(again.locks, 60u) << families << " families, started again";
    EXPECT_LE(again.reads, 60u) << families << " families, started again";
  }
  User after(dir.path());
  ASSERT_TRUE(shell_configure(after.s) && shell_prepare_files(after.s));
  table::Area& a = after.s.areas->area(kAreaLista);
  for (a.go_top(); !a.eof(); a.skip()) EXPECT_EQ(a.text("CARACTER"), "  ") << a.recno();
}

}  // namespace
}  // namespace tv::test
