// Two users on one data folder: two sets of work areas whose open-file-
// description locks keep them apart as two processes would, and real
// processes for the appends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <set>
#include <thread>

#include "platform/table/file.h"
#include "platform/table/table.h"
#include "table_fixture.h"

namespace tv::table::test {
namespace {

using namespace std::chrono_literals;

// Retries a single-attempt call until it is granted or the deadline passes.
Status retry(const std::function<Status()>& attempt, std::chrono::seconds deadline = 60s) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  Status s = attempt();
  while (s.is_busy() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(2ms);
    s = attempt();
  }
  return s;
}

class TwoUsersTest : public TableTest {
 protected:
  void SetUp() override {
    ASSERT_OK(create_table(dir_.path(), "LISTA16", {{"RENTANUM", 'N', 3, 0}, {"CARACTER", 'C', 2, 0}}, kToday));
    ASSERT_OK(mine().use_exclusive("LISTA16"));
    ASSERT_OK(mine().create_index("LISTA16", "RENTANUM"));
    for (int fam = 1; fam <= 3; ++fam) {
      ASSERT_OK(mine().append_blank());
      ASSERT_OK(mine().put("RENTANUM", Value::number(fam)));
    }
    mine().close();
    ASSERT_OK(mine().use_shared("LISTA16"));
    ASSERT_OK(mine().set_index({"LISTA16"}));
    ASSERT_OK(theirs().use_shared("LISTA16"));
    ASSERT_OK(theirs().set_index({"LISTA16"}));
  }
  Area& mine() { return areas_.area(5); }
  Area& theirs() { return other_.area(5); }

