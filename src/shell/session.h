// The Session is one user's run of TALVEROS: what the system's functions
// share as global variables, under their own names, plus the platform
// services of that run. Every function takes Session& first; there are no
// other globals, so two Sessions side by side are two users.
//
// Each subsystem keeps its globals in a state struct of its own, which the
// Session inherits: s.A_LIQUI reads the computation's result vector.
#pragma once

#include "calc/calc_state.h"
#include "incomefile/incomefile_state.h"
#include "platform/date/date.h"
#include "views/views_state.h"

namespace tv {

struct Session : CalcState, IncomeFileState, ViewsState {
  Clock clock;
  DateFormat date_format;  // "dd-mm-yy", epoch 1920, switched by some pages
};

}  // namespace tv
