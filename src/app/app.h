// The application: the program's life from start to exit with its main
// menu and family menu, and the table of entry functions called by name.
// It is the only code that knows every subsystem; main() and the tests that
// run the whole program start here.
#pragma once

#include "shell/shell.h"

namespace tv {

// The whole run: start-up, the main menu and its sub-menus, the family loop,
// and the exit after "¿ SEGURO ?". Returns when the user left, or at once
// when the data files could not be prepared. The break key ends the program
// (see shell_break).
void ZAN(Session& s);
// The title screen, called by the name in MTITULVER.
void ZANTITUL(Session& s);
// The distributor line of the title screen, typed and saved at once.
bool F_DISTRIBU(Session& s);
// The identification line of the title screen.
void F_MIA(Session& s, int row, int col);
// The credits line in a window over rows 20-24, until a key is pressed.
bool F_DERECHOS(Session& s);

// What the break key, a hang-up and SIGTERM do: the family the user has
// open is released (CARACTER back to blanks under the record lock), every
// table is closed and the program ends, with status 0 after the break key
// and 128 + the signal after a signal. The settings are not saved.
[[noreturn]] void shell_break(Session& s);

// Gives the Session the table of every subsystem's entry functions, which
// shell_call looks names up in. The program start does it first.
void install_entry_functions(Session& s);

}  // namespace tv
