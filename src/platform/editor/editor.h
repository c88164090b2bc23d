// The text editor in a window: a plain text, held as hard lines
// (paragraphs), shown wrapped at the window's width, edited with the
// cursor keys, Home/End, PgUp/PgDn, Ins (insert or overwrite), Del,
// Backspace, Enter (a line split; Del at a line's end and Backspace at its
// start join), Ctrl+Y (the screen line away) and Ctrl+T (the word right of
// the cursor away). Ctrl+W ends the edit keeping the text, with every
// wrapped line turned into a hard one; Esc ends it discarding the changes.
//
// The editor reads its keys straight from the console, so no key binding of
// the read it runs inside fires while it edits: Esc is the editor's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

namespace tv::editor {

// The text being edited and its cursor, without a screen.
class Buffer {
 public:
  // `text`: lines ended by CR LF (or LF; an end-of-file byte 0x1A ends the
  // text), wrapped at `width` columns.
  Buffer(std::string_view text, int width);

  // One screen line: a piece of a hard line.
  struct Row {
    int line = 0;
    int start = 0, end = 0;  // offsets into the hard line
    bool soft = false;       // the hard line goes on in the next row
  };
  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<std::string>& lines() const { return lines_; }
  // The cursor's screen row (into rows()) and column.
  int cursor_row() const;
  int cursor_col() const;
  bool insert() const { return insert_; }

  // One key; false for a key the editor does not use.
  bool key(int k, int page_rows);
  // The text with every screen line a hard line ended by CR LF; "" when
  // empty.
  std::string text() const;

 private:
  void relayout();
  void put(unsigned char ch);
  void erase_left();
  void erase_right();
  void split();
  void move_rows(int n);
  void delete_row();
  void delete_word();
  void to_row(int r, int col);

  int width_;
  std::vector<std::string> lines_{""};
  std::vector<Row> rows_;
  int line_ = 0, pos_ = 0;  // cursor: hard line and offset
  bool insert_ = true;
};

// Edits `text` in the window rows top..bottom, columns left..right (no
// frame: the caller draws one around it). The edited text on Ctrl+W;
// nullopt on Esc.
std::optional<std::string> edit(console::Console& con, std::string_view text, int top, int left, int bottom,
                                int right);

// The keys that are no screen's: Ctrl+T and Ctrl+Y.
constexpr int kCtrlT = 20, kCtrlY = 25;

}  // namespace tv::editor
