// Income data entry: what the rest of TALVEROS sees of it.
#pragma once

#include <string>
#include <string_view>

#include "income/activity.h"
#include "income/sections.h"

namespace tv {

struct Session;

namespace table {
class Status;
}

// Option 2 of the family menu: the income menu of the current family, its
// section screens and their elements.
void ENTRAREN(Session& s);

// The regional-deduction lines of the declarant's community (MCOMUNIDAD,
// or MCONYUCOM for the spouse) from block "ca" over the screen of section
// "DA", saved again as MPANTAENTR. Returns true.
bool F_PANTACOM(Session& s);
// The "." key of the income menu: the accumulation of every declarant of
// the family, then "->" beside each menu line whose section holds data.
// The menu prompt stays open. Returns true.
bool F_MOSTRARE(Session& s);

}  // namespace tv
