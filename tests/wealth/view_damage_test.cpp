// The wealth result pages computed from an item whose value cannot be read
// name it on row 23 once the page list is shown, so that its 0.00 is not
// taken for the item's value.
#include <gtest/gtest.h>

#include <string>

#include "support/damage.h"
#include "support/screen.h"
#include "wealth_fixture.h"

namespace tv::test {
namespace {

class DamagedWealthView : public WealthData {
 protected:
  ::testing::AssertionResult run(std::string_view script) {
    type_on_family(script, "012");
    Session& t = typist->s;
    return runs_to_end(*typist->console, [&t] { ENTVISPA(t); });
  }
};

TEST_F(DamagedWealthView, ThePageListNamesTheItem) {
  family({{"ELEDECLAR", txt("I")}, {"PATIMPRES", txt("- ")}});
  person(1);
  person(2);
  item(1, "D ", "BANCO PROPIO", "2000000.00");
  s().areas->close_all();
  damage_field(dir->path(), "RENTA16", 1, "VALOR", "2OOOOOO.00");
  EXPECT_FALSE(run("1"));
  EXPECT_TRUE(text_at(screen(), 23, 4, "IMPORTE DAÑADO: FAMILIA 12 DECLARANTE 1 PATRIMONIO D VALOR"));
  // A key, and the page prompt.
  EXPECT_FALSE(run("1x"));
  EXPECT_FALSE(text_at(screen(), 23, 4, "IMPORTE DAÑADO"));
}

}  // namespace
}  // namespace tv::test
