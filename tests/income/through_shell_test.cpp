// The income menu reached as an office reaches it: the program started,
// option 1 of the main menu, the family prompt and option 2 of the family
// menu; an element entered there and found again on the next visit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class ThroughTheShell : public IncomeFamily {
 protected:
  // ZAN with `keys`; false (with the screen) once the script runs out. The
  // user before, stopped in the middle, left family 12 reserved: it is
  // freed first.
  ::testing::AssertionResult start(std::string_view keys) {
    user.reset();
    set_family_field("CARACTER", "  ");
    user = std::make_unique<User>(dir.path(), keys);
    return runs_to_end(con(), [&] { ZAN(user->s); });
  }
};

// The title's key, main menu option 1, family 12, family menu option 2.
constexpr std::string_view kIncomeOfFamily12 = "x112{Enter}2";

TEST_F(ThroughTheShell, TheFamilyMenusOption2OpensTheIncomeMenuOfTheFamily) {
  EXPECT_FALSE(start(kIncomeOfFamily12));
  EXPECT_TRUE(text_at(con(), 1, 4, "Familia    :  12 GARCIA PEREZ, ANA"));
  EXPECT_TRUE(text_at(con(), 3, 31, " DATOS DE RENTA "));  // (1 + 78 - 16) / 2
  EXPECT_TRUE(text_at(con(), 8, 1, "  [A ] Rendimientos del trabajo"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ OPCION ?    [  ]  [. ] Marcar Datos /[- ] Salir"));
  EXPECT_EQ(family_field("ELEDECLAR"), " ");  // the income return started

  // A salary entered for declarant 1; leaving the income menu goes back to
  // the family menu.
  EXPECT_FALSE(start(script({kIncomeOfFamily12, kOpenA, new_element("EMPRESA UNO", "1500", "20000", "300", ""),
                             kLeaveAll})));
  EXPECT_TRUE(text_at(con(), 5, 18, "[1] Datos de Carátula"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ OPCION ?    [ ]  [-] Salir"));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].family, 12);
  EXPECT_EQ(stored[0].declarant, 1);
  EXPECT_EQ(stored[0].amounts[4], Decimal(20000));

  // The next visit shows it in the summary and by its number.
  EXPECT_FALSE(start(script({kIncomeOfFamily12, kOpenA})));
  EXPECT_TRUE(text_at(con(), 5, 12, "RESUMEN DE TODOS"));
  EXPECT_TRUE(text_at(con(), 21, 67, "  19,700.00"));
  EXPECT_FALSE(start(script({kIncomeOfFamily12, kOpenA, "1{Enter}"})));
  EXPECT_TRUE(text_at(con(), 8, 3, "EMPRESA UNO"));
  EXPECT_TRUE(text_at(con(), 8, 51, "   1,500.00"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ CORRECTO ?"));
}

}  // namespace
}  // namespace tv::test
