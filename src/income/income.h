// Income data entry: what the rest of TALVEROS sees of it.
#pragma once

#include <string_view>

#include "income/sections.h"

namespace tv {

struct Session;

// Option 2 of the family menu: the income menu of the current family, its
// section screens and their elements.
void ENTRAREN(Session& s);
// Draws the RENTEXTO block `key` as a screen: its first row as the title on
// row 3, the next 17 on rows 5 to 21; row 23 cleared. Returns true.
bool F_PANTA(Session& s, std::string_view key);

// The regional-deduction lines of the declarant's community (MCOMUNIDAD,
// or MCONYUCOM for the spouse) from block "ca" over the screen of section
// "DA", saved again as MPANTAENTR. Returns true.
bool F_PANTACOM(Session& s);
// The "." key of the income menu: the accumulation of every declarant of
// the family, then "->" beside each menu line whose section holds data.
// The menu prompt stays open. Returns true.
bool F_MOSTRARE(Session& s);

}  // namespace tv
