// The year-on-year statistics of a declarant. This year: work income of
// 25,000.00 less 1,587.50 of social security and the 2,000.00 allowance,
// 21,412.50, and 100,000.00 in a current account. Last year (RENTA15 in the
// folder beside the data folder): 20,000.00 less 1,270.00 and 2,000.00,
// 16,730.00, and no wealth. Each year's figure is 100 % of its base; the
// change is 4,682.50 x 100 / 16,730.00 = 27.99, so 28.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <tuple>

#include "closing_fixture.h"
#include "support/bytes.h"
#include "support/damage.h"

namespace tv::test {
namespace {

class Entestad : public ClosingData {
 protected:
  void SetUp() override {
    ClosingData::SetUp();
    add_person(data(), 12, 0, "GARCIA LOPEZ ANA", {{"ELEDECLAR", txt("I")}, {"DECLANAC", born(1980, 4, 10)},
                                                    {"COMUNIDAD", num(12)}});
    add_person(data(), 12, 1, "GARCIA LOPEZ ANA", {{"DECLANAC", born(1980, 4, 10)}, {"COMUNIDAD", num(12)}});
    work(12, 1, 1, "25000.00", "3500.00", "1587.50");
    add_record(data(), kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("  ")}, {"CLAVE", txt("D ")},
                {"TEXTO", txt("BANCO")}, {"VALOR", money("100000.00")}});
  }

  // RENTA15.DBF with this year's structure and one work element.
  void last_year() {
    std::filesystem::create_directories(dir.path() / "RENTA15");
    const std::string table = "../RENTA15/RENTA15.DBF";
    const table::Status copied = data().areas->area(kAreaRenta).copy_structure(table);
    ASSERT_TRUE(copied) << copied.message();
    table::WorkAreas areas(dir.path() / "RENTA15");
    table::Area& a = areas.area(1);
    ASSERT_TRUE(a.use_shared("RENTA15.DBF"));
    ASSERT_TRUE(a.append_blank());
    for (const auto& [name, value] : {std::pair<std::string_view, Value>{"RENTANUM", num(12)},
                                      {"DECLANUM", num(1)}, {"APARTADO", txt("A ")}, {"ELEMENTO", num(1)},
                                      {"VALOR4", money("20000.00")}, {"VALOR2", money("2500.00")},
                                      {"VALOR10", money("1270.00")}})
      ASSERT_TRUE(a.put(name, value));
    a.unlock();
  }

};

TEST_F(Entestad, TheStatisticsFileHoldsBothYears) {
  last_year();
  ASSERT_TRUE(run(ENTESTAD, "+1-", 12, "1"));
  EXPECT_EQ(shown_file("ESTADIS.TXT"), expected_bytes("ESTADIS.TXT"));
  for (const char* index : {"RENTA15.NDX", "IMPRE15.NDX", "PATRI15.NDX"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "RENTA15" / index)) << index;
  EXPECT_EQ(user->s.MCLADEC, "O");
  EXPECT_FALSE(user->s.areas->area(6).used());
}

// Each wealth class on the line that names it: a life insurance (cell 14)
// and an annuity (cell 15) this year, at column 58 of their own lines.
TEST_F(Entestad, LifeInsuranceAndAnnuityStandOnTheirOwnLines) {
  last_year();
  for (const auto& [clave, texto, valor] : {std::tuple<const char*, const char*, const char*>{
                                                "G ", "SEGURO DE VIDA", "20000.00"},
                                            {"H ", "RENTA VITALICIA", "5000.00"}})
    add_record(data(), kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("  ")}, {"CLAVE", txt(clave)},
                {"TEXTO", txt(texto)}, {"VALOR", money(valor)}});
  ASSERT_TRUE(run(ENTESTAD, "+1-", 12, "1"));
  const std::string file = shown_file("ESTADIS.TXT");
  EXPECT_NE(file.find("\r\n Seguros de vida" + std::string(44, ' ') + "20,000.00"), std::string::npos) << file;
  EXPECT_NE(file.find("\r\n Rentas temporales o vitalicias" + std::string(30, ' ') + "5,000.00"), std::string::npos)
      << file;
}

// A wealth item whose value cannot be read would count as 0.00 in the
// figures: the statistics name it instead and show none.
TEST_F(Entestad, AWealthValueThatCannotBeReadIsNamedAndNothingShown) {
  last_year();
  damage_field(data().data_dir / "RENTA16.DBF", data().areas->area(kAreaRenta), 2, "VALOR", "1OOOOO.00");
  EXPECT_FALSE(run(ENTESTAD, "+1", 12, "1"));
  EXPECT_TRUE(text_at(con(), 23, 4, "IMPORTE DAÑADO: FAMILIA 12 DECLARANTE 1 PATRIMONIO D VALOR"));
  EXPECT_FALSE(std::filesystem::exists(shown() / "ESTADIS.TXT"));
}

