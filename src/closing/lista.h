// What the closing screens share: the family's records in LISTA16 reached
// from the family record, writes by field name under the record lock, the
// screen frame and the one-character answers of row 23.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/decimal/decimal.h"
#include "platform/table/table.h"
#include "platform/value/value.h"
#include "shell/shell.h"

namespace tv::closing {

table::Area& lista(Session& s);

// Work area 5 selected on the family record (MREGISLIS).
table::Area& go_family(Session& s);
// From the family record forward to the record of declarant `code` within
// the family; false, with the record pointer back on the family record,
// when the family has none.
bool go_declarant(Session& s, char code);
// go_declarant(), and when the record is missing the message that says so
// and that the closing stops, until a key.
bool go_declarant_or_stop(Session& s, char code);

// MMENUDECLA without its leading "0".
std::string codes_without_joint(const Session& s);

// The current record of work area 5 locked, waiting as long as it takes.
bool lock(Session& s);
// The current record of work area 5 locked (waiting as long as it takes)
// and the fields written by name; false with the message shown.
bool write(Session& s, std::initializer_list<std::pair<std::string_view, Value>> fields);
Value amount(const Decimal& d);

// Rows 2-24 cleared, the shaded title band and the bottom band, the title
// centred on row 3.
void closing_frame(Session& s, std::string_view title);
// The main background, the title centred on row 3 and the family on row 1.
void family_screen(Session& s, std::string_view title);

// A one-character answer read at (row, col) with `picture`, starting from
// `start`, kept until it is one of `allowed` (a wrong key beeps).
std::string ask_code(Session& s, int row, int col, std::string start, std::string_view picture,
                     std::string_view allowed);
// Row 23 cleared, `text` at column 4 and the answer at column 19.
std::string prompt(Session& s, std::string_view text, std::string start, std::string_view picture,
                   std::string_view allowed);

// An amount as a picture shows it ("9999,999.99").
std::string shown(const Decimal& d, std::string_view picture);

}  // namespace tv::closing
