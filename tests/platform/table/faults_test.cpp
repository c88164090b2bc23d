// Crashes, full disks, read-only files and damaged files: each is an error
// with a message, and no earlier record is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files/files.h"
#include "platform/table/dbtable.h"
#include "platform/table/fault_file.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "table_fixture.h"

namespace tv::table::test {
namespace {

using namespace std::chrono_literals;

// Runs `body` in a child process and waits for it (at most 30 s); the
// child's wait status.
int in_child(const std::function<void()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  const auto until = std::chrono::steady_clock::now() + 30s;
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the child process hung";
      return -1;
    }
    std::this_thread::sleep_for(2ms);
  }
  return pid > 0 ? status : -1;
}

class CrashTest : public TableTest {
 protected:
  void SetUp() override {
    ASSERT_OK(create_table(dir_.path(), "LISTA16", {{"RENTANUM", 'N', 3, 0}, {"DECLANOM", 'C', 20, 0}}, kToday));
    ASSERT_OK(a().use_exclusive("LISTA16"));
    ASSERT_OK(a().create_index("LISTA16", "RENTANUM"));
    for (int fam = 1; fam <= 4; ++fam) {
      ASSERT_OK(a().append_blank());
      ASSERT_OK(a().put("RENTANUM", Value::number(fam)));
      ASSERT_OK(a().put("DECLANOM", Value::text("FAMILIA " + std::to_string(fam))));
    }
    a().close();
  }
  Area& a() { return areas_.area(5); }
  // Every earlier record is there with its data, in the index too.
  void expect_earlier_records() {
    for (int fam = 1; fam <= 4; ++fam) {
      ASSERT_OK(a().seek(Value::number(fam)));
      ASSERT_TRUE(a().found()) << fam;
      EXPECT_EQ(a().recno(), static_cast<std::uint32_t>(fam));
      EXPECT_EQ(a().text("DECLANOM"), padr("FAMILIA " + std::to_string(fam), 20));
    }
  }
  // A child process appends and stops between the record write and the
  // count write: it exits there, or is killed.
  void crash_while_appending(bool kill_self) {
    const int status = in_child([&] {
      WorkAreas w(dir_.path(), kToday);
      Area& c = w.area(5);
      if (!c.use_shared("LISTA16").ok() || !c.set_index({"LISTA16"}).ok()) _exit(1);
      c.set_append_hook([kill_self] {
        if (kill_self) raise(SIGKILL);
        _exit(0);
      });
      c.append_blank();
      _exit(2);
    });
    if (kill_self) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
  }
  void expect_table_after_crash() {
    ASSERT_OK(a().use_shared("LISTA16"));
    ASSERT_OK(a().set_index({"LISTA16"}));
    EXPECT_EQ(a().reccount(), 4u);
    expect_earlier_records();
    // The next append takes the number the dead one had written to.
    ASSERT_OK(a().append_blank());
    EXPECT_EQ(a().recno(), 5u);
    ASSERT_OK(a().put("RENTANUM", Value::number(50)));
    ASSERT_OK(a().seek(Value::number(50)));
    EXPECT_EQ(a().recno(), 5u);
    EXPECT_EQ(a().reccount(), 5u);
  }
};

TEST_F(CrashTest, ExitBetweenRecordAndCountLeavesTheEarlierTable) {
  crash_while_appending(false);
  expect_table_after_crash();
}

TEST_F(CrashTest, KillBetweenRecordAndCountLeavesTheEarlierTable) {
  crash_while_appending(true);
  expect_table_after_crash();
}

// A count raised while its record never reached the disk (writes can reach
// it out of order when the power fails): a shared open refuses the table
// with the reason, an exclusive open corrects the count and says so.
TEST_F(CrashTest, ACountAheadOfTheRecordsIsCorrectedByAnExclusiveOpen) {
  const auto path = dir_.path() / "LISTA16.DBF";
  std::string bytes;
  ASSERT_TRUE(files::read_all(path, bytes));
  bytes[4] = 5;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  Status s = a().use_shared("LISTA16");
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("LISTA16.DBF: damaged table: the header counts 5 records but the file holds 4"),
            std::string::npos)
      << s.message();

  ASSERT_OK(a().use_exclusive("LISTA16"));
  EXPECT_NE(a().notice().find("corrected to 4"), std::string::npos) << a().notice();
  EXPECT_EQ(a().reccount(), 4u);
  ASSERT_OK(a().set_index({"LISTA16"}));
  expect_earlier_records();
  a().close();
  ASSERT_OK(a().use_shared("LISTA16"));
  EXPECT_EQ(a().notice(), "");
}

