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

}  // namespace tv
