// The wealth view printed into its text file: the "00" run of a couple's
// first declarant, byte for byte, in the user's own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "support/screen.h"
#include "wealth_fixture.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// A couple filing separate income returns in community 16 (the general
// scale, and La Rioja's bonus of half the quota), with their dwelling and an
// account in common, and the first declarant's own account and mortgage.
//
// Declarant 1, worked by hand: the dwelling counts 225,000.00 and is all
// exempt (up to 300,000.00); the accounts 5,000.00 + 2,000,000.00 =
// 2,005,000.00, the asset total; less the debt of 100,000.00 the base is
// 1,905,000.00, and after the allowance of 700,000.00 the taxable base is
// 1,205,000.00. Its bracket starts at 668,499.75 with 2,506.86; 0.90 % of
// the 536,500.25 above gives 4,828.50 (4,828.50225), so the full quota is
// 7,335.36. The average rate 0.61 %. The limit: 60 % of the income bases of
// 10,000.00 is 6,000.00; the income quota of 5,000.00 plus the whole wealth
// quota is 12,335.36, 6,335.36 over it, but the reduction stops at 80 % of
// the quota, 5,868.29 (5,868.288), which leaves 1,467.07. La Rioja bonifies
// half of it, 733.535, rounded 733.54, and 733.53 is left to pay.
class WealthTextFile : public WealthData {
 protected:
  void SetUp() override {
    WealthData::SetUp();
    add_person(s(), kFamily, 0, "GARCIA PEREZ, ANA",
               {{"ELEDECLAR", txt("I")},
                {"PATIMPRES", txt("- ")},
                {"REGIMMAT", txt("G")},
                {"DELEG", txt("LA RIOJA")},
                {"ADMIN", txt("LOGROÑO"_cp)},
                {"CODIGADM", txt("26600")},
                {"CODIGVIA", txt("CL")},
                {"NOMBRVIA", txt("MAYOR")},
                {"NUMERVIA", txt("12")},
                {"ESCALVIA", txt("1")},
                {"PISOVIA", txt("2")},
                {"PUERTVIA", txt("A")},
                {"CODIGPOS", txt("26001")},
                {"MUNIC", txt("LOGROÑO"_cp)},
                {"PROVI", txt("LA RIOJA")},
                {"PERIODO", Value::date(*Date::from_ymd(2016, 12, 31))},
                {"DIAS", num(366)},
                {"DECLAEXT", txt(" ")}});
    add_person(s(), kFamily, 1, "GARCIA PEREZ, ANA",
               {{"DECLADNI", txt("12345678Z")},
                {"DECLAANO", num(1970)},
                {"DECLADIS", txt("0")},
                {"COMUNIDAD", num(16)},
                {"PATGENER", Value::number(Decimal(10000))},
                {"PATCUOTR", Value::number(Decimal(5000))}});
    add_person(s(), kFamily, 2, "LOPEZ RUIZ, JUAN", {{"COMUNIDAD", num(16)}});
    item(0, "A ", "PH4829105WN4042N0001PXCALLE MAYOR 12, LOGROÑO"_cp, "450000.00");
    item(0, "D ", padr("CAJA COMUN", 38) + "20770024003102575766", "10000.00");
    item(1, "D ", padr("BANCO DE LA MONTAÑA"_cp, 38) + "00491500051234567892", "2000000.00");
    item(1, "DE", "PRESTAMO HIPOTECARIO", "100000.00");
  }
};

TEST_F(WealthTextFile, AllPagesOfTheFirstDeclarantIntoVispatri) {
  // Declarant 1; the printer, all pages; back and out.
  ASSERT_NO_FATAL_FAILURE(type_on_family("1+00--", "012"));
  Session& t = typist->s;
  t.mem.set("MMEMIMPWIN", Value::text("+"));
  t.mem.set("MMEMDIRWIN", Value::text("true"));
  ASSERT_TRUE(runs_to_end(*typist->console, [&t] { ENTVISPA(t); })) << screen_dump(*typist->console);
  EXPECT_EQ(typist->console->keys_left(), 0u);

  const fs::path own = t.private_folder.path() / "VISPATRI.TXT";
  EXPECT_FALSE(fs::exists(dir->path() / "VISPATRI.TXT")) << "never in the shared data folder";
  std::string written, expected;
  ASSERT_TRUE(files::read_all(own, written));
  ASSERT_TRUE(files::read_all(fs::path(TALVEROS_TEST_DATA) / "expected" / "VISPATRI_00.TXT", expected));
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace tv::test
