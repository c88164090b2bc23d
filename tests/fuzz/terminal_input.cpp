// Terminal bytes of any kind: the parser takes them all once no more come,
// gives only key codes the program knows, and reads a stream cut anywhere
// (some bytes now, the rest later) as it reads the stream whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/terminal_input.h"

namespace {

bool known_key(int k) {
  using namespace tv::console;
  return (k >= 1 && k <= 255) || (k <= kF1 && k >= kF10) || k == kAltC;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tv::console::parse_terminal_input;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto whole = parse_terminal_input(bytes, true);
  check(whole.consumed == size);
  for (int k : whole.keys) check(known_key(k));

  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  const auto first = parse_terminal_input(bytes.substr(0, cut), false);
  check(first.consumed <= cut);
  auto keys = first.keys;
  const auto rest = parse_terminal_input(bytes.substr(first.consumed), true);
  keys.insert(keys.end(), rest.keys.begin(), rest.keys.end());
  check(keys == whole.keys);
  return 0;
}