// A line of the statistics file as its texts stand at their columns.
std::string columns(std::initializer_list<std::pair<std::size_t, std::string_view>> at) {
  std::string line;
  for (const auto& [col, text] : at) {
    line.resize(col, ' ');
    line += text;
  }
  return "\r\n" + line + "\r\n";
}

// This year a flat let with a net income of 6,000.00 ("B " V19), 300.00
// imputed for a property at the owner's disposal ("B " V1) and 1,800.00 of
// interest ("C1" V8), which goes to the savings base. General base:
// 21,412.50 + 6,000.00 + 300.00 = 27,712.50; base of the shares 27,712.50 +
// 1,800.00 = 29,512.50. Shares: 6,000.00 x 100 / 29,512.50 = 20.33, so 20;
// 300.00, 1.02, so 1; work 72.55, so 73; the general base 93.90, so 94.
// Changes against last year's 16,730.00: the general base 10,982.50 x 100 /
// 16,730.00 = 65.65, so 66; the base 12,782.50 x 100 / 16,730.00 = 76.41,
// so 76.
TEST_F(Entestad, RealEstateIncomeAndSavingsCapitalIncomeCount) {
  last_year();
  add_record(data(), kAreaRenta,
             {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("B ")}, {"ELEMENTO", num(1)},
              {"TEXTO", txt("  PISO ALQUILADO")}, {"VALOR1", money("300.00")}, {"VALOR19", money("6000.00")}});
  add_record(data(), kAreaRenta,
             {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("C1")}, {"ELEMENTO", num(1)},
              {"TEXTO", txt("BANCO")}, {"VALOR8", money("1800.00")}});
  ASSERT_TRUE(run(ENTESTAD, "+1-", 12, "1"));
  const std::string file = shown_file("ESTADIS.TXT");
  const std::string expected[] = {
      columns({{1, "Rendimientos netos del trabajo"}, {39, "  16,730.00"}, {51, " 100"}, {58, "  21,412.50"},
               {70, "  73"}, {75, "  28"}}),
      columns({{1, "Capital inmobiliario"}, {58, "   6,000.00"}, {70, "  20"}}),
      columns({{1, "Imputaciones de inmuebles"}, {58, "     300.00"}, {70, "   1"}}),
      columns({{1, "Parte general de la renta"}, {39, "  16,730.00"}, {51, " 100"}, {58, "  27,712.50"},
               {70, "  94"}, {75, "  66"}}),
      columns({{1, "Base liquidable general"}, {39, "  16,730.00"}, {51, " 100"}, {58, "  27,712.50"},
               {70, "  94"}, {75, "  66"}}),
      columns({{1, "BASE DE LA RENTA"}, {39, "  16,730.00"}, {51, " 100"}, {58, "  29,512.50"}, {70, " 100"},
               {75, "  76"}}),
  };
  for (const std::string& line : expected) EXPECT_NE(file.find(line), std::string::npos) << line << file;
}

// On the screen: the first 16 income lines, then a wait, where End stops
// the display.
TEST_F(Entestad, OnTheScreenTheFirstScreenfulHoldsSixteenIncomeLines) {
  last_year();
  ASSERT_TRUE(run(ENTESTAD, "1{End}-", 12, "1"));
  EXPECT_FALSE(run(ENTESTAD, "1{Wait}", 12, "1"));
  EXPECT_TRUE(text_at(con(), 3, 1, "ESTADISTICA DE RENTA"));
  EXPECT_TRUE(text_at(con(), 4, 1, "Rendimientos netos del trabajo"));
  EXPECT_TRUE(text_at(con(), 4, 39, "  16,730.00  100     21,412.50  100   28"));
  EXPECT_TRUE(text_at(con(), 19, 1, "Base imponible general"));
  EXPECT_TRUE(text_at(con(), 23, 4, "VISUALIZANDO ESTADISTICA  / [Fin] Finaliza"));
}

