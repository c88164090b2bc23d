// Screen 2 of an existing family: a child's record recalled when its code
// comes back (the same record, its returns' states kept) and deleted when
// the code goes, and the family's declarant codes however the screen is
// left.
#include <gtest/gtest.h>

#include <string>

#include "cover/cover.h"
#include "cover_fixture.h"
#include "shell/records.h"
#include "support/screen.h"

namespace tv::test {
namespace {

Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// The complementary window of a child passed with Enter on its six rows.
constexpr const char* kChildWindow = "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";
// After the children: relatives skipped, custodian and representative left
// blank.
constexpr const char* kRest = ".{Enter}{Enter}";

class ExistingChildren : public CoverData {
 protected:
  // Child slot n of the family record: its code and data, its person block.
  void child(int family, int n, const char* code, const char* name) {
    table::Area& a = s().areas->area(kAreaLista);
    ASSERT_OK(a.go(record(family, 0).recno));
    ASSERT_OK(a.lock_record());
    ASSERT_OK(a.put(child_slot_field(n, ChildSlot::CLA), txt(code)));
    ASSERT_OK(a.put(child_slot_field(n, ChildSlot::DNI), txt(" 87654321X")));
    ASSERT_OK(a.put(child_slot_field(n, ChildSlot::NOM), txt(name)));
    ASSERT_OK(a.put(child_slot_field(n, ChildSlot::FAM), txt("0")));
    ASSERT_OK(a.put(child_slot_field(n, ChildSlot::DIS), txt("1")));
    ASSERT_OK(a.put(child_slot_field(n, ChildSlot::CON), txt("1")));
    ASSERT_OK(a.put(child_slot_field(n, ChildSlot::CEU), txt("2")));
    ASSERT_OK(a.put(child_person_field(n, PersonBlock::SEX), txt("1")));
    ASSERT_OK(a.put(child_person_field(n, PersonBlock::NAC), Value::date(ymd(2005, 2, 1))));
    ASSERT_OK(a.put(child_person_field(n, PersonBlock::CAM), txt("+")));
    ASSERT_OK(a.put(country_field(n + 2), txt("PT ")));
    a.unlock();
  }
  void remove(int family, int declanum) {
    table::Area& a = s().areas->area(kAreaLista);
    ASSERT_OK(a.go(record(family, declanum).recno));
    ASSERT_OK(a.lock_record());
    ASSERT_OK(a.delete_record());
    a.unlock();
  }
  void open(int family, const std::string& script) {
    user = make_user(script);
    s().MNUMERO.set_number(family);
    s().MREGISLIS = record(family, 0).recno;
    ASSERT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
    EXPECT_EQ(user->console->keys_left(), 0u) << screen_dump(s().con);
  }
};

constexpr int kSingle = 20;

TEST_F(ExistingChildren, CodeBackToPlusRecallsTheSameRecordAndBlankDeletesIt) {
  // A separate-returns family whose child, listed without a return, had a
  // printed return of its own before.
  add_person(s(), kSingle, 0, "GARCIA LOPEZ ANA",
             {{"ELEDECLAR", txt("S")},
              {"RENIMPRES", txt("+ ")},
              {"PATIMPRES", txt("- ")},
              {"PERIODO", Value::date(ymd(2016, 12, 31))},
              {"DECLADNI", txt(" 12345678Z")},
              {"CONYUCLA", txt(" ")}});
  add_person(s(), kSingle, 1, "GARCIA LOPEZ ANA", {{"RENIMPRES", txt("+ ")}, {"PATIMPRES", txt("+X")}});
  add_person(s(), kSingle, 3, "GARCIA OLD", {{"RENIMPRES", txt("+ ")}, {"PATIMPRES", txt("+X")}});
  remove(kSingle, 3);
  child(kSingle, 1, "-", "GARCIA PEREZ JUAN");
  const std::uint32_t child_record = record(kSingle, 3).recno;

  // Screen 1 as shown; screen 2 revised: child 1 coded "+", its other
  // fields and window passed, the other children skipped.
  open(kSingle,
       std::string(" +") + "+{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}" + kChildWindow + "." + kRest + " ");
  EXPECT_EQ(s().MMENUDECLA, "13");
  Record back = record(kSingle, 3);
  ASSERT_TRUE(back.found);
  EXPECT_FALSE(back.deleted);
  EXPECT_EQ(back.recno, child_record);
  EXPECT_EQ(back["DECLADNI"].as_text(), " 87654321X");
  EXPECT_EQ(back["DECLANOM"].as_text(), padr("GARCIA PEREZ JUAN", 35));
  EXPECT_EQ(back["DECLADIS"].as_text(), "1");
  EXPECT_EQ(back["DECLACEU"].as_text(), "2");
  EXPECT_EQ(back.at(109).as_text(), "1");
  EXPECT_EQ(back.at(110).as_date(), ymd(2005, 2, 1));
  EXPECT_EQ(back.at(112).as_text(), "+");
  EXPECT_EQ(back.at(241).as_text(), "PT ");
  EXPECT_EQ(back["RENIMPRES"].as_text(), "+ ");
  // A recalled record is no new person: the finished states stand.
  Record family = record(kSingle, 0);
  EXPECT_EQ(family["ELEDECLAR"].as_text(), "S");
  EXPECT_EQ(family["PATIMPRES"].as_text(), "- ");

  // The code blanked: the row is cleared, the record deleted, the slot and
  // the child's person block blank.
  open(kSingle, std::string(" +") + " {Enter}" + "." + kRest + " ");
  EXPECT_EQ(s().MMENUDECLA, "1");
  back = record(kSingle, 3);
  EXPECT_TRUE(back.deleted);
  EXPECT_EQ(back.recno, child_record);
  family = record(kSingle, 0);
  EXPECT_EQ(family["HIJO1CLA"].as_text(), " ");
  EXPECT_EQ(family["HIJO1DNI"].as_text(), space(10));
  EXPECT_EQ(family["HIJO1NOM"].as_text(), space(35));
  EXPECT_EQ(family["HIJO1CON"].as_text(), " ");
  for (int pos = 125; pos <= 132; ++pos) {
    if (pos == 126 || pos == 127) continue;  // the birth date, the old country code
    EXPECT_EQ(family.at(pos).as_text(), " ") << pos;
  }
  EXPECT_TRUE(family.at(126).as_date().empty());
  EXPECT_EQ(family.at(243).as_text(), "   ");
}

constexpr int kCouple = 30;

TEST_F(ExistingChildren, DeclarantCodesFollowTheChildrenWithAReturnHoweverTheScreenIsLeft) {
  struct Case {
    std::string keys;
    const char* what;
  };
  // Screen 2 revised with "." in the first child's code: its window, then
  // the rest skipped.
  const std::string revised = std::string(" +.") + kChildWindow + kRest;
  // Screen 1 revised with "." in each group and the two windows passed.
  const std::string screen1 = "+{Enter}.{Enter}{Enter}{Enter}{Enter}..{Enter}{Enter}{Enter}{Enter} ";
  const Case cases[] = {
      {"  ", "both screens accepted as shown"},
      {revised + " ", "screen 2 revised and saved"},
      {revised + "-", "screen 2 revised and discarded"},
      {" +{Esc}", "Esc on screen 2"},
      {screen1 + " ", "screen 1 saved, screen 2 accepted as shown"},
      {screen1 + "-", "screen 1 saved, screen 2 discarded"},
  };
  for (const Case& c : cases) {
    fresh();
    // A couple; child 1 and child 3 file their own returns, child 2 not.
    add_person(s(), kCouple, 0, "GARCIA LOPEZ ANA",
               {{"ELEDECLAR", txt(" ")},
                {"PERIODO", Value::date(ymd(2016, 12, 31))},
                {"DECLADNI", txt(" 12345678Z")},
                {"DECLASEX", txt("2")},
                {"DECLANAC", Value::date(ymd(1970, 4, 3))},
                {"CONYUCLA", txt("+")},
                {"CONYUDNI", txt(" 11111111H")},
                {"CONYUNOM", txt("RUIZ SOL LUIS")},
                {"CONYUSEX", txt("1")},
                {"CONYUNAC", Value::date(ymd(1968, 8, 15))}});
    for (int n : {1, 2, 3, 5}) add_person(s(), kCouple, n, "PERSONA " + std::to_string(n));
    child(kCouple, 1, "+", "GARCIA RUIZ PABLO");
    child(kCouple, 2, "-", "GARCIA RUIZ EVA");
    child(kCouple, 3, "+", "GARCIA RUIZ LUZ");
    open(kCouple, c.keys);
    EXPECT_EQ(s().MMENUDECLA, "01235") << c.what;
    EXPECT_FALSE(record(kCouple, 3).deleted) << c.what;
    EXPECT_FALSE(record(kCouple, 5).deleted) << c.what;
    EXPECT_FALSE(record(kCouple, 4).found) << c.what;
  }
}

}  // namespace
}  // namespace tv::test
