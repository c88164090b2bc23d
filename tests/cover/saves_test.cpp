// Saving screen 1 of an existing family: the income and wealth states a
// cover change resets, and the spouse's record deleted and recalled as the
// spouse code changes.
#include <gtest/gtest.h>

#include <string>

#include "cover/cover.h"
#include "cover_fixture.h"
#include "shell/records.h"
#include "support/screen.h"

namespace tv::test {
namespace {

constexpr int kFamily = 20;

struct Couple {
  const char* eledeclar;
  const char* family_print;     // RENIMPRES of the family record (joint return)
  const char* declarant_print;  // nullptr: no declarant record yet
  const char* spouse_print;     // nullptr: no spouse
  const char* family_wealth;
  const char* declarant_wealth;
};

class Existing : public CoverData {
 protected:
  void add(const Couple& c) {
    const bool spouse = c.spouse_print != nullptr;
    add_person(s(), kFamily, 0, "GARCIA LOPEZ ANA",
               {{"ELEDECLAR", txt(c.eledeclar)},
                {"RENIMPRES", txt(c.family_print)},
                {"PATIMPRES", txt(c.family_wealth)},
                {"PERIODO", Value::date(*Date::from_ymd(2016, 12, 31))},
                {"DECLADNI", txt(" 12345678Z")},
                {"COMUNIDAD", num(12)},
                {"DECLASEX", txt("2")},
                {"DECLANAC", Value::date(*Date::from_ymd(1970, 4, 3))},
                {"CONYUCLA", txt(spouse ? "+" : " ")},
                {"CONYUDNI", txt(spouse ? " 11111111H" : "")},
                {"CONYUNOM", txt(spouse ? "RUIZ SOL LUIS" : "")},
                {"CONYUSEX", txt(spouse ? "1" : " ")},
                {"CONYUNAC", Value::date(spouse ? *Date::from_ymd(1968, 8, 15) : Date())}});
    if (c.declarant_print)
      add_person(s(), kFamily, 1, "GARCIA LOPEZ ANA",
                 {{"RENIMPRES", txt(c.declarant_print)}, {"PATIMPRES", txt(c.declarant_wealth)}});
    if (spouse) add_person(s(), kFamily, 2, "RUIZ SOL LUIS", {{"RENIMPRES", txt(c.spouse_print)}});
  }
  // The cover of the family opened, revised and accepted: "." ends each
  // group, the complementary windows are passed with Enter.
  void save(const std::string& spouse_keys) {
    const bool spouse = record(kFamily, 0)["CONYUCLA"].as_text() == "+";
    std::string script = "+{Enter}.{Enter}{Enter}{Enter}{Enter}." + spouse_keys;
    if (spouse_keys == "." && spouse) script += "{Enter}{Enter}{Enter}{Enter}";
    open(script + "  ");  // screen 1 accepted, screen 2 accepted as shown
  }
  void open(const std::string& script) {
    user = make_user(script);
    s().MNUMERO.set_number(kFamily);
    s().MREGISLIS = record(kFamily, 0).recno;
    ASSERT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
    EXPECT_EQ(user->console->keys_left(), 0u) << screen_dump(s().con);
  }
};

TEST_F(Existing, CoverSaveResetsTheStatesOfReturnsWaitingToBePrinted) {
  struct Case {
    Couple family;
    const char* eledeclar;
    const char* patimpres;
  };
  const Case cases[] = {
      {{"C", "- ", "+ ", nullptr, "0 ", "  "}, " ", "0 "},  // joint return still to print
      {{"C", "+ ", "+ ", nullptr, "0 ", "  "}, "C", "0 "},  // joint return printed
      {{"I", "+ ", "- ", nullptr, "0 ", "  "}, " ", "0 "},  // declarant's return to print
      {{"I", "- ", "+ ", nullptr, "0 ", "  "}, "I", "0 "},  // printed; the family's own mark does not count
      {{"S", "+ ", "+ ", "- ", "0 ", "  "}, " ", "0 "},     // spouse's return to print
      {{"S", "+ ", "+ ", "+ ", "0 ", "  "}, "S", "0 "},
      {{"I", "+ ", "+ ", "- ", "0 ", "  "}, "I", "0 "},        // "I" looks only at the declarant
      {{"0", "- ", nullptr, nullptr, "0 ", "  "}, " ", "0 "},  // a person record had to be created
      {{"I", "3 ", nullptr, nullptr, "0 ", "  "}, "I", "0 "},  // archived: the state is not written
      {{"I", "+ ", "+ ", nullptr, "- ", "- "}, "I", "  "},     // the declarant's wealth return to print
      {{"I", "+ ", "+ ", nullptr, "- ", "+X"}, "I", "- "},
      {{"I", "+ ", nullptr, nullptr, "- ", "  "}, " ", "  "},  // created: wealth unfinished too
  };
  for (const Case& c : cases) {
    fresh();
    add(c.family);
    save(".");
    const Record family = record(kFamily, 0);
    EXPECT_EQ(family["ELEDECLAR"].as_text(), c.eledeclar)
        << c.family.eledeclar << "/" << c.family.family_print << "/"
        << (c.family.declarant_print ? c.family.declarant_print : "new");
    EXPECT_EQ(family["PATIMPRES"].as_text(), c.patimpres) << c.family.family_wealth << "/" << c.family.declarant_wealth;
  }
}

TEST_F(Existing, RemovingAndAddingTheSpouseBackRecallsTheSameRecord) {
  add({" ", "- ", "- ", "- ", "  ", "  "});
  const std::uint32_t spouse_record = record(kFamily, 2).recno;
  save(" {Enter}");  // the spouse code blanked: the row is cleared and the read ends
  EXPECT_EQ(s().MMENUDECLA, "1");
  Record spouse = record(kFamily, 2);
  ASSERT_TRUE(spouse.found);
  EXPECT_TRUE(spouse.deleted);
  EXPECT_EQ(record(kFamily, 0)["CONYUCLA"].as_text(), " ");
  EXPECT_EQ(record(kFamily, 1)["CONYUNOM"].as_text(), space(35));

  save("+{Enter}11111111H{Enter}RUIZ SOL LUIS{Enter}{Enter}{Enter}{Enter}1{Enter}15081968{Enter}{Enter}{Enter}");
  EXPECT_EQ(s().MMENUDECLA, "012");
  spouse = record(kFamily, 2);
  EXPECT_FALSE(spouse.deleted);
  EXPECT_EQ(spouse.recno, spouse_record);
  EXPECT_EQ(spouse["CONYUNOM"].as_text(), padr("GARCIA LOPEZ ANA", 35));
}

}  // namespace
}  // namespace tv::test
