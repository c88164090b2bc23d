// Pictures of entry fields and of shown values: the functions after "@"
// ("@!" upper case, "@E" European number marks) and the mask whose places
// take one character each ("9", "#", "!", "X", ...) between literal
// characters that the cursor skips. A Layout is a picture resolved against
// the value it shows: its mask is never empty for a value with a width.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date/date.h"
#include "platform/value/value.h"

namespace tv::entry {

struct Picture {
  bool upper = false;     // "@!": letters typed or shown as capitals
  bool european = false;  // "@E": "1.234,56" for numbers
  std::string mask;       // empty: the value's own width
};

// Splits "@E 999,999.99" into its functions and its mask. A function letter
// the system does not know throws std::invalid_argument: pictures are
// constants of the program, and a mistyped one must not pass unnoticed.
Picture parse_picture(std::string_view text);

enum class Kind { Text, Number, Date, Logical };

class Layout {
 public:
  // `width` is the width of a text field without mask (0: as wide as the
  // text). Numbers without mask take the value's width and decimals, dates
  // the date format's pattern.
  Layout(const Value& v, const Picture& p, const DateFormat& df, int width = 0);

  Kind kind() const { return kind_; }
  const std::string& mask() const { return mask_; }
  int width() const { return static_cast<int>(mask_.size()); }
  bool upper() const { return upper_; }
  bool european() const { return european_; }
  const DateFormat& date_format() const { return df_; }
  // Display positions that take a character, left to right.
  const std::vector<int>& places() const { return places_; }
  // Display position of a number's decimal point, -1 without decimals.
  int point() const { return point_; }
  // Places left of the point (all of them without decimals).
  int integer_places() const { return integer_places_; }
  int decimals() const { return static_cast<int>(places_.size()) - integer_places_; }

  // Whether the character may go at place k, and as what (upper-cased by
  // "!" and "@!"); 0 when it may not. Number places take digits only here;
  // signs and the decimal key are the editor's business.
  unsigned char accept(int k, unsigned char c) const;

 private:
  Kind kind_;
  std::string mask_;
  bool upper_ = false, european_ = false;
  DateFormat df_;
  std::vector<int> places_;
  int point_ = -1;
  int integer_places_ = 0;
};

// The value as the field shows it: numbers right-aligned and rounded to the
// mask's decimals (a figure that does not fit shows asterisks), dates in the
// format, logicals as T or F, text cut or padded to the width.
std::string format_value(const Value& v, const Layout& l);
// format_value of a number, for a caller that keeps the Layout of a number
// picture and shows many amounts through it.
std::string format_number(const Decimal& d, const Layout& l);
// The same, or nullopt when the figure does not fit the places (and would
// show as asterisks).
std::optional<std::string> shown_number(const Decimal& d, const Layout& l);

// The display text of a field from the characters of its places: literals
// in between, a number's point, and its separators shown only right of a
// digit (so "  1,234.50" and not " , 1,234.50"); "@E" swaps point and comma.
std::string render(const Layout& l, const std::string& chars);

}  // namespace tv::entry
