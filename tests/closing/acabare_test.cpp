// Closing the income returns of fixture families through the screens: the
// figures each pass stores on every return's record, the joint run, the
// mode prompt, the payment questions and the spouses' compensation.
//
// The families are those whose computations the liquidation tests derive
// by hand: the single employee of Madrid and the couple of Illes Balears
// with two children. Their figures:
//   single, declarant 1: [25] = [28] = 21412.50, [87] 3500.00, [50] = [74] =
//     3504.49, [220] 4.49, state average rate 8.25; [53] 2294.63, [54]
//     2264.36, [26] = [36] = 527.25, so the income quota of the wealth limit
//     is 2294.63 + 2264.36 - 527.25 - 527.25 = 3504.49.
//   couple, declarant 1: [25] = [28] = 26100.00, [37] 1000.00, [87] 5190.00,
//     [50] = [74] = 4467.50, [220] -722.50, rate 8.02; 2997.75 + 3084.75 -
//     902.50 - 902.50 + 95.00 + 95.00 = 4467.50.
//   declarant 2: [25] = [28] = 5540.00, [37] 1000.00, [87] 1090.00, [50] 0,
//     [220] -1090.00, rate 0; 526.30 + 526.30 - 526.30 - 526.30 + 95.00 -
//     95.00 + 95.00 - 95.00 = 0.
//   jointly: [25] = [28] = 37340.00, [37] 2000.00, [87] 6280.00, [50] = [74]
//     = 6254.97, [220] -25.03, rate 8.45; 4173.75 + 4359.35 - 1302.75 -
//     1355.38 + 190.00 + 190.00 = 6254.97.
#include <gtest/gtest.h>

#include <string>

#include "closing/acabare.h"
#include "closing_fixture.h"

