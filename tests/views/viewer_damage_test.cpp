// A result page is not shown from an amount that could not be read: the
// viewer names it on row 23, as the closing does, instead of computing the
// return from a 0.00 nobody entered.
#include <gtest/gtest.h>

#include "page/page.h"
#include "platform/text/text.h"
#include "support/damage.h"
#include "support/screen.h"
#include "viewer_fixture.h"
#include "views/views.h"

namespace tv {
namespace {

class DamagedReturn : public test::ViewerFamily {
 protected:
  void add_families(Session& s) override {
    ViewerFamily::add_families(s);
    test::add_record(s, kAreaRenta,
                     {{"RENTANUM", test::num(12)}, {"DECLANUM", test::num(2)}, {"APARTADO", test::txt("A ")},
                      {"ELEMENTO", test::num(3)}, {"TEXTO", test::txt("EMPRESA")}, {"VALOR4", test::num(30000)}});
  }
};

TEST_F(DamagedReturn, TheViewerNamesTheAmountInsteadOfShowingThePages) {
  test::damage_field(dir.path(), "RENTA16", 1, "VALOR4", "45O1.00");
  // The joint return: no declarant prompt, the computation at once.
  EXPECT_FALSE(run(""));
  EXPECT_TRUE(test::text_at(con(), 23, 4, "IMPORTE DAÑADO: FAMILIA 12 DECLARANTE 2 APARTADO A ELEMENTO 3 VALOR4"));
}

}  // namespace
}  // namespace tv
