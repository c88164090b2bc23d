// Writers killed with SIGKILL at random moments while they append, update
// and delete on a shared table with three indexes: the next open finds every
// acknowledged record as it was acknowledged, the change under way whole or
// not there, and every index in step with the records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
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

TEST(KillTest, KilledWritersLeaveEveryIndexInStepWithTheRecords) {
  tv::test::TempDir dir;
  const crash::Report r = crash::run(dir.path(), 30, 20170515, 5, 60);
  EXPECT_TRUE(r.faults.empty()) << faults_of(r);
  EXPECT_EQ(r.kills, 30);
  EXPECT_GT(r.acknowledged, 30);
  // The kills landed inside changes, and the engine mended what they left.
  EXPECT_GT(r.whole + r.undone, 0);
  EXPECT_GT(r.rebuilt, 0);
}

// Waits for a child at most 60 s; -1 when it had to be killed.
int wait_for(pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + 60s;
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

// Walks the first order inside read runs until `until`: each pass meets as
// many entries as the table counts records, whatever the writers do.
[[noreturn]] void reader(const std::filesystem::path& dir, std::chrono::milliseconds length) {
  const auto until = std::chrono::steady_clock::now() + length;
  WorkAreas w(dir);
  w.set_deleted_hidden(false);
  Area& a = w.area(1);
  if (!a.use_shared(crash::kTable) || !a.set_index(crash::kIndexes)) _exit(6);
  long passes = 0;
  while (std::chrono::steady_clock::now() < until || passes == 0) {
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
    ++passes;
  }
  _exit(0);
}

pid_t start_writer(const std::filesystem::path& dir, int fd[2], unsigned seed, int id, long ops) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fd[0]);
    crash::writer(dir, fd[1], seed, id, false, ops, 0);
  }
  ::close(fd[1]);
  ::fcntl(fd[0], F_SETPIPE_SZ, 1 << 20);
  return pid;
}

// Two writers and a reader on one table; the first writer is killed in the
// middle of its run. The others carry on to their end without waiting on
// anything the dead one held, and no record is lost or written twice.
TEST(KillTest, WhenOneOfTwoWritersIsKilledTheOthersCarryOn) {
  tv::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(crash::make_table(dir.path(), &error)) << error;
  crash::Expected e;  // what either writer acknowledged, in every round so far
  for (unsigned round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    int first[2], second[2];
    ASSERT_EQ(::pipe(first), 0);
    ASSERT_EQ(::pipe(second), 0);
    const pid_t killed = start_writer(dir.path(), first, 11 + round, 1, 1000000);
    const pid_t survivor = start_writer(dir.path(), second, 23 + round, 2, 150);
    const pid_t read = ::fork();
    if (read == 0) reader(dir.path(), 400ms);

    const long before = e.acknowledged;
    std::vector<crash::Message> open, survivor_open;
    std::vector<std::string> faults;
    const auto started = std::chrono::steady_clock::now();
    while (crash::drain(first[0], open, e, std::chrono::steady_clock::now() + 2ms, faults) == 0 &&
           std::chrono::steady_clock::now() - started < 20s) {
    }
    crash::drain(first[0], open, e, std::chrono::steady_clock::now() + 30ms + 30ms * round, faults);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    crash::drain(first[0], open, e, std::nullopt, faults);
    EXPECT_EQ(wait_for(survivor), 0) << "the second writer was blocked or failed";
    EXPECT_EQ(wait_for(read), 0) << "the reader was blocked or met an index out of step";
    crash::drain(second[0], survivor_open, e, std::nullopt, faults);
    ::close(first[0]);
    ::close(second[0]);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    EXPECT_TRUE(survivor_open.empty());
    EXPECT_GE(e.acknowledged - before, 150);

    crash::Report r;
    e.pending = open;
    crash::check(dir.path(), e, r);
    EXPECT_TRUE(r.faults.empty()) << faults_of(r);
  }
}

}  // namespace
}  // namespace tv::table::test