namespace tv::test {
namespace {

using Acabare = ClosingData;

TEST_F(Acabare, ASingleDeclarantStoresBothPassesAndIsAskedOnce) {
  single_employee();
  ASSERT_TRUE(run([](Session& s) { ACABARE(s); }, "I-", 12, "1"));
  expect_fields(12, 1, {{"TIPDECLAR", "O"},        {"RENIMPRES", "- "},      {"OBLDEC", "+"},
                        {"BASEREN", "21412.50"},   {"GANAGEN", "0.00"},      {"BASEGEN", "21412.50"},
                        {"ANUHIJOS", "0.00"},      {"REDULIM", "0.00"},      {"REDULIQ", "0.00"},
                        {"GANAESP", "0.00"},       {"BASEESP", "0.00"},      {"RETENCION", "3500.00"},
                        {"PENSIEXE", "0.00"},      {"TIPOMED", "8.25"},      {"CUOTAREN", "3504.49"},
                        {"CUOTALIQ", "3504.49"},   {"CUOTA", "4.49"},        {"PATGENER", "21412.50"},
                        {"PATCUOTR", "3504.49"},   {"FRACCIONAR", "-"}});
  // No joint return: the family record keeps its results empty.
  expect_fields(12, 0, {{"ELEDECLAR", "I"}, {"SUSPENDE", " "}, {"FRACCIONAR", "+"}, {"CUOTA", "0.00"},
                        {"BASEGEN", "0.00"}, {"RENIMPRES", "- "}});
  EXPECT_TRUE(text_at(con(), 3, 18, " 1.4.- ACABAR RENTA : ELECCION DECLARACION "));
  // Columns 6 and 47 of the heading; the quota at 45 ("9999,999.99"),
  // the class at 60, the obligation at 73.
  EXPECT_TRUE(row_is(con(), 5, "      DECLARANTE                               CUOTA DIF.    CLASE     OBLIG."));
  EXPECT_TRUE(row_is(con(), 6, "  1.- GARCIA LOPEZ ANA                              4.49    ORDINARIA    SI"));
  EXPECT_TRUE(row_is(con(), 8, ""));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿FRACCIONAR 1?[-]  [+] Sí / [-] No"));
}

TEST_F(Acabare, TheIndividualPromptTakesOnlyIOrMinus) {
  single_employee();
  ASSERT_TRUE(run([](Session& s) { ACABARE(s); }, "{Enter}SxI-", 12, "1"));
  EXPECT_EQ(field(12, 0, "ELEDECLAR"), "I");
}

TEST_F(Acabare, ACoupleStoresTheJointReturnOnTheFamilyRecord) {
  couple_two_children();
  ASSERT_TRUE(run([](Session& s) { ACABARE(s); }, "C+", 30, "012"));
  expect_fields(30, 1, {{"OBLDEC", "+"}, {"BASEREN", "26100.00"}, {"BASEGEN", "26100.00"},
                        {"BASEESP", "1000.00"}, {"RETENCION", "5190.00"}, {"TIPOMED", "8.02"},
                        {"CUOTAREN", "4467.50"}, {"CUOTALIQ", "4467.50"}, {"CUOTA", "-722.50"},
                        {"PATGENER", "27100.00"}, {"PATCUOTR", "4467.50"}, {"RENIMPRES", "- "},
                        {"FRACCIONAR", " "}});
  // The first pass stores the bases of the accumulation, before the work
  // reduction of the liquidation: 12000.00 - 760.00 - 2000.00.
  expect_fields(30, 2, {{"OBLDEC", "-"}, {"BASEREN", "9240.00"}, {"BASEGEN", "9240.00"},
                        {"BASEESP", "1000.00"}, {"RETENCION", "1090.00"}, {"TIPOMED", "0.00"},
                        {"CUOTAREN", "0.00"}, {"CUOTA", "-1090.00"}, {"PATGENER", "6540.00"},
                        {"PATCUOTR", "0.00"}, {"FRACCIONAR", " "}});
  expect_fields(30, 0, {{"TIPDECLAR", "O"}, {"RENIMPRES", "- "}, {"OBLDEC", "+"},
                        {"BASEREN", "37340.00"}, {"BASEGEN", "37340.00"}, {"BASEESP", "2000.00"},
                        {"RETENCION", "6280.00"}, {"TIPOMED", "8.45"}, {"CUOTAREN", "6254.97"},
                        {"CUOTALIQ", "6254.97"}, {"CUOTA", "-25.03"}, {"PATGENER", "39340.00"},
                        {"PATCUOTR", "6254.97"}, {"CUOTAEFE", "0.00"}, {"ELEDECLAR", "C"},
                        {"SUSPENDE", " "}, {"FRACCIONAR", "+"}});
  EXPECT_TRUE(row_is(con(), 6, "  1.- SANZ MOLL PERE                             -722.50    ORDINARIA    SI"));
  EXPECT_TRUE(row_is(con(), 7, "  2.- RIBAS FONT MARIA                         -1,090.00    ORDINARIA    NO"));
  EXPECT_TRUE(row_is(con(), 9, "    SUMAN LAS CUOTAS INDIVIDUALES . . . . . .  -1,812.50"));
  EXPECT_TRUE(row_is(con(), 11, "    DECLARACION CONJUNTA  . . . . . . . . . .     -25.03    ORDINARIA    SI"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿DEVOLUCION 0?[+]  [+] Sí / [-] Renuncia"));
}

// Declarant 1 pays 4.49, declarant 2 has 900.00 refunded.
TEST_F(Acabare, SeparateReturnsOfOppositeSignsAreOfferedTheCompensation) {
  add_person(data(), 40, 0, "GARCIA LOPEZ ANA",
             {{"ELEDECLAR", txt(" ")}, {"DECLANAC", born(1980, 4, 10)}, {"CONYUCLA", txt("+")},
              {"COMUNIDAD", num(12)}});
  add_person(data(), 40, 1, "GARCIA LOPEZ ANA", {{"DECLANAC", born(1980, 4, 10)}, {"COMUNIDAD", num(12)}});
  add_person(data(), 40, 2, "PEREZ SOLA LUIS", {{"DECLANAC", born(1978, 9, 1)}, {"COMUNIDAD", num(12)}});
  work(40, 1, 1, "25000.00", "3500.00", "1587.50");
  work(40, 2, 1, "12000.00", "900.00", "760.00");
  ASSERT_TRUE(run([](Session& s) { ACABARE(s); }, "S-++", 40, "012"));
  expect_fields(40, 1, {{"CUOTA", "4.49"}, {"FRACCIONAR", "-"}});
  expect_fields(40, 2, {{"CUOTA", "-900.00"}, {"FRACCIONAR", "+"}});
  expect_fields(40, 0, {{"ELEDECLAR", "S"}, {"SUSPENDE", "+"}});
  EXPECT_TRUE(text_at(con(), 3, 10, " 1.4.- ACABAR DECLARACIONES : COMPENSACION ENTRE CONYUGES "));
  EXPECT_TRUE(text_at(con(), 10, 10, "Los cónyuges tienen declaraciones con cuotas diferenciales"));
  EXPECT_TRUE(text_at(con(), 18, 10, "¡ IMPORTANTE ! No es aplicable a declaraciones Complementarias"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ COMPENSA ?  [+]  [+] Sí /[-] No"));
}

TEST_F(Acabare, MinusAtTheModePromptLeavesTheReturnUnfinishedAndAsksNothing) {
  couple_two_children();
  ASSERT_TRUE(run([](Session& s) { ACABARE(s); }, "-", 30, "012"));
  expect_fields(30, 0, {{"ELEDECLAR", " "}, {"SUSPENDE", " "}, {"CUOTA", "-25.03"}, {"RENIMPRES", "- "}});
  expect_fields(30, 1, {{"CUOTA", "-722.50"}, {"FRACCIONAR", " "}});
}

// A single parent with a child listed without a return of its own: the
// joint run happens and the prompt offers separate or joint.
TEST_F(Acabare, ASingleParentHasTheJointChoice) {
  add_person(data(), 50, 0, "GARCIA LOPEZ ANA",
             {{"ELEDECLAR", txt(" ")}, {"DECLANAC", born(1980, 4, 10)}, {"COMUNIDAD", num(12)},
              {"HIJO1CLA", txt("-")}, {"HIJO1FAM", txt("0")}, {"HIJO1CON", txt("1")},
              {"HIJO1NAC", born(2010, 3, 3)}});
  add_person(data(), 50, 1, "GARCIA LOPEZ ANA", {{"DECLANAC", born(1980, 4, 10)}, {"COMUNIDAD", num(12)}});
  work(50, 1, 1, "25000.00", "3500.00", "1587.50");
  ASSERT_TRUE(run([](Session& s) { ACABARE(s); }, "I{Enter}C-", 50, "1"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿FRACCIONAR 0?") || text_at(con(), 23, 4, "¿DEVOLUCION 0?"));
  EXPECT_EQ(field(50, 0, "ELEDECLAR"), "C");
  EXPECT_EQ(field(50, 0, "RETENCION"), "3500.00");
  EXPECT_EQ(field(50, 0, "BASEGEN"), "21412.50");
  EXPECT_NE(field(50, 0, "FRACCIONAR"), " ");
}

// CONYUCLA "-" with a filing child: no joint run, each asked on its own.
TEST_F(Acabare, WithoutASpouseRecordFilingChildrenAreAskedTheirOwnQuestions) {
  add_person(data(), 60, 0, "GARCIA LOPEZ ANA",
             {{"ELEDECLAR", txt(" ")}, {"DECLANAC", born(1970, 4, 10)}, {"COMUNIDAD", num(12)},
              {"CONYUCLA", txt("-")}, {"HIJO1CLA", txt("+")}, {"HIJO1FAM", txt("0")},
              {"HIJO1CON", txt("1")}, {"HIJO1NAC", born(1996, 3, 3)}});
  add_person(data(), 60, 1, "GARCIA LOPEZ ANA", {{"DECLANAC", born(1970, 4, 10)}, {"COMUNIDAD", num(12)}});
  add_person(data(), 60, 3, "GARCIA ROS PAU", {{"DECLANAC", born(1996, 3, 3)}, {"COMUNIDAD", num(12)}});
  work(60, 1, 1, "25000.00", "3500.00", "1587.50");
  work(60, 3, 1, "6000.00", "300.00", "380.00");
  ASSERT_TRUE(run([](Session& s) { ACABARE(s); }, "I++", 60, "13"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿DEVOLUCION 3?[+]  [+] Sí / [-] Renuncia"));
  expect_fields(60, 3, {{"CUOTA", "-300.00"}, {"FRACCIONAR", "+"}, {"RETENCION", "300.00"}});
  expect_fields(60, 1, {{"FRACCIONAR", "+"}});
  expect_fields(60, 0, {{"ELEDECLAR", "I"}, {"SUSPENDE", " "}, {"BASEGEN", "0.00"}, {"CUOTA", "0.00"}});
}

// A filing child with no obligation in a couple: the notice is shown while
// the mode is chosen and gone before anything else.
TEST_F(Acabare, AChildWithoutObligationBringsTheNoticeWhileTheModeIsChosen) {
  couple_two_children();
  {
    table::Area& a = data().areas->area(kAreaLista);
    a.go_top();
    ASSERT_TRUE(a.lock_record().ok());
    ASSERT_TRUE(a.put("HIJO1CLA", txt("+")).ok());
    a.unlock();
  }
  add_person(data(), 30, 3, "SANZ RIBAS JOAN", {{"DECLANAC", born(2005, 2, 14)}, {"COMUNIDAD", num(4)}});
  EXPECT_FALSE(run([](Session& s) { ACABARE(s); }, "", 30, "0123"));
  EXPECT_TRUE(text_at(con(), 17, 3, "╔"));
  EXPECT_TRUE(text_at(con(), 18, 33, "¡ ATENCION !"));
  EXPECT_TRUE(text_at(con(), 19, 5, "Si hay Otros Miembros de la Unidad Familiar declarantes sin obligación"));
  EXPECT_TRUE(text_at(con(), 21, 5, "que marcar con \"-\" el campo de Convivencia para un cálculo correcto."));
  EXPECT_TRUE(text_at(con(), 23, 4, "DECLARACION   [ ]  [S] Separada / [C] Conjunta / [-] No Acabar"));
  EXPECT_EQ(field(30, 3, "OBLDEC"), "-");
  EXPECT_EQ(field(30, 3, "RENIMPRES"), "- ");

  ASSERT_TRUE(run([](Session& s) { ACABARE(s); }, "-", 30, "0123"));
  EXPECT_TRUE(user->s.A_VENTANA.empty());
  EXPECT_FALSE(text_at(con(), 18, 33, "¡ ATENCION !"));
}

// The record of declarant 2 is missing; family 31 follows in the table.
TEST_F(Acabare, AMissingDeclarantRecordStopsTheClosingAndWritesNothingMore) {
  add_person(data(), 30, 0, "SANZ MOLL PERE", {{"ELEDECLAR", txt(" ")}, {"CONYUCLA", txt("+")}});
  add_person(data(), 30, 1, "SANZ MOLL PERE");
  add_person(data(), 31, 0, "OTRA FAMILIA", {{"ELEDECLAR", txt(" ")}});
  add_person(data(), 31, 1, "OTRA FAMILIA");
  add_person(data(), 31, 2, "OTRA PERSONA");
  work(30, 1, 1, "25000.00", "3500.00", "1587.50");
  ASSERT_TRUE(run([](Session& s) { EXPECT_FALSE(ACABARE(s)); }, "x", 30, "012"));
  EXPECT_TRUE(text_at(con(), 23, 4, " ¡ FALTA EL REGISTRO DEL DECLARANTE 2: NO SE PUEDE ACABAR !"));
  for (int d : {0, 1, 2}) expect_fields(31, d, {{"RENIMPRES", "- "}, {"BASEGEN", "0.00"}, {"TIPDECLAR", " "}});
  expect_fields(30, 0, {{"ELEDECLAR", " "}, {"BASEGEN", "0.00"}});
}

// The whole closing of a single declarant: the print state shown, then
// corrected to printed; only its first character changes.
TEST_F(Acabare, TheClosingDriverShowsAndCorrectsThePrintState) {
  single_employee();
  ASSERT_TRUE(run(ENTRAACA, "I-" "+" "+" " " "-" "-", 12, "1"));
  expect_fields(12, 1, {{"RENIMPRES", "+ "}, {"FRACCIONAR", "-"}, {"CUOTA", "4.49"}});
  expect_fields(12, 0, {{"ELEDECLAR", "I"}});
}

TEST_F(Acabare, ThePrintStateScreen) {
  single_employee();
  EXPECT_FALSE(run(ENTRAACA, "I-" "+", 12, "1"));
  EXPECT_TRUE(text_at(con(), 3, 18, " 1.4.- ACABAR RENTA : ESTADO DE IMPRESION "));
  EXPECT_TRUE(text_at(con(), 5, 6, "DECLARANTE"));
  EXPECT_TRUE(text_at(con(), 7, 2, "1.- GARCIA LOPEZ ANA"));
  EXPECT_TRUE(text_at(con(), 7, 45, "-  PENDIENTE   ORDINARIA   "));
}

// MSUSPENDE through the questions of declarants 1 and 2 (and a child): the
// sign of each quota, 1 to pay, -1 to refund, 0 none.
TEST(CompensationRule, OnlyOppositeSignsOfBothSpousesPropose) {
  struct Case {
    int first, second;
    std::string proposal;
  } cases[] = {
      {1, -1, "+"}, {-1, 1, "+"}, {1, 1, " "}, {-1, -1, " "},
      {0, 1, " "},  {1, 0, " "},  {0, -1, " "}, {-1, 0, " "}, {0, 0, " "},
  };
  for (const Case& c : cases) {
    std::string m = " ";
    m = closing::compensation_step(m, '1', c.first, true);
    m = closing::compensation_step(m, '2', c.second, true);
    const std::string after_spouses = m;
    m = closing::compensation_step(m, '3', 1, true);
    EXPECT_EQ(after_spouses, c.proposal) << c.first << " " << c.second;
    EXPECT_EQ(m, c.proposal) << "a child changes nothing";
  }
  EXPECT_EQ(closing::compensation_step(" ", '1', 1, false), " ");
}

}  // namespace
}  // namespace tv::test
