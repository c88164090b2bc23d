// Read runs: one shared update lock for a pass of reads, given up whenever
// another open of this process writes or locks the table, or the thread has
// to wait for a lock, and raised in place for the run's own writes; write
// runs, which keep it raised for a pass of writes; and reads that give what
// they give outside a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/table/dbtable.h"
#include "platform/table/table.h"
#include "support/counted_calls.h"
#include "table_fixture.h"

namespace tv::table::test {
namespace {

using namespace std::chrono_literals;

class ReadRunTest : public TableTest {
 protected:
  void SetUp() override {
    make_list("LISTA16");
    ASSERT_OK(mine().use_shared("LISTA16"));
    ASSERT_OK(mine().set_index({"LISTA16"}));
    // As at a wait for the user: the lock the open's reads kept goes.
    let_go_of_runs();
  }

  void make_list(const std::string& name) {
    ASSERT_OK(create_table(dir_.path(), name, {{"RENTANUM", 'N', 3, 0}, {"IMPORTE", 'N', 12, 2}}, kToday));
    Area& a = areas_.area(9);
    ASSERT_OK(a.use_exclusive(name));
    ASSERT_OK(a.create_index(name, "RENTANUM"));
    for (int fam = 1; fam <= 4; ++fam) {
      ASSERT_OK(a.append_blank());
      ASSERT_OK(a.replace({{"RENTANUM", Value::number(fam)}, {"IMPORTE", Value::number(Decimal(fam) * 100)}}));
    }
    a.close();
  }

  Area& mine() { return areas_.area(1); }
  // A second area of this process on the same table.
  Area& second() {
    Area& a = areas_.area(2);
    if (!a.used()) {
      EXPECT_OK(a.use_shared("LISTA16", "SEGUNDA"));
      EXPECT_OK(a.set_index({"LISTA16"}));
    }
    return a;
  }

  // Whether another user could take the update lock for a write now.
  bool writer_could_enter(const std::string& table = "LISTA16.DBF") {
    IoError io;
    std::unique_ptr<File> f = open_file(dir_.path() / table, OpenMode::ReadWrite, &io);
    EXPECT_TRUE(f) << io.message;
    if (!f) return false;
    const LockResult r = f->lock(kUpdateByte, 1, LockKind::Exclusive, false, &io);
    if (r == LockResult::Granted) f->unlock(kUpdateByte, 1);
    return r == LockResult::Granted;
  }

  // Whether another user could read the table now.
  bool reader_could_enter() {
    IoError io;
    std::unique_ptr<File> f = open_file(dir_.path() / "LISTA16.DBF", OpenMode::ReadWrite, &io);
    EXPECT_TRUE(f) << io.message;
    if (!f) return false;
    const LockResult r = f->lock(kUpdateByte, 1, LockKind::Shared, false, &io);
    if (r == LockResult::Granted) f->unlock(kUpdateByte, 1);
    return r == LockResult::Granted;
  }

