// What the application shell shares with every screen: the program's name
// and title function, the answer and codes of the current prompt, the
// current family, the main background, the window stack and the state of
// the field-entry helpers and the calculator. The Session inherits it.
//
// GETLIST, the fields of the screen being built, is the entry engine's
// pending list (s.engine): F_GET adds to it, a read empties it and
// s.engine.clear_gets() ends the read that runs.
//
// Owned by shell/.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/text/text.h"
#include "platform/value/value.h"

namespace tv {

struct Session;

// An entry function that the menus, the title and the closing call by the
// name the settings or a menu table hold.
struct EntryFunction {
  std::string_view name;
  void (*run)(Session&);
};

// How the run ended, for main() to say once the terminal is restored: the
// exit message on the standard output; or the message of the failure that
// ended it on the standard error with a non-zero status. The English
// details of the failures met on the way go to the standard error too.
struct RunEnd {
  int status = 0;
  std::string farewell;               // CP850
  std::string failure;                // CP850
  std::vector<std::string> details;  // as the table engine or the system gave them
};

struct ShellState {
  // Program start, main menu and exit.
  std::string MVERSION;   // "TALVEROS", in the menu title and the exit message
  std::string MTITULVER;  // name of the function that draws the title screen
  // What a name called by shell_call runs: the program start gives the
  // application's table, the only one that knows every subsystem.
  std::span<const EntryFunction> entries;
  // The answer of the one-character prompt; while a view or print runs, the
  // output mode ("2" screen, "3" printer, "4" and "6" bridge files).
  Value MOPCION = Value::text(" ");
  std::string MMENU;                       // allowed codes of the current prompt
  std::string MMENSAJE;                    // appended to the prompt line of row 23
  console::Console::Area MPANTAMENU;       // the whole main background
  Value MNUMERO = Value::number(0, 3, 0);  // current family, 0 none
  Value MNOMBRE = Value::text(space(35));  // its name
  std::string MMENUDECLA = " ";            // its declarant codes
  std::uint32_t MREGISLIS = 0;             // its record in LISTA16
  std::uint32_t MREGIS = 0;                // first record of the range in RENTA16

  // Screen toolkit.
  std::string MMARCO = "╔═╗║╝═╚║"_cp;             // the eight box characters of every frame
  std::string MBORRAR = space(9);                 // a box drawn with it clears
  std::vector<console::Console::Area> A_VENTANA;  // the window stack, last opened last
  // Parallel to A_VENTANA: top, left, bottom and right, each as the byte of
  // that number.
  std::vector<std::string> A_MARCO;

  // Field-entry helpers and calculator.
  std::string M_SALTO = "-";  // "+" once the "." skip key ended a read
  std::string MPASA = "-";    // "+" display pass, "-" editing pass
  std::string MCAMPOGET;      // the variable the calculator writes to
  int M_ULTIMA_T = 0;         // the key that ended the last operand (or a screen's row)
  // The key that ended a screenful; the views keep "SI" or "NO" here.
  Value MCORTAR = Value::number(0);
  int MLIN = 0;  // line counter of a result view

  // The family the user has open and reserved ("R "), which leaving the
  // program by the break key or a hang-up must release.
  bool family_open = false;
  bool stopping = false;  // on the way out: the break key does nothing more
  RunEnd run_end;
};

}  // namespace tv