// Without last year the notice stands while the declarant prompt waits,
// and takes no key: "+" and the declarant work as at any prompt.
TEST_F(Entestad, WithoutLastYearOnlyThisYearIsShownAndTheNoticeTakesNoKey) {
  EXPECT_FALSE(run(ENTESTAD, "", 12, "1"));
  EXPECT_TRUE(text_at(con(), 21, 4, " ¡ SIN DATOS DEL AÑO ANTERIOR EN RENTA15: SOLO ESTE AÑO !"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿DECLARANTE?  [ ]  [.] Buscar /[-] Salir /[+] Por Impresora   SOLO ESTE AÑO"));
  EXPECT_FALSE(run(ENTESTAD, "+", 12, "1"));
  EXPECT_TRUE(text_at(con(), 23, 45, "/ [+ ] Por Pantalla  SOLO ESTE AÑO"));
  ASSERT_TRUE(run(ENTESTAD, "+1-", 12, "1"));
  const std::string file = shown_file("ESTADIS.TXT");
  EXPECT_EQ(file.find("16,730.00"), std::string::npos);
  EXPECT_NE(file.find("  21,412.50  100"), std::string::npos);
  // Back at the prompt after the view, the notice is there again.
  EXPECT_FALSE(run(ENTESTAD, "1{End}", 12, "1"));
  EXPECT_TRUE(text_at(con(), 21, 4, " ¡ SIN DATOS DEL AÑO ANTERIOR EN RENTA15: SOLO ESTE AÑO !"));
  EXPECT_TRUE(text_at(con(), 23, 45, "/ [+ ] Por Impresora SOLO ESTE AÑO"));
}

TEST_F(Entestad, WithLastYearThePromptHasNoNotice) {
  last_year();
  EXPECT_FALSE(run(ENTESTAD, "", 12, "1"));
  EXPECT_TRUE(text_at(con(), 21, 1, std::string(78, ' ')));
  EXPECT_TRUE(text_at(con(), 23, 45, "/[+] Por Impresora" + std::string(16, ' ')));
}

// Last year's folder named wrongly, or its table damaged: the notice, then
// this year alone; nothing is opened outside the folder beside the data.
TEST_F(Entestad, AFolderNamedWronglyOrADamagedTableGivesThisYearAlone) {
  struct Case {
    std::string folder;
    bool damaged;
    std::string notice;
  } cases[] = {
      {"../RENTA16", false, " ¡ CARPETA DEL AÑO ANTERIOR NO VALIDA: SOLO ESTE AÑO !"},
      {"", false, " ¡ CARPETA DEL AÑO ANTERIOR NO VALIDA: SOLO ESTE AÑO !"},
      {"RENTA15", true, " ¡ NO SE PUEDEN LEER LOS DATOS DEL AÑO ANTERIOR: SOLO ESTE AÑO !"},
  };
  for (const Case& c : cases) {
    if (c.damaged) {
      std::filesystem::create_directories(dir.path() / "RENTA15");
      std::ofstream(dir.path() / "RENTA15" / "renta15.dbf") << "not a table";
    }
    Session& s = open("", 12, "1");
    s.mem.set("MMEMDIRANT", Value::text(c.folder));
    EXPECT_FALSE(runs_to_end(con(), [&] { ENTESTAD(s); })) << c.folder;
    EXPECT_TRUE(text_at(con(), 21, 4, c.notice)) << c.folder;
    EXPECT_TRUE(text_at(con(), 23, 4, "¿DECLARANTE?")) << c.folder;
    EXPECT_TRUE(text_at(con(), 23, 66, "SOLO ESTE AÑO")) << c.folder;
    con().type("+1-");
    EXPECT_TRUE(runs_to_end(con(), [&] { ENTESTAD(s); })) << c.folder;
    EXPECT_NE(shown_file("ESTADIS.TXT").find("  21,412.50  100"), std::string::npos) << c.folder;
  }
}

TEST_F(Entestad, TheDeclarantPromptSwitchesBetweenScreenAndPrinter) {
  EXPECT_FALSE(run(ENTESTAD, "+", 12, "1"));
  EXPECT_TRUE(text_at(con(), 3, 17, " 1.7.- VISUALIZAR ESTADISTICA POR IMPRESORA "));
  EXPECT_TRUE(text_at(con(), 23, 45, "/ [+ ] Por Pantalla "));
  EXPECT_FALSE(run(ENTESTAD, "++", 12, "1"));
  EXPECT_TRUE(text_at(con(), 3, 18, " 1.7.- VISUALIZAR ESTADISTICA POR PANTALLA "));
  EXPECT_TRUE(text_at(con(), 23, 45, "/ [+ ] Por Impresora"));
}

// A share that does not fit its 4 characters shows "****".
TEST_F(Entestad, AChangeTooWideForItsColumnShowsStars) {
  std::filesystem::create_directories(dir.path() / "RENTA15");
  const std::string table = "../RENTA15/RENTA15.DBF";
  ASSERT_TRUE(data().areas->area(kAreaRenta).copy_structure(table));
  {
    table::WorkAreas areas(dir.path() / "RENTA15");
    table::Area& a = areas.area(1);
    ASSERT_TRUE(a.use_shared("RENTA15.DBF"));
    ASSERT_TRUE(a.append_blank());
    for (const auto& [name, value] : {std::pair<std::string_view, Value>{"RENTANUM", num(12)},
                                      {"DECLANUM", num(1)}, {"APARTADO", txt("  ")}, {"CLAVE", txt("D ")},
                                      {"VALOR", money("1.00")}})
      ASSERT_TRUE(a.put(name, value));
    a.unlock();
  }
  ASSERT_TRUE(run(ENTESTAD, "+1-", 12, "1"));
  const std::string file = shown_file("ESTADIS.TXT");
  // 99,999 x 100 / 1.00 %, far wider than 4 characters.
  EXPECT_NE(file.find("       1.00  100    100,000.00  100 ****"), std::string::npos) << file;
}

}  // namespace
}  // namespace tv::test
