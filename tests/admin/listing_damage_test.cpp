// A listing that met an amount it could not read names it on row 23 before
// the listing is handed to the viewer, so that its 0.00 is not taken for
// the return's figure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "admin_fixture.h"
#include "platform/files/files.h"
#include "support/damage.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

class DamagedListing : public Office {
 protected:
  void add_families(Session& s) override {
    // 20: the individual returns of a couple, finished; the spouse's work
    // income is an element whose money income cannot be read.
    add_person(s, 20, 0, "RUIZ CANO, ELENA", {{"ELEDECLAR", txt("I")}});
    add_person(s, 20, 1, "RUIZ CANO, ELENA", {{"TIPDECLAR", txt("O")}, {"DECLADNI", txt("33333333P")}});
    add_person(s, 20, 2, "BRAVO RUIZ, TOMAS", {{"TIPDECLAR", txt("O")}});
    add_record(s, kAreaRenta,
               {{"RENTANUM", num(20)}, {"DECLANUM", num(2)}, {"APARTADO", txt("A ")}, {"ELEMENTO", num(1)},
                {"TEXTO", txt("EMPRESA")}, {"VALOR4", num(20000)}});
  }

  void SetUp() override {
    Office::SetUp();
    fs::create_directory(shown());
    damage_field(office(), "RENTA16", 1, "VALOR4", "1.2.3");
  }

  ::testing::AssertionResult list(std::string_view keys) {
    users.clear();
    Session& s = start(keys);
    s.mem.set("MMEMIMPWIN", Value::text("+"));
    s.mem.set("MMEMDIRWIN", Value::text("cp -t " + shown().string()));
    s.MOPCION.set_text("8");
    return runs_to_end(con(), [&] { ENTRALIS(s); });
  }

  fs::path shown() const { return root.path() / "shown"; }
};

TEST_F(DamagedListing, TheDataRequestListingNamesTheAmountBeforeItIsShown) {
  EXPECT_FALSE(list("{Enter}{Enter} "));
  EXPECT_TRUE(text_at(con(), 23, 4, "IMPORTE DAÑADO: FAMILIA 20 DECLARANTE 2 APARTADO A ELEMENTO 1 VALOR4"));
  EXPECT_FALSE(files::file_exists(shown() / "DATOS17.TXT"));
  // A key, and the listing goes to the viewer.
  EXPECT_TRUE(list("{Enter}{Enter} x"));
  EXPECT_TRUE(files::file_exists(shown() / "DATOS17.TXT"));
}

}  // namespace
}  // namespace tv::test
