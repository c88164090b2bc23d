// Boxes the income screens open in the middle of an element's read: a
// window with a few fields of its own, read in a nested read that Esc
// leaves without taking what was typed.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "platform/entry/entry.h"
#include "platform/value/value.h"
#include "shell/shell.h"

namespace tv {

// One field of a box: where it is read, its variable and its check.
struct BoxField {
  int row, col;
  Value* var;
  std::string name;
  std::string picture;
  entry::Check when{};
  entry::Check valid{};
};

// Reads the fields of an open box with "+" on the calculator when
// `calculator` is set. Esc ends the read: false, every variable as it was
// before the box. The keys of the element's read (Esc on F_ESCAREN, "+",
// Insert) are the caller's to bind again.
bool read_box(Session& s, std::span<BoxField> fields, bool calculator);

// Closes the windows opened above `depth` windows (a key table whose field
// was left by a key that skips its check).
void close_windows_to(Session& s, std::size_t depth);

}  // namespace tv
