#include "platform/console/console.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "support/screen.h"

namespace tv::console {
namespace {

using tv::operator""_cp;
using tv::test::attr_is;
using tv::test::rect_is;
using tv::test::row_is;
using tv::test::text_at;

TEST(ConsoleWrite, PutsTextAtRowAndColumnAndMovesTheCursorAfterIt) {
  HeadlessConsole con;
  con.write(23, 4, "¿ OPCION ?"_cp);
  EXPECT_TRUE(row_is(con, 23, "    ¿ OPCION ?"));
  EXPECT_EQ(con.row(), 23);
  EXPECT_EQ(con.col(), 14);
  con.write("[ ]");
  EXPECT_TRUE(text_at(con, 23, 14, "[ ]"));
}

TEST(ConsoleWrite, ClipsAtEveryEdge) {
  HeadlessConsole con;
  con.write(5, 76, "ABCDEFG");   // cut at column 79
  con.write(6, -3, "XYZHOLA");   // a centred title may start left of the screen
  con.write(25, 0, "FUERA");     // below the last row
  con.write(-1, 0, "FUERA");
  EXPECT_TRUE(row_is(con, 5, std::string(76, ' ') + "ABCD"));
  EXPECT_TRUE(row_is(con, 6, "HOLA"));
  for (int r : {0, 24}) EXPECT_TRUE(row_is(con, r, ""));
}

TEST(ConsoleWrite, BellRingsAndTakesNoCell) {
  HeadlessConsole con;
  con.write(2, 0, "A\aB");
  EXPECT_TRUE(row_is(con, 2, "AB"));
  EXPECT_EQ(con.beeps(), 1);
  con.set_cursor(10, 10);
  con.write(std::string(1, kBell));  // the beep of the settings
  EXPECT_EQ(con.beeps(), 2);
  EXPECT_EQ(con.cell(10, 10).ch, ' ');
}

TEST(ConsoleWrite, UsesTheStandardColourOrTheOneGiven) {
  HeadlessConsole con;
  con.set_color("N/W,GR+/B+,,,W/B");
  con.write(0, 0, "AB");
  con.write(0, 2, "CD", con.enhanced());
  EXPECT_TRUE(attr_is(con, 0, 0, 0, 1, Attr{0, 7}));
  EXPECT_TRUE(attr_is(con, 0, 2, 0, 3, Attr{14, 9}));
}

TEST(ConsoleColor, ReadsTheRolesOfAColourText) {
  struct Case {
    const char* text;
    std::optional<Attr> attr;
  };
  const Case cases[] = {
      {"N/W", Attr{0, 7}},   {"GR+/B+", Attr{14, 9}}, {"W/B", Attr{7, 1}},  {"B/W", Attr{1, 7}},
      {"R/W", Attr{4, 7}},   {"BG/N", Attr{3, 0}},    {"GB/N", Attr{3, 0}}, {"RB+/G", Attr{13, 2}},
      {"W+", Attr{15, 0}},   {"W/N*", Attr{7, 8}},    {"Z/W", std::nullopt}, {"W/B/R", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_color(c.text), c.attr) << c.text;
}

TEST(ConsoleColor, EmptyPartsKeepTheirColourAndEmptyTextRestoresDefaults) {
  HeadlessConsole con;
  con.set_color("R/W,GR+/B+,,,W/R");
  EXPECT_EQ(con.standard(), (Attr{4, 7}));
  EXPECT_EQ(con.unselected(), (Attr{7, 4}));
  con.set_color("B/W");  // only the standard colour changes
  EXPECT_EQ(con.standard(), (Attr{1, 7}));
  EXPECT_EQ(con.enhanced(), (Attr{14, 9}));
  EXPECT_EQ(con.unselected(), (Attr{7, 4}));
  con.set_color(",,,,W/B");
  EXPECT_EQ(con.standard(), (Attr{1, 7}));
  EXPECT_EQ(con.unselected(), (Attr{7, 1}));
  con.set_color("");
  EXPECT_EQ(con.standard(), (Attr{7, 0}));
  EXPECT_EQ(con.enhanced(), (Attr{0, 7}));
  EXPECT_EQ(con.unselected(), (Attr{15, 0}));
}

TEST(ConsoleColor, DefaultRolesStayApart) {
  HeadlessConsole con({}, HeadlessOptions{.color = false});
  EXPECT_FALSE(con.has_color());
  EXPECT_NE(con.standard(), con.enhanced());
  EXPECT_NE(con.standard(), con.unselected());
  EXPECT_NE(con.enhanced(), con.unselected());
}

TEST(ConsoleBox, EightCharactersFrameAndKeepTheInside) {
  HeadlessConsole con;
  con.write(3, 3, "dentro");
  con.draw_box(2, 1, 4, 10, "╔═╗║╝═╚║"_cp);
  EXPECT_TRUE(rect_is(con, 2, 0, {
                                     " ╔════════╗",
                                     " ║ dentro ║",
                                     " ╚════════╝",
                                 }));
}

TEST(ConsoleBox, NinthCharacterFillsTheInside) {
  HeadlessConsole con;
  con.write(3, 3, "dentro");
  con.draw_box(2, 0, 5, 5, "╔═╗║╝═╚║░"_cp);
  EXPECT_TRUE(rect_is(con, 2, 0, {
                                     "╔════╗",
                                     "║░░░░║",
                                     "║░░░░║",
                                     "╚════╝",
                                 }));
  con.draw_box(2, 0, 5, 5, std::string(9, ' '));  // the blank box clears it
  EXPECT_TRUE(rect_is(con, 2, 0, {"      ", "      ", "      ", "      "}));
}

TEST(ConsoleBox, TheWholeScreenFrame) {
  HeadlessConsole con;
  con.draw_box(0, 0, 24, 79, "╔═╗║╝═╚║"_cp);
  EXPECT_TRUE(row_is(con, 0, "╔" + std::string() + [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "═";
    return s;
  }() + "╗"));
  EXPECT_TRUE(text_at(con, 12, 0, "║"));
  EXPECT_TRUE(text_at(con, 12, 79, "║"));
  EXPECT_TRUE(text_at(con, 24, 0, "╚"));
  EXPECT_TRUE(text_at(con, 24, 79, "╝"));
}

TEST(ConsoleClear, BlanksInTheStandardColour) {
  HeadlessConsole con;
  con.write(10, 0, "0123456789");
  con.set_color("B/W");
  con.clear_box(10, 2, 12, 4);
  EXPECT_TRUE(row_is(con, 10, "01   56789"));
  EXPECT_TRUE(attr_is(con, 10, 2, 12, 4, Attr{1, 7}));
  EXPECT_EQ(con.row(), 10);
  EXPECT_EQ(con.col(), 2);
  con.clear();
  EXPECT_TRUE(row_is(con, 10, ""));
  EXPECT_TRUE(attr_is(con, 0, 0, 24, 79, Attr{1, 7}));
  EXPECT_EQ(con.row(), 0);
  EXPECT_EQ(con.col(), 0);
}

TEST(ConsoleArea, RestoresARectangleWithItsColours) {
  HeadlessConsole con;
  con.write(5, 10, "ABCDE");
  con.write(6, 10, "FGHIJ", Attr{14, 9});
  const Console::Area under = con.save(5, 11, 6, 13);
  con.clear_box(0, 0, 24, 79);
  con.write(5, 0, std::string(80, 'x'));
  con.restore(under);
  EXPECT_TRUE(text_at(con, 5, 10, "xBCDx"));
  EXPECT_TRUE(text_at(con, 6, 10, " GHI "));
  EXPECT_TRUE(attr_is(con, 6, 11, 6, 13, Attr{14, 9}));
}

TEST(ConsoleArea, NestedWindowsComeOffInReverseOrder) {
  HeadlessConsole con;
  for (int r = 0; r < 25; ++r) con.write(r, 0, std::string(80, static_cast<char>('A' + r)));
  const Console::Area screen = con.save_screen();
  const Console::Area first = con.save(3, 5, 12, 40);
  con.draw_box(3, 5, 12, 40, "╔═╗║╝═╚║ "_cp);
  const Console::Area second = con.save(8, 30, 20, 70);
  con.draw_box(8, 30, 20, 70, "╔═╗║╝═╚║░"_cp);
  con.restore(second);
  con.restore(first);
  EXPECT_EQ(con.save_screen().cells, screen.cells);
}

TEST(ConsoleArea, IsClippedToTheScreen) {
  HeadlessConsole con;
  con.write(0, 0, "AB");
  const Console::Area a = con.save(-2, -2, 0, 1);
  EXPECT_EQ(a.cells.size(), 2u);
  con.clear();
  con.restore(a);
  EXPECT_TRUE(row_is(con, 0, "AB"));
}

TEST(ConsoleCursor, StaysOnTheScreen) {
  HeadlessConsole con;
  con.set_cursor(30, -4);
  EXPECT_EQ(con.row(), 24);
  EXPECT_EQ(con.col(), 0);
  con.write(3, 75, "123456789");
  EXPECT_EQ(con.row(), 3);
  EXPECT_EQ(con.col(), 79);
  con.set_cursor_shape(3);
  EXPECT_EQ(con.cursor_shape(), 3);
}

TEST(ConsoleKeys, ScriptTypesTextAndNamedKeys) {
  EXPECT_EQ(parse_script("1ñ{Enter}{{x}{Esc}{F10}{AltC}{Wait}{Bs}"),
            (std::vector<int>{'1', 0xA4, kEnter, '{', 'x', '}', kEsc, kF10, kAltC, kScriptWait, kBackspace}));
  EXPECT_THROW(parse_script("{Intro}"), std::invalid_argument);
  EXPECT_THROW(parse_script("{Enter"), std::invalid_argument);
  EXPECT_THROW(parse_script("€"), std::invalid_argument);
}

TEST(ConsoleKeys, StuffedKeysComeBeforeTheScript) {
  HeadlessConsole con("AB");
  con.stuff(kEnter);
  con.stuff("xy");
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(con.read_key());
  EXPECT_EQ(got, (std::vector<int>{kEnter, 'x', 'y', 'A', 'B'}));
  EXPECT_EQ(con.last_key(), 'B');
}

TEST(ConsoleKeys, WaitTokenEndsATimedWaitWithoutAKey) {
  HeadlessConsole con("{Wait}Z");
  EXPECT_EQ(con.poll_key(), std::nullopt);  // a poll does not take the {Wait}
  EXPECT_EQ(con.read_key_for(std::chrono::milliseconds(500)), std::nullopt);
  EXPECT_EQ(con.read_key_for(std::chrono::milliseconds(500)), 'Z');  // a key ends the wait and is taken
  EXPECT_EQ(con.last_key(), 'Z');
  EXPECT_EQ(con.keys_left(), 0u);
}

// A key after {Pause} is not typed ahead: a poll finds none, every kind of
// wait gets it.
TEST(ConsoleKeys, PauseTokenHidesTheNextKeyFromAPollOnly) {
  EXPECT_EQ(parse_script("a{Pause}b"), (std::vector<int>{'a', kScriptPause, 'b'}));
  HeadlessConsole con("{Pause}A{Pause}B{Pause}");
  EXPECT_EQ(con.poll_key(), std::nullopt);
  EXPECT_EQ(con.poll_key(), std::nullopt);  // a poll does not take the {Pause}
  EXPECT_EQ(con.read_key(), 'A');
  EXPECT_EQ(con.poll_key(), std::nullopt);
  EXPECT_EQ(con.read_key_for(std::chrono::milliseconds(500)), 'B');
  EXPECT_EQ(con.last_key(), 'B');
  EXPECT_EQ(con.poll_key(), std::nullopt);
  EXPECT_THROW(con.read_key(), ScriptExhausted);  // nothing after the last {Pause}
}

TEST(ConsoleKeys, WaitTokenAtAnUntimedReadIsAScriptError) {
  HeadlessConsole con("{Wait}");
  EXPECT_THROW(con.read_key(), ScriptError);
}

TEST(ConsoleKeys, ReadingPastTheScriptFailsInsteadOfHanging) {
  HeadlessConsole con("A", HeadlessOptions{.exhausted_deadline = std::chrono::milliseconds(0)});
  EXPECT_EQ(con.read_key(), 'A');
  EXPECT_THROW(con.read_key(), ScriptExhausted);
  EXPECT_THROW(con.read_key_for(std::chrono::milliseconds(500)), ScriptExhausted);
  EXPECT_EQ(con.poll_key(), std::nullopt);
}

TEST(ConsoleKeys, TimedWaitsPastTheScriptLetTimePassUpToTheDeadline) {
  HeadlessConsole con("", HeadlessOptions{.exhausted_deadline = std::chrono::milliseconds(2)});
  EXPECT_EQ(con.read_key_for(std::chrono::milliseconds(1)), std::nullopt);
  EXPECT_EQ(con.read_key_for(std::chrono::milliseconds(1)), std::nullopt);
  EXPECT_THROW(con.read_key_for(std::chrono::milliseconds(1)), ScriptExhausted);
}

TEST(ConsoleKeys, BreakKeyRunsTheBreakHandlerAndIsReported) {
  HeadlessConsole con("{AltC}{AltC}");
  EXPECT_EQ(con.read_key(), kAltC);  // no handler yet
  int breaks = 0;
  con.on_break([&] { ++breaks; });
  EXPECT_EQ(con.read_key(), kAltC);
  EXPECT_EQ(breaks, 1);
}

TEST(ConsoleBindings, RegistryBindsReplacesAndUnbinds) {
  HeadlessConsole con("+");
  std::string calls;
  con.bind('+', [&] { calls += "a"; });
  con.bind('+', [&] { calls += "b"; });
  con.bind(kEsc, [&] { calls += "e"; });
  EXPECT_EQ(con.read_key(), '+');  // reading a key does not run its binding
  EXPECT_EQ(calls, "");
  ASSERT_NE(con.binding('+'), nullptr);
  EXPECT_TRUE(con.run_binding('+'));
  EXPECT_EQ(calls, "b");
  con.unbind('+');
  EXPECT_EQ(con.binding('+'), nullptr);
  EXPECT_FALSE(con.run_binding('+'));
  EXPECT_NE(con.binding(kEsc), nullptr);
}

TEST(ConsoleBindings, AHandlerMayUnbindItself) {
  HeadlessConsole con;
  std::string seen = "captured";
  con.bind('.', [&con, seen] {
    con.unbind('.');
    con.write(0, 0, seen);  // the handler's own state outlives the unbind
  });
  EXPECT_TRUE(con.run_binding('.'));
  EXPECT_EQ(con.binding('.'), nullptr);
  EXPECT_TRUE(row_is(con, 0, "captured"));
}

TEST(ConsoleSuspend, HandsOverAndTakesBack) {
  HeadlessConsole con;
  con.write(0, 0, "A");
  con.suspend();
  con.resume();
  EXPECT_EQ(con.suspends(), 1);
  EXPECT_TRUE(row_is(con, 0, "A"));
}

TEST(ScreenHarness, FailedCheckShowsTheScreen) {
  HeadlessConsole con("");
  con.write(7, 2, "HOLA");
  const auto r = tv::test::text_at(con, 7, 2, "ADIOS");
  EXPECT_FALSE(r);
  const std::string msg = r.message();
  EXPECT_NE(msg.find(" 7 |  HOLA"), std::string::npos) << msg;
  const auto ended = tv::test::runs_to_end(con, [&] { con.read_key(); });
  EXPECT_FALSE(ended);
  EXPECT_NE(std::string(ended.message()).find("end of the key script"), std::string::npos);
}

}  // namespace
}  // namespace tv::console

namespace tv::console {
namespace {

TEST(ConsoleScreenText, RowsAndRectanglesAsUtf8) {
  using tv::operator""_cp;
  HeadlessConsole con;
  con.write(0, 0, "╔═╗"_cp);
  con.write(1, 1, "ñ"_cp);
  const std::vector<std::string> screen = screen_text(con);
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[0], "╔═╗" + std::string(77, ' '));
  EXPECT_EQ(screen[24], std::string(80, ' '));
  EXPECT_EQ(screen_text(con, 0, 1, 1, 2), (std::vector<std::string>{"═╗", "ñ "}));
  EXPECT_EQ(screen_text(con, 23, 78, 30, 90), (std::vector<std::string>{"  ", "  "}));
}

}  // namespace
}  // namespace tv::console
