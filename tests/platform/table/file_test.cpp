#include "platform/table/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/table/schema.h"
#include "support/tempdir.h"

namespace tv::table {
namespace {

using namespace std::chrono_literals;

class FileTest : public ::testing::Test {
 protected:
  std::unique_ptr<File> open(OpenMode mode, IoError* error = nullptr) {
    IoError ignored;
    return open_file(path_, mode, error ? error : &ignored);
  }
  std::unique_ptr<File> create_with(const std::string& bytes) {
    auto f = open(OpenMode::CreateTruncate);
    IoError e;
    EXPECT_TRUE(f->write(0, bytes.data(), bytes.size(), &e)) << e.message;
    return f;
  }

  test::TempDir dir_;
  std::filesystem::path path_ = dir_.path() / "DATOS.DBF";
};

TEST_F(FileTest, WritesReadBackAtOffsetsAndShortReadAtEnd) {
  auto f = create_with("ABCDEFGH");
  IoError e;
  ASSERT_TRUE(f->write(10, "xy", 2, &e)) << e.message;  // leaves a hole of zeros at 8 and 9
  std::uint64_t size = 0;
  ASSERT_TRUE(f->size(size, &e));
  EXPECT_EQ(size, 12u);

  char buf[16] = {};
  EXPECT_EQ(f->read(6, buf, 16, &e), 6);
  EXPECT_EQ(std::string(buf, 6), std::string("GH\0\0xy", 6));
  EXPECT_EQ(f->read(12, buf, 4, &e), 0);
  EXPECT_EQ(f->read(100, buf, 4, &e), 0);
}

TEST_F(FileTest, TruncateShrinksAndGrowsWithZeros) {
  auto f = create_with("ABCDEFGH");
  IoError e;
  ASSERT_TRUE(f->truncate(3, &e));
  ASSERT_TRUE(f->truncate(5, &e));
  char buf[8] = {};
  ASSERT_EQ(f->read(0, buf, 8, &e), 5);
  EXPECT_EQ(std::string(buf, 5), std::string("ABC\0\0", 5));
  EXPECT_TRUE(f->sync(&e)) << e.message;
}

TEST_F(FileTest, OpenModes) {
  IoError e;
  EXPECT_EQ(open(OpenMode::ReadWrite, &e), nullptr);
  EXPECT_NE(e.message.find("DATOS.DBF"), std::string::npos) << e.message;

  ASSERT_NE(open(OpenMode::CreateNew), nullptr);
  e = {};
  EXPECT_EQ(open(OpenMode::CreateNew, &e), nullptr);
  EXPECT_NE(e.message.find("DATOS.DBF"), std::string::npos) << e.message;

  create_with("old contents");
  auto f = open(OpenMode::CreateTruncate);
  std::uint64_t size = 1;
  ASSERT_TRUE(f->size(size, &e));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(f->name(), path_.string());
}

TEST_F(FileTest, ReadOnlyFileRefusesWritesWithAnError) {
  create_with("ABC");
  auto f = open(OpenMode::ReadOnly);
  ASSERT_NE(f, nullptr);
  IoError e;
  EXPECT_FALSE(f->write(0, "Z", 1, &e));
  EXPECT_NE(e.message.find("DATOS.DBF"), std::string::npos) << e.message;
  EXPECT_FALSE(f->truncate(0, &e));
  char c = 0;
  ASSERT_EQ(f->read(0, &c, 1, &e), 1);
  EXPECT_EQ(c, 'A');
}

TEST_F(FileTest, CreatedFilesAreGroupWritableUnderTheOfficeUmask) {
  mode_t old = ::umask(002);
  auto f = open(OpenMode::CreateNew);
  ::umask(old);
  ASSERT_NE(f, nullptr);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
}

// Two opens of one path contend like two users, even in one process.
TEST_F(FileTest, LocksOfTwoOpensContendBeyondTheEndOfTheFile) {
  create_with("ABC");
  auto a = open(OpenMode::ReadWrite);
  auto b = open(OpenMode::ReadWrite);
  IoError e;
  const std::uint64_t region = 0x40000000;
  struct Case {
    LockKind held, wanted;
    LockResult expected;
  };
  for (const Case& c : {Case{LockKind::Shared, LockKind::Shared, LockResult::Granted},
                        Case{LockKind::Shared, LockKind::Exclusive, LockResult::Busy},
                        Case{LockKind::Exclusive, LockKind::Shared, LockResult::Busy},
                        Case{LockKind::Exclusive, LockKind::Exclusive, LockResult::Busy}}) {
    ASSERT_EQ(a->lock(region + 5, 1, c.held, false, &e), LockResult::Granted) << e.message;
    EXPECT_EQ(b->lock(region + 5, 1, c.wanted, false, &e), c.expected);
    EXPECT_EQ(b->lock(region + 6, 1, c.wanted, false, &e), LockResult::Granted) << "neighbour byte";
    b->unlock(region, 100);
    a->unlock(region + 5, 1);
    EXPECT_EQ(b->lock(region + 5, 1, c.wanted, false, &e), LockResult::Granted) << "after unlock";
    b->unlock(region + 5, 1);
  }
}

TEST_F(FileTest, OneOpenMayRelockAndWidenItsOwnRange) {
  create_with("ABC");
  auto a = open(OpenMode::ReadWrite);
  auto b = open(OpenMode::ReadWrite);
  IoError e;
  ASSERT_EQ(a->lock(100, 1, LockKind::Shared, false, &e), LockResult::Granted);
  EXPECT_EQ(a->lock(100, 1, LockKind::Exclusive, false, &e), LockResult::Granted);
  EXPECT_EQ(a->lock(0, 1000, LockKind::Exclusive, false, &e), LockResult::Granted);
  EXPECT_EQ(b->lock(500, 1, LockKind::Shared, false, &e), LockResult::Busy);
  a.reset();  // closing the file drops its locks
  EXPECT_EQ(b->lock(500, 1, LockKind::Exclusive, false, &e), LockResult::Granted);
}

TEST_F(FileTest, WaitingLockIsGrantedWhenTheHolderReleases) {
  create_with("ABC");
  auto a = open(OpenMode::ReadWrite);
  auto b = open(OpenMode::ReadWrite);
  IoError e;
  ASSERT_EQ(a->lock(7, 1, LockKind::Exclusive, false, &e), LockResult::Granted);
  auto waiter = std::async(std::launch::async, [&] {
    IoError we;
    return b->lock(7, 1, LockKind::Exclusive, true, &we);
  });
  EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
  a->unlock(7, 1);
  ASSERT_EQ(waiter.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(waiter.get(), LockResult::Granted);
}

TEST_F(FileTest, ExclusiveLockOnReadOnlyOpenIsAnErrorNotBusy) {
  create_with("ABC");
  auto f = open(OpenMode::ReadOnly);
  IoError e;
  EXPECT_EQ(f->lock(0x40000000, 1, LockKind::Exclusive, false, &e), LockResult::Error);
  EXPECT_NE(e.message.find("DATOS.DBF"), std::string::npos) << e.message;
  EXPECT_EQ(f->lock(0x40000000, 1, LockKind::Shared, false, &e), LockResult::Granted);
}

TEST_F(FileTest, OffsetsPastTheLargestFileOffsetAreErrors) {
  auto f = create_with("ABC");
  IoError e;
  char c;
  EXPECT_EQ(f->read(~0ull - 1, &c, 1, &e), -1);
  EXPECT_FALSE(f->write(~0ull - 1, "x", 1, &e));
  EXPECT_EQ(f->lock(~0ull - 1, 1, LockKind::Shared, false, &e), LockResult::Error);
}

TEST_F(FileTest, MappingShowsOtherOpensWritesAndFollowsGrowthAndTruncation) {
  auto a = create_with("ABCDEFGH");
  auto b = open(OpenMode::ReadWrite);
  std::uint64_t size = 0;
  const char* view = a->map_for_reading(&size);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(size, 8u);
  IoError e;
  ASSERT_TRUE(b->write(2, "xy", 2, &e));
  EXPECT_EQ(std::string(view, size), "ABxyEFGH");

  ASSERT_TRUE(b->write(8, "IJ", 2, &e));
  view = a->map_for_reading(&size);
  EXPECT_EQ(std::string(view, size), "ABxyEFGHIJ");
  ASSERT_TRUE(a->truncate(3, &e));
  view = a->map_for_reading(&size);
  EXPECT_EQ(std::string(view, size), "ABx");
  ASSERT_TRUE(a->truncate(0, &e));
  EXPECT_EQ(a->map_for_reading(&size), nullptr);
  EXPECT_EQ(size, 0u);
}

// The fault tests break a step at each change a table file gets: each is
// asked of the file layer's change hook first, with the file and what the
// change is, and one refused fails as on a full disk, the file unchanged.
TEST_F(FileTest, EveryChangeIsAskedOfTheChangeHookFirst) {
  std::vector<std::pair<std::string, files::Change>> asked;
  bool refuse = false;
  files::set_change_hook([&](const std::filesystem::path& p, files::Change c) {
    asked.emplace_back(p.filename().string(), c);
    return !refuse;
  });
  IoError e;
  auto f = open(OpenMode::CreateNew);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->write(0, "ABCD", 4, &e)) << e.message;
  EXPECT_TRUE(f->truncate(2, &e)) << e.message;
  EXPECT_TRUE(f->sync(&e)) << e.message;
  refuse = true;
  EXPECT_FALSE(f->write(0, "XY", 2, &e));
  EXPECT_NE(e.message.find("No space left on device"), std::string::npos) << e.message;
  EXPECT_FALSE(f->truncate(0, &e));
  files::set_change_hook({});
  using C = files::Change;
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, files::Change>>{{"DATOS.DBF", C::Create},
                                                                        {"DATOS.DBF", C::Write},
                                                                        {"DATOS.DBF", C::Resize},
                                                                        {"DATOS.DBF", C::Sync},
                                                                        {"DATOS.DBF", C::Write},
                                                                        {"DATOS.DBF", C::Resize}}));
  char back[4] = {};
  EXPECT_EQ(f->read(0, back, 4, &e), 2);
  EXPECT_EQ(std::string(back, 2), "AB");
}

TEST(SchemaTest, FindsFieldsByNameIgnoringCase) {
  Schema s;
  s.fields = {{"RENTANUM", 'N', 3, 0, 1}, {"APARTADO", 'C', 4, 0, 4}};
  EXPECT_EQ(s.find("RENTANUM"), 0u);
  EXPECT_EQ(s.find("apartado"), 1u);
  EXPECT_EQ(s.find("ApArTaDo"), 1u);
  EXPECT_EQ(s.find("APARTAD"), std::nullopt);
  EXPECT_EQ(s.find(""), std::nullopt);
}

}  // namespace
}  // namespace tv::table
