// Two users of one folder and the waiting discipline of RECLOCK, ADDREC,
// FILLOCK and NETUSE. Keys in a user's script end that user's half-second
// waits at once, so the number of keys taken is the number of waits; a wait
// for the other user runs in a thread with a deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "records_fixture.h"
#include "support/screen.h"

namespace tv::test {
namespace {

using namespace std::chrono_literals;

console::HeadlessOptions patient() {
  console::HeadlessOptions o;
  o.exhausted_deadline = 60s;
  return o;
}

class Locks : public ::testing::Test {
 protected:
  void SetUp() override {
    ship_into(dir_.path());
    User first(dir_.path());
    ASSERT_TRUE(shell_configure(first.s));
    ASSERT_TRUE(prepare_data_files(first.s).ok);
    add_person(first.s, 12, 0, "GARCIA PEREZ ANA");
  }

  // A user with the tables open and the family record current in area 5.
  std::unique_ptr<User> user(std::string_view script = "") {
    auto u = std::make_unique<User>(dir_.path(), script, patient());
    EXPECT_TRUE(shell_configure(u->s));
    EXPECT_TRUE(prepare_data_files(u->s).ok);
    EXPECT_OK(u->s.areas->area(kAreaLista).go(1));
    return u;
  }

  TempDir dir_;
};

TEST_F(Locks, WithTwoSecondsFiveAttemptsAndFourWaitsThenFalse) {
  auto holder = user();
  ASSERT_OK(holder->s.areas->area(kAreaLista).lock_record());
  auto waiter = user("abcde");
  EXPECT_FALSE(RECLOCK(waiter->s));
  EXPECT_EQ(waiter->console->keys_left(), 1u);
  EXPECT_FALSE(FILLOCK(waiter->s, 1));
  EXPECT_EQ(waiter->console->keys_left(), 0u);
}

TEST_F(Locks, ALockThatIsFreeIsTakenAtOnceWithoutWaiting) {
  auto u = user("ab");
  EXPECT_TRUE(RECLOCK(u->s, 0));
  EXPECT_TRUE(FILLOCK(u->s));
  EXPECT_TRUE(ADDREC(u->s));
  EXPECT_EQ(u->console->keys_left(), 2u);
}

TEST_F(Locks, WaitingForEverEndsWhenTheOtherUserReleasesAndReadsTheirWrite) {
  auto holder = user();
  table::Area& held = holder->s.areas->area(kAreaLista);
  ASSERT_OK(held.lock_record());
  auto waiter = user("x");  // a key pressed while waiting shortens one wait
  std::future<bool> done = std::async(std::launch::async, [&] { return RECLOCK(waiter->s, 0); });
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(done.wait_for(0s), std::future_status::timeout) << "the lock was taken while the other held it";
  ASSERT_OK(held.put("CARACTER", Value::text("R ")));
  held.unlock();
  ASSERT_EQ(done.wait_for(20s), std::future_status::ready);
  EXPECT_TRUE(done.get());
  EXPECT_EQ(waiter->console->keys_left(), 0u);
  EXPECT_EQ(waiter->s.areas->area(kAreaLista).text("CARACTER"), "R ");
}

TEST_F(Locks, AnAppendWaitsWhileTheOtherUserHoldsTheTable) {
  auto holder = user();
  table::Area& held = holder->s.areas->area(kAreaRenta);
  ASSERT_OK(held.lock_file());
  auto waiter = user();
  waiter->s.areas->select(kAreaRenta);
  std::future<bool> done = std::async(std::launch::async, [&] { return ADDREC(waiter->s, 0); });
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(done.wait_for(0s), std::future_status::timeout);
  held.unlock();
  ASSERT_EQ(done.wait_for(20s), std::future_status::ready);
  EXPECT_TRUE(done.get());
  table::Area& added = waiter->s.areas->area(kAreaRenta);
  EXPECT_EQ(added.recno(), added.reccount());
  EXPECT_OK(added.put("RENTANUM", Value::number(12)));  // current and locked
}

TEST_F(Locks, AnExclusiveOpenWaitsForTheOthersToClose) {
  auto other = user();
  auto u = user("abcd");
  u->s.areas->area(kAreaRenta).close();
  u->s.areas->select(20);
  EXPECT_FALSE(NETUSE(u->s, "RENTA16.DBF", true, 1));
  EXPECT_EQ(u->console->keys_left(), 2u);
  EXPECT_TRUE(NETUSE(u->s, "RENTA16.DBF", false, 1));
  EXPECT_EQ(u->s.areas->area(20).alias(), "RENTA16");
}

TEST_F(Locks, AFailureThatIsNoLockConflictIsShownAndNotRetried) {
  auto u = user("x");
  u->s.areas->select(20);  // no table there
  EXPECT_FALSE(RECLOCK(u->s, 0));
  EXPECT_EQ(u->console->keys_left(), 0u);
  EXPECT_TRUE(text_at(u->s.con, 23, 4, "¡ NO SE PUEDE TERMINAR LA OPERACIÓN !"));
}

}  // namespace
}  // namespace tv::test
