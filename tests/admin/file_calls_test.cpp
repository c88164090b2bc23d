// What the listings and the index rebuild cost a data folder on a file
// server's share, where every lock call is a round trip: counted by the
// file layer, at two office sizes, so that a cost that grows with the
// office fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "admin_fixture.h"
#include "platform/table/file.h"
#include "support/counted_calls.h"

namespace tv::test {
namespace {

class FileCalls : public Office {
  ::tv::test::CountedCalls counted_calls_;

 protected:
  void add_families(Session&) override {}

  // Families up to `families`: a couple with separate returns pending
  // print, every third one unfinished, every fifth left reserved by a
  // program that ended.
  void grow(int families) {
    User setup(office());
    ASSERT_TRUE(shell_configure(setup.s));
    ASSERT_TRUE(shell_prepare_files(setup.s));
    for (; made < families; ++made) {
      const int f = made + 1;
      add_person(setup.s, f, 0, "FAMILIA " + std::to_string(f),
                 {{"ELEDECLAR", txt(f % 3 == 0 ? " " : "S")}, {"CARACTER", txt(f % 5 == 0 ? "R " : "  ")}});
      add_person(setup.s, f, 1, "DECLARANTE " + std::to_string(f), {{"TIPDECLAR", txt("O")}});
      add_person(setup.s, f, 2, "CONYUGE " + std::to_string(f), {{"TIPDECLAR", txt("O")}});
      add_record(setup.s, kAreaRenta,
                 {{"RENTANUM", num(f)}, {"DECLANUM", num(1)}, {"APARTADO", txt("A ")}, {"ELEMENTO", num(1)}});
    }
  }

  // The lock calls of `entry` run by a new user typing `script`.
  std::uint64_t locks_of(void (*entry)(Session&), const char* option, std::string_view script) {
    Session& s = start(script);
    s.mem.set("MMEMIMPWIN", Value::text("+"));
    s.mem.set("MMEMDIRWIN", Value::text("true"));
    s.MOPCION.set_text(option);
    const table::IoCounts before = table::io_counts();
    EXPECT_TRUE(runs_to_end(con(users.size() - 1), [&] { entry(s); })) << option;
    const std::uint64_t locks = (table::io_counts() - before).locks;
    users.clear();
    return locks;
  }

  int made = 0;
};

// A listing reads each resident table under one hold of its lock, from
// its first family to its last.
TEST_F(FileCalls, AListingMakesAtMostSixtyLockCallsWhateverTheOfficesSize) {
  const struct {
    const char* option;
    const char* keys;
  } listings[] = {
      {"1", "{Enter}{Enter}- "}, {"2", "{Enter}{Enter}- "}, {"2", "{Enter}{Enter}+ "},
      {"6", "{Enter}{Enter}- "}, {"8", "{Enter}{Enter} "},
  };
  for (int families : {3, 40}) {
    grow(families);
    for (const auto& l : listings)
      EXPECT_LE(locks_of(ENTRALIS, l.option, l.keys), 60u) << "4." << l.option << " " << l.keys << ", " << families
                                                           << " families";
  }
}

// The rebuild's own pass over the tables writes the indexes; the pass that
// clears the marks holds the update lock once for all of its writes.
TEST_F(FileCalls, TheIndexRebuildMakesAtMostTwoHundredLockCallsWhateverTheOfficesSize) {
  for (int families : {3, 40}) {
    grow(families);
    EXPECT_LE(locks_of(ENTRAMAN, "1", "+"), 200u) << families << " families";
  }
}

}  // namespace
}  // namespace tv::test
