// The messages of row 23 for failures of the data side that the user must
// see before anything goes on.
#pragma once

#include <string_view>

namespace tv {

struct Session;

namespace records_ui {

// Beep, row 23 cleared (columns 1-78) and the message at column 4, cut to
// the row.
void show_message(Session& s, std::string_view cp850);
// show_message(), then a key.
void show_and_wait(Session& s, std::string_view cp850);

}  // namespace records_ui
}  // namespace tv
