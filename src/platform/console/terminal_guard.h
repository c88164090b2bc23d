// Putting the terminal back: whatever way the program leaves (return from
// main, exit, a crash or a termination signal) the terminal gets its modes
// and its normal screen back.
#pragma once

#include <string>

namespace tv::console::terminal_guard {

// Remembers the terminal's modes; call before curses changes them.
void remember_modes();
// From now on exit and the fatal signals restore the remembered modes and
// send `reset` (the bytes that end full-screen mode, show the cursor, reset
// attributes).
void arm(const std::string& reset);
// Whether the terminal is in full-screen mode (not while another program
// has it).
void set_active(bool active);
// The signal handlers are taken away; nothing more is restored.
void disarm();

}  // namespace tv::console::terminal_guard
