// Renames that happen all or not at all: a failure on the way puts back
// what was done, and a journal that a killed program left is settled from
// the folder itself, whichever rename it was killed after.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "support/tempdir.h"

namespace tv::files {
namespace {

using Folder = std::map<std::string, std::string>;

Folder folder(const fs::path& dir) {
  Folder out;
  for (const auto& e : fs::directory_iterator(dir)) read_all(e.path(), out[e.path().filename().string()]);
  return out;
}

void lay_out(const fs::path& dir, const Folder& files) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
  for (const auto& [name, body] : files) std::ofstream(dir / name) << body;
}

// A table replaced by its new version, its backups one place older and the
// oldest set aside until the end: the chain the roll-over makes.
const std::vector<Rename> kChain = {
    {"T.AN2", "T.OLD"}, {"T.AN1", "T.AN2"}, {"T.DBF", "T.AN1"}, {"T.NEW", "T.DBF"}};
const Folder kBefore = {{"T.AN1", "one"}, {"T.AN2", "two"}, {"T.DBF", "this"}, {"T.NEW", "next"}};
const Folder kAfter = {{"T.AN1", "this"}, {"T.AN2", "one"}, {"T.DBF", "next"}};

TEST(RenameJournal, AllRenamesDoneAndTheSetAsideErased) {
  test::TempDir dir;
  lay_out(dir.path(), kBefore);
  ASSERT_TRUE(run_renames(dir.path(), "J.JOU", kChain, {"T.OLD"}));
  EXPECT_EQ(folder(dir.path()), kAfter);
}

TEST(RenameJournal, AFailureHalfWayPutsBackWhatWasDone) {
  test::TempDir dir;
  lay_out(dir.path(), kBefore);
  fs::create_directory(dir.path() / "T.DBF.X");
  // The third rename meets a file where it would go.
  std::vector<Rename> renames = kChain;
  renames[2].to = "T.DBF.X";
  std::string error;
  EXPECT_FALSE(run_renames(dir.path(), "J.JOU", renames, {"T.OLD"}, &error));
  EXPECT_NE(error.find("T.DBF.X"), std::string::npos) << error;
  fs::remove(dir.path() / "T.DBF.X");
  EXPECT_EQ(folder(dir.path()), kBefore);
}

// Killed after k renames: the journal and the k renames done by hand.
TEST(RenameJournal, AJournalLeftByAKilledProgramIsSettled) {
  for (std::size_t k = 0; k <= kChain.size(); ++k) {
    SCOPED_TRACE(k);
    test::TempDir dir;
    lay_out(dir.path(), kBefore);
    std::ofstream(dir.path() / "J.JOU") << "R\tT.AN2\tT.OLD\nR\tT.AN1\tT.AN2\nR\tT.DBF\tT.AN1\nR\tT.NEW\tT.DBF\nE\tT.OLD\n";
    for (std::size_t i = 0; i < k; ++i) ASSERT_TRUE(move_noreplace(dir.path() / kChain[i].from, dir.path() / kChain[i].to));
    ASSERT_TRUE(recover_renames(dir.path(), "J.JOU"));
    EXPECT_EQ(folder(dir.path()), k == kChain.size() ? kAfter : kBefore);
    // Settled once: a second look finds nothing to do.
    EXPECT_TRUE(recover_renames(dir.path(), "J.JOU"));
  }
  // Killed while the set-aside files were being erased.
  test::TempDir dir;
  lay_out(dir.path(), kAfter);
  std::ofstream(dir.path() / "J.JOU") << "R\tT.AN2\tT.OLD\nR\tT.AN1\tT.AN2\nR\tT.DBF\tT.AN1\nR\tT.NEW\tT.DBF\nE\tT.OLD\n";
  ASSERT_TRUE(recover_renames(dir.path(), "J.JOU"));
  EXPECT_EQ(folder(dir.path()), kAfter);
}

TEST(RenameJournal, AJournalOfSomethingElseIsLeftAlone) {
  test::TempDir dir;
  lay_out(dir.path(), {{"J.JOU", "not a journal"}, {"T.DBF", "this"}});
  std::string error;
  EXPECT_FALSE(recover_renames(dir.path(), "J.JOU", &error));
  EXPECT_EQ(folder(dir.path()).size(), 2u);
}

TEST(RenameJournal, TheChangeHookFailsAChangeAsAFullDiskWould) {
  test::TempDir dir;
  lay_out(dir.path(), kBefore);
  // The chain's second rename fails: its first is put back.
  int moves = 0;
  set_change_hook([&](const fs::path& p, Change c) {
    return c != Change::Rename || p.filename() == "J.JOU" || ++moves != 2;
  });
  std::string error;
  EXPECT_FALSE(run_renames(dir.path(), "J.JOU", kChain, {"T.OLD"}, &error));
  set_change_hook({});
  EXPECT_NE(error.find("no space"), std::string::npos) << error;
  EXPECT_EQ(folder(dir.path()), kBefore);
}

}  // namespace
}  // namespace tv::files
