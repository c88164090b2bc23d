// Writers killed with SIGKILL while they append, update and delete on a
// shared table with three indexes, at moments placed by what they report:
// the next open finds every acknowledged record as it was acknowledged, the
// change under way whole or not there, and every index in step with the
// records.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "crash_run.h"
#include "support/tempdir.h"

namespace tv::table::test {
namespace {

using namespace std::chrono_literals;

std::string faults_of(const crash::Report& r) {
  std::string out;
  for (const std::string& f : r.faults) out += f + "\n";
  return out;
}

// Thirty kills: eight early, eight inside appends, fourteen at the
// announcement of a change after 5 to 60 acknowledged ones.
TEST(KillTest, KilledWritersLeaveEveryIndexInStepWithTheRecords) {
  tv::test::TempDir dir;
  const crash::Report r = crash::run(dir.path(), 30, 20170515, 5, 60);
  EXPECT_TRUE(r.faults.empty()) << faults_of(r);
  EXPECT_EQ(r.kills, 30);
  EXPECT_EQ(r.early, 8);
  EXPECT_EQ(r.stopped, 8);
  EXPECT_EQ(r.announced, 14);
  EXPECT_GE(r.acknowledged, 14 * 5);
  // The kills landed inside changes, and the engine mended what they left:
  // each stopped append at least undone, and all three indexes rebuilt.
  EXPECT_GT(r.whole + r.undone, 0);
  EXPECT_GT(r.rebuilt, 0);
  EXPECT_GE(r.undone, r.stopped);
  EXPECT_GE(r.rebuilt, r.stopped);
  EXPECT_GE(r.indexes_rebuilt, 3 * r.stopped);
}

// Waits for a child up to the hang guard; -1 when it had to be killed.
int wait_for(pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + crash::kHangGuard;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(2ms);
  }
  return status;
}

// Walks the first order inside read runs until something comes down
// `quit_fd`: each pass meets as many entries as the table counts records,
// whatever the writers do.
[[noreturn]] void reader(const std::filesystem::path& dir, int quit_fd) {
  WorkAreas w(dir);
  w.set_deleted_hidden(false);
  Area& a = w.area(1);
  if (!a.use_shared(crash::kTable) || !a.set_index(crash::kIndexes)) _exit(6);
  for (long passes = 0; passes == 0 || !crash::readable(quit_fd); ++passes) {
    ReadRun run(a);
    Status s = a.go_top();
    const std::uint32_t count = a.reccount();  // under the run's lock, taken by the first read
    std::uint32_t seen = 0;
    for (; !a.eof(); s = a.skip()) {
      if (!s) _exit(6);
      ++seen;
    }
    if (!s) _exit(6);
    if (seen != count) _exit(5);
    // A breath between passes: shared locks taken one after another
    // would keep a waiting writer out for as long as the passes go on.
    ::usleep(1000);
  }
  _exit(0);
}

// Two writers and a reader on one table; the first writer is killed in the
// middle of its run, once inside an append it was told to stop in, with
// the table's locks held. The second carries on for 150 changes after the
// kill without waiting on anything the dead one held, the reader walks the
// table all along, and no record is lost or written twice.
TEST(KillTest, WhenOneOfTwoWritersIsKilledTheOthersCarryOn) {
  tv::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(crash::make_table(dir.path(), &error)) << error;
  using P = crash::Placement;
  const P placements[] = {{P::AtAnnouncement, 20}, {P::InAppend, 10}, {P::AtAnnouncement, 45}};
  crash::Expected e;  // what either writer acknowledged, in every round so far
  for (unsigned round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const P& place = placements[round];
    int quit[2];
    ASSERT_EQ(::pipe(quit), 0);
    crash::WriterPlan first, second;
    first.seed = 11 + round;
    if (place.kind == P::InAppend) first.stop_at = place.n;
    second.seed = 23 + round;
    second.id = 2;
    second.quit_fd = quit[0];
    int first_fd = -1, second_fd = -1;
    const pid_t killed = crash::start_writer(dir.path(), first, first_fd);
    const pid_t survivor = crash::start_writer(dir.path(), second, second_fd);
    ASSERT_GT(killed, 0);
    ASSERT_GT(survivor, 0);
    const pid_t read = ::fork();
    if (read == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      reader(dir.path(), quit[0]);
    }

    std::vector<crash::Message> open, survivor_open;
    std::vector<std::string> faults;
    EXPECT_TRUE(crash::kill_at(killed, first_fd, place, open, e, faults));
    // What the second writer had sent by the kill, then 150 changes more.
    crash::drain(second_fd, survivor_open, e, faults, {}, true);
    const crash::Tally after = crash::drain(second_fd, survivor_open, e, faults,
                                            [](const crash::Message& m, const crash::Tally& t) {
                                              return m.kind == 'A' && t.acknowledged >= 150;
                                            });
    EXPECT_GE(after.acknowledged, 150) << "the second writer did not carry on after the kill";
    EXPECT_EQ(::write(quit[1], "q", 1), 1);
    EXPECT_EQ(wait_for(survivor), 0) << "the second writer was blocked or failed";
    EXPECT_EQ(wait_for(read), 0) << "the reader was blocked or met an index out of step";
    crash::drain(second_fd, survivor_open, e, faults);
    for (int fd : {first_fd, second_fd, quit[0], quit[1]}) ::close(fd);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    EXPECT_TRUE(survivor_open.empty());

    crash::Report r;
    e.pending = open;
    crash::check(dir.path(), e, r);
    EXPECT_TRUE(r.faults.empty()) << faults_of(r);
    if (place.kind == P::InAppend) {
      // The records of the stopped append never came to be.
      EXPECT_FALSE(open.empty());
      EXPECT_EQ(r.undone, static_cast<int>(open.size()));
      EXPECT_EQ(r.whole, 0);
    }
  }
}

}  // namespace
}  // namespace tv::table::test
