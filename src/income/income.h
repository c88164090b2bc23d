// Income data entry: what the rest of TALVEROS sees of it.
#pragma once

#include <string>
#include <string_view>

#include "income/sections.h"

namespace tv {

struct Session;

namespace table {
class Status;
}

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

// What the income and the wealth menu of a family share. The option
// prompt: the menu screen (MPANTAMENU, the family line and the RENTEXTO
// block `screen`), a beep, `prompt` and MMENSAJE on row 23 and the code at
// column 19, confirm off, one of `codes` (F_MENU); "-" leaves (F_SETMENU)
// and "." runs `mark`. Returns the code padded to two characters.
std::string ask_menu_option(Session& s, std::string_view screen, std::string_view prompt, bool (*mark)(Session&),
                            std::string_view codes);
// A field of the family record (LISTA16 on MREGISLIS, which becomes the
// current record of its area).
std::string family_field(Session& s, std::string_view field);
// A field of the family record set under its lock; the record current
// before stays current, and so does the selected area. A failed write is
// shown by `failed`.
void set_family_field(Session& s, std::string_view field, std::string_view value,
                      void (*failed)(Session&, const table::Status&));

}  // namespace tv
