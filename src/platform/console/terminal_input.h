// Bytes from the terminal to key codes: escape sequences of the common
// terminals (xterm, VT220, the Linux console, rxvt, tmux), UTF-8 characters
// to their CP850 byte, Alt+C (Esc then "c") to the break key. Pure, so that
// the tests and the fuzzer drive it without a terminal.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tv::console {

struct ParsedInput {
  std::vector<int> keys;
  std::size_t consumed = 0;  // bytes used; the rest starts a key still arriving
};

// `at_end`: no more bytes follow for now (the short wait after a byte that
// may start a longer key has passed), so whatever began is taken as it is:
// a lone Esc is Esc, a key cut short is dropped. With at_end every byte is
// consumed.
ParsedInput parse_terminal_input(std::string_view bytes, bool at_end);

}  // namespace tv::console
