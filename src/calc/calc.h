// The income-tax computation as the rest of TALVEROS calls it. Its results
// stay in the Session's computation state (calc/calc_state.h): s.A_LIQUI and
// the per-person arrays, read by cell number.
#pragma once

#include "platform/decimal/decimal.h"

namespace tv {

struct Session;

// ---- Form pages ----------------------------------------------------------

// At the end of the accumulation: A_PAGINA[p] := 1 for every page of form 100
// the section flags A_APARTADO call for, and for the pages every declaration
// has (1 and 10 to 16); 0 for the others.
void set_pages_from_flags(Session& s);

}  // namespace tv
