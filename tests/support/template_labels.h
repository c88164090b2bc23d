// Label checks on the shipped RENTEXTO templates. A row ties a place of a
// template (block key, line, the columns of its label) to a word its label
// must hold, case aside; the rows are written from what each screen and
// page puts there, not from the templates.
//
// Lines count from 1, the block's first record. A heading row ("over")
// takes the words that touch its columns, for a heading on a line of its
// own over a value. Where a value's columns are given, they and the one
// after them must be blank on the template line, so that no value runs
// into the next label (the printer and the text file write the line first
// and the value over it); a value between two frame lines of a screen
// keeps no column after it (gap 0).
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
  int from, to;            // the label's columns
  std::string_view word;   // what the label must say, case aside
  std::string_view what;   // what the code puts there
  int col = 0, width = 0;  // the value's columns, kept blank with the one after
  bool over = false;       // a heading over the columns from-to
  int gap = 1;             // blank columns after the value
};

using Blocks = std::map<std::string, std::vector<std::string>>;

inline std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The shipped template blocks, CP850 lines by key in table order.
inline Blocks shipped_blocks() {
  TempDir dir;
  ship_into(dir.path());
  Blocks blocks;
  table::WorkAreas areas(dir.path(), kToday);
  table::Area& a = areas.area(1);
  EXPECT_OK(a.use_shared("RENTEXTO"));
  EXPECT_OK(a.go_top());
  for (; !a.eof(); a.skip()) blocks[a.text("CLAVE")].push_back(a.text("TEXTO"));
  return blocks;
}

// Column c (from 1) of a line, blank past its end.
inline char at(const std::string& line, int c) {
  return c >= 1 && c <= static_cast<int>(line.size()) ? line[static_cast<std::size_t>(c - 1)] : ' ';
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

inline ::testing::AssertionResult names(const Blocks& blocks, const Label& l) {
  const auto block = blocks.find(std::string(l.key));
  if (block == blocks.end()) return ::testing::AssertionFailure() << "no block \"" << l.key << "\"";
  if (l.line < 1 || l.line > static_cast<int>(block->second.size()))
    return ::testing::AssertionFailure() << "\"" << l.key << "\" has no line " << l.line;
  const std::string& line = block->second[static_cast<std::size_t>(l.line - 1)];
  const std::string label = l.over ? heading(line, l.from, l.to) : columns(line, l.from, l.to);
  const std::string where = "\"" + std::string(l.key) + "\" line " + std::to_string(l.line) + " (" +
                            std::string(l.what) + "): \"" + cp850_to_utf8(line) + "\"";
  if (lower(label).find(lower(utf8_to_cp850(l.word))) == std::string::npos)
    return ::testing::AssertionFailure() << where << " does not say \"" << l.word << "\" in \""
                                         << cp850_to_utf8(label) << "\"";
  if (l.width > 0) {
    const std::string under = columns(line, l.col, l.col + l.width - 1 + l.gap);
    if (under.find_first_not_of(' ') != std::string::npos)
      return ::testing::AssertionFailure() << where << " has \"" << cp850_to_utf8(under) << "\" where the value at "
                                           << l.col << " stands";
  }
  return ::testing::AssertionSuccess();
}

// The blocks with the label of `l` blanked: a row that still passes on them
// checks nothing.
inline Blocks without_label(const Blocks& blocks, const Label& l) {
  Blocks out = blocks;
  const auto block = out.find(std::string(l.key));
  if (block == out.end() || l.line < 1 || l.line > static_cast<int>(block->second.size())) return out;
  std::string& line = block->second[static_cast<std::size_t>(l.line - 1)];
  if (static_cast<int>(line.size()) < l.to) line.resize(static_cast<std::size_t>(l.to), ' ');
  for (int c = l.from; c <= l.to; ++c) line[static_cast<std::size_t>(c - 1)] = ' ';
  return out;
}

template <typename Rows>
void expect_names(const Blocks& blocks, const Rows& rows) {
  for (const Label& l : rows) {
    EXPECT_TRUE(names(blocks, l));
    EXPECT_FALSE(names(without_label(blocks, l), l)) << "the row of \"" << l.key << "\" line " << l.line << " ("
                                                     << l.what << ") passes with its label blanked";
  }
}

}  // namespace tv::test::labels
