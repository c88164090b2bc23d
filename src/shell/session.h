// The Session is one user's run of TALVEROS: what the system's functions
// share as global variables, under their own names, plus the platform
// services of that run. Every function takes Session& first; there are no
// other globals, so two Sessions side by side are two users.
//
// Each subsystem keeps its globals in a state struct of its own, which the
// Session inherits: s.A_LIQUI reads the computation's result vector.
#pragma once

#include <memory>

#include "platform/console/console.h"
#include "platform/date/date.h"
#include "platform/entry/entry.h"
#include "shell/calc_state.h"
#include "shell/incomefile_state.h"
#include "shell/records_state.h"
#include "shell/shell_state.h"
#include "shell/views_state.h"
#include "shell/wealth_state.h"

namespace tv {

struct Session : CalcState, IncomeFileState, ShellState, RecordsState, ViewsState {
  // Without a terminal: a headless console that has no keys to read, for
  // work that asks nothing of the user.
  Session();
  explicit Session(std::unique_ptr<console::Console> screen, Clock clock = Clock());
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::unique_ptr<console::Console> owned_console;
  console::Console& con;
  entry::Engine engine;  // its pending fields are GETLIST
  Clock clock;
  DateFormat date_format;  // "dd-mm-yy", epoch 1920, switched by some pages
  WealthState patri;       // the wealth-tax computation's globals
};

}  // namespace tv
