// Cover screen 1 on a fresh data folder: a new family created with "+",
// its first declarant and spouse typed with their complementary data, and
// the records on disk checked field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cover/cover.h"
#include "cover_fixture.h"
#include "platform/table/table.h"
#include "shell/records.h"
#include "support/screen.h"

namespace tv::test {
namespace {

Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// Period 15-06-2016; the declarant with a NIF typed without its letter
// (Enter twice), the address, and a spouse with its own community.
constexpr const char* kCouple =
    "150616{Enter}"
    "{Enter}12345678{Enter}{Enter}GARCIA LOPEZ ANA{Enter}{Enter}{Enter}12{Enter}G{Enter}"
    "2{Enter}03041970{Enter}{Enter}{Enter}"
    "CL{Enter}MAYOR{Enter}5{Enter}{Enter}2{Enter}A{Enter}{Enter}28001{Enter}MADRID{Enter}MADRID{Enter}"
    "{Enter}4{Enter}"
    "+{Enter}11111111H{Enter}RUIZ SOL LUIS{Enter}1{Enter}{Enter}13{Enter}"
    "1{Enter}15081968{Enter}FR {Enter}+{Enter}";

class NewFamily : public CoverData {
 protected:
  void create(const std::string& script) {
    user = make_user(script);
    s().MNUMERO.set_number(999);
    ASSERT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
    EXPECT_EQ(user->console->keys_left(), 0u);
  }
};

TEST_F(NewFamily, CoupleIsStoredInBothPersonRecordsWithTheBlocksSwapped) {
  create(std::string(kCouple) + " + ");
  EXPECT_EQ(s().MNUMERO.as_number(), Decimal(1));
  EXPECT_EQ(s().MMENUDECLA, "012");

  const Record family = record(1, 0);
  ASSERT_TRUE(family.found);
  EXPECT_EQ(family["CARACTER"].as_text(), "R ");
  EXPECT_EQ(family["ELEDECLAR"].as_text(), "0");
  EXPECT_EQ(family["RENIMPRES"].as_text(), "- ");
  EXPECT_EQ(family["PATIMPRES"].as_text(), "0 ");
  EXPECT_EQ(family["DIAS"].as_number(), Decimal(167));  // 1 January to 15 June 2016
  EXPECT_EQ(family["PERIODO"].as_date(), ymd(2016, 6, 15));
  EXPECT_EQ(family["DECLADNI"].as_text(), " 12345678Z");
  EXPECT_EQ(family["DECLANOM"].as_text(), padr("GARCIA LOPEZ ANA", 35));
  EXPECT_EQ(family["COMUNIDAD"].as_number(), Decimal(12));
  EXPECT_EQ(family["REGIMMAT"].as_text(), "G");
  EXPECT_EQ(family["NOMBRVIA"].as_text(), padr("MAYOR", 30));
  EXPECT_EQ(family["CODIGPOS"].as_text(), "28001");
  EXPECT_EQ(family["DECLAASI"].as_text(), "4");
  EXPECT_EQ(family["CONYUCLA"].as_text(), "+");
  EXPECT_EQ(family["CONYUDNI"].as_text(), " 11111111H");
  EXPECT_EQ(family["CONYUDIS"].as_text(), "1");

  struct Block {
    const char* sex;
    Date birth;
    const char* change;
    const char* country;
  };
  const Block ana{"2", ymd(1970, 4, 3), " ", "   "};
  const Block luis{"1", ymd(1968, 8, 15), "+", "FR "};
  auto expect_block = [](const Record& r, int base, int country, const Block& b, const char* who) {
    EXPECT_EQ(r.at(base).as_text(), b.sex) << who;
    EXPECT_EQ(r.at(base + 1).as_date(), b.birth) << who;
    EXPECT_EQ(r.at(base + 3).as_text(), b.change) << who;
    for (int flag = 4; flag <= 6; ++flag) EXPECT_EQ(r.at(base + flag).as_text(), " ") << who << flag;
    EXPECT_EQ(r.at(base + 7).as_text(), "0") << who;  // a new person's fourth flag
    EXPECT_EQ(r.at(country).as_text(), b.country) << who;
  };

  const Record declarant = record(1, 1);
  ASSERT_TRUE(declarant.found);
  EXPECT_EQ(declarant["DECLANOM"].as_text(), padr("GARCIA LOPEZ ANA", 35));
  EXPECT_EQ(declarant["CONYUNOM"].as_text(), padr("RUIZ SOL LUIS", 35));
  EXPECT_EQ(declarant["COMUNIDAD"].as_number(), Decimal(12));
  expect_block(declarant, 109, 241, ana, "declarant own");
  expect_block(declarant, 117, 242, luis, "declarant partner");

  const Record spouse = record(1, 2);
  ASSERT_TRUE(spouse.found);
  EXPECT_GT(spouse.recno, declarant.recno);
  EXPECT_EQ(spouse["DECLADNI"].as_text(), " 11111111H");
  EXPECT_EQ(spouse["DECLANOM"].as_text(), padr("RUIZ SOL LUIS", 35));
  EXPECT_EQ(spouse["DECLADIS"].as_text(), "1");
  EXPECT_EQ(spouse["CONYUCLA"].as_text(), "+");
  EXPECT_EQ(spouse["CONYUDNI"].as_text(), " 12345678Z");
  EXPECT_EQ(spouse["CONYUNOM"].as_text(), padr("GARCIA LOPEZ ANA", 35));
  EXPECT_EQ(spouse["COMUNIDAD"].as_number(), Decimal(13));
  expect_block(spouse, 109, 241, luis, "spouse own");
  expect_block(spouse, 117, 242, ana, "spouse partner");
}

TEST_F(NewFamily, ComingBackShowsEveryValueAsTyped) {
  create(std::string(kCouple) + " + ");
  const std::uint32_t family = s().MREGISLIS;
  user = make_user("-");
  s().MNUMERO.set_number(1);
  s().MREGISLIS = family;
  ASSERT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
  EXPECT_TRUE(text_at(s().con, 5, 20, "15-06-16"));
  EXPECT_TRUE(text_at(s().con, 11, 4, "+   12345678Z GARCIA LOPEZ ANA"));
  EXPECT_TRUE(text_at(s().con, 11, 57, "           12    G"));
  EXPECT_TRUE(text_at(s().con, 14, 2, "CL     MAYOR"));
  EXPECT_TRUE(text_at(s().con, 14, 40, "5        "));
  EXPECT_TRUE(text_at(s().con, 14, 55, "2     A "));
  EXPECT_TRUE(text_at(s().con, 16, 4, "28001   MADRID"));
  EXPECT_TRUE(text_at(s().con, 16, 68, "4"));
  EXPECT_TRUE(text_at(s().con, 20, 4, "+   11111111H RUIZ SOL LUIS"));
  EXPECT_TRUE(text_at(s().con, 20, 57, "1          13"));
  EXPECT_EQ(s().MNOMBRE.as_text(), padr("GARCIA LOPEZ ANA", 35));
}

TEST_F(NewFamily, BothScreensStandOnTheMainBackground) {
  // A declarant alone: the blank spouse code, then on screen 2 every child,
  // relative, custodian and representative left blank, each clearing the
  // rest of its row.
  user = make_user(
      "{Enter}{Enter}12345678Z{Enter}GARCIA LOPEZ ANA{Enter}{Enter}{Enter}12{Enter}{Enter}"
      "2{Enter}03041970{Enter}{Enter}{Enter}.{Enter}"
      "{F10} ++"
      "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter} ");
  const std::string band(80, '=');
  for (int row : {2, 4, 22, 24}) s().con.write(row, 0, band);
  for (int row = 5; row <= 21; ++row) {
    s().con.write(row, 0, "|");
    s().con.write(row, 79, "|");
  }
  s().MPANTAMENU = s().con.save_screen();
  std::vector<std::string> screen1;
  s().con.bind(console::kF10, [&] {
    for (int row = 1; row <= 22; ++row) screen1.push_back(s().con.text(row, 0, 80));
  });
  s().MNUMERO.set_number(999);
  ASSERT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
  EXPECT_EQ(user->console->keys_left(), 0u) << screen_dump(s().con);
  EXPECT_TRUE(record(1, 1).found);
  // Screen 1 at its "¿ CORRECTO ?", row 1 to row 22.
  ASSERT_EQ(screen1.size(), 22u);
  EXPECT_EQ(screen1[0], padr(" Nueva Alta", 80));
  for (int row : {2, 4, 22}) EXPECT_EQ(screen1[row - 1], band) << row;
  for (int row = 5; row <= 21; ++row) {
    EXPECT_EQ(screen1[row - 1].front(), '|') << row;
    EXPECT_EQ(screen1[row - 1].back(), '|') << row;
  }
  // Screen 2: the family line in place of "Nueva Alta".
  EXPECT_TRUE(row_is(s().con, 1, "    Familia    :   1 GARCIA LOPEZ ANA"));
  for (int row : {2, 4, 22}) EXPECT_TRUE(text_at(s().con, row, 0, band)) << row;
  for (int row = 5; row <= 21; ++row) {
    EXPECT_TRUE(text_at(s().con, row, 0, "|")) << row;
    EXPECT_TRUE(text_at(s().con, row, 79, "|")) << row;
  }
}

TEST_F(NewFamily, LeavingAtTheNumberPromptLeavesNoRecord) {
  user = make_user(std::string(kCouple) + " -");
  s().MMENSAJE = "(+) Alta ";  // as the family prompt leaves it
  s().MNUMERO.set_number(999);
  ASSERT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
  EXPECT_TRUE(text_at(s().con, 23, 21, padr("(-) Salir / (+) Correlativo", 58)));
  EXPECT_EQ(s().MNUMERO.as_number(), Decimal(0));
  table::WorkAreas other(dir(), kToday);
  other.set_deleted_hidden(false);
  ASSERT_TRUE(other.area(1).use_shared("LISTA16").ok());
  EXPECT_EQ(other.area(1).reccount(), 0u);
}

TEST_F(NewFamily, EscInTheComplementaryWindowLeavesWithoutSaving) {
  create("{Enter}{Enter}12345678{Enter}{Enter}GARCIA LOPEZ ANA{Enter}{Enter}{Enter}12{Enter}{Enter}2{Enter}{Esc}");
  EXPECT_EQ(s().MNUMERO.as_number(), Decimal(0));
  EXPECT_TRUE(s().A_VENTANA.empty());
  table::WorkAreas other(dir(), kToday);
  ASSERT_TRUE(other.area(1).use_shared("LISTA16").ok());
  EXPECT_EQ(other.area(1).reccount(), 0u);
}

}  // namespace
}  // namespace tv::test
