// The comparative report and element list in COMPARA.TXT, compared byte for
// byte with the file written by hand in expected/: a separate couple whose
// spouse's class is not stored, the bank record and a free item of the
// couple, two elements of declarant 1, an invoice line (never listed) and
// another family's element.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "closing_fixture.h"
#include "support/bytes.h"
#include "support/damage.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class Imprcomp : public ClosingData {
 protected:
  void SetUp() override {
    ClosingData::SetUp();
    add_person(data(), 30, 0, "SANZ MOLL PERE",
               {{"ELEDECLAR", txt("S")},
                {"CUOTA", money("-90.24")},
                {"TIPDECLAR", txt("O")},
                {"OBLDEC", txt("+")},
                {"CONYUCLA", txt("+")}});
    add_person(data(), 30, 1, "SANZ MOLL PERE",
               {{"CUOTA", money("-776.46")}, {"TIPDECLAR", txt("O")}, {"OBLDEC", txt("+")}});
    add_person(data(), 30, 2, "RIBAS FONT MARIA", {{"OBLDEC", txt("-")}, {"RENIMPRES", txt("+O")}});
    element(30, 0, "  ", 0, "BA", "9121000418450200051332");
    element(30, 0, "C1", 1, "  ", "CUENTA COMUN");
    element(30, 1, "A ", 1, "  ", "NAVIERA SA");
    element(30, 1, "F3", 2, "  ", "ACCIONES ÑANDU"_cp);
    element(30, 2, "  ", 1, "FA", "FACTURA 1");
    add_person(data(), 31, 0, "OTRA FAMILIA");
    element(31, 1, "A ", 1, "  ", "OTRA EMPRESA");
  }

  void element(int family, int declarant, std::string apartado, int number, std::string clave,
               std::string texto) {
    add_record(data(), kAreaRenta,
               {{"RENTANUM", num(family)},
                {"DECLANUM", num(declarant)},
                {"APARTADO", txt(std::move(apartado))},
                {"ELEMENTO", num(number)},
                {"CLAVE", txt(std::move(clave))},
                {"TEXTO", txt(std::move(texto))}});
  }

  ::testing::AssertionResult report(std::string_view script) {
    Session& s = open(script, 30, "012");
    s.MFECHA = Value::date(*Date::from_ymd(2017, 5, 15));
    return runs_to_end(con(), [&] { IMPRCOMP(s); });
  }
};

TEST_F(Imprcomp, TheReportAndTheElementListGoToTheViewer) {
  ASSERT_TRUE(report(" "));
  EXPECT_EQ(shown_file("COMPARA.TXT"), expected_bytes("COMPARA.TXT"));
  EXPECT_TRUE(text_at(con(), 3, 13, " 1.4.- IMPRESION DE INFORME COMPARATIVO Y ELEMENTOS "));
  EXPECT_TRUE(text_at(con(), 8, 17, "¡ ATENCION ! con esta opción se listará"));
}

// The text file has no pages: with 10 rows a page for the list the file
// is the same.
TEST_F(Imprcomp, TheTextFileHasNoPageBreaks) {
  Session& s = open(" ", 30, "012");
  s.MFECHA = Value::date(*Date::from_ymd(2017, 5, 15));
  s.MLONG.set_number(20);
  ASSERT_TRUE(runs_to_end(con(), [&] { IMPRCOMP(s); }));
  EXPECT_EQ(shown_file("COMPARA.TXT"), expected_bytes("COMPARA.TXT"));
}

// A family without elements: the report ends with the joint line.
TEST_F(Imprcomp, WithoutElementsTheReportEndsAfterTheTable) {
  add_person(data(), 32, 0, "SOLO TABLA", {{"ELEDECLAR", txt("I")}});
  add_person(data(), 32, 1, "SOLO TABLA", {{"CUOTA", money("12.00")}, {"TIPDECLAR", txt("O")}});
  Session& s = open(" ", 32, "1");
  s.MFECHA = Value::date(*Date::from_ymd(2017, 5, 15));
  ASSERT_TRUE(runs_to_end(con(), [&] { IMPRCOMP(s); }));
  const std::string file = shown_file("COMPARA.TXT");
  // The text ends at column 40, the quota fills columns 42-52.
  const std::string last = "  DECLARACION INDIVIDUAL  . . . . . . . . " + std::string("      12.00") + "   ORDIN.   NO     NO";
  ASSERT_GE(file.size(), last.size());
  EXPECT_EQ(file.substr(file.size() - last.size()), last);
  EXPECT_EQ(file.find("ELEMENTOS DE"), std::string::npos);
}

TEST_F(Imprcomp, MinusPrintsNothing) {
  ASSERT_TRUE(report("-"));
  EXPECT_FALSE(std::filesystem::exists(shown() / "COMPARA.TXT"));
}

// On the printer port (a file standing for it) with pages of 20 lines, 10
// of them for the list: the table already fills them, so the first element
// starts a new page with the date, the page number and the group heading
// again.
TEST_F(Imprcomp, OnThePortALongListGoesOnOnANewPage) {
  const std::filesystem::path port = dir.path() / "lpt1";
  { std::ofstream(port.string()); }
  ::setenv("TALVEROS_PRINTER", port.c_str(), 1);
  Session& s = open(" ", 30, "012");
  s.MFECHA = Value::date(*Date::from_ymd(2017, 5, 15));
  s.mem.set("MMEMIMPWIN", Value::text("-"));
  s.mem.set("MMEMIMPRE", Value::text("+"));
  s.MLONG.set_number(20);
  EXPECT_TRUE(runs_to_end(con(), [&] { IMPRCOMP(s); }));
  ::unsetenv("TALVEROS_PRINTER");
  std::string bytes;
  ASSERT_TRUE(files::read_all(port, bytes));
  EXPECT_EQ(bytes.substr(0, 3), std::string("\x1B" "C") + char(20));
  const std::size_t page = bytes.find('\f');
  ASSERT_NE(page, std::string::npos);
  const std::string second = bytes.substr(page + 1);
  EXPECT_NE(second.find("Fecha : 15-05-17"), std::string::npos);
  EXPECT_NE(second.find("P\xA0gina :  2"), std::string::npos);
  EXPECT_NE(second.find("ELEMENTOS DE :  30/ 0.- MATRIM. SANZ MOLL PERE"), std::string::npos);
  EXPECT_NE(second.find("  0        BA   9121000418450200051332"), std::string::npos);
  EXPECT_EQ(second.find("INFORME COMPARATIVO"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(shown() / "COMPARA.TXT"));
}

// A quota whose text in LISTA16 is no number would print as 0.00: the
// report names it before anyone reads it.
TEST_F(Imprcomp, AQuotaThatCannotBeReadIsNamed) {
  table::Area& l = data().areas->area(kAreaLista);
  std::uint32_t recno = 0;
  for (l.go_top(); !l.eof() && recno == 0; l.skip())
    if (l.number("RENTANUM") == Decimal(30) && l.number("DECLANUM") == Decimal(1)) recno = l.recno();
  ASSERT_NE(recno, 0u);
  damage_field(data().data_dir / "LISTA16.DBF", l, recno, "CUOTA", "-776.4G");
  EXPECT_FALSE(report(" "));
  EXPECT_TRUE(text_at(con(), 23, 4, "IMPORTE DAÑADO: FAMILIA 30 DECLARANTE 1 LISTA16 CUOTA"));
}

}  // namespace
}  // namespace tv::test
