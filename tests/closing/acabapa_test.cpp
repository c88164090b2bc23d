// The wealth return of a couple finished through the screen. Declarant 1
// lives in Madrid with 2,700,000.00 in the bank: base 2,000,000.00 after
// the allowance of 700,000.00, quota by the scale 8,523.36 + 663,000.49 x
// 1.3 % = 17,142.37, all of it bonified, so nothing to pay, yet obliged by
// the assets. Declarant 2 holds 1,500,000.00 (below the threshold, so not
// obliged by the assets) under the state scale: base 800,000.00, quota
// 2,506.86 + 131,500.25 x 0.9 % (1,183.50) = 3,690.36, all of it to pay
// since the income return is not finished, which makes the return due.
#include <gtest/gtest.h>

#include "closing_fixture.h"

namespace tv::test {
namespace {

class Acabapa : public ClosingData {
 protected:
  void SetUp() override {
    ClosingData::SetUp();
    add_person(data(), 30, 0, "SANZ MOLL PERE",
               {{"ELEDECLAR", txt(" ")}, {"PATIMPRES", txt("  ")}, {"CONYUCLA", txt("+")},
                {"COMUNIDAD", num(12)}});
    add_person(data(), 30, 1, "SANZ MOLL PERE", {{"COMUNIDAD", num(12)}, {"PATOBLIG", txt("-")}});
    add_person(data(), 30, 2, "RIBAS FONT MARIA", {{"COMUNIDAD", num(0)}, {"PATIMPRES", txt("+X")}});
    item(1, "2700000.00");
    item(2, "1500000.00");
  }

  void item(int declarant, std::string_view value) {
    add_record(data(), kAreaRenta,
               {{"RENTANUM", num(30)}, {"DECLANUM", num(declarant)}, {"APARTADO", txt("  ")},
                {"CLAVE", txt("D ")}, {"TEXTO", txt("BANCO")}, {"VALOR", money(value)}});
  }
};

TEST_F(Acabapa, BothPassesAreStoredAndTheFamilyHoldsTheSums) {
  ASSERT_TRUE(run([](Session& s) { EXPECT_TRUE(ACABAPA(s)); }, "{Enter}+", 30, "012"));
  expect_fields(30, 1, {{"BASEPAT", "2000000.00"}, {"PATOBLIG", "+"}, {"CUOTAPAT", "17142.37"},
                        {"IMPOPAT", "2700000.00"}, {"PATIMPRES", "- "}});
  expect_fields(30, 2, {{"BASEPAT", "800000.00"}, {"PATOBLIG", "+"}, {"CUOTAPAT", "3690.36"},
                        {"IMPOPAT", "1500000.00"}, {"PATIMPRES", "- "}});
  expect_fields(30, 0, {{"BASEPAT", "2800000.00"}, {"CUOTAPAT", "20832.73"}, {"IMPOPAT", "4200000.00"},
                        {"PATIMPRES", "- "}});
  EXPECT_TRUE(text_at(con(), 3, 21, " 1.4.- ACABAR PATRIMONIO : ELECCION "));
  EXPECT_TRUE(text_at(con(), 5, 47, "A INGRESAR    OBLIGACION"));
  EXPECT_TRUE(text_at(con(), 6, 2, "1.- SANZ MOLL PERE"));
  EXPECT_TRUE(text_at(con(), 6, 65, "SI"));
  EXPECT_TRUE(text_at(con(), 6, 45, "         0.00       SI"));
  EXPECT_TRUE(text_at(con(), 7, 45, "     3,690.36       SI"));
  EXPECT_TRUE(text_at(con(), 9, 4, "SUMAN LAS CUOTAS INDIVIDUALES . . . . . .     3,690.36"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ ACABAR ?    [+]  [+] Si / [-] No"));
}

TEST_F(Acabapa, MinusLeavesTheFamilyUnfinishedAndTheDeclarantsPending) {
  ASSERT_TRUE(run([](Session& s) { EXPECT_TRUE(ACABAPA(s)); }, "-", 30, "012"));
  expect_fields(30, 0, {{"PATIMPRES", "  "}, {"BASEPAT", "2800000.00"}});
  expect_fields(30, 1, {{"PATIMPRES", "- "}});
  expect_fields(30, 2, {{"PATIMPRES", "- "}});
}

// Through the closing driver: the print-state screen follows "+" only.
TEST_F(Acabapa, ThePrintStateScreenFollowsAFinishedWealthReturnOnly) {
  ASSERT_TRUE(run(ENTRAACA, "-" "-" "-" "-", 30, "012"));
  EXPECT_EQ(field(30, 0, "PATIMPRES"), "  ");
  ASSERT_TRUE(run(ENTRAACA, "-" "{Enter}+" "+" "+-" " " "-" "-", 30, "012"));
  EXPECT_EQ(field(30, 0, "PATIMPRES"), "- ");
  expect_fields(30, 1, {{"PATIMPRES", "+ "}});
  expect_fields(30, 2, {{"PATIMPRES", "- "}});
}

}  // namespace
}  // namespace tv::test
