#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "income/income.h"
#include "platform/text/text.h"

namespace tv {
namespace {

// The layout as the section table writes it: "1-30, 31, 32-51".
std::string ranges(const TextLayout& layout) {
  std::string out;
  for (const TextField& f : layout.fields()) {
    if (!out.empty()) out += ", ";
    out += std::to_string(f.first);
    if (f.last != f.first) out += "-" + std::to_string(f.last);
  }
  return out;
}

std::vector<int> flags_of(const IncomeSection& s) {
  auto list = s.flags.list();
  return {list.begin(), list.end()};
}

struct SectionRow {
  const char* menu;
  const char* stored;
  const char* screen;
  int amounts;
  const char* fields;
  bool link;
  const char* import_table;
  std::vector<int> flags;
};

// The income menu, option by option, as the section rules give it.
const std::vector<SectionRow> kExpected = {
    {"A ", "A ", "DATOSA", 18, "1-30, 31, 32-51, 52, 53", false, "", {1}},
    {"B1", "C1", "DATOSC1", 25, "1-60", true, "", {3}},
    {"B2", "C2", "DATOSC2", 25, "1-60", true, "", {13}},
    {"C ", "B ", "DATOSB", 29, "3-22, 23-59, 1-2, 61-70", true, "", {2, 35}},
    {"E1", "D1", "DATOSD", 31, "1-27, 28-33, 34-57, 60, 59, 58, 61", false, "EMPDN16", {4}},
    {"E2", "D2", "DATOSD", 31, "1-27, 28-33, 34-57, 60, 59, 58, 61", false, "EMPDS16", {5}},
    {"E4", "D4", "DATOSD", 31, "1-27, 28-33, 34-38, 39-43, 44-59, 60, 61", false, "EMPEM16", {7}},
    {"E5", "D5", "DATOSD", 31, "1-18, 28-32, 33, 34, 35-38, 39-42, 43-46, 47-50, 51-54, 55-59, 60, 20-23, 24-27, 19",
     false, "AGREM16", {8}},
    {"E6", "D6", "DATOSD6", 35, "1-27, 28-36, 37", false, "", {9}},
    {"F1", "E2", "DATOSE", 13, "1-45, 46-55", true, "", {14}},
    {"F2", "E3", "DATOSE", 13, "1-45, 46-55", true, "", {15}},
    {"F3", "E4", "DATOSE", 13, "1-30, 31-60", false, "", {16}},
    {"F4", "E5", "DATOSE", 13, "1-45, 46-55", true, "", {17}},
    {"G1", "F2", "DATOSH", 30, "1-30, 31, 32", false, "", {19}},
    {"G2", "F3", "DATOSH", 30, "1-30, 31, 32", false, "", {36, 25, 21}},
    {"G3", "F4", "DATOSH", 30, "1-30, 31, 32", false, "", {23, 24, 37, 38}},
    {"G4", "F5", "DATOSH", 30, "1-30, 31, 32", false, "", {26, 22}},
    {"I1", "J1", "DATOSJ1", 11, "1-45, 46-55", false, "", {27}},
    {"I2", "J2", "DATOSJ2", 5, "1-45, 46-55", false, "", {28}},
    {"I3", "J3", "DATOSJ2", 5, "1-45, 46-55", false, "", {29}},
    {"I4", "J4", "DATOSJ4", 18, "1-30, 31, 32-40, 41-49, 50-58, 59-67", false, "", {20}},
    {"M4", "M4", "DATOSM4", 52, "1-12, 13-16, 17", false, "", {30}},
    {"M5", "M5", "DATOSM5", 30, "1-54, 55, 56, 57, 58, 59, 60", false, "", {31}},
    {"OD", "OD", "DATOSOD", 30, "1-12, 13-20, 21-30, 31-50, 51-58, 59", false, "", {32}},
    {"DC", "DC", "DATOSOD", 30, "1-30, 31, 32, 33, 34-46", false, "", {33}},
    {"DA", "DA", "DATOSOD", 30, "1-20, 21-30, 31-40, 41-60", false, "", {34}},
};

TEST(SectionTable, EveryOptionInMenuOrder) {
  auto sections = income_sections();
  ASSERT_EQ(sections.size(), kExpected.size());
  for (std::size_t i = 0; i < kExpected.size(); ++i) {
    const SectionRow& want = kExpected[i];
    const IncomeSection& got = sections[i];
    SCOPED_TRACE(want.menu);
    EXPECT_EQ(got.menu, want.menu);
    EXPECT_EQ(got.stored, want.stored);
    EXPECT_EQ(got.screen, want.screen);
    EXPECT_EQ(got.amounts, want.amounts);
    EXPECT_EQ(ranges(got.layout), want.fields);
    EXPECT_EQ(got.wealth_link, want.link);
    EXPECT_EQ(got.import_table, want.import_table);
    EXPECT_EQ(flags_of(got), want.flags);
    EXPECT_EQ(got.declarant0, std::string(want.stored) != "A ");
    EXPECT_EQ(got.pages != nullptr, std::string(want.stored) == "M4" || std::string(want.stored) == "M5");
  }
}

TEST(SectionTable, TwoPageSections) {
  const IncomeSection* m4 = section_by_stored("M4");
  ASSERT_NE(m4, nullptr);
  EXPECT_EQ(m4->pages->templates[0], "M1");
  EXPECT_EQ(m4->pages->templates[1], "M2");
  EXPECT_EQ(m4->amounts_of(1), 52);
  EXPECT_EQ(m4->amounts_of(2), 47);
  EXPECT_EQ(ranges(m4->layout_of(2)), "1-12, 13-20, 21-30, 31-50, 51-58, 59");

  const IncomeSection* m5 = section_by_stored("M5");
  ASSERT_NE(m5, nullptr);
  EXPECT_EQ(m5->pages->templates[0], "M6");
  EXPECT_EQ(m5->pages->templates[1], "M9");
  EXPECT_EQ(m5->amounts_of(2), 30);
  EXPECT_EQ(ranges(m5->layout_of(2)), "1-54, 55, 56, 57, 58, 59, 60");

  EXPECT_THROW(section_by_stored("A ")->layout_of(2), std::invalid_argument);
  EXPECT_THROW(m4->amounts_of(3), std::invalid_argument);
}

TEST(SectionLookup, MenuCodesAndStoredCodesBothWays) {
  struct Case {
    const char* menu;
    const char* stored;
  };
  for (Case c : {Case{"C ", "B "}, Case{"B1", "C1"}, Case{"B2", "C2"}, Case{"E6", "D6"}, Case{"F1", "E2"},
                 Case{"G4", "F5"}, Case{"I3", "J3"}, Case{"DA", "DA"}}) {
    SCOPED_TRACE(c.menu);
    ASSERT_NE(section_by_menu(c.menu), nullptr);
    EXPECT_EQ(section_by_menu(c.menu)->stored, c.stored);
    ASSERT_NE(section_by_stored(c.stored), nullptr);
    EXPECT_EQ(section_by_stored(c.stored)->menu, c.menu);
  }
  // Codes the computation knows but no menu option stores; and "F1" typed at
  // the menu is the imputed income section "E2", not the stored "F1".
  for (const char* code : {"F1", "H5", "L1", "L2", "M6", "E1", "  ", ""}) EXPECT_EQ(section_by_stored(code), nullptr);
  for (const char* code : {"E3", "J1", "B ", "-", "A"}) EXPECT_EQ(section_by_menu(code), nullptr) << code;
}

TEST(SectionRules, DeclarantsOffered) {
  const IncomeSection& work = *section_by_stored("A ");
  const IncomeSection& capital = *section_by_stored("C1");
  EXPECT_EQ(section_declarants(work, "012"), "12");
  EXPECT_EQ(section_declarants(work, "01234"), "1234");
  EXPECT_EQ(section_declarants(work, "1"), "1");
  EXPECT_EQ(section_declarants(capital, "012"), "012");
  EXPECT_EQ(section_declarants(capital, "1"), "1");
}

TEST(SectionRules, AmbitIsFamilyInThreeDeclarantAndTrimmedCode) {
  EXPECT_EQ(ambit_key(12, '1', "A "), " 121A");
  EXPECT_EQ(ambit_key(12, '0', "C1"), " 120C1");
  EXPECT_EQ(ambit_key(5, '2', "B "), "  52B");
  EXPECT_EQ(ambit_key(998, '8', "DA"), "9988DA");
}

// Splits a hand-built text, checks the sub-fields, and rebuilds it.
void expect_round_trip(const char* stored, const std::string& texto, const std::vector<std::string>& subfields,
                       const std::string& rebuilt, int page = 1) {
  SCOPED_TRACE(stored);
  ASSERT_EQ(texto.size(), 70u);
  ASSERT_EQ(rebuilt.size(), 70u);
  const IncomeSection& section = *section_by_stored(stored);
  EXPECT_EQ(split_texto(section, texto, page), subfields);
  EXPECT_EQ(rebuild_texto(section, subfields, page), rebuilt);
}

TEST(Texto, WorkIncomeKeepsPositionsUpTo53) {
  const std::string texto = padr("EMPRESA PAGADORA SA", 30) + "2" + padr("B12345678", 20) + "XY" + "ZZZZZZZZZZZZZZZZZ";
  expect_round_trip("A ", texto, {padr("EMPRESA PAGADORA SA", 30), "2", padr("B12345678", 20), "X", "Y"},
                    texto.substr(0, 53) + space(17));
}

TEST(Texto, RealEstateJoinsOwnershipFirstAndLeavesPosition60Blank) {
  const std::string cadastral = "1234567AB1234C0001XY";
  const std::string situation = padr("CALLE MAYOR 5, MADRID", 37);
  const std::string texto = "PH" + cadastral + situation + "*" + "B12345678 ";
  expect_round_trip("B ", texto, {cadastral, situation, "PH", "B12345678 "},
                    "PH" + cadastral + situation + " " + "B12345678 ");
}

TEST(Texto, RealEstateWithoutCadastralReferenceIsDeleted) {
  const IncomeSection& b = *section_by_stored("B ");
  const std::string situation = padr("CALLE MAYOR 5", 37);
  std::string rebuilt = rebuild_texto(b, std::vector<std::string>{space(20), situation, "PH", "B12345678 "});
  EXPECT_EQ(rebuilt, space(22) + situation + " " + "B12345678 ");
  EXPECT_FALSE(texto_holds_element(rebuilt));
}

TEST(Texto, DirectEstimationKeepsItsThreeOneLetterFieldsReversed) {
  const std::string texto = padr("ASESORIA FISCAL", 27) + "841100" + padr("CALLE ANCHA 3", 24) + "XYZW" + space(9);
  expect_round_trip("D1", texto,
                    {padr("ASESORIA FISCAL", 27), "841100", padr("CALLE ANCHA 3", 24), "Z", "Y", "X", "W"}, texto);
}

TEST(Texto, FarmingPutsItsLastThreeSubfieldsAfterTheDescription) {
  const std::string texto = padr("FINCA LA VEGA", 18) + "a" + "bbbb" + "cccc" + "ddddd" + "e" + "f" + "gggg" + "hhhh" +
                            "iiii" + "jjjj" + "kkkk" + "lllll" + "m" + "ZZZZZZZZZZ";
  expect_round_trip("D5", texto,
                    {padr("FINCA LA VEGA", 18), "ddddd", "e", "f", "gggg", "hhhh", "iiii", "jjjj", "kkkk", "lllll", "m",
                     "bbbb", "cccc", "a"},
                    texto.substr(0, 60) + space(10));
}

TEST(Texto, PositionsBeyondTheLayoutAreCleared) {
  const std::string tail = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string deposit = padr("CUENTA BANCO", 60) + tail.substr(0, 10);
  expect_round_trip("C1", deposit, {padr("CUENTA BANCO", 60)}, padr("CUENTA BANCO", 70));
  const std::string imputed = padr("APARTAMENTO PLAYA", 45) + "1234567890" + tail.substr(0, 15);
  expect_round_trip("E2", imputed, {padr("APARTAMENTO PLAYA", 45), "1234567890"},
                    padr("APARTAMENTO PLAYA", 45) + "1234567890" + space(15));
}

TEST(Texto, DeductionBalancesOnTwoPages) {
  const std::string texto = "INVERSION 16" + std::string("abcd") + "+" + "efg" + padr("RESTO", 38) + "h" + "ZZZZZZZZZZZ";
  ASSERT_EQ(texto.size(), 70u);
  // Page 1 clears everything from position 18 on.
  expect_round_trip("M4", texto, {"INVERSION 16", "abcd", "+"}, texto.substr(0, 17) + space(53), 1);
  // Page 2 cuts the rate into a field it does not edit and keeps 1-59.
  expect_round_trip("M4", texto,
                    {"INVERSION 16", "abcd+efg", texto.substr(20, 10), texto.substr(30, 20), texto.substr(50, 8), "h"},
                    texto.substr(0, 59) + space(11), 2);
}

TEST(Texto, DescriptionIsLeftJustified) {
  const IncomeSection& work = *section_by_stored("A ");
  std::vector<std::string> fields{padr("   NOMINA", 30), "1", space(20), " ", " "};
  std::string rebuilt = rebuild_texto(work, fields);
  EXPECT_EQ(rebuilt, padr("NOMINA", 30) + "1" + space(39));
  EXPECT_TRUE(texto_holds_element(rebuilt));

  fields[0] = space(30);
  EXPECT_FALSE(texto_holds_element(rebuild_texto(work, fields)));
}

TEST(Texto, SubfieldsAreFittedToTheirWidth) {
  // What the description check leaves after blanking: one blank in each
  // other sub-field; and a value longer than its field.
  const IncomeSection& e4 = *section_by_stored("D4");
  std::vector<std::string> fields{"TALLER", " ", " ", " ", " ", " ", std::string("XY")};
  EXPECT_EQ(rebuild_texto(e4, fields), padr("TALLER", 60) + "X" + space(9));
}

TEST(Texto, ShortTextSplitsIntoFullWidthSubfields) {
  const IncomeSection& j4 = *section_by_stored("J4");
  EXPECT_EQ(split_texto(j4, "RENTA"),
            (std::vector<std::string>{padr("RENTA", 30), " ", space(9), space(9), space(9), space(9)}));
}

TEST(Texto, WrongNumberOfSubfieldsIsRefused) {
  const IncomeSection& b = *section_by_stored("B ");
  EXPECT_THROW(rebuild_texto(b, std::vector<std::string>{"1234567AB1234C0001XY", "X"}), std::invalid_argument);
}

TEST(Texto, ElementNeedsANonBlankFirstCharacter) {
  EXPECT_TRUE(texto_holds_element("P 1234"));
  EXPECT_FALSE(texto_holds_element(" P1234"));
  EXPECT_FALSE(texto_holds_element(space(70)));
  EXPECT_FALSE(texto_holds_element(""));
}

}  // namespace
}  // namespace tv
