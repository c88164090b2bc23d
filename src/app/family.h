// The family loop of option 1 of the main menu.
#pragma once

#include "shell/shell.h"

namespace tv {

// The family prompt and the family menu of the family chosen, until "-" at
// the family prompt.
void shell_family_loop(Session& s);

}  // namespace tv
