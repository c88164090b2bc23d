// Restore of arbitrary bytes as a .MEM file: it must never crash, and what
// it restores must save and restore again to the same variables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/memfile/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::MemStore store;
  store.restore_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
  tv::MemStore again;
  again.restore_bytes(store.encode("*"));
  for (const auto& name : store.names()) {
    // A name of eleven characters comes back under its first ten.
    if (name.size() > 10) continue;
    if (!(again.get(name) == store.get(name))) std::abort();
  }
  return 0;
}
