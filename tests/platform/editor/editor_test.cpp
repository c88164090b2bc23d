// The window editor: keys typed into a text, and the text it gives back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/editor/editor.h"
#include "support/screen.h"

namespace tv::editor {
namespace {

using console::HeadlessConsole;

struct KeyCase {
  const char* what;
  const char* before;  // the file's text
  int width;           // of the window, one row per screen line
  const char* keys;    // ends with {CtrlW} or {Esc}
  std::optional<std::string> after;
};

const KeyCase kCases[] = {
    {"typing into an empty text", "", 20, "HOLA{CtrlW}", "HOLA\r\n"},
    {"nothing typed, empty text stays empty", "", 20, "{CtrlW}", ""},
    {"Esc discards what was typed", "UNO\r\n", 20, "XYZ{Esc}", std::nullopt},
    {"insert at the start of a line", "UNO\r\n", 20, "A{CtrlW}", "AUNO\r\n"},
    {"Ins switches to overwrite", "UNO\r\n", 20, "{Ins}AB{CtrlW}", "ABO\r\n"},
    {"overwrite past the end appends", "UN\r\n", 20, "{Ins}{End}XY{CtrlW}", "UNXY\r\n"},
    {"Enter splits a line", "UNODOS\r\n", 20, "{Right}{Right}{Right}{Enter}{CtrlW}", "UNO\r\nDOS\r\n"},
    {"Backspace at a line's start joins it to the one above", "UNO\r\nDOS\r\n", 20, "{Down}{Home}{Bs}{CtrlW}",
     "UNODOS\r\n"},
    {"Del at a line's end joins the next line", "UNO\r\nDOS\r\n", 20, "{End}{Del}{CtrlW}", "UNODOS\r\n"},
    {"Backspace and Del inside a line", "ABCDE\r\n", 20, "{Right}{Right}{Bs}{Del}{CtrlW}", "ADE\r\n"},
    {"Backspace at the very start does nothing", "AB\r\n", 20, "{Bs}{CtrlW}", "AB\r\n"},
    {"Left at a line's start goes to the end of the line above", "AB\r\nCD\r\n", 20, "{Down}{Home}{Left}X{CtrlW}",
     "ABX\r\nCD\r\n"},
    {"Right at a line's end goes to the next line", "AB\r\nCD\r\n", 20, "{End}{Right}X{CtrlW}", "AB\r\nXCD\r\n"},
    {"Up keeps the column, clipped to a shorter line", "AB\r\nCDEF\r\n", 20, "{Down}{End}{Up}X{CtrlW}",
     "ABX\r\nCDEF\r\n"},
    {"Down past the last line stays on it", "AB\r\n", 20, "{Down}{Down}X{CtrlW}", "XAB\r\n"},
    {"typing past the width wraps at the last blank: the wrap becomes a hard line end", "", 10,
     "UNO DOS TRES{CtrlW}", "UNO DOS\r\nTRES\r\n"},
    {"a word longer than the width is cut at the width", "", 5, "ABCDEFG{CtrlW}", "ABCDE\r\nFG\r\n"},
    {"a line as wide as the window takes the cursor below it", "", 4, "ABCD{Enter}E{CtrlW}", "ABCD\r\nE\r\n"},
    {"a long line of the file is wrapped", "AAA BBB CCC\r\n", 8, "{CtrlW}", "AAA BBB\r\nCCC\r\n"},
    {"text inserted in a wrapped line flows into the next screen line", "AAA BBB\r\n", 8, "XX {CtrlW}",
     "XX AAA\r\nBBB\r\n"},
    {"PgDn moves a window's height down", "1\r\n2\r\n3\r\n4\r\n5\r\n", 10, "{PgDn}X{CtrlW}",
     "1\r\n2\r\n3\r\nX4\r\n5\r\n"},
    {"PgUp moves a window's height up", "1\r\n2\r\n3\r\n4\r\n5\r\n", 10, "{PgDn}{PgDn}{PgUp}X{CtrlW}",
     "1\r\nX2\r\n3\r\n4\r\n5\r\n"},
    {"lines ended by LF alone and an end-of-file byte", "A\nB\n\x1a", 10, "{CtrlW}", "A\r\nB\r\n"},
    {"a last line without its end gets one", "A\r\nB", 10, "{CtrlW}", "A\r\nB\r\n"},
    {"empty lines stay", "A\r\n\r\nB\r\n", 10, "{CtrlW}", "A\r\n\r\nB\r\n"},
};

class EditorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EditorKeys, GivesBackTheText) {
  const KeyCase& c = GetParam();
  HeadlessConsole con(c.keys);
  std::optional<std::string> got;
  // Three screen rows: the PgUp/PgDn cases count on them.
  ASSERT_TRUE(test::runs_to_end(con, [&] { got = edit(con, c.before, 5, 10, 7, 10 + c.width - 1); }));
  EXPECT_EQ(got, c.after) << c.what;
  EXPECT_EQ(con.keys_left(), 0u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, EditorKeys, ::testing::ValuesIn(kCases));

TEST(Editor, CtrlYTakesAwayTheLineAndCtrlTTheWord) {
  struct Case {
    const char* before;
    std::vector<int> keys;
    std::string after;
  };
  const Case cases[] = {
      {"UNO\r\nDOS\r\n", {kCtrlY}, "DOS\r\n"},
      {"UNO\r\n", {kCtrlY}, ""},
      {"UNO DOS TRES\r\n", {console::kRight, console::kRight, console::kRight, console::kRight, kCtrlT},
       "UNO TRES\r\n"},
      {"UNO\r\nDOS\r\n", {console::kEnd, kCtrlT}, "UNODOS\r\n"},
  };
  for (const Case& c : cases) {
    HeadlessConsole con("{CtrlW}");
    // Ctrl+T and Ctrl+Y have no script name: stuffed keys come first.
    for (int k : c.keys) con.stuff(k);
    std::optional<std::string> got;
    ASSERT_TRUE(test::runs_to_end(con, [&] { got = edit(con, c.before, 5, 10, 7, 29); }));
    EXPECT_EQ(got, c.after) << c.before;
  }
}

TEST(Editor, ShowsTheWrappedTextInTheWindowAndScrolls) {
  HeadlessConsole con("{Down}{Down}{Down}");
  EXPECT_FALSE(test::runs_to_end(con, [&] { (void)edit(con, "UNO DOS TRES\r\nCUATRO\r\nCINCO\r\n", 5, 10, 7, 19); }));
  // Four screen lines in a window of three: the last three show.
  EXPECT_TRUE(test::rect_is(con, 5, 10, {"TRES      ", "CUATRO    ", "CINCO     "}));
  EXPECT_TRUE(test::text_at(con, 4, 10, " "));
  EXPECT_TRUE(test::text_at(con, 8, 10, " "));
  EXPECT_EQ(con.row(), 7);
  EXPECT_EQ(con.col(), 10);
}

TEST(Editor, LeavesTheBindingsOfTheOuterReadAlone) {
  HeadlessConsole con("A{Esc}");
  int fired = 0;
  con.bind(console::kEsc, [&] { ++fired; });
  std::optional<std::string> got = std::string("x");
  ASSERT_TRUE(test::runs_to_end(con, [&] { got = edit(con, "", 5, 10, 7, 29); }));
  EXPECT_EQ(got, std::nullopt);
  EXPECT_EQ(fired, 0);
  EXPECT_NE(con.binding(console::kEsc), nullptr);
}

}  // namespace
}  // namespace tv::editor