  WorkAreas other_{dir_.path(), kToday};
};

TEST_F(TwoUsersTest, ARecordLockKeepsTheOtherUserOutUntilReleased) {
  ASSERT_OK(mine().go(1));
  ASSERT_OK(mine().lock_record());
  ASSERT_OK(theirs().go(1));
  Status s = theirs().lock_record();
  EXPECT_TRUE(s.is_busy()) << s.message();
  EXPECT_NE(s.message().find("LISTA16.DBF"), std::string::npos) << s.message();
  ASSERT_OK(theirs().go(2));
  EXPECT_OK(theirs().lock_record()) << "another record is free";

  // Locking record 3 releases this area's lock on record 1.
  ASSERT_OK(mine().go(3));
  ASSERT_OK(mine().lock_record());
  ASSERT_OK(theirs().go(1));
  EXPECT_OK(theirs().lock_record());
  ASSERT_OK(mine().go(2));
  EXPECT_OK(mine().lock_record()) << "their lock on 1 released their lock on 2";
  ASSERT_OK(mine().go(1));
  EXPECT_TRUE(mine().lock_record().is_busy());
}

// A pass of writes locks the span of its records with one call. The span
// stands until unlock(): a lock of a record outside it lets go of the
// single locks only, one inside it is already held, and a single lock the
// span took in is not let go alone, which would open a hole in it.
TEST_F(TwoUsersTest, ASpanOfRecordsIsOneLockThatOnlyUnlockEnds) {
  for (int fam = 4; fam <= 6; ++fam) ASSERT_OK(mine().append_blank());
  mine().unlock();
  ASSERT_OK(mine().lock_record(2));
  const IoCounts before = io_counts();
  ASSERT_OK(mine().lock_records(1, 4));
  EXPECT_EQ((io_counts() - before).locks, 1u);
  ASSERT_OK(mine().lock_record(6));  // outside: the single on 2 was taken in
  ASSERT_OK(mine().lock_record(3));  // inside: 6 stays locked
  for (std::uint32_t r = 1; r <= 6; ++r) {
    const Status s = theirs().lock_record(r);
    EXPECT_EQ(s.is_busy(), r != 5) << r << ": " << s.message();
  }
  theirs().unlock();
  EXPECT_TRUE(theirs().lock_records(4, 5).is_busy());
  mine().unlock();
  EXPECT_OK(theirs().lock_records(1, 6));
  EXPECT_TRUE(mine().lock_record(5).is_busy());
  theirs().unlock();
  EXPECT_OK(mine().lock_record(5));
}

TEST_F(TwoUsersTest, AWaitingUserGetsTheLockAndSeesTheWriteMadeUnderIt) {
  ASSERT_OK(mine().go(2));
  ASSERT_OK(theirs().go(2));  // their copy of record 2 is read now, before the change
  ASSERT_OK(mine().lock_record());
  auto waiter = std::async(std::launch::async, [&] { return retry([&] { return theirs().lock_record(); }); });
  EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
  ASSERT_OK(mine().put("CARACTER", Value::text("R ")));
  mine().unlock();
  ASSERT_EQ(waiter.wait_for(60s), std::future_status::ready);
  ASSERT_OK(waiter.get());
  EXPECT_EQ(theirs().text("CARACTER"), "R ") << "the record is read again after the lock";
}

TEST_F(TwoUsersTest, AFileLockShutsOutRecordLocksAppendsAndOtherFileLocks) {
  ASSERT_OK(mine().lock_file());
  ASSERT_OK(theirs().go(1));
  EXPECT_TRUE(theirs().lock_record().is_busy());
  EXPECT_TRUE(theirs().lock_file().is_busy());
  Status s = theirs().append_blank();
  EXPECT_TRUE(s.is_busy()) << s.message();
  EXPECT_EQ(theirs().reccount(), 3u) << "a refused append adds nothing";

  // The file lock covers every record of its holder.
  ASSERT_OK(mine().go(2));
  ASSERT_OK(mine().lock_record());
  ASSERT_OK(mine().put("CARACTER", Value::text("  ")));
  ASSERT_OK(mine().go(3));
  ASSERT_OK(mine().put("CARACTER", Value::text("  ")));
  mine().unlock();

  ASSERT_OK(theirs().lock_record());
  EXPECT_TRUE(mine().lock_file().is_busy()) << "their record lock keeps the file lock out";
  theirs().unlock();
  EXPECT_OK(mine().lock_file());
}

TEST_F(TwoUsersTest, ExclusiveOpensAndSharedOpensExcludeEachOther) {
  Area& third = areas_.area(7);
  Status s = third.use_exclusive("LISTA16", "OTRA");
  EXPECT_TRUE(s.is_busy()) << s.message();
  mine().close();
  theirs().close();
  ASSERT_OK(third.use_exclusive("LISTA16", "OTRA"));
  s = theirs().use_shared("LISTA16");
  EXPECT_TRUE(s.is_busy()) << s.message();
  EXPECT_NE(s.message().find("LISTA16.DBF"), std::string::npos) << s.message();
  EXPECT_FALSE(theirs().used());
  third.close();
  EXPECT_OK(theirs().use_shared("LISTA16"));
}

TEST_F(TwoUsersTest, AnAppendIsSeenByCountNavigationAndSeek) {
  ASSERT_OK(theirs().go_bottom());
  EXPECT_EQ(theirs().recno(), 3u);
  ASSERT_OK(mine().append_blank());
  ASSERT_OK(mine().put("RENTANUM", Value::number(12)));
  EXPECT_EQ(mine().recno(), 4u);

  EXPECT_EQ(theirs().reccount(), 4u);
  ASSERT_OK(theirs().seek(Value::number(12)));
  EXPECT_TRUE(theirs().found());
  EXPECT_EQ(theirs().recno(), 4u);
  ASSERT_OK(theirs().set_order(0));
  ASSERT_OK(theirs().go(3));
  ASSERT_OK(theirs().skip());
  EXPECT_EQ(theirs().recno(), 4u) << "physical order past the known end";

  ASSERT_OK(mine().delete_record());
  ASSERT_OK(theirs().set_order(1));
  ASSERT_OK(theirs().seek(Value::number(12)));
  EXPECT_FALSE(theirs().found());
}

// Appends from two processes at once: every record gets its own number, and
// the index holds each of them once.
TEST_F(TwoUsersTest, AppendsFromTwoProcessesNeverShareARecordNumber) {
  mine().close();
  theirs().close();
  constexpr int kEach = 120;
  std::vector<pid_t> children;
  for (int child = 1; child <= 2; ++child) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      WorkAreas w(dir_.path(), kToday);
      Area& a = w.area(5);
      Status s = a.use_shared("LISTA16");
      if (s) s = a.set_index({"LISTA16"});
      for (int i = 0; s && i < kEach; ++i) {
        s = retry([&] { return a.append_blank(); });
        if (s) s = a.put("RENTANUM", Value::number(100 * child + i % 100));
        if (s) s = a.put("CARACTER", Value::text(std::to_string(child)));
      }
      if (!s) std::fprintf(stderr, "appending process %d: %s\n", child, s.message().c_str());
      _exit(s ? 0 : 1);
    }
    children.push_back(pid);
  }
  const auto until = std::chrono::steady_clock::now() + 60s;
  for (pid_t pid : children) {
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "an appending process hung";
      }
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  ASSERT_OK(mine().use_shared("LISTA16"));
  ASSERT_OK(mine().set_index({"LISTA16"}));
  EXPECT_EQ(mine().reccount(), 3u + 2 * kEach);
  int per_child[3] = {0, 0, 0};
  std::set<std::uint32_t> seen;
  Decimal previous(-1);
  ASSERT_OK(mine().go_top());
  while (!mine().eof()) {
    EXPECT_TRUE(seen.insert(mine().recno()).second);
    EXPECT_LE(previous, mine().number("RENTANUM"));
    previous = mine().number("RENTANUM");
    const std::string who = mine().text("CARACTER");
    if (who[0] == '1' || who[0] == '2') ++per_child[who[0] - '0'];
    ASSERT_OK(mine().skip());
  }
  EXPECT_EQ(seen.size(), 3u + 2 * kEach);
  EXPECT_EQ(per_child[1], kEach);
  EXPECT_EQ(per_child[2], kEach);
}

}  // namespace
}  // namespace tv::table::test
