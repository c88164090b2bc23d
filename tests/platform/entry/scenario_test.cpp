// The small screen of small_screen.h driven by key scripts: the screen
// text and the variables it leaves.
#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/entry/entry.h"
#include "small_screen.h"
#include "support/screen.h"

namespace tv::entry::test {
namespace {

using tv::test::row_is;
using tv::test::runs_to_end;

TEST(SmallScreenScenario, TypedThroughToTheConfirmation) {
  // "x" is no key of a "#" option and is refused as typed; -5 is refused
  // by the amount's check; the comma of a European amount takes the
  // decimals; Enter alone accepts the screen.
  console::HeadlessConsole con("x1-5{Enter}1234,5{Enter}juan{Enter}{Enter}");
  Engine e(con);
  SmallScreen s;
  ASSERT_TRUE(runs_to_end(con, [&] { run_small_screen(con, e, s); }));
  EXPECT_EQ(con.keys_left(), 0u);
  EXPECT_TRUE(row_is(con, 3, "                               PRUEBA DE ENTRADA"));
  EXPECT_TRUE(row_is(con, 6, "    Importe    :     1.234,50"));
  EXPECT_TRUE(row_is(con, 8, "    Nombre     :   JUAN"));
  EXPECT_TRUE(row_is(con, 23, "    ¿ CORRECTO ?  [ ]  [+] Revisar / [-] Desechar Cambios"));
  EXPECT_EQ(s.importe.as_number(), Decimal("1234.5"));
  EXPECT_EQ(s.nombre.as_text(), "JUAN                ");
  EXPECT_EQ(s.opcion.as_text(), " ");
  EXPECT_EQ(s.pasa, "-");
  EXPECT_EQ(con.beeps(), 1);
  EXPECT_TRUE(e.confirm());
  EXPECT_EQ(con.binding(console::kEsc), nullptr);
}

TEST(SmallScreenScenario, EscEndsTheEntryThroughItsHandler) {
  console::HeadlessConsole con("1{Enter}99{Esc}");
  Engine e(con);
  SmallScreen s;
  s.importe.set_number(Decimal("12.5"));
  ASSERT_TRUE(runs_to_end(con, [&] { run_small_screen(con, e, s); }));
  EXPECT_EQ(con.keys_left(), 0u);
  EXPECT_EQ(s.pasa, "+");
  EXPECT_TRUE(e.ended_by_handler());
  EXPECT_EQ(s.importe.as_number(), Decimal("12.5"));
  EXPECT_EQ(s.nombre.as_text(), std::string(20, ' '));  // the "99" typed was never taken
  EXPECT_TRUE(row_is(con, 6, "    Importe    :        12,50"));
  EXPECT_TRUE(row_is(con, 23, "    ¡ ENTRADA ABANDONADA !"));
}

TEST(SmallScreenScenario, MinusLeavesAtTheFirstPrompt) {
  console::HeadlessConsole con("-");
  Engine e(con);
  SmallScreen s;
  ASSERT_TRUE(runs_to_end(con, [&] { run_small_screen(con, e, s); }));
  EXPECT_EQ(s.opcion.as_text(), "-");
  EXPECT_TRUE(row_is(con, 6, "    Importe    :"));  // the fields were never shown
}

}  // namespace
}  // namespace tv::entry::test
