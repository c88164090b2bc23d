// How the result pages lay their lines, on top of F_VISU: one call per
// template line or per further value of a line, the blocks passed whole, the
// screenful cuts, and the plain lines of cells declared as rows of a table.
// Private to the views.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "page/page.h"
#include "platform/decimal/decimal.h"
#include "shell/shell.h"

namespace tv::views {

// A label stretch [from–to] of a page line: written in front of its value in
// the text file. {0, 0} is none.
struct Stretch {
  int from = 0, to = 0;
  bool given() const { return from > 0; }
};

// The walk of one page's template block. Every call keeps going after a
// failed write, and ok() tells at the end.
class Walk {
 public:
  explicit Walk(Session& s) : s_(s) {}

  // The next template line with a value on it (none: its text alone).
  Walk& line(int col = 1, const PageValue& v = 0, Stretch st = {});
  // A further value of the line taken last.
  Walk& at(int col, const PageValue& v, Stretch st = {});
  // Only the label stretch of the line taken last, with no value.
  Walk& label(Stretch st);
  // `n` text lines.
  Walk& text(int n);
  // A block with nothing to show, `n` lines.
  Walk& pass(int n);
  // The screenful cut: true when the user ended the view (End).
  bool cut();
  // On the screen the line just written goes back one, to be written again
  // at the top of the next screenful.
  void screen_back();
  bool on_screen() const;
  // The printer port (not the text file).
  bool on_port() const;
  bool text_file() const;

 private:
  Session& s_;
};

// ---- Values -----------------------------------------------------------

// An amount as "n characters with d decimals" (STR): right-aligned, rounded;
// asterisks when it does not fit.
std::string fixed(const Decimal& d, int width, int decimals);
// The same, or an empty text when the amount is 0 (nothing written).
std::string fixed_nz(const Decimal& d, int width, int decimals);
// A date as dd-mm-yy in the session's format; blanks for an empty date.
std::string short_date(Session& s, const Date& d);

// Half of an amount (x 0.50 to cents) and what is left of it.
Decimal half(const Decimal& d);
inline Decimal rest(const Decimal& d) { return d - half(d); }

// ---- Plain lines of cells ----------------------------------------------

// What a row lays from the cells it names (cell numbers, a minus sign
// subtracts the cell): their sum, half or rest of the sum, the sum only when
// it is above 0, or 0 when it is negative, or the sum with its sign changed.
enum class Op : unsigned char { kSum, kHalf, kRest, kIfPositive, kNotNegative, kNegated };

struct CellRow {
  int line;  // template line within the stretch the table covers, from 1
  int col;
  std::array<short, 10> cells;
  Op op = Op::kSum;
  Stretch st = {};
};

Decimal cells_value(Session& s, const CellRow& r);

// Lays the template lines `first` to `last` of a block: the rows of each
// line in table order, a line without rows as its text, and a cut after
// every line in `cuts`. False when the user ended the view at a cut.
bool lay_cells(Session& s, Walk& w, int first, int last, std::span<const CellRow> rows,
               std::initializer_list<int> cuts);

// The "->"-style number of an element on a sheet: (sheet - 1) x columns + k.
int element_number(int sheet, int columns, int k);

}  // namespace tv::views