  // Every family and amount in index order.
  std::vector<std::string> read_all(Area& a) {
    std::vector<std::string> seen;
    EXPECT_OK(a.go_top());
    while (!a.eof()) {
      seen.push_back(a.number("RENTANUM").to_string() + "=" + a.number("IMPORTE").to_string(2));
      EXPECT_OK(a.skip());
    }
    return seen;
  }
};

TEST_F(ReadRunTest, TheLockIsTakenAtTheFirstReadAndHeldToTheEndOfTheOutermostRun) {
  {
    ReadRun outer(mine());
    EXPECT_TRUE(writer_could_enter());
    ASSERT_OK(mine().seek("  2"));
    EXPECT_FALSE(writer_could_enter());
    {
      ReadRun inner(mine());
      ASSERT_OK(mine().skip());
      EXPECT_EQ(mine().number("RENTANUM"), Decimal(3));
    }
    EXPECT_FALSE(writer_could_enter());
  }
  EXPECT_TRUE(writer_could_enter());
}

// Outside a run a read keeps its lock, so that the steps after it take
// none: until the thread waits for the user, until a lock of this thread
// has to wait, or, whatever the thread does meanwhile, until the keeper
// lets it go a moment later; a unit's reads keep nothing.
TEST_F(ReadRunTest, AReadOutsideARunKeepsItsLockUntilAWaitOrAMomentLater) {
  const tv::test::CountedCalls counted;
  IoCounts before = io_counts();
  ASSERT_OK(mine().seek("  2"));
  EXPECT_EQ((io_counts() - before).locks, 1u);
  EXPECT_FALSE(writer_could_enter());
  before = io_counts();
  ASSERT_OK(mine().skip());
  ASSERT_OK(mine().skip());
  EXPECT_EQ(io_counts() - before, IoCounts{});
  EXPECT_EQ(mine().number("RENTANUM"), Decimal(4));
  let_go_of_runs();
  EXPECT_TRUE(writer_could_enter());

  // Another user's write waits for the kept lock only for a moment, though
  // this thread does nothing more with the table.
  set_kept_lock_limit(0ms);
  ASSERT_OK(mine().go_top());
  auto writer = std::async(std::launch::async, [&] {
    IoError io;
    std::unique_ptr<File> f = open_file(dir_.path() / "LISTA16.DBF", OpenMode::ReadWrite, &io);
    const bool in = f && f->lock(kUpdateByte, 1, LockKind::Exclusive, true, &io) == LockResult::Granted;
    if (in) f->unlock(kUpdateByte, 1);
    return in;
  });
  ASSERT_EQ(writer.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(writer.get());
  // The next read takes the lock again, and sees what was there.
  before = io_counts();
  ASSERT_OK(mine().skip());
  EXPECT_EQ((io_counts() - before).locks, 1u);
  EXPECT_EQ(mine().number("RENTANUM"), Decimal(2));

  // A unit begun lets the kept lock go, and its reads keep none.
  ASSERT_OK(mine().skip());
  ASSERT_FALSE(writer_could_enter());
  {
    Unit unit(areas_, "LECTURA");
    EXPECT_TRUE(writer_could_enter());
    ASSERT_OK(mine().skip());
    EXPECT_EQ(mine().number("RENTANUM"), Decimal(4));
    EXPECT_TRUE(writer_could_enter());
  }
}

TEST_F(ReadRunTest, ReadsInARunGiveWhatTheyGiveOutsideOneAcrossAnotherUsersWrites) {
  IoError io;
  std::unique_ptr<File> other = open_file(dir_.path() / "LISTA16.DBF", OpenMode::ReadWrite, &io);
  ASSERT_TRUE(other) << io.message;
  WorkAreas theirs(dir_.path(), kToday);
  Area& t = theirs.area(1);
  ASSERT_OK(t.use_shared("LISTA16"));
  ASSERT_OK(t.set_index({"LISTA16"}));
  const std::vector<std::string> before = {"1=100.00", "2=200.00", "3=300.00", "4=400.00"};
  const std::vector<std::string> after = {"1=100.00", "2=250.00", "3=300.00", "4=400.00", "5=0.00"};
  for (int round = 0; round < 2; ++round) {
    {
      ReadRun run(mine());
      EXPECT_EQ(read_all(mine()), round == 0 ? before : after);
      EXPECT_EQ(read_all(mine()), round == 0 ? before : after);
    }
    EXPECT_EQ(read_all(mine()), round == 0 ? before : after);
    if (round == 0) {
      ASSERT_OK(t.seek("  2"));
      ASSERT_OK(t.lock_record());
      ASSERT_OK(t.put("IMPORTE", Value::number(Decimal(250))));
      ASSERT_OK(t.append_blank());
      ASSERT_OK(t.put("RENTANUM", Value::number(5)));
      t.unlock();
    }
  }
  EXPECT_EQ(mine().reccount(), 5u);
}

// Each of these, through another area of this process on the table, gives
// up the run's lock first: a write would otherwise wait for its own process.
TEST_F(ReadRunTest, AnotherAreaOfThisProcessEndsTheRunsLockBeforeItWritesOrLocks) {
  struct Case {
    const char* what;
    std::function<Status(Area&)> act;
  };
  auto locked = [](Area& a, const std::function<Status()>& then) {
    Status s = a.lock_record();
    return s ? then() : s;
  };
  const std::vector<Case> cases = {
      {"a write", [&](Area& a) { return locked(a, [&] { return a.put("IMPORTE", Value::number(Decimal(7))); }); }},
      {"a file lock", [](Area& a) { return a.lock_file(); }},
      {"an append", [](Area& a) { return a.append_blank(); }},
      {"a deletion", [&](Area& a) { return locked(a, [&] { return a.delete_record(); }); }},
      {"a commit", [](Area& a) { return a.commit(); }},
      {"a close", [](Area& a) {
         a.close();
         return Status();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Area& other = second();
    ASSERT_OK(other.go(1));
    ReadRun run(mine());
    ASSERT_OK(mine().go_top());
    ASSERT_FALSE(writer_could_enter());
    ASSERT_OK(c.act(other));
    // What the other area's own reads and writes keep aside, the run's
    // lock has gone.
    DbTable::let_go_of_kept_locks();
    EXPECT_TRUE(writer_could_enter());
    other.unlock();
    ASSERT_OK(mine().go_bottom());
    EXPECT_FALSE(writer_could_enter());
  }
  EXPECT_EQ(mine().reccount(), 5u);
  ASSERT_OK(mine().go(1));
  EXPECT_EQ(mine().number("IMPORTE"), Decimal(7));
  EXPECT_TRUE(mine().deleted());
}

// A record lock never waits, so it leaves the runs be, in this area or
// another of this process; a record another user holds is the exception
// (see below).
TEST_F(ReadRunTest, ARecordLockLeavesTheRunsLockHeld) {
  Area& other = second();
  ASSERT_OK(other.go(2));
  ReadRun run(mine());
  ASSERT_OK(mine().go_top());
  ASSERT_OK(other.lock_record());
  EXPECT_FALSE(writer_could_enter());
  ASSERT_OK(mine().lock_record());
  EXPECT_FALSE(writer_could_enter());
  const IoCounts before = io_counts();
  ASSERT_OK(mine().skip());
  EXPECT_EQ(io_counts() - before, IoCounts{}) << "the run's step after the locks";
  other.unlock();
  mine().unlock();
}

// The run's own write raises its lock for the write and lowers it again:
// the run keeps its lock, and its next read takes none and sees the write,
// the index moved by it included.
TEST_F(ReadRunTest, TheRunsOwnWriteKeepsItsLockAndTheNextReadSeesTheWrite) {
  ReadRun run(mine());
  ASSERT_OK(mine().seek("  3"));
  ASSERT_OK(mine().lock_record());
  IoCounts before = io_counts();
  ASSERT_OK(mine().put("RENTANUM", Value::number(9)));
  EXPECT_EQ((io_counts() - before).locks, 2u) << "raised and lowered";
  EXPECT_FALSE(writer_could_enter());
  mine().unlock();
  before = io_counts();
  ASSERT_OK(mine().go_bottom());
  EXPECT_EQ((io_counts() - before).locks, 0u);
  EXPECT_EQ(mine().number("RENTANUM"), Decimal(9));
  EXPECT_EQ(mine().number("IMPORTE"), Decimal(300));
  EXPECT_EQ(read_all(mine()), (std::vector<std::string>{"1=100.00", "2=200.00", "4=400.00", "9=300.00"}));
  EXPECT_FALSE(writer_could_enter());
}

// Another user's record: that user may be waiting for the run's lock to
// write it, so a refused record lock lets the run's lock go.
TEST_F(ReadRunTest, ARecordLockAnotherUserHoldsLetsTheRunsLockGo) {
  Area& other = second();
  ASSERT_OK(other.go(2));
  ASSERT_OK(other.lock_record());
  ReadRun run(mine());
  ASSERT_OK(mine().go(2));
  ASSERT_FALSE(writer_could_enter());
  EXPECT_TRUE(mine().lock_record().is_busy());
  EXPECT_TRUE(writer_could_enter());
  other.unlock();
}

// Another user's reader refuses the raise: the run's lock goes before the
// write waits, so that reader may write in its turn; the write then goes
// through. The reader here raises its own lock once the run's is gone.
TEST_F(ReadRunTest, AWriteWhoseRaiseAnotherReaderRefusesWaitsHoldingNothing) {
  IoError io;
  std::unique_ptr<File> reader = open_file(dir_.path() / "LISTA16.DBF", OpenMode::ReadWrite, &io);
  ASSERT_TRUE(reader) << io.message;
  ReadRun run(mine());
  ASSERT_OK(mine().seek("  3"));
  ASSERT_OK(mine().lock_record());
  ASSERT_EQ(reader->lock(kUpdateByte, 1, LockKind::Shared, false, &io), LockResult::Granted);
  auto helper = std::async(std::launch::async, [&] {
    const auto until = std::chrono::steady_clock::now() + 60s;
    bool given_up = false;
    while (!given_up && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(1ms);
      given_up = reader->lock(kUpdateByte, 1, LockKind::Exclusive, false, nullptr) == LockResult::Granted;
    }
    reader->unlock(kUpdateByte, 1);
    return given_up;
  });
  ASSERT_OK(mine().put("IMPORTE", Value::number(Decimal(333))));
  EXPECT_TRUE(helper.get());
  mine().unlock();
  EXPECT_EQ(read_all(second()), (std::vector<std::string>{"1=100.00", "2=200.00", "3=333.00", "4=400.00"}));
}

// A write run takes the update lock once, exclusively, for all its writes:
// meanwhile other users neither read nor write, and once it ends they read
// what it wrote.
TEST_F(ReadRunTest, AWriteRunTakesTheUpdateLockOnceForAllItsWrites) {
  {
    WriteRun run(mine());
    const IoCounts before = io_counts();
    for (std::uint32_t r = 1; r <= 4; ++r) {
      ASSERT_OK(mine().lock_record(r));
      ASSERT_OK(mine().put("IMPORTE", Value::number(Decimal(static_cast<int>(r)) * 11)));
    }
    // Four record locks, the last three giving back the one before, and
    // the update lock once.
    EXPECT_EQ((io_counts() - before).locks, 8u);
    EXPECT_FALSE(reader_could_enter());
    mine().unlock();
  }
  EXPECT_TRUE(writer_could_enter());
  EXPECT_EQ(read_all(second()), (std::vector<std::string>{"1=11.00", "2=22.00", "3=33.00", "4=44.00"}));
}

// A write run's lock goes where a read run's goes, and its next write takes
// it again.
TEST_F(ReadRunTest, AWriteRunsLockGoesAtAWaitAndAtAnotherUsersRecord) {
  Area& other = second();
  ASSERT_OK(other.go(4));
  ASSERT_OK(other.lock_record());
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"a wait for the user", [] { let_go_of_runs(); }},
      {"another user's record", [&] { EXPECT_TRUE(mine().lock_record(4).is_busy()); }},
  };
  int amount = 0;
  for (const auto& [what, let_go] : cases) {
    SCOPED_TRACE(what);
    WriteRun run(mine());
    ASSERT_OK(mine().lock_record(1));
    ASSERT_OK(mine().put("IMPORTE", Value::number(Decimal(++amount))));
    ASSERT_FALSE(reader_could_enter());
    let_go();
    EXPECT_TRUE(writer_could_enter());
    ASSERT_OK(mine().lock_record(2));
    ASSERT_OK(mine().put("IMPORTE", Value::number(Decimal(++amount))));
    EXPECT_FALSE(reader_could_enter());
    mine().unlock();
  }
  other.unlock();
  EXPECT_EQ(read_all(second()), (std::vector<std::string>{"1=3.00", "2=4.00", "3=300.00", "4=400.00"}));
}

// Inside a read run, a write run's end lowers the lock: other users read
// again, the read run goes on without a call.
TEST_F(ReadRunTest, AWriteRunInsideAReadRunLeavesItTheLockSharedAtItsEnd) {
  ReadRun reading(mine());
  ASSERT_OK(mine().go_top());
  {
    WriteRun writing(mine());
    ASSERT_OK(mine().lock_record());
    ASSERT_OK(mine().put("IMPORTE", Value::number(Decimal(5))));
    EXPECT_FALSE(reader_could_enter());
    mine().unlock();
  }
  EXPECT_TRUE(reader_could_enter());
  EXPECT_FALSE(writer_could_enter());
  const IoCounts before = io_counts();
  ASSERT_OK(mine().skip());
  EXPECT_EQ(io_counts() - before, IoCounts{});
  EXPECT_EQ(mine().number("RENTANUM"), Decimal(2));
}

// The thread's run on one table must not be held while it waits for the
// update lock of another: a helper holds that lock until it sees the run's
// lock given up.
TEST_F(ReadRunTest, AWaitForAnotherTablesLockEndsTheThreadsRunsFirst) {
  make_list("OTRA");
  Area& b = areas_.area(3);
  ASSERT_OK(b.use_shared("OTRA"));
  let_go_of_runs();
  ReadRun run(mine());
  ASSERT_OK(mine().go_top());
  ASSERT_FALSE(writer_could_enter());
  IoError io;
  std::unique_ptr<File> holder = open_file(dir_.path() / "OTRA.DBF", OpenMode::ReadWrite, &io);
  ASSERT_TRUE(holder) << io.message;
  ASSERT_EQ(holder->lock(kUpdateByte, 1, LockKind::Exclusive, false, &io), LockResult::Granted);
  auto helper = std::async(std::launch::async, [&] {
    const auto until = std::chrono::steady_clock::now() + 60s;
    bool given_up = false;
    while (!given_up && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(1ms);
      given_up = writer_could_enter();
    }
    holder->unlock(kUpdateByte, 1);
    return given_up;
  });
  ASSERT_OK(b.go(2));
  EXPECT_TRUE(helper.get());
  EXPECT_EQ(b.number("IMPORTE"), Decimal(200));
  ASSERT_OK(mine().skip());
  EXPECT_EQ(mine().number("RENTANUM"), Decimal(2));
  EXPECT_FALSE(writer_could_enter());
}

// A writer in another process waits while the run holds the lock, and what
// it wrote is read once the run has ended. The writer is a child forked
// while the run was live: the tables it inherited must not give up the
// run's lock, which its open of the file shares.
TEST_F(ReadRunTest, AWriterInAnotherProcessWaitsForTheRunAndItsWriteIsSeenAfter) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  std::optional<ReadRun> run(std::in_place, mine());
  ASSERT_OK(mine().go_top());
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char c = writer_could_enter() ? 'E' : 'W';
    if (write(report[1], &c, 1) != 1) _exit(2);
    WorkAreas w(dir_.path(), kToday);
    Area& a = w.area(1);
    Status s = a.use_shared("LISTA16");
    if (s) s = a.go(4);
    if (s) s = a.lock_record();
    if (s) s = a.put("IMPORTE", Value::number(Decimal(444)));
    _exit(s ? 0 : 1);
  }
  // No assertion may return before the child is reaped.
  char seen = 0;
  EXPECT_EQ(read(report[0], &seen, 1), 1);
  EXPECT_EQ(seen, 'W');
  int status = 0;
  bool exited = false;
  for (int i = 0; i < 100 && !exited; ++i) {
    std::this_thread::sleep_for(3ms);
    exited = waitpid(pid, &status, WNOHANG) != 0;
  }
  EXPECT_FALSE(exited) << "the writer did not wait for the run";
  EXPECT_FALSE(writer_could_enter());
  EXPECT_OK(mine().go(4));
  EXPECT_EQ(mine().number("IMPORTE"), Decimal(400));
  run.reset();
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (!exited && waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the writing process hung";
    }
    std::this_thread::sleep_for(2ms);
  }
  for (int fd : report) close(fd);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ReadRun again(mine());
  ASSERT_OK(mine().go(4));
  EXPECT_EQ(mine().number("IMPORTE"), Decimal(444));
}

