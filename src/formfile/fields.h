// The fields of the bridge files that the tax agency's filing program
// imports. A record is its fields one after another on a single line: each
// field is written at the running column MCOL, which then moves on by the
// field's width, so a page's layout is nothing but the order of its fields.
//
// The file is plain ASCII except for three Windows-1252 bytes: 0xD1 "Ñ",
// 0xC7 "Ç" and 0xB4 "´", which the text filters put in place of the CP850
// letters the program holds.
#pragma once

#include <string>
#include <string_view>

#include "platform/date/date.h"
#include "platform/decimal/decimal.h"

namespace tv {

struct Session;

// Text filters, CP850 in, bridge bytes out, as long as the input trimmed:
// a-z upper-cased, blanks trimmed at both ends, ñ Ñ (164, 165) to 0xD1,
// Ç ç (128, 135) to 0xC7, and every character outside the kept set to a
// blank.
//   F_ALFANUM keeps A-Z, 0-9, blank and : ; & ' , - . _
//   F_ALFABET keeps A-Z, blank and ' , - and also turns ´ (239) to 0xB4.
std::string F_ALFANUM(std::string_view text);
std::string F_ALFABET(std::string_view text);

namespace bridge {

// One field: what it holds and how wide it is.
struct Field {
  enum class Kind { Number, Text, Letters, Date };
  Kind kind = Kind::Text;
  int width = 0;
  Decimal number;
  std::string text;
  Date date;
};

inline constexpr int kAmountWidth = 13;
inline constexpr int kDateWidth = 8;

// An amount: whole cents (the value x 100 rounded half away from zero),
// left-filled with "0" to 13; a negative one is "N" and 12 digits of its
// magnitude. A number passed without a width is an amount.
Field amount(const Decimal& value);
// A whole number: the value rounded half away from zero, left-filled with
// "0" to the width; a negative one is "N" and width - 1 digits. The records
// read every 13-wide number as cents, so a width of 13 makes an amount.
Field whole(const Decimal& value, int width);
// The number 0 as a whole number: `width` zeros.
inline Field zeros(int width) { return whole(0, width); }

// Text through F_ALFANUM, trimmed, filled with blanks on the right or cut
// to the width. Without a width, the width is the length of the text as
// passed, before any trimming.
Field text(std::string_view value, int width);
Field text(std::string_view value);
// A literal of the record, written through the text rule, as wide as itself.
inline Field code(std::string_view literal) { return text(literal); }
// `width` blanks.
inline Field blanks(int width) { return text(" ", width); }
// Text through F_ALFABET, trimmed, filled or cut to the width.
Field letters(std::string_view value, int width);

// A date in the program's current date format, 8 wide: eight digits under
// "ddmmyyyy", eight blanks for the empty date.
Field date(const Date& value);

// The bytes of a field, always exactly its width. `fits` is false for a
// number with more digits than its field and a date whose text is not 8
// long; the bytes are then the largest number of the field ("9"s, after
// "N" when negative), or the date text filled or cut to 8.
struct Encoded {
  std::string bytes;
  bool fits = true;
};
Encoded encode(const Field& field, const DateFormat& format);

// Income file mode: MOPCION "6" or "7" and MMENUCONT not beginning with "S".
bool is_file_mode(const Session& s);

// A new record line on the printer device: MCOL and the device's head at
// column 0, no misfit noted yet.
void start_line(Session& s);

// Tags and the envelope, written as they are at MCOL, which moves on by
// their length. False when the device refused the bytes.
bool write_raw(Session& s, std::string_view bytes);

}  // namespace bridge

// Appends a field to the record line in the income file mode: its bytes at
// row 0, column MCOL of the printer device, and MCOL moves on by its width.
// With `write` false the field does not exist in this record: nothing is
// written and MCOL stays (true). False when the field did not fit (noted in
// s.bridge_misfit, the first of the line only, and written at its width all
// the same), when the device refused the bytes, or outside the file mode,
// where nothing is written: this writer does not place values on printed
// forms, so it takes no form row and column.
bool F_IMPR(Session& s, const bridge::Field& field, bool write = true);

namespace form {

// The number a text begins with, as the tables hold numbers in text:
// leading blanks passed, then digits with at most one point ("12B" is 12,
// "0.80" is 0.80, "KM" is 0).
Decimal text_number(std::string_view text);

// The qualifier of a street number, read from its next-to-last character
// as the filing program's earlier files had it: "BIS", "DUP", "MOD" or
// "ANT", else three blanks ("12 BI" is "BIS", "12B" has none).
std::string number_suffix(std::string_view numervia);

}  // namespace form

}  // namespace tv
