// The messages of row 23 for failures of the data side that the user must
// see before anything goes on.
#pragma once

#include <string>
#include <string_view>

namespace tv {

struct Session;

namespace table {
class Status;
}

namespace records_ui {

// Beep, row 23 cleared (columns 1-78) and the message at column 4, cut to
// the row.
void show_message(Session& s, std::string_view cp850);
// show_message(), then a key.
void show_and_wait(Session& s, std::string_view cp850);

// The indexes the table engine found damaged and rebuilt by itself since
// the last call, told on row 23 until a key, the screen put back after:
// true when there were any. Called once the tables of a task are open.
bool show_notice(Session& s);

// What a failure of the table engine or of the disk means to the user, in
// Spanish (CP850) and naming the file the English detail names: the file in
// use by another user, damaged, without rights, the disk full, ...
std::string failure_text(std::string_view detail);
// failure_text() on row 23 until a key; the detail and the message are
// kept for the standard error, where they go when the program ends, and the
// run ends with a non-zero status even when the user leaves it as usual.
void show_failure(Session& s, const table::Status& st);
void show_failure(Session& s, std::string_view detail);

}  // namespace records_ui
}  // namespace tv
