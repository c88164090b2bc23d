// What the options of menu 5 share inside the folder: the warning texts,
// the prompts of row 23 and the options themselves.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "shell/shell.h"

namespace tv::admin {

// Lines of a warning text, each at (row, 17).
void show_warning(Session& s, std::initializer_list<std::pair<int, std::string_view>> lines);
// A beep and `text` at row 23, column 4, then a key.
void tell(Session& s, std::string_view text);
// "¿ CONTINUAR ? [ ]  [+] Sí / [-] Salir" (with the trailing blank that
// the deletion shows when `trailing`); true on "+", which takes the office
// alone again (the session lock exclusive) and leaves "PROCESANDO . . ." on
// row 23. False on "-", and on "+" when somebody came into the program
// while the question waited: then every lock is released and the guard's
// message shown.
bool confirm_continue(Session& s, bool trailing = false);
// A one-character answer at (23, col) among `codes`, field confirmation off
// while it is read.
std::string answer_at(Session& s, int col, std::string_view codes);

// The options of menu 5 after the guard.
void option_rollover(Session& s);
void option_configuration(Session& s);

}  // namespace tv::admin
