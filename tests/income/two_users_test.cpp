// Two users of one data folder: each enters elements in a family of its
// own at the same time, and a save that finds its record locked by another
// user waits and goes on once the lock is released.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class TwoUsers : public IncomeFamily {
 protected:
  void SetUp() override {
    IncomeFamily::SetUp();
    User setup(dir.path());
    ASSERT_TRUE(shell_configure(setup.s));
    ASSERT_TRUE(shell_prepare_files(setup.s));
    add_person(setup.s, 13, 0, "LOPEZ RUIZ, JUAN", {{"ELEDECLAR", txt(" ")}, {"PATIMPRES", txt("0 ")}});
    add_person(setup.s, 13, 1, "LOPEZ RUIZ, JUAN");
    setup.s.areas->close_all();
  }
};

std::string three_elements(std::string_view payer) {
  std::string keys = "A{Enter}1";
  for (char n : std::string("123"))
    keys += "+" + std::string(payer) + " " + n + "{Enter}{Enter}{Enter}{Enter}100" + n +
            "{Enter}{PgDn}{PgDn}{PgDn} ";
  return keys + "---";
}

// ENTRAREN for a family in a user of its own, on another thread.
std::future<bool> enter_in_thread(const fs::path& dir, std::string script, int family) {
  return std::async(std::launch::async, [dir, script, family] {
    User u(dir, script);
    open_family(u.s, family);
    return static_cast<bool>(runs_to_end(*u.console, [&] { ENTRAREN(u.s); }));
  });
}

TEST_F(TwoUsers, EachFamilyGetsItsOwnElementsNumberedFromOne) {
  std::future<bool> first = enter_in_thread(dir.path(), three_elements("ANA"), 12);
  std::future<bool> second = enter_in_thread(dir.path(), three_elements("JUAN"), 13);
  ASSERT_EQ(first.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  ASSERT_EQ(second.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  std::map<int, std::vector<int>> numbers;
  for (const StoredElement& e : elements()) {
    numbers[e.family].push_back(e.elemento);
    const std::string payer = e.family == 12 ? "ANA " : "JUAN ";
    EXPECT_EQ(e.texto.substr(0, payer.size() + 1), payer + std::to_string(e.elemento));
    EXPECT_EQ(e.amounts[4], Decimal(1000 + e.elemento));
  }
  EXPECT_EQ(numbers[12], (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(numbers[13], (std::vector<int>{1, 2, 3}));
}

TEST_F(TwoUsers, ASaveWaitsForTheRecordLockAndThenWrites) {
  ASSERT_TRUE(run("A{Enter}1+ANA{Enter}{Enter}{Enter}{Enter}100{Enter}{PgDn}{PgDn}{PgDn} ---"));
  table::WorkAreas other(dir.path(), kToday);
  table::Area& held = other.area(1);
  ASSERT_OK(held.use_shared("RENTA16"));
  ASSERT_OK(held.go(1));
  ASSERT_OK(held.lock_record());
  // Element 1 revised; the script ends with the confirmation, so the save
  // is what waits.
  std::future<bool> user =
      enter_in_thread(dir.path(), "A{Enter}11{Enter}+{Enter}{Enter}{Enter}{Enter}900{Enter}{PgDn}{PgDn}{PgDn} ", 12);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(elements().at(0).amounts[4], Decimal(100));  // not written while locked
  held.unlock();
  ASSERT_EQ(user.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_FALSE(user.get());  // it went on to the element prompt, which has no keys
  EXPECT_EQ(elements().at(0).amounts[4], Decimal(900));
}

}  // namespace
}  // namespace tv::test