// 300 records over several leaf pages of the index, every seventh deleted:
// a walk in a run, forward and back, meets the rest in key order, and
// text_view() gives the text of the record each step reached.
TEST_F(ReadRunTest, AWalkAcrossLeafPagesBothWaysInARunMeetsEveryRecordShownInKeyOrder) {
  ASSERT_OK(create_table(dir_.path(), "CODIGOS", {{"CODIGO", 'C', 10, 0}, {"IMPORTE", 'N', 14, 2}}, kToday));
  Area& a = areas_.area(3);
  ASSERT_OK(a.use_exclusive("CODIGOS"));
  // Keys of 10 bytes: at most 1020 / 20 - 1 = 50 entries a page.
  ASSERT_OK(a.create_index("CODIGOS", "CODIGO"));
  // Record r holds code (37 r) mod 301, so that key order is not record
  // order; 37 is prime to 301, so the codes of records 1..300 are 1..300.
  std::vector<std::uint32_t> record_of(301, 0);
  auto code = [](int k) {
    std::string digits = std::to_string(k);
    return "C" + std::string(5 - digits.size(), '0') + digits + "    ";
  };
  for (std::uint32_t r = 1; r <= 300; ++r) {
    const int k = static_cast<int>(37 * r % 301);
    ASSERT_OK(a.append_blank());
    ASSERT_OK(a.replace({{"CODIGO", Value::text(code(k))}, {"IMPORTE", Value::number(Decimal(static_cast<int>(r)))}}));
    if (r % 7 == 0) {
      ASSERT_OK(a.delete_record());
    } else {
      record_of[static_cast<std::size_t>(k)] = r;
    }
  }
  a.close();
  std::vector<std::pair<std::string, std::uint32_t>> want;
  for (int k = 1; k <= 300; ++k) {
    if (record_of[static_cast<std::size_t>(k)] != 0) want.emplace_back(code(k), record_of[static_cast<std::size_t>(k)]);
  }
  ASSERT_OK(a.use_shared("CODIGOS"));
  ASSERT_OK(a.set_index({"CODIGOS"}));
  auto here = [&] {
    EXPECT_EQ(a.number(2), Decimal(static_cast<int>(a.recno())));
    return std::pair<std::string, std::uint32_t>(std::string(a.text_view(1)), a.recno());
  };
  ReadRun run(a);
  std::vector<std::pair<std::string, std::uint32_t>> forward, back;
  ASSERT_OK(a.go_top());
  while (!a.eof()) {
    forward.push_back(here());
    ASSERT_OK(a.skip());
  }
  EXPECT_EQ(forward, want);
  ASSERT_OK(a.go_bottom());
  while (true) {
    back.push_back(here());
    ASSERT_OK(a.skip(-1));
    if (a.bof()) break;
  }
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, want);
  EXPECT_EQ(a.recno(), want.front().second);
  EXPECT_EQ(a.text_view(2), "");
  EXPECT_EQ(a.text_view(3), "");
  EXPECT_NE(a.error().find("no field number 3"), std::string::npos) << a.error();
}