// An index copied beside another table: its entries point past the end,
// so the first read rebuilds it from that table's records.
TEST_F(CrashTest, AnIndexThatPointsPastTheTableIsRebuiltAtTheFirstRead) {
  ASSERT_OK(a().use_exclusive("LISTA16"));
  ASSERT_OK(a().copy_structure("OTRA"));
  a().close();
  std::filesystem::copy_file(dir_.path() / "LISTA16.NDX", dir_.path() / "OTRA.NDX");
  ASSERT_OK(a().use_exclusive("OTRA"));
  ASSERT_OK(a().set_index({"OTRA"}));
  EXPECT_TRUE(a().eof());
  EXPECT_EQ(areas_.take_notice(), "INDICE REGENERADO (ESTABA DAÑADO): OTRA.NDX"_cp);
  ASSERT_OK(a().seek(Value::number(3)));
  EXPECT_FALSE(a().found());
  ASSERT_OK(a().append_blank());
  ASSERT_OK(a().put("RENTANUM", Value::number(3)));
  ASSERT_OK(a().seek(Value::number(3)));
  EXPECT_EQ(a().recno(), 1u);
}

// The table layer over in-memory files that fill up, turn read-only or
// lose what was not synced.
class MemTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Schema s;
    std::string error;
    ASSERT_TRUE(make_schema({{"RENTANUM", 'N', 3, 0}, {"TEXTO", 'C', 40, 0}}, s, &error)) << error;
    ASSERT_OK(DbTable::create(store_.open("R.DBF", OpenMode::CreateNew, nullptr), s, kToday));
    reopen();
    ASSERT_OK(t_->create_index(store_.open("R.NDX", OpenMode::CreateNew, nullptr), "RENTANUM", false));
    for (int i = 1; i <= 3; ++i) ASSERT_OK(append(i));
    ASSERT_OK(t_->commit());
  }
  void reopen() {
    t_.reset();
    ASSERT_OK(DbTable::open(store_.open("R.DBF", OpenMode::ReadWrite, nullptr), Access::Shared, kToday, t_, nullptr));
    if (store_.exists("R.NDX")) {
      std::string error;
      auto idx = NtxIndex::open(store_.open("R.NDX", OpenMode::ReadWrite, nullptr), t_->schema(), &error);
      ASSERT_NE(idx, nullptr) << error;
      t_->add_index(std::move(idx));
    }
  }
  Status append(int fam) {
    std::string rec = blank_record(t_->schema());
    encode_field(t_->schema().fields[0], Value::number(fam), rec, nullptr);
    std::uint32_t recno = 0;
    return t_->append(rec, recno);
  }
  std::vector<std::uint32_t> in_order() {
    std::vector<std::uint32_t> out;
    Position at;
    EXPECT_OK(t_->top(1, true, at));
    while (!at.eof) {
      out.push_back(at.recno);
      EXPECT_OK(t_->skip(1, true, 1, at));
    }
    return out;
  }

  MemStore store_;
  std::unique_ptr<DbTable> t_;
};

TEST_F(MemTableTest, AFullDiskIsAnErrorNotABusyLock) {
  const std::string table = store_.contents("R.DBF"), index = store_.contents("R.NDX");
  store_.set_capacity(table.size() + index.size());
  Status s = append(4);
  EXPECT_EQ(s.code(), Status::Code::Error);
  EXPECT_NE(s.message().find("No space"), std::string::npos) << s.message();
  EXPECT_EQ(store_.contents("R.DBF"), table);
  EXPECT_EQ(t_->known_count(), 3u);
  store_.set_capacity(std::nullopt);
  ASSERT_OK(append(4));
  EXPECT_EQ(in_order(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST_F(MemTableTest, AReadOnlyTableRefusesWritesWithAnError) {
  store_.set_read_only("R.DBF", true);
  ASSERT_OK(t_->lock_record(2));
  Position at;
  ASSERT_OK(t_->go(2, at));
  Status s = t_->update(at, [](std::string& r) {
    r[0] = '*';
    return Status();
  });
  EXPECT_EQ(s.code(), Status::Code::Error);
  EXPECT_NE(s.message().find("Read-only"), std::string::npos) << s.message();
  s = append(9);
  EXPECT_EQ(s.code(), Status::Code::Error);
  EXPECT_EQ(in_order(), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(MemTableTest, CommittedRecordsSurviveACrashAndTheRestIsDroppedWhole) {
  ASSERT_OK(append(4));
  ASSERT_OK(t_->commit());
  ASSERT_OK(append(5));
  store_.crash();
  reopen();
  EXPECT_EQ(t_->known_count(), 4u);
  EXPECT_EQ(in_order(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace tv::table::test
