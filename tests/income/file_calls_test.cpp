// What a user's work costs a data folder on a file server, where every lock
// call and every read or write is a round trip: counted by the file layer,
// so the figures are exact. A wait for a key holds no lock another user's
// save would need, a keystroke inside a field makes no call at all, and an
// element's save stays within its budget.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "income_fixture.h"
#include "platform/table/dbtable.h"
#include "platform/table/file.h"
#include "platform/text/text.h"
#include "shell/reading.h"
#include "support/counted_calls.h"

namespace tv::test {
namespace {

class FileCalls : public IncomeFamily {
  ::tv::test::CountedCalls counted_calls_;

 protected:
  // Whether another user could take the update lock of a table for a write
  // now, without waiting.
  bool writer_could_enter(const std::string& table) {
    table::IoError io;
    std::unique_ptr<table::File> f = table::open_file(dir.path() / table, table::OpenMode::ReadWrite, &io);
    EXPECT_TRUE(f) << io.message;
    if (!f) return false;
    const table::LockResult r = f->lock(table::kUpdateByte, 1, table::LockKind::Exclusive, false, &io);
    if (r == table::LockResult::Granted) f->unlock(table::kUpdateByte, 1);
    return r == table::LockResult::Granted;
  }
};

TEST_F(FileCalls, AWaitForAKeyLetsGoOfTheReadRunsSoAnotherUsersSaveNeedNotWait) {
  Session& s = open("{Wait}");
  const ResidentRun reading(s);
  ASSERT_OK(s.areas->area(kAreaLista).go_top());
  ASSERT_OK(s.areas->area(kAreaRenta).go_top());
  EXPECT_FALSE(writer_could_enter("LISTA16.DBF"));
  EXPECT_FALSE(writer_could_enter("RENTA16.DBF"));
  // The user sits at a prompt: another user saves meanwhile.
  EXPECT_FALSE(s.con.read_key_for(std::chrono::milliseconds(10)));
  EXPECT_TRUE(writer_could_enter("LISTA16.DBF"));
  EXPECT_TRUE(writer_could_enter("RENTA16.DBF"));
  std::future<bool> other = std::async(std::launch::async, [this] {
    User u(dir.path());
    table::Area& a = u.s.areas->area(kAreaLista);
    if (!a.use_shared("LISTA16") || !a.go(2) || !a.lock_record()) return false;
    const bool put = a.put("DECLANOM", txt("GARCIA PEREZ, ANA MARIA")).ok();
    a.unlock();
    return put;
  });
  ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the save waited";
  EXPECT_TRUE(other.get());
  // The run's next read takes its lock again and sees the save.
  ASSERT_OK(s.areas->area(kAreaLista).go(2));
  EXPECT_EQ(alltrim(s.areas->area(kAreaLista).text("DECLANOM")), "GARCIA PEREZ, ANA MARIA");
  EXPECT_FALSE(writer_could_enter("LISTA16.DBF"));
}

// The calls made between one wait for a key and the next, while an element
// is typed and saved: the keys inside a field cost nothing, and the key that
// confirms the new element makes at most eight lock calls. Its append takes
// the update lock of RENTA16 for the save's run, made shared again after
// the write for the section sought again, and the new record's lock, given
// back (four); the family record is read under the run's lock of LISTA16
// (one); the run's end gives both locks back (two).
TEST_F(FileCalls, AKeystrokeInAFieldMakesNoCallAndASaveFewLocks) {
  const std::string before_amount = "A{Enter}1+ANA 1{Enter}{Enter}{Enter}{Enter}";
  const std::string script = before_amount + "12345{Enter}{PgDn}{PgDn}{PgDn} ---";
  Session& s = open(script);
  std::vector<table::IoCounts> at_wait;
  s.con.on_wait([&at_wait] {
    table::let_go_of_runs();
    at_wait.push_back(table::io_counts());
  });
  ASSERT_TRUE(runs_to_end(con(), [&] { ENTRAREN(s); }));
  const std::size_t amount_keys = console::parse_script(before_amount).size();
  ASSERT_GT(at_wait.size(), amount_keys + 5);
  // Wait k comes before key k is read; what key k made happens up to
  // wait k + 1. Keys "2345" are typed inside the amount.
  for (std::size_t k = amount_keys + 1; k < amount_keys + 5; ++k)
    EXPECT_EQ(at_wait[k + 1] - at_wait[k], table::IoCounts{}) << "key " << k;
  // The confirmation " " after the three pages saves the element.
  const std::size_t save_key = console::parse_script(before_amount + "12345{Enter}{PgDn}{PgDn}{PgDn}").size();
  const table::IoCounts save = at_wait[save_key + 1] - at_wait[save_key];
  EXPECT_LE(save.locks, 8u) << "reads " << save.reads << ", writes " << save.writes;
  // On the disk before the screen goes on: the journal, RENTA16 and its
  // three indexes, and the commit.
  EXPECT_GE(save.syncs, 3u);
  EXPECT_LE(save.syncs, 7u);
  ASSERT_EQ(elements().size(), 1u);
  EXPECT_EQ(elements()[0].amounts[4], Decimal(12345));
}

}  // namespace
}  // namespace tv::test
