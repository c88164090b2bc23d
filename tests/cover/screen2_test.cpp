// Cover screen 2 after a new couple's screen 1: a child with a return and
// one listed without, their records and slots, and a child changed from
// "+" to "-" losing its record but keeping its slot.
#include <gtest/gtest.h>

#include <string>

#include "cover/cover.h"
#include "cover_fixture.h"
#include "support/screen.h"

namespace tv::test {
namespace {

Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

constexpr const char* kScreen1 =
    "{Enter}{Enter}12345678Z{Enter}GARCIA LOPEZ ANA{Enter}{Enter}{Enter}12{Enter}G{Enter}"
    "2{Enter}03041970{Enter}{Enter}{Enter}"
    ".+{Enter}11111111H{Enter}RUIZ SOL LUIS{Enter}{Enter}{Enter}12{Enter}"
    "1{Enter}15081968{Enter}{Enter}{Enter} +";
// The complementary window of a child: sex, birth, then adoption, death,
// country and change of address left as they are.
std::string child_window(const char* sex, const char* birth) {
  return std::string(sex) + "{Enter}" + birth + "{Enter}{Enter}{Enter}{Enter}{Enter}";
}
// Relatives, custodian and representative skipped with ".", then accepted.
constexpr const char* kRestSkipped = "... ";

using Children = CoverData;

TEST_F(Children, ChildWithReturnGetsItsRecordAndTheOtherOnlyItsSlot) {
  const std::string script =
      std::string(kScreen1) + "+" + "+{Enter}{Enter}HIJO UNO{Enter}0{Enter}{Enter}0{Enter}{Enter}" +
      child_window("1", "01012010") + "-{Enter}{Enter}HIJA DOS{Enter}3{Enter}{Enter}1{Enter}{Enter}" +
      child_window("2", "01012012") + "." + kRestSkipped;
  user = make_user(script);
  s().MNUMERO.set_number(999);
  ASSERT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
  EXPECT_EQ(user->console->keys_left(), 0u) << screen_dump(s().con);
  EXPECT_EQ(s().MMENUDECLA, "0123");

  const Record family = record(1, 0);
  EXPECT_EQ(family["HIJO1CLA"].as_text(), "+");
  EXPECT_EQ(family["HIJO1NOM"].as_text(), padr("HIJO UNO", 35));
  EXPECT_EQ(family["HIJO1FAM"].as_text(), "0");
  EXPECT_EQ(family["HIJO1CON"].as_text(), "0");
  EXPECT_EQ(family["HIJO2CLA"].as_text(), "-");
  EXPECT_EQ(family["HIJO2FAM"].as_text(), "3");
  EXPECT_EQ(family["HIJO2CON"].as_text(), "1");
  EXPECT_EQ(family.at(125).as_text(), "1");  // child 1: sex, birth
  EXPECT_EQ(family.at(126).as_date(), ymd(2010, 1, 1));
  EXPECT_EQ(family.at(135).as_text(), "2");  // child 2
  EXPECT_EQ(family.at(136).as_date(), ymd(2012, 1, 1));
  EXPECT_EQ(family["HIJO3CLA"].as_text(), " ");

  const Record first_child = record(1, 3);
  ASSERT_TRUE(first_child.found);
  EXPECT_EQ(first_child["DECLANOM"].as_text(), padr("HIJO UNO", 35));
  EXPECT_EQ(first_child.at(109).as_text(), "1");
  EXPECT_EQ(first_child.at(110).as_date(), ymd(2010, 1, 1));
  EXPECT_FALSE(record(1, 4).found);

  // Child 1 from "+" to "-": its record is deleted, its slot stays.
  const std::uint32_t at = s().MREGISLIS;
  user = make_user(std::string(" +") + "-{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}" +
                   child_window("1", "01012010") + "." + child_window("2", "01012012") + kRestSkipped);
  s().MNUMERO.set_number(1);
  s().MREGISLIS = at;
  ASSERT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
  EXPECT_EQ(user->console->keys_left(), 0u) << screen_dump(s().con);
  EXPECT_EQ(s().MMENUDECLA, "012");
  EXPECT_TRUE(record(1, 3).deleted);
  const Record after = record(1, 0);
  EXPECT_EQ(after["HIJO1CLA"].as_text(), "-");
  EXPECT_EQ(after["HIJO1NOM"].as_text(), padr("HIJO UNO", 35));
  EXPECT_EQ(after.at(126).as_date(), ymd(2010, 1, 1));
}

}  // namespace
}  // namespace tv::test
