// Insert at the element prompt of the activity sections: an element filled
// from a fixture EMPDN16.DBF, checked and saved on the screen; a number the
// table lacks, "-" at the number prompt, a missing and a damaged table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "income_fixture.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class ActivityImport : public IncomeFamily {
 protected:
  void SetUp() override {
    IncomeFamily::SetUp();
    // A text file waiting to be loaded turns the import on at start-up.
    std::string error;
    ASSERT_TRUE(files::write_atomically(dir.path() / "EMPDN16.TXT", "", &error)) << error;
  }
  void add_import(std::string_view table, std::string numero, std::string texto, std::string v1, std::string v3) {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    ASSERT_OK(a.use_exclusive(table));
    ASSERT_OK(a.append_blank());
    ASSERT_OK(a.replace({{"NUMERO", txt(numero)}, {"TEXTO", txt(texto)}, {"VALOR1", txt(v1)}, {"VALOR3", txt(v3)}}));
  }
};

// Amount slices of 13 characters.
std::string slices(std::initializer_list<const char*> amounts) {
  std::string out;
  for (const char* a : amounts) out += padl(a, 13);
  return out;
}

const std::string kDescription = padr("TALLER PEREZ", 27);
// Heading "  6591" at 28-33, 24 free positions, 58 blank, cash "+" at 59,
// kind "1" at 60.
const std::string kImported = kDescription + "  6591" + space(24) + " +1";

TEST_F(ActivityImport, AnActivityImportedCheckedAndSaved) {
  add_import("EMPDN16", "   7", padr("OTRA", 60), slices({"1"}), "");
  add_import("EMPDN16", "  12", kImported, slices({"1234.56", "", "", "", "200.00"}), slices({"", "", "", "", "", "", "50"}));
  add_import("EMPDN16", "0012", padr("SEGUNDO DOCE", 60), slices({"9"}), "");
  // The window and its prompt.
  EXPECT_FALSE(run("E1{Enter}1{Ins}"));
  EXPECT_TRUE(text_at(con(), 5, 27, "╔"));
  EXPECT_TRUE(text_at(con(), 9, 29, "Indique el Número del"));
  EXPECT_TRUE(text_at(con(), 11, 29, "Programa de Origen"));
  EXPECT_TRUE(text_at(con(), 15, 28, "¿ NUMERO ?    0  (-) Salir"));
  // A number no record holds, then 12: the first record of that number.
  EXPECT_FALSE(run("E1{Enter}1{Ins}99{Enter}"));
  EXPECT_TRUE(text_at(con(), 13, 29, "¡ NO EXISTE !"));
  EXPECT_FALSE(run("E1{Enter}1{Ins}99{Enter}12{Enter}"));
  EXPECT_TRUE(text_at(con(), 5, 1, "ELEMENTO:   1 TALLER PEREZ                1 659.1  +"));
  EXPECT_FALSE(run("E1{Enter}1{Ins}12{Enter}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn} "));
  const std::vector<StoredElement> e = elements();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].apartado, "D1");
  EXPECT_EQ(e[0].elemento, 1);
  EXPECT_EQ(e[0].texto, kDescription + "659.1 " + space(24) + " +1" + space(10));
  EXPECT_EQ(e[0].amounts[1], Decimal("1234.56"));
  EXPECT_EQ(e[0].amounts[5], Decimal(200));
  // The summary takes the imported amounts in full.
  EXPECT_TRUE(text_at(con(), 5, 11, "RESUMEN DE TODOS"));
  EXPECT_TRUE(text_at(con(), 12, 27, "   1,234.56"));
  EXPECT_TRUE(text_at(con(), 7, 3, "      50.00"));
  EXPECT_TRUE(text_at(con(), 21, 68, "   1,034.56"));
}

TEST_F(ActivityImport, LeavingTheNumberPromptOpensAnEmptyElement) {
  add_import("EMPDN16", "  12", kImported, slices({"1"}), "");
  EXPECT_FALSE(run("E1{Enter}1{Ins}-"));
  EXPECT_TRUE(text_at(con(), 5, 1, "ELEMENTO:   1" + space(30)));
  EXPECT_EQ(con().row(), 5);
  EXPECT_EQ(con().col(), 15);
}

TEST_F(ActivityImport, AMissingTableIsToldAndNothingImported) {
  std::string error;
  ASSERT_TRUE(files::erase(dir.path() / "EMPDN16.DBF", &error)) << error;
  EXPECT_FALSE(run("E1{Enter}1{Ins}"));
  EXPECT_TRUE(text_at(con(), 9, 29, "NO EXISTE EL FICHERO"));
  EXPECT_TRUE(text_at(con(), 10, 29, "DE IMPORTACION."));
  EXPECT_TRUE(text_at(con(), 12, 29, "Pulse una tecla"));
  EXPECT_FALSE(run("E1{Enter}1{Ins} "));
  EXPECT_EQ(con().row(), 5);
  EXPECT_EQ(con().col(), 15);
}

TEST_F(ActivityImport, ADamagedTableShowsItsMessageAndImportsNothing) {
  std::string error;
  // A header of no table this program knows (a count that runs past the
  // end of the file is mended from the records instead).
  std::string bytes;
  ASSERT_TRUE(files::read_all(dir.path() / "EMPDN16.DBF", bytes, &error)) << error;
  bytes[0] = 0x55;
  ASSERT_TRUE(files::write_atomically(dir.path() / "EMPDN16.DBF", bytes, &error)) << error;
  EXPECT_FALSE(run("E1{Enter}1{Ins}"));
  // The table named in the message of its damage.
  EXPECT_TRUE(text_at(con(), 23, 4, "¡ EMPDN16"));
  EXPECT_FALSE(run("E1{Enter}1{Ins} "));
  EXPECT_EQ(con().row(), 5);
  EXPECT_EQ(con().col(), 15);
  EXPECT_TRUE(elements().empty());
}

TEST_F(ActivityImport, AModuleActivityFromATableNamedInLowerCaseFindsItsModules) {
  std::error_code ec;
  std::filesystem::rename(dir.path() / "EMPEM16.DBF", dir.path() / "empem16.dbf", ec);
  ASSERT_FALSE(ec) << ec.message();
  // Heading "  6532" at 28-33, cash criterion "+" at 60.
  add_import("empem16.dbf", "3", padr("BAZAR LUIS", 27) + "  6532" + space(26) + "+", slices({"2"}), "");
  EXPECT_FALSE(run("E4{Enter}1{Ins}3{Enter}"));
  EXPECT_TRUE(text_at(con(), 5, 1, "ELEMENTO:   1 " + padr("BAZAR LUIS", 27) + " 653.2  +"));
  // The heading of the shipped module table: 653.2, five modules.
  EXPECT_FALSE(run("E4{Enter}1{Ins}3{Enter}{Enter}{Enter}{Enter}"));
  EXPECT_TRUE(text_at(con(), 7, 1, "PERS. ASALAR.    2,884.77x"));
  EXPECT_TRUE(text_at(con(), 11, 1, "SUP.LOCAL NO IN    113.37x"));
  // The imported units of module 1 in their field once the instalments
  // are passed.
  EXPECT_FALSE(run("E4{Enter}1{Ins}3{Enter}{Enter}{Enter}{Enter}{PgDn}"));
  EXPECT_TRUE(text_at(con(), 7, 27, "    2.00"));
  EXPECT_TRUE(text_at(con(), 19, 6, "26,189.61"));
}

}  // namespace
}  // namespace tv::test
