#include "platform/editor/editor.h"

#include <algorithm>

#include "platform/text/text.h"

namespace tv::editor {

namespace console_keys = tv::console;

Buffer::Buffer(std::string_view text, int width) : width_(std::max(1, width)) {
  if (std::vector<std::string> lines = text_lines(text); !lines.empty()) lines_ = std::move(lines);
  relayout();
}

// A hard line breaks after the last blank that keeps the piece within the
// width, or at the width when the piece has no blank. A last piece exactly
// as wide as the window gets an empty row after it, where the cursor goes
// at the line's end.
void Buffer::relayout() {
  rows_.clear();
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    const std::string& l = lines_[i];
    const int len = static_cast<int>(l.size());
    int pos = 0;
    while (len - pos > width_) {
      int brk = -1;
      for (int j = pos + width_ - 1; j >= pos; --j)
        if (l[j] == ' ') {
          brk = j + 1;
          break;
        }
      if (brk <= pos) brk = pos + width_;
      rows_.push_back({i, pos, brk, true});
      pos = brk;
    }
    if (len - pos == width_ && len > 0) {
      rows_.push_back({i, pos, len, true});
      pos = len;
    }
    rows_.push_back({i, pos, len, false});
  }
}

int Buffer::cursor_row() const {
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const Row& row = rows_[r];
    if (row.line == line_ && pos_ >= row.start && (pos_ < row.end || !row.soft)) return r;
  }
  return 0;
}

int Buffer::cursor_col() const { return pos_ - rows_[cursor_row()].start; }

void Buffer::put(unsigned char ch) {
  std::string& l = lines_[line_];
  if (!insert_ && pos_ < static_cast<int>(l.size()))
    l[pos_] = static_cast<char>(ch);
  else
    l.insert(l.begin() + pos_, static_cast<char>(ch));
  ++pos_;
}

void Buffer::erase_left() {
  if (pos_ > 0) {
    lines_[line_].erase(--pos_, 1);
  } else if (line_ > 0) {
    pos_ = static_cast<int>(lines_[line_ - 1].size());
    lines_[line_ - 1] += lines_[line_];
    lines_.erase(lines_.begin() + line_);
    --line_;
  }
}

void Buffer::erase_right() {
  std::string& l = lines_[line_];
  if (pos_ < static_cast<int>(l.size())) {
    l.erase(pos_, 1);
  } else if (line_ + 1 < static_cast<int>(lines_.size())) {
    l += lines_[line_ + 1];
    lines_.erase(lines_.begin() + line_ + 1);
  }
}

void Buffer::split() {
  std::string rest = lines_[line_].substr(pos_);
  lines_[line_].erase(pos_);
  lines_.insert(lines_.begin() + line_ + 1, std::move(rest));
  ++line_;
  pos_ = 0;
}

// To screen row r at column col, or the end of that row's text when it is
// shorter (a wrapped row's end is its trailing blank).
void Buffer::to_row(int r, int col) {
  r = std::clamp(r, 0, static_cast<int>(rows_.size()) - 1);
  const Row& row = rows_[r];
  const int last = row.soft ? row.end - 1 : row.end;
  line_ = row.line;
  pos_ = std::clamp(row.start + col, row.start, std::max(row.start, last));
}

void Buffer::move_rows(int n) { to_row(cursor_row() + n, cursor_col()); }

void Buffer::delete_row() {
  const Row row = rows_[cursor_row()];
  const bool whole = row.start == 0 && !row.soft;
  if (whole && lines_.size() > 1) {
    lines_.erase(lines_.begin() + row.line);
    line_ = std::min(row.line, static_cast<int>(lines_.size()) - 1);
  } else {
    lines_[row.line].erase(row.start, row.end - row.start);
    line_ = row.line;
  }
  pos_ = std::min(row.start, static_cast<int>(lines_[line_].size()));
}

void Buffer::delete_word() {
  std::string& l = lines_[line_];
  const int len = static_cast<int>(l.size());
  if (pos_ >= len) {
    erase_right();
    return;
  }
  int end = pos_;
  while (end < len && l[end] != ' ') ++end;
  while (end < len && l[end] == ' ') ++end;
  l.erase(pos_, end - pos_);
}

bool Buffer::key(int k, int page_rows) {
  using namespace console_keys;
  const int last_line = static_cast<int>(lines_.size()) - 1;
  switch (k) {
    case kLeft:
      if (pos_ > 0) {
        --pos_;
      } else if (line_ > 0) {
        --line_;
        pos_ = static_cast<int>(lines_[line_].size());
      }
      break;
    case kRight:
      if (pos_ < static_cast<int>(lines_[line_].size())) {
        ++pos_;
      } else if (line_ < last_line) {
        ++line_;
        pos_ = 0;
      }
      break;
    case kUp: move_rows(-1); break;
    case kDown: move_rows(1); break;
    case kPgUp: move_rows(-page_rows); break;
    case kPgDn: move_rows(page_rows); break;
    case kHome: to_row(cursor_row(), 0); break;
    case kEnd: to_row(cursor_row(), width_); break;
    case kIns: insert_ = !insert_; break;
    case kEnter: split(); break;
    case kBackspace: erase_left(); break;
    case kDel: erase_right(); break;
    case kCtrlY: delete_row(); break;
    case kCtrlT: delete_word(); break;
    default:
      if (k < 32 || k > 255 || k == 127) return false;
      put(static_cast<unsigned char>(k));
  }
  relayout();
  return true;
}

std::string Buffer::text() const {
  if (lines_.size() == 1 && lines_[0].empty()) return "";
  std::string out;
  for (const Row& row : rows_) {
    const std::string piece = lines_[row.line].substr(row.start, row.end - row.start);
    if (row.soft) {
      out += rtrim(piece);
    } else {
      // The empty row after a line as wide as the window is no line.
      if (row.start == row.end && row.start > 0) continue;
      out += piece;
    }
    out += "\r\n";
  }
  return out;
}

namespace {

void draw(console::Console& con, const Buffer& b, int top, int left, int height, int width, int first) {
  const auto& rows = b.rows();
  for (int i = 0; i < height; ++i) {
    std::string text;
    const int r = first + i;
    if (r < static_cast<int>(rows.size())) {
      const Buffer::Row& row = rows[r];
      text = b.lines()[row.line].substr(row.start, row.end - row.start);
    }
    con.write(top + i, left, padr(text, width));
  }
  con.set_cursor(top + b.cursor_row() - first, left + std::min(b.cursor_col(), width - 1));
}

}  // namespace

std::optional<std::string> edit(console::Console& con, std::string_view text, int top, int left, int bottom,
                                int right) {
  const int height = bottom - top + 1, width = right - left + 1;
  Buffer b(text, width);
  const int shape = con.cursor_shape();
  int first = 0;
  std::optional<std::string> result;
  for (;;) {
    const int r = b.cursor_row();
    if (r < first) first = r;
    if (r >= first + height) first = r - height + 1;
    con.set_cursor_shape(b.insert() ? 2 : 1);
    draw(con, b, top, left, height, width, first);
    const int k = con.read_key();
    if (k == console::kEsc) break;
    if (k == console::kCtrlW) {
      result = b.text();
      break;
    }
    b.key(k, height);
  }
  con.set_cursor_shape(shape);
  return result;
}

}  // namespace tv::editor
