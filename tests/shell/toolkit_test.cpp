// The screen toolkit on the headless console: the allowed-code check, the
// window stack, centred titles, the one-character prompts and the end of a
// screenful.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/text.h"
#include "shell/shell.h"
#include "support/screen.h"
#include "toolkit_fixture.h"

namespace tv {
namespace {

using console::Attr;
using test::headless_session;
using test::keys;
using test::row_is;
using test::runs_to_end;
using test::text_at;

constexpr Attr kBlackOnWhite{0, 7}, kBlueOnWhite{1, 7};

TEST(FMenu, PiecesOfTheValuesLengthAtTheirOwnPositions) {
  struct Case {
    const char* value;
    const char* codes;
    bool allowed;
  };
  const Case cases[] = {
      {"1", "123456-", true}, {"-", "123456-", true}, {"7", "123456-", false}, {" ", "+-", false},
      {" ", " +-", true},     {"34", "123456", true}, {"23", "123456", false},  // "23" lies across two codes
      {"56", "12345", false},                                                   // the last piece is only "5"
      {"A ", "BA C ", false}, {"A ", "B A ", true},   {"  ", "A   B ", true},  {"1", "", false},
  };
  for (const Case& c : cases) {
    auto s = headless_session();
    EXPECT_EQ(F_MENU(*s, c.value, c.codes), c.allowed) << '"' << c.value << "\" in \"" << c.codes << '"';
    EXPECT_EQ(keys(*s).beeps(), c.allowed ? 0 : 1) << c.value << " in " << c.codes;
  }
}

std::string rep(const std::string& utf8, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += utf8;
  return out;
}

// Something on every cell, so that a restore that misses one shows.
void fill_screen(Session& s) {
  for (int r = 0; r < 25; ++r) s.con.write(r, 0, std::string(80, static_cast<char>('A' + r)));
}

TEST(Windows, TheBandsTheFrameAndTheCentredTitle) {
  auto s = headless_session();
  fill_screen(*s);
  EXPECT_TRUE(F_ABRECUAD(*s, 5, 10, 15, 40, " TITULO "));
  EXPECT_TRUE(row_is(s->con, 5, std::string(10, 'F') + "╔" + rep("═", 29) + "╗" + std::string(39, 'F')));
  // The title starts at INT((11 + 39 - 8) / 2) = 21, on the shaded band.
  EXPECT_TRUE(text_at(s->con, 6, 10, "║░░░░░░░░░░ TITULO ░░░░░░░░░░░║"));
  EXPECT_TRUE(text_at(s->con, 7, 10, "║═════════════════════════════║"));
  EXPECT_TRUE(text_at(s->con, 8, 10, "║                             ║"));
  EXPECT_TRUE(text_at(s->con, 13, 10, "║═════════════════════════════║"));
  EXPECT_TRUE(text_at(s->con, 14, 10, "║                             ║"));
  EXPECT_TRUE(text_at(s->con, 15, 10, "╚═════════════════════════════╝"));
  EXPECT_TRUE(text_at(s->con, 16, 10, "QQQQQ"));
  // Bands and frame in the title colour, the inside cleared in the normal one.
  EXPECT_TRUE(test::attr_is(s->con, 5, 10, 7, 40, kBlueOnWhite));
  EXPECT_TRUE(test::attr_is(s->con, 13, 10, 13, 40, kBlueOnWhite));
  EXPECT_TRUE(test::attr_is(s->con, 8, 40, 15, 40, kBlueOnWhite));
  EXPECT_TRUE(test::attr_is(s->con, 8, 11, 12, 39, kBlackOnWhite));
  EXPECT_TRUE(test::attr_is(s->con, 14, 11, 14, 39, kBlackOnWhite));
  EXPECT_EQ(s->A_VENTANA.size(), 1u);
  EXPECT_EQ(s->A_MARCO.at(0), std::string({5, 10, 15, 40}));
}

TEST(Windows, TwoStackedWindowsRestoredExactly) {
  auto s = headless_session();
  fill_screen(*s);
  const console::Cells before = s->con.cells();
  F_ABRECUAD(*s, 3, 5, 20, 60, " PRIMERA ");
  s->con.write(10, 10, "dentro de la primera");
  const console::Cells with_first = s->con.cells();
  F_ABRECUAD(*s, 8, 30, 24, 79, " SEGUNDA ");
  F_CIERCUAD(*s);
  EXPECT_EQ(s->con.cells(), with_first);
  F_CIERCUAD(*s);
  EXPECT_EQ(s->con.cells(), before);
  EXPECT_TRUE(s->A_VENTANA.empty());
  EXPECT_TRUE(s->A_MARCO.empty());

  EXPECT_TRUE(F_CIERCUAD(*s));  // with the stack empty, nothing happens
  EXPECT_EQ(s->con.cells(), before);
}

TEST(Centra, ByTheIntegerPartEvenLeftOfTheBand) {
  auto s = headless_session();
  F_CENTRA(*s, 3, 1, 78, " MENU DE TALVEROS-16 ");  // (79 - 21) / 2 = 29
  EXPECT_TRUE(row_is(s->con, 3, std::string(29, ' ') + " MENU DE TALVEROS-16 "));
  EXPECT_TRUE(test::attr_is(s->con, 3, 29, 3, 49, kBlueOnWhite));
  // (11 - 20) / 2 is -4.5, whose integer part -4 puts "ABCD" off the screen.
  F_CENTRA(*s, 5, 1, 10, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_TRUE(row_is(s->con, 5, "EFGHIJKLMNOPQRST"));
  EXPECT_EQ(s->con.standard(), kBlackOnWhite);  // back to the normal colour
}

TEST(Centra, MonochromeUsesTheConsoleDefaults) {
  auto s = headless_session("", false);
  F_CENTRA(*s, 3, 1, 78, "X");
  EXPECT_EQ(s->con.cell(3, 39).attr, console::kDefaultColors[0]);
  EXPECT_EQ(s->con.standard(), console::kDefaultColors[0]);
}

TEST(Opcion, WrongKeysBeepAndStayTheAnswerStaysInMopcion) {
  auto s = headless_session("7x{Enter}3");
  s->MMENSAJE = " ¡ RENTA INACABADA !"_cp;
  bool go = false;
  ASSERT_TRUE(runs_to_end(s->con, [&] { go = F_OPCION(*s, "123456-"); }));
  EXPECT_TRUE(go);
  EXPECT_EQ(s->MOPCION.as_text(), "3");
  EXPECT_TRUE(row_is(s->con, 23, "    ¿ OPCION ?    [3]  [-] Salir ¡ RENTA INACABADA !"));
  // The prompt's own, then "7" and Enter on the "7", each refused by the
  // check; "x" is no key a "#" field takes and never reaches it.
  EXPECT_EQ(keys(*s).beeps(), 3);
  EXPECT_TRUE(s->engine.confirm());  // back on, as MMEMCONFIR asks

  s->mem.set("MMEMCONFIR", Value::text("-"));
  keys(*s).type("-");
  ASSERT_TRUE(runs_to_end(s->con, [&] { go = F_OPCION(*s, "123456-"); }));
  EXPECT_FALSE(go);
  EXPECT_FALSE(s->engine.confirm());
}

TEST(Correcto, BlankAcceptsPlusRevisesMinusDiscards) {
  struct Case {
    const char* key;
    bool result;
    const char* answer;
  };
  const Case cases[] = {{"{Enter}", true, " "}, {"+", true, "+"}, {"-", false, "-"}};
  for (const Case& c : cases) {
    auto s = headless_session(c.key);
    s->MMENSAJE = "no se muestra";
    bool result = !c.result;
    ASSERT_TRUE(runs_to_end(s->con, [&] { result = F_CORRECTO(*s, " +-"); }));
    EXPECT_EQ(result, c.result) << c.key;
    EXPECT_EQ(s->MOPCION.as_text(), c.answer) << c.key;
    EXPECT_TRUE(
        row_is(s->con, 23, std::string("    ¿ CORRECTO ?  [") + c.answer + "]  [+] Revisar / [-] Desechar Cambios"));
  }
}

TEST(Cortar, WaitsOnlyOnTheScreen) {
  auto s = headless_session();  // no keys: a wait would fail the test
  for (const char* mode : {"3", "4", "6", " "}) {
    s->MOPCION.set_text(mode);
    EXPECT_EQ(F_CORTAR(*s), "NO") << mode;
  }
  EXPECT_EQ(s->MLIN, 0);
}

TEST(Cortar, OnTheScreenClearsTheRestOfTheBodyAndEndStops) {
  auto s = headless_session("x{End}");
  fill_screen(*s);
  s->MOPCION.set_text("2");
  s->MLIN = 19;
  s->con.set_cursor(12, 40);
  std::string answer;
  ASSERT_TRUE(runs_to_end(s->con, [&] { answer = F_CORTAR(*s); }));
  EXPECT_EQ(answer, "NO");
  EXPECT_EQ(s->MLIN, 2);
  EXPECT_EQ(s->MCORTAR, Value::number('x'));
  EXPECT_TRUE(row_is(s->con, 12, std::string(80, 'M')));
  for (int r = 13; r <= 21; ++r)
    EXPECT_TRUE(row_is(s->con, r,
                       std::string(1, static_cast<char>('A' + r)) + std::string(78, ' ') + static_cast<char>('A' + r)));
  EXPECT_TRUE(row_is(s->con, 22, std::string(80, 'W')));

  s->MLIN = 7;
  ASSERT_TRUE(runs_to_end(s->con, [&] { answer = F_CORTAR(*s); }));
  EXPECT_EQ(answer, "SI");
  EXPECT_EQ(s->MLIN, 7);
}

}  // namespace
}  // namespace tv
