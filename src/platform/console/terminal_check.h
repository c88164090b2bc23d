// Whether the program has a terminal it can draw its screen on, asked
// before curses takes the terminal over.
#pragma once

namespace tv::console {

// Standard input and output are a terminal (not /dev/null, a pipe or a
// file, as under cron or ssh without -t), and its type, TERM, can place the
// cursor anywhere, which drawing a 25x80 screen needs. Throws
// std::runtime_error with the reason, in the user's words, when not; a
// terminal merely too small is not refused here.
void ensure_full_screen_terminal();

}  // namespace tv::console
