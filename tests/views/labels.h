// The check behind the label tests: a row ties a place of a shipped
// template (block, line, the columns of its label) to a word its label must
// hold. Lines count from 1, the block's first record; an entry screen draws
// line n on row n + 3. Where a row gives the value's columns, those and the
// one after them must be blank, so that no value runs into the next label;
// a heading row reads the words that touch its columns.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/data_fixture.h"

namespace tv::test::labels {

struct Label {
  std::string_view key;
  int line;
  int from, to;           // the label's columns
  std::string_view word;  // what the label must say, case aside
  std::string_view what;  // what the code puts there
  int col = 0, width = 0; // the value at col: col to col + width kept blank
  bool over = false;      // a heading over the columns from-to
  std::string_view never = {};  // a name the label must not give the amount
};

// Screens: the label of a field at row r.
constexpr int row(int r) { return r - 3; }

// A field or value of 11 characters ("9999,999.99").
constexpr int kAmount = 11;

inline std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The shipped template blocks, CP850 lines by key in table order.
inline std::map<std::string, std::vector<std::string>> shipped_blocks() {
  TempDir dir;
  ship_into(dir.path());
  std::map<std::string, std::vector<std::string>> blocks;
  table::WorkAreas areas(dir.path(), kToday);
  table::Area& a = areas.area(1);
  EXPECT_OK(a.use_shared("RENTEXTO"));
  EXPECT_OK(a.go_top());
  for (; !a.eof(); a.skip()) blocks[a.text("CLAVE")].push_back(a.text("TEXTO"));
  return blocks;
}

// Column c (from 1) of a line, blank past its end.
inline char at(const std::string& line, int c) {
  return c >= 1 && c <= static_cast<int>(line.size()) ? line[c - 1] : ' ';
}

inline std::string columns(const std::string& line, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out += at(line, c);
  return out;
}

// A heading over from-to: the words that touch those columns.
inline std::string heading(const std::string& line, int from, int to) {
  while (at(line, from - 1) != ' ') --from;
  while (at(line, to + 1) != ' ') ++to;
  return columns(line, from, to);
}

inline ::testing::AssertionResult names(const std::map<std::string, std::vector<std::string>>& blocks,
                                        const Label& l) {
  const auto block = blocks.find(std::string(l.key));
  if (block == blocks.end()) return ::testing::AssertionFailure() << "no block \"" << l.key << "\"";
  if (l.line < 1 || l.line > static_cast<int>(block->second.size()))
    return ::testing::AssertionFailure() << "\"" << l.key << "\" has no line " << l.line;
  const std::string& line = block->second[l.line - 1];
  const std::string label = l.over ? heading(line, l.from, l.to) : columns(line, l.from, l.to);
  const std::string where = "\"" + std::string(l.key) + "\" line " + std::to_string(l.line) + " (" +
                            std::string(l.what) + "): \"" + cp850_to_utf8(line) + "\"";
  if (lower(label).find(lower(utf8_to_cp850(l.word))) == std::string::npos)
    return ::testing::AssertionFailure() << where << " does not say \"" << l.word << "\" in \""
                                         << cp850_to_utf8(label) << "\"";
  if (!l.never.empty() && lower(label).find(lower(utf8_to_cp850(l.never))) != std::string::npos)
    return ::testing::AssertionFailure() << where << " calls it \"" << l.never << "\"";
  if (l.col > 0) {
    const std::string under = columns(line, l.col, l.col + l.width);
    if (under.find_first_not_of(' ') != std::string::npos)
      return ::testing::AssertionFailure() << where << " has \"" << cp850_to_utf8(under) << "\" where the value at "
                                           << l.col << " stands";
  }
  return ::testing::AssertionSuccess();
}

template <typename Rows>
void expect_names(const Rows& rows) {
  static const auto blocks = shipped_blocks();
  for (const Label& l : rows) EXPECT_TRUE(names(blocks, l));
}

}  // namespace tv::test::labels
