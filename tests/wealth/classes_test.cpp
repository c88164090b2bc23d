#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "wealth/wealth.h"

namespace tv {
namespace {

struct ClassRow {
  const char* letter;
  const char* stored;
  int index;
  std::string title;
  const char* header;
  const char* box;
  const char* templ;
  const char* fields;  // positions of the sub-fields in TEXTO
  int key;
};

// Form 714 class by class, as the class table and the text layouts give it.
const std::vector<ClassRow>& expected() {
  static const std::vector<ClassRow> rows = {
      {"A ", "A ", 1, "A.- BIENES INMUEBLES DE NATURALEZA URBANA"_cp, "", "01", "a ", "1, 2, 3-22, 23-59, 61-70", 1},
      {"B ", "B ", 2, "B.- BIENES INMUEBLES DE NATURALEZA RUSTICA"_cp, "", "02", "b ",
       "1, 2-21, 22-32, 33-43, 44-49, 50-55", 1},
      {"C1", "C1", 3, "C1.- BIENES AFECTOS ACTIV. EMPRES. PROFES. NO EXENTOS"_cp, "", "A ", "c1",
       "1-27, 28-33, 34-53, 54-60", 2},
      {"C2", "C2", 4, "C2.- INMUEBLES AFECTOS ACTIV. EMPRES. PROFES. NO EXENTOS"_cp, "", "B ", "c ",
       "1-27, 28-33, 34, 35-54, 55-60", 2},
      {"D ", "C3", 5, "D.- BIENES AFECTOS ACTIV. EMPRES. PROFES. EXENTOS"_cp, "", "04", "c ",
       "1-27, 28-33, 34, 35-54, 55-60", 2},
      {"E ", "D ", 6, "E.- CUENTAS CORRIENTES, AHORRO Y PLAZO"_cp, "", "05", "d ", "1-38, 39-58", 1},
      {"F1", "E1", 7, "F1.- DEUDA PUBLICA,OBLIGA.,BONOS Y TITULOS NEGOCIABLES"_cp, "DESCRIPCION", "06", "e ", "1-60", 1},
      {"F2", "E2", 8, "F2.- CERTIF.DEPOSITO,PAGARES Y TITULOS NO NEGOCIABLES"_cp, "DESCRIPCION", "07", "e ", "1-60", 1},
      {"G1", "F1", 9, "G1.- PARTICIP. EN SOCIEDADES Y FONDOS INVERS. NEGOCIABLES"_cp, "DESCRIPCION", "08", "e ", "1-60",
       1},
      {"G2", "F2", 10, "G2.- PARTICIPACIONES EN OTRAS ENTIDADES NEGOCIABLES"_cp, "DESCRIPCION", "09", "e ", "1-60", 1},
      {"G3", "F3", 11, "G3.- PARTICIP. SOCIEDADES Y FONDOS INVERS. NO NEGOCIABLES"_cp, "DESCRIPCION", "10", "e ", "1-60",
       1},
      {"G4", "F4", 12, "G4.- PARTICIPACIONES EN OTRAS ENTIDADES NO NEGOCIABLES"_cp, "DESCRIPCION", "11", "e ", "1-60",
       1},
      {"H2", "F5", 13, "H2.- PARTICIP. EN OTRAS ENTIDADES NO NEGOCIABLES EXENTAS"_cp, "DESCRIPCION", "13", "e ", "1-60",
       1},
      {"H1", "F6", 24, "H1.- PARTICIP. EN OTRAS ENTIDADES NEGOCIABLES EXENTAS"_cp, "DESCRIPCION", "12", "e ", "1-60", 1},
      {"I ", "G ", 14, "I.- SEGUROS DE VIDA"_cp, "ENTIDAD ASEGURADORA", "14", "e ", "1-60", 1},
      {"J ", "H ", 15, "J.- RENTAS TEMPORALES O VITALICIAS"_cp, "ENTIDAD PAGADORA", "15", "h ", "1-40, 41, 42-51", 1},
      {"K ", "I ", 16, "K.- JOYAS,PIELES,VEHICULOS,EMBARCACIONES Y AERONAVES"_cp, "DESCRIPCION", "16", "e ", "1-60", 1},
      {"L ", "J ", 17, "L.- OBJETOS DE ARTE Y ANTIGÜEDADES"_cp, "DESCRIPCION", "17", "e ", "1-60", 1},
      {"M ", "K ", 18, "M.- DERECHOS REALES DE USO Y DISFRUTE"_cp, "", "18", "k ", "1, 2-21, 22-46, 47-56", 1},
      {"N ", "L ", 19, "N.- CONCESIONES ADMINISTRATIVAS"_cp, "DESCRIPCION", "19", "e ", "1-60", 1},
      {"O ", "M ", 20, "O.- DERECHOS DE PROPIEDAD INTELECTUAL E INDUSTRIAL"_cp, "DESCRIPCION", "20", "e ", "1-60", 1},
      {"P ", "N ", 21, "P.- OPCIONES CONTRACTUALES"_cp, "DESCRIPCION", "21", "e ", "1-60", 1},
      {"Q ", "O ", 22, "Q.- DEMAS BIENES Y DERECHOS"_cp, "DESCRIPCION", "22", "e ", "1-60", 1},
      {"DE", "DE", 23, "DE.- DEUDAS"_cp, "DESCRIPCION", "24", "e ", "1-60", 1},
  };
  return rows;
}

std::string ranges(const ItemLayout& layout) {
  std::string out;
  for (const ItemField& f : layout.fields()) {
    if (!out.empty()) out += ", ";
    out += std::to_string(f.first);
    if (f.last != f.first) out += "-" + std::to_string(f.last);
  }
  return out;
}

TEST(WealthClasses, EveryClassOfTheForm) {
  auto classes = wealth_classes();
  ASSERT_EQ(classes.size(), expected().size());
  for (std::size_t i = 0; i < classes.size(); ++i) {
    const ClassRow& want = expected()[i];
    const WealthClass& got = classes[i];
    SCOPED_TRACE(want.letter);
    EXPECT_EQ(got.letter, want.letter);
    EXPECT_EQ(got.stored, want.stored);
    EXPECT_EQ(got.index, want.index);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.header, want.header);
    EXPECT_EQ(got.box, want.box);
    EXPECT_EQ(got.templ, want.templ);
    EXPECT_EQ(ranges(*got.layout), want.fields);
    EXPECT_EQ(got.layout->key, want.key);
  }
}

TEST(WealthClasses, TitlesAreCp850) {
  EXPECT_EQ(class_by_stored("J ")->title, "L.- OBJETOS DE ARTE Y ANTIG\x9A" "EDADES");
}

TEST(WealthClasses, IndexIsThePlaceOfTheStoredCodeInTheResultOrder) {
  const std::string order = "A B C1C2C3D E1E2F1F2F3F4F5G H I J K L M N O DEF6";
  for (const WealthClass& c : wealth_classes()) {
    std::size_t at = order.find(c.stored);
    while (at != std::string::npos && at % 2 != 0) at = order.find(c.stored, at + 1);
    ASSERT_NE(at, std::string::npos) << c.stored;
    EXPECT_EQ(c.index, static_cast<int>(at / 2) + 1) << c.stored;
  }
}

TEST(WealthCodes, LettersToStoredCodesAndBack) {
  struct Case {
    const char* letter;
    const char* stored;
  };
  const Case translated[] = {{"D ", "C3"}, {"E ", "D "}, {"F1", "E1"}, {"F2", "E2"}, {"G1", "F1"}, {"G2", "F2"},
                             {"G3", "F3"}, {"G4", "F4"}, {"H2", "F5"}, {"H1", "F6"}, {"I ", "G "}, {"J ", "H "},
                             {"K ", "I "}, {"L ", "J "}, {"M ", "K "}, {"N ", "L "}, {"O ", "M "}, {"P ", "N "},
                             {"Q ", "O "}};
  for (Case c : translated) {
    EXPECT_EQ(F_ADAPPA(c.letter), c.stored) << c.letter;
    EXPECT_EQ(F_DEVUPA(c.stored), c.letter) << c.stored;
  }
  for (const char* same : {"A ", "B ", "C1", "C2", "DE", "  ", "DC"}) {
    EXPECT_EQ(F_ADAPPA(same), same);
    EXPECT_EQ(F_DEVUPA(same), same);
  }
  for (const WealthClass& c : wealth_classes()) EXPECT_EQ(F_ADAPPA(F_DEVUPA(c.stored)), c.stored);
}

TEST(WealthCodes, TranslationIsOneWayEachTime) {
  // "D " is both the letter of stored "C3" and the stored code of letter "E ".
  EXPECT_EQ(F_ADAPPA("D "), "C3");
  EXPECT_EQ(F_DEVUPA("D "), "E ");
  EXPECT_EQ(F_DEVUPA("C3"), "D ");
  EXPECT_EQ(F_DEVUPA("K "), "M ");
  EXPECT_EQ(F_DEVUPA("BA"), "BA");
  EXPECT_EQ(F_ADAPPA("R "), "R ");
}

TEST(WealthCodes, Titulpat) {
  EXPECT_EQ(F_TITULPAT("E1", "1"), Value::text("F1.- DEUDA PUBLICA,OBLIGA.,BONOS Y TITULOS NEGOCIABLES"));
  EXPECT_EQ(F_TITULPAT("G ", "2"), Value::text("ENTIDAD ASEGURADORA"));
  EXPECT_EQ(F_TITULPAT("A ", "2"), Value::text(""));
  EXPECT_EQ(F_TITULPAT("C1", "3"), Value::text("A "));
  EXPECT_EQ(F_TITULPAT("C2", "3"), Value::text("B "));
  EXPECT_EQ(F_TITULPAT("DE", "3"), Value::text("24"));
  // A letter is not a stored code: "D " is the deposits class.
  EXPECT_EQ(F_TITULPAT("D ", "1"), Value::text("E.- CUENTAS CORRIENTES, AHORRO Y PLAZO"));
  EXPECT_EQ(F_TITULPAT("P ", "1"), Value::text(""));
  EXPECT_EQ(F_TITULPAT("  ", "3"), Value::text(""));
  EXPECT_EQ(F_TITULPAT("A ", "4"), Value::logical(true));
  EXPECT_EQ(F_TITULPAT("ZZ", ""), Value::logical(true));
}

TEST(ItemText, UrbanPropertyKeepsItsTaxIdWithPosition60Blank) {
  const WealthClass& urban = *class_by_stored("A ");
  const std::string cadastral = "9872023VH5797S0001WX";
  const std::string situation = padr("CL MAYOR 5 MADRID", 37);
  const std::string texto = "PH" + cadastral + situation + "*" + "A28000001 ";
  ASSERT_EQ(texto.size(), 70u);
  auto fields = split_item_text(urban, texto);
  EXPECT_EQ(fields, (std::vector<std::string>{"P", "H", cadastral, situation, "A28000001 "}));
  std::string saved = join_item_text(urban, fields);
  EXPECT_EQ(saved, "PH" + cadastral + situation + " " + "A28000001 ");
  EXPECT_EQ(split_item_text(urban, saved)[4], "A28000001 ");
}

TEST(ItemText, CarriedPositionsSurviveASave) {
  const WealthClass& business = *class_by_stored("C1");
  const std::string texto = padr("MAQUINARIA", 27) + "505000" + padr("POL IND 3", 20) + "1234567" + "ZZZZZZZZZZ";
  ASSERT_EQ(texto.size(), 70u);
  auto fields = split_item_text(business, texto);
  EXPECT_EQ(fields[3], "1234567");
  EXPECT_EQ(business.layout->fields()[3].part, ItemPart::Kept);
  EXPECT_EQ(join_item_text(business, fields), texto.substr(0, 60) + space(10));
}

TEST(ItemText, AnnuityIsAWholeNumberRightAligned) {
  const WealthClass& annuity = *class_by_stored("H ");
  EXPECT_EQ(annuity.layout->fields()[2].part, ItemPart::Whole);
  std::string saved = join_item_text(annuity, std::vector<std::string>{"SEGUROS DEL NORTE", "V",
                                                                       whole_number_text(Decimal("1234.56"), ZeroAs::Blanks)});
  EXPECT_EQ(saved, padr("SEGUROS DEL NORTE", 40) + "V" + "      1235" + space(19));
  EXPECT_EQ(whole_number_text(Decimal("1234.50"), ZeroAs::Digit), "      1235");
  EXPECT_EQ(whole_number_text(Decimal("1234.49"), ZeroAs::Digit), "      1234");
  EXPECT_EQ(whole_number_text(Decimal(0), ZeroAs::Blanks), space(10));
  EXPECT_EQ(whole_number_text(Decimal(0), ZeroAs::Digit), "         0");
}

TEST(ItemText, RightOfUseValueAt47To56) {
  const WealthClass& right = *class_by_stored("K ");
  const std::string texto = "U" + padr("1234567AB1234C0001XY", 20) + padr("PISO EN SEVILLA", 25) + "     90000" + "ZZZZZZZZZZZZZZ";
  ASSERT_EQ(texto.size(), 70u);
  auto fields = split_item_text(right, texto);
  EXPECT_EQ(fields, (std::vector<std::string>{"U", "1234567AB1234C0001XY", padr("PISO EN SEVILLA", 25), "     90000"}));
  EXPECT_EQ(join_item_text(right, fields), texto.substr(0, 56) + space(14));
}

TEST(ItemText, WrongNumberOfSubfieldsIsRefused) {
  EXPECT_THROW(join_item_text(*class_by_stored("D "), std::vector<std::string>{"BANCO"}), std::invalid_argument);
}

}  // namespace
}  // namespace tv
