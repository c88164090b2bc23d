#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "support/tempdir.h"

namespace tv::files {
namespace {

using R = FolderLock::Result;

std::unique_ptr<FolderLock> open_lock(const fs::path& dir) {
  std::string error;
  auto lock = FolderLock::open(dir, "TALVEROS.LCK", &error);
  EXPECT_TRUE(lock) << error;
  return lock;
}

TEST(FolderLock, SharedHoldersKeepOutAnExclusiveOneAndTheOtherWayRound) {
  test::TempDir dir;
  auto a = open_lock(dir.path()), b = open_lock(dir.path()), c = open_lock(dir.path());
  EXPECT_TRUE(file_exists(dir.path() / "TALVEROS.LCK"));
  ASSERT_EQ(a->lock_shared(), R::Granted);
  ASSERT_EQ(b->lock_shared(), R::Granted);
  EXPECT_EQ(c->lock_exclusive(), R::Busy);
  // Not alone: a holder's shared lock cannot become exclusive, and stays.
  EXPECT_EQ(a->lock_exclusive(), R::Busy);
  EXPECT_TRUE(a->held());
  EXPECT_FALSE(a->exclusive());
  a->unlock();
  b.reset();  // a holder that goes away takes its lock with it
  ASSERT_EQ(c->lock_exclusive(), R::Granted);
  EXPECT_EQ(a->lock_shared(), R::Busy);
  // Turned shared in one step: the others may come in again, but none alone.
  ASSERT_EQ(c->lock_shared(), R::Granted);
  EXPECT_EQ(a->lock_shared(), R::Granted);
  EXPECT_EQ(open_lock(dir.path())->lock_exclusive(), R::Busy);
}

TEST(FolderLock, ALockFileThatCannotBeMadeIsReported) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(FolderLock::open(dir.path() / "MISSING", "TALVEROS.LCK", &error));
  EXPECT_NE(error.find("TALVEROS.LCK"), std::string::npos) << error;
}

// A program killed while it holds the lock holds it no more.
TEST(FolderLock, AKilledHolderLeavesNoLock) {
  test::TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto lock = FolderLock::open(dir.path(), "TALVEROS.LCK");
    const char ok = lock && lock->lock_shared() == R::Granted ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  auto lock = open_lock(dir.path());
  EXPECT_EQ(lock->lock_exclusive(), R::Busy);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(lock->lock_exclusive(), R::Granted);
  close(ready[0]);
  close(ready[1]);
}

TEST(FolderLock, AWritableFolderIsProbedWithoutAFileLeftBehind) {
  test::TempDir dir;
  std::string error;
  EXPECT_TRUE(folder_writable(dir.path(), &error)) << error;
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_FALSE(folder_writable(dir.path() / "MISSING", &error));
  EXPECT_NE(error.find("MISSING"), std::string::npos) << error;
}

}  // namespace
}  // namespace tv::files
