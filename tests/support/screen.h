// Screen checks for tests that drive a headless console with a key script.
// Expected text is written in UTF-8 as the screen shows it; a failed check
// prints the whole screen with row numbers and a column ruler.
//
//   tv::console::HeadlessConsole con("1{Enter}");
//   EXPECT_TRUE(tv::test::text_at(con, 23, 4, "¿ OPCION ?"));
//   EXPECT_TRUE(tv::test::runs_to_end(con, [&] { run_the_screen(con); }));
//
// The checks take the console; a session's tests pass its console.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/text/text.h"

namespace tv::test {

using tv::console::Console;

// Row `r` as UTF-8, 80 characters.
inline std::string screen_row(const Console& con, int r) {
  return tv::console::screen_text(con, r, 0, r, Console::kCols - 1).at(0);
}

// The 25 rows, numbered, under a column ruler, with the cursor.
inline std::string screen_dump(const Console& con) {
  std::string out = "    ";
  for (int c = 0; c < Console::kCols; ++c) out += static_cast<char>('0' + c / 10);
  out += "\n    ";
  for (int c = 0; c < Console::kCols; ++c) out += static_cast<char>('0' + c % 10);
  out += "\n";
  for (int r = 0; r < Console::kRows; ++r) {
    out += (r < 10 ? " " : "") + std::to_string(r) + " |" + screen_row(con, r) + "|\n";
  }
  out += "cursor " + std::to_string(con.row()) + "," + std::to_string(con.col()) + "\n";
  return out;
}

// The cells from (r, c) on read `expected` (UTF-8, one character a cell).
inline ::testing::AssertionResult text_at(const Console& con, int r, int c, std::string_view expected) {
  const std::string want = tv::utf8_to_cp850(expected);
  const std::string got = con.text(r, c, static_cast<int>(want.size()));
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at row " << r << ", column " << c << "\n  expected \"" << expected
                                       << "\"\n  found    \"" << tv::cp850_to_utf8(got) << "\"\n"
                                       << screen_dump(con);
}

// Row `r` reads `expected` and is blank after it.
inline ::testing::AssertionResult row_is(const Console& con, int r, std::string_view expected) {
  const std::string want = tv::padr(tv::utf8_to_cp850(expected), Console::kCols);
  return text_at(con, r, 0, tv::cp850_to_utf8(want));
}

// The rectangle whose top-left corner is (top, left) reads `lines`, each
// line as wide as the longest (shorter ones end in blanks).
inline ::testing::AssertionResult rect_is(const Console& con, int top, int left,
                                          const std::vector<std::string>& lines) {
  std::size_t width = 0;
  for (const std::string& l : lines) width = std::max(width, tv::utf8_to_cp850(l).size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string want = tv::padr(tv::utf8_to_cp850(lines[i]), static_cast<int>(width));
    auto r = text_at(con, top + static_cast<int>(i), left, tv::cp850_to_utf8(want));
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

// Every cell of the rectangle has colour `attr`.
inline ::testing::AssertionResult attr_is(const Console& con, int top, int left, int bottom, int right,
                                          tv::console::Attr attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const tv::console::Attr got = con.cell(r, c).attr;
      if (got != attr)
        return ::testing::AssertionFailure()
               << "colour at row " << r << ", column " << c << ": expected " << int(attr.fg) << "/"
               << int(attr.bg) << ", found " << int(got.fg) << "/" << int(got.bg) << "\n"
               << screen_dump(con);
    }
  return ::testing::AssertionSuccess();
}

// Runs `body`; a key the script lacks (or a misplaced {Wait}) fails the
// check with the screen as the program left it.
inline ::testing::AssertionResult runs_to_end(const Console& con, const std::function<void()>& body) {
  try {
    body();
  } catch (const tv::console::ScriptError& e) {
    return ::testing::AssertionFailure() << e.what() << "\n" << screen_dump(con);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tv::test
