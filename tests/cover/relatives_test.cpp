// Cover screen 2: a relative with its complementary window, a blank NIF
// that clears its own row, and a custodian without a NIF.
#include <gtest/gtest.h>

#include <string>

#include "cover/cover.h"
#include "cover_fixture.h"
#include "support/screen.h"

namespace tv::test {
namespace {

constexpr const char* kScreen1 =
    "{Enter}{Enter}12345678Z{Enter}GARCIA LOPEZ ANA{Enter}{Enter}{Enter}12{Enter}{Enter}"
    "2{Enter}03041970{Enter}{Enter}{Enter}"
    ".. ++";

using Relatives = CoverData;

TEST_F(Relatives, BlankNifClearsItsRowAndTheCustodianMayHaveNone) {
  const std::string script = std::string(kScreen1) + "." +                                   // no children
                             "12345678Z{Enter}PEREZ GIL ROSA{Enter}5{Enter}{Enter}1{Enter}2{Enter}"  // relative 1
                             "01011940{Enter}{Enter}" +                                     // birth, death
                             "{Enter}" +                                                    // relative 2 blank
                             "." +                                                          // the rest skipped
                             "NO TIENE{Enter}LOPEZ SAN PEDRO{Enter}" + ". ";
  user = make_user(script);
  s().MNUMERO.set_number(999);
  ASSERT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
  EXPECT_EQ(user->console->keys_left(), 0u) << screen_dump(s().con);
  EXPECT_TRUE(text_at(s().con, 16, 16, std::string(63, ' ')));
  EXPECT_EQ(s().MMENUDECLA, "1");

  const Record family = record(1, 0);
  EXPECT_EQ(family["OTRO1DNI"].as_text(), " 12345678Z");
  EXPECT_EQ(family["OTRO1NOM"].as_text(), padr("PEREZ GIL ROSA", 35));
  EXPECT_EQ(family["OTRO1FAM"].as_text(), "5");
  EXPECT_EQ(family["OTRO1CON"].as_text(), "1");
  EXPECT_EQ(family["OTRO1RED"].as_number(), Decimal(2));
  EXPECT_EQ(family.at(185).as_date(), *Date::from_ymd(1940, 1, 1));
  EXPECT_TRUE(family.at(186).as_date().empty());
  EXPECT_EQ(family["OTRO2DNI"].as_text(), space(10));
  EXPECT_EQ(family["CUSTODNIF"].as_text(), "NO TIENE  ");
  EXPECT_EQ(family["CUSTODNOM"].as_text(), padr("LOPEZ SAN PEDRO", 35));
}

}  // namespace
}  // namespace tv::test
