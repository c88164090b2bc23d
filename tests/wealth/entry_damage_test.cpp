// The wealth data entry shown from an amount whose text in the file is no
// number: the item rows and the declaration data name it on row 23 before
// the 0.00 it reads as can be taken for its value, and a save that would
// store that 0.00 in its place is refused with the same words.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/damage.h"
#include "support/screen.h"
#include "wealth_fixture.h"

namespace tv::test {
namespace {

class DamagedWealthEntry : public WealthData {
 protected:
  ::testing::AssertionResult run(std::string_view script, std::string codes = "1") {
    type_on_family(script, std::move(codes));
    Session& t = typist->s;
    return runs_to_end(*typist->console, [&t] { ENTRAPAT(t); });
  }
  std::string bytes_of(std::string_view table) {
    std::ifstream in(dir->path() / (std::string(table) + ".DBF"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

constexpr std::string_view kItem = "IMPORTE DAÑADO: FAMILIA 12 DECLARANTE 1 PATRIMONIO D VALOR";
constexpr std::string_view kBase = "IMPORTE DAÑADO: FAMILIA 12 DECLARANTE 1 LISTA16 PATGENER";

TEST_F(DamagedWealthEntry, TheItemRowsNameTheValueTheyShowAsZero) {
  family();
  person(1);
  item(1, "D ", "BANCO PROPIO", "2000000.00");
  item(1, "D ", "OTRO BANCO", "150.00");
  s().areas->close_all();
  damage_field(dir->path(), "RENTA16", 1, "VALOR", "2OOOOOO.00");
  EXPECT_FALSE(run("E{Enter}1"));
  EXPECT_TRUE(text_at(screen(), 8, 2, "BANCO PROPIO"));
  EXPECT_TRUE(text_at(screen(), 8, 65, "         0.00"));
  EXPECT_TRUE(text_at(screen(), 9, 65, "       150.00"));
  EXPECT_TRUE(text_at(screen(), 23, 4, kItem));
  // A key, and the question of the display pass.
  EXPECT_FALSE(run("E{Enter}1x"));
  EXPECT_TRUE(text_at(screen(), 23, 4, "¿ CORRECTO ?"));
}

// Accepted as it is, the rows would store 0.00 for the value: refused, and
// the table keeps the bytes it had; Esc leaves the rows as they were.
TEST_F(DamagedWealthEntry, ASaveOfTheUnreadValueIsRefused) {
  family({{"PATIMPRES", txt("- ")}});
  person(1);
  item(1, "D ", "BANCO PROPIO", "2000000.00");
  s().areas->close_all();
  damage_field(dir->path(), "RENTA16", 1, "VALOR", "2OOOOOO.00");
  const std::string renta = bytes_of("RENTA16"), lista = bytes_of("LISTA16");
  EXPECT_FALSE(run("E{Enter}1x+- "));
  EXPECT_TRUE(text_at(screen(), 23, 4, kItem));
  EXPECT_EQ(bytes_of("RENTA16"), renta);
  EXPECT_EQ(bytes_of("LISTA16"), lista);
}

// The declaration data: the income base is a field while the income
// return is open; shown as 0.00 it is named, and not saved as 0.00.
TEST_F(DamagedWealthEntry, TheDeclarationDataNameTheAmountTheyShowAsZero) {
  family({{"ELEDECLAR", txt(" ")}, {"PATIMPRES", txt("- ")}});
  person(1, {{"PATGENER", Value::number(Decimal(20000))}});
  s().areas->close_all();
  damage_field(dir->path(), "LISTA16", 2, "PATGENER", "2OOOO.00");
  EXPECT_FALSE(run("DC1"));
  EXPECT_TRUE(text_at(screen(), 8, 65, "         0.00"));
  EXPECT_TRUE(text_at(screen(), 23, 4, kBase));
  const std::string lista = bytes_of("LISTA16");
  EXPECT_FALSE(run("DC1x+{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter} "));
  EXPECT_TRUE(text_at(screen(), 23, 4, kBase));
  EXPECT_EQ(bytes_of("LISTA16"), lista);
}

}  // namespace
}  // namespace tv::test