TEST_F(ReadRunTest, LettingGoOfTheRunsFreesTheWriterAndTheNextReadTakesTheLockAgain) {
  ReadRun run(mine());
  ASSERT_OK(mine().seek("  2"));
  EXPECT_FALSE(writer_could_enter());
  let_go_of_runs();
  EXPECT_TRUE(writer_could_enter());
  // Another user's write meanwhile is seen by the run's next read.
  ASSERT_OK(second().seek("  3"));
  ASSERT_OK(second().lock_record());
  ASSERT_OK(second().put("IMPORTE", Value::number(Decimal(333))));
  second().unlock();
  ASSERT_OK(mine().skip());
  EXPECT_EQ(mine().number("IMPORTE"), Decimal(333));
  EXPECT_FALSE(writer_could_enter());
}

// A step of a run reads its record where the table is mapped, with no
// copy. When the run's lock goes, by a wait for a key or by a write through
// another area of this process, the record read so far is what the area
// keeps showing: never the bytes another user writes over it afterwards.
// The next step reads what was written.
TEST_F(ReadRunTest, ARecordReadInARunStaysAsReadWhenTheLockGoesAndAnotherUserRewritesIt) {
  struct Case {
    const char* what;
    std::function<void()> rewrite;  // family 2's amount to 999.00 by another user
  };
  auto rewrite_in = [this](Area& a) {
    Status s = a.seek("  2");
    if (s) s = a.lock_record();
    if (s) s = a.put("IMPORTE", Value::number(Decimal(999)));
    a.unlock();
    return s;
  };
  const Case cases[] = {
      {"a wait for a key, then a user in another thread",
       [&] {
         let_go_of_runs();
         std::async(std::launch::async, [&] {
           WorkAreas theirs(dir_.path(), kToday);
           Area& t = theirs.area(1);
           Status s = t.use_shared("LISTA16");
           if (s) s = t.set_index({"LISTA16"});
           if (s) s = rewrite_in(t);
           EXPECT_OK(s);
         }).get();
       }},
      {"another area of this process", [&] { EXPECT_OK(rewrite_in(second())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Area& a = second();
      ASSERT_OK(a.seek("  2"));
      ASSERT_OK(a.lock_record());
      ASSERT_OK(a.put("IMPORTE", Value::number(Decimal(200))));
      a.unlock();
    }
    ReadRun run(mine());
    ASSERT_OK(mine().seek("  1"));
    ASSERT_OK(mine().skip());
    ASSERT_EQ(mine().recno(), 2u);
    EXPECT_EQ(mine().number("IMPORTE"), Decimal(200));
    c.rewrite();
    EXPECT_EQ(mine().recno(), 2u);
    EXPECT_EQ(mine().number("IMPORTE"), Decimal(200));
    EXPECT_EQ(mine().get("IMPORTE").as_number(), Decimal(200));
    EXPECT_EQ(mine().number("RENTANUM"), Decimal(2));
    ASSERT_OK(mine().skip());
    ASSERT_OK(mine().skip(-1));
    EXPECT_EQ(mine().number("IMPORTE"), Decimal(999));
  }
}

// On a file server every lock call and every read is a round trip: a run
// locks once and looks at the index header once, and its further steps
// make no call at all.
TEST_F(ReadRunTest, ARunsStepsAfterItsFirstReadMakeNoCallIntoTheSystem) {
  const tv::test::CountedCalls counted;
  ASSERT_OK(mine().go_top());  // the index pages read once into the cache
  let_go_of_runs();
  IoCounts before;
  {
    ReadRun run(mine());
    before = io_counts();
    ASSERT_OK(mine().go_top());
    const IoCounts first = io_counts() - before;
    EXPECT_EQ(first.locks, 1u);
    EXPECT_LE(first.reads, 2u) << "the index header and the record count";
    before = io_counts();
    for (int n = 0; n < 3; ++n) ASSERT_OK(mine().skip());
    EXPECT_EQ(mine().number("RENTANUM"), Decimal(4));
    EXPECT_EQ(io_counts() - before, IoCounts{});
    before = io_counts();
  }
  EXPECT_EQ(io_counts() - before, (IoCounts{1, 0, 0})) << "the unlock";
}

// A screen's seek of one section and its 20 elements, outside any run, at
// two sizes of the element table: one lock call and a look at the index and
// the count, whatever the size, and nothing more until the wait for the
// user lets the lock go. Another user's change is seen at the next seek.
TEST(KeptLockTest, ASeekAndTwentyStepsOutsideARunCostOneLockWhateverTheTableSize) {
  const tv::test::CountedCalls counted;
  for (const int families : {3, 300}) {
    SCOPED_TRACE(families);
    tv::test::TempDir dir;
    ASSERT_OK(create_table(dir.path(), "RENTA16", renta_fields(), kToday));
    {
      WorkAreas w(dir.path(), kToday);
      Area& a = w.area(3);
      ASSERT_OK(a.use_exclusive("RENTA16"));
      std::vector<std::vector<FieldValue>> records;
      for (int fam = 1; fam <= families; ++fam)
        for (const char* section : {"A ", "B "})
          for (int e = 1; e <= 20; ++e)
            records.push_back({{"RENTANUM", Value::number(fam)}, {"APARTADO", Value::text(section)},
                               {"ELEMENTO", Value::number(e)}, {"VALOR1", Value::number(e)}});
      ASSERT_OK(a.append_records(records));
      for (int i = 0; i < 3; ++i) ASSERT_OK(a.create_index(kRentaIndexes[i], kRentaKeys[i]));
    }
    WorkAreas mine(dir.path(), kToday), theirs(dir.path(), kToday);
    for (WorkAreas* w : {&mine, &theirs}) {
      ASSERT_OK(w->area(3).use_shared("RENTA16"));
      ASSERT_OK(w->area(3).set_index(kRentaIndexes));
    }
    Area& a = mine.area(3);
    const std::string section = (families < 10 ? "  2" : "150") + std::string("0B ");
    auto read_section = [&] {
      Decimal total;
      EXPECT_OK(a.seek(section));
      for (int e = 0; e < 20 && !a.eof(); ++e) {
        total += a.number("VALOR1");
        EXPECT_OK(a.skip());
      }
      return total;
    };
    EXPECT_EQ(read_section(), Decimal(210));  // the index pages read once
    let_go_of_runs();
    const IoCounts before = io_counts();
    EXPECT_EQ(read_section(), Decimal(210));
    const IoCounts walk = io_counts() - before;
    EXPECT_EQ(walk.locks, 1u);
    EXPECT_LE(walk.reads, 2u) << "the index header and the record count";
    let_go_of_runs();
    EXPECT_EQ((io_counts() - before).locks, 2u) << "and its unlock at the wait";

    Area& t = theirs.area(3);
    ASSERT_OK(t.seek(section));
    ASSERT_OK(t.lock_record());
    ASSERT_OK(t.put("VALOR1", Value::number(101)));
    t.unlock();
    let_go_of_runs();
    EXPECT_EQ(read_section(), Decimal(310));
    let_go_of_runs();
  }
}

// Nobody else can write a record whose lock this user holds, so it is read
// again after the lock without the update lock: one lock call in all.
TEST_F(ReadRunTest, ARecordLockedByNumberIsReadUnderItsLockAlone) {
  ASSERT_OK(mine().go(1));
  ASSERT_OK(second().go(3));
  ASSERT_OK(second().lock_record());
  ASSERT_OK(second().put("IMPORTE", Value::number(Decimal(333))));
  second().unlock();
  const IoCounts before = io_counts();
  ASSERT_OK(mine().lock_record(3));
  EXPECT_EQ((io_counts() - before).locks, 1u);
  EXPECT_EQ(mine().recno(), 3u);
  EXPECT_EQ(mine().number("IMPORTE"), Decimal(333));
  ASSERT_OK(mine().put("IMPORTE", Value::number(Decimal(334))));
  // Another user's lock refuses it, and the area stays where it was.
  ASSERT_OK(second().go(2));
  ASSERT_OK(second().lock_record());
  const Status busy = mine().lock_record(2);
  EXPECT_TRUE(busy.is_busy()) << busy.message();
  EXPECT_EQ(mine().recno(), 3u);
  EXPECT_EQ(mine().number("IMPORTE"), Decimal(334));
  second().unlock();
  EXPECT_FALSE(mine().lock_record(9).ok());
}

TEST_F(ReadRunTest, ARunOnAnUnusedAreaAnExclusiveTableOrAClosedOneDoesNothing) {
  { ReadRun unused(areas_.area(7)); }
  {
    ReadRun run(mine());
    ASSERT_OK(mine().go_top());
    mine().close();
    EXPECT_TRUE(writer_could_enter());
    ASSERT_OK(mine().use_shared("LISTA16"));
    ASSERT_OK(mine().go(2));
    // The read keeps its lock as any outside a run does, and the run, which
    // was not made on this table, holds nothing past it.
    DbTable::let_go_of_kept_locks();
    EXPECT_TRUE(writer_could_enter());
  }
  mine().close();
  ASSERT_OK(mine().use_exclusive("LISTA16"));
  ReadRun exclusive(mine());
  ASSERT_OK(mine().go(3));
  EXPECT_EQ(mine().number("IMPORTE"), Decimal(300));
}

}  // namespace
}  // namespace tv::table::test
