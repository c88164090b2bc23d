// The wealth view printed into its text file with an item in every class
// but the urban property and the accounts: each class's title, column
// header, item line and total, the summary line of every class total on
// page 9 and every figure of page 10, byte for byte; and page 1 alone.
// The expected files were laid out by hand; how each figure was worked out
// is in expected/VISPATRI_CLASSES.md.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "support/screen.h"
#include "wealth_fixture.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// One declarant in community 16 (the general scale, and La Rioja's bonus of
// half the quota), an individual income return, the joint limit biting, tax
// paid abroad and assets in Ceuta and Melilla, a representative, and an
// earlier payment.
class WealthClassesTextFile : public WealthData {
 protected:
  void SetUp() override {
    WealthData::SetUp();
    add_person(s(), kFamily, 0, "MARTINEZ SOTO, LUIS",
               {{"ELEDECLAR", txt("I")},
                {"PATIMPRES", txt("- ")},
                {"REGIMMAT", txt("S")},
                {"DELEG", txt("LA RIOJA")},
                {"ADMIN", txt("HARO")},
                {"CODIGADM", txt("26602")},
                {"CODIGVIA", txt("AV")},
                {"NOMBRVIA", txt("DE LA PAZ")},
                {"NUMERVIA", txt("7")},
                {"PISOVIA", txt("3")},
                {"PUERTVIA", txt("B")},
                {"CODIGPOS", txt("26200")},
                {"MUNIC", txt("HARO")},
                {"PROVI", txt("LA RIOJA")},
                {"REPRESDNI", txt("B26000001")},
                {"REPRESNOM", txt("ASESORIA RIOJANA SL")},
                {"PERIODO", Value::date(*Date::from_ymd(2016, 12, 31))},
                {"DIAS", num(366)},
                {"DECLAEXT", txt(" ")}});
    add_person(s(), kFamily, 1, "MARTINEZ SOTO, LUIS",
               {{"DECLADNI", txt("16000001R")},
                {"DECLANAC", Value::date(*Date::from_ymd(1961, 6, 15))},
                {"DECLADIS", txt("0")},
                {"COMUNIDAD", num(16)},
                {"PATGENER", Value::number(Decimal(10000))},
                {"PATCUOTR", Value::number(Decimal(2000))},
                {"PATDIVIR", Value::number(Decimal(500))},
                {"BASAHORRO", Value::number(Decimal(2000))},
                {"CUOAHORRO", Value::number(Decimal(400))},
                {"CUOTAEXT", Value::number(Decimal(100))},
                {"BASEEXT", Value::number(Decimal(10000))},
                {"BASECEU", Value::number(Decimal(20000))},
                {"CUOTAEFE", Value::number(Decimal(1000))}});
    const auto tax_id = [](std::string_view what, std::string_view nif, std::string_view share) {
      return padr(what, 46) + padr(nif, 11) + std::string(share);
    };
    item(1, "B ", "P26071A003000120000XY" + padr("HARO", 11) + padr("LA RIOJA", 11) + "   2.5  12.0", "20000.00");
    item(1, "C1", padr("MAQUINARIA DEL TALLER", 27) + "504100" + "CL SOL 3 HARO", "30000.00");
    item(1, "C2", padr("NAVE POLIGONO 12", 27) + "504100" + "U" + "3409101WN4030N0001AB", "40000.00");
    item(1, "C3", padr("LOCAL DE LA TIENDA", 27) + "659400" + "U" + "3409102WN4030N0002CD", "50000.00");
    item(1, "E1", "OBLIGACIONES DEL ESTADO 10 AÑOS"_cp, "60000.00");
    item(1, "E2", "PAGARES DE EMPRESA RIOJA", "70000.00");
    item(1, "F1", tax_id("FONDO BOLSA EUROPA FI", "V26000011", "  3"), "80000.00");
    item(1, "F2", "ACCIONES TELEFONICA", "90000.00");
    item(1, "F3", "SICAV FAMILIAR NO COTIZADA", "100000.00");
    item(1, "F4", "PARTICIPACIONES TALLERES RIOJA SL", "110000.00");
    item(1, "F5", tax_id("PARTICIPACIONES EMPRESA FAMILIAR SL", "B26000033", " 60"), "120000.00");
    item(1, "F6", tax_id("ACCIONES EMPRESA FAMILIAR COTIZADA", "A26000022", " 25"), "240000.00");
    item(1, "G ", "SEGURO DE AHORRO VIDA MUTUA", "130000.00");
    item(1, "H ", padr("RENTA VITALICIA CAJA RIOJA", 40) + "V" + "      6000", "140000.00");
    item(1, "I ", "AUTOMOVIL TURISMO 2015", "150000.00");
    item(1, "J ", "CUADRO AL OLEO SIGLO XIX", "160000.00");
    item(1, "K ", "U3409103WN4030N0003EF" + padr("USUFRUCTO PISO EN HARO", 25) + "    250000", "170000.00");
    item(1, "L ", "CONCESION KIOSCO PLAZA", "180000.00");
    item(1, "M ", "PATENTE DISPOSITIVO DE RIEGO", "190000.00");
    item(1, "N ", "OPCION DE COMPRA DE UN SOLAR", "200000.00");
    item(1, "O ", "DERECHOS DE TRASPASO DE LOCAL", "210000.00");
    item(1, "DE", "PRESTAMO PERSONAL", "230000.00");
  }

  // The printed pages `page` of declarant 1 into VISPATRI.TXT, compared
  // with `expected`.
  void expect_printed(std::string_view page, std::string_view expected) {
    ASSERT_NO_FATAL_FAILURE(type_on_family("1+" + std::string(page) + "--", "1"));
    Session& t = typist->s;
    t.mem.set("MMEMIMPWIN", Value::text("+"));
    t.mem.set("MMEMDIRWIN", Value::text("true"));
    ASSERT_TRUE(runs_to_end(*typist->console, [&t] { ENTVISPA(t); })) << screen_dump(*typist->console);
    EXPECT_EQ(typist->console->keys_left(), 0u);
    std::string written, wanted;
    ASSERT_TRUE(files::read_all(t.private_folder.path() / "VISPATRI.TXT", written));
    ASSERT_TRUE(files::read_all(fs::path(TALVEROS_TEST_DATA) / "expected" / expected, wanted));
    EXPECT_EQ(written, wanted);
  }
};

TEST_F(WealthClassesTextFile, AllPagesListEveryClassUnderItsTitleAndSumItOnItsLine) {
  expect_printed("00", "VISPATRI_CLASSES.TXT");
}

TEST_F(WealthClassesTextFile, PageOneHoldsThePersonalDataAlone) { expect_printed("1 ", "VISPATRI_PAGE1.TXT"); }

}  // namespace
}  // namespace tv::test
