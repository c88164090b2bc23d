// A circular letter's file as the letter prints read it: any bytes, from
// any editor. Every line that comes out is one line of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "office/office.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t chars = 0;
  for (const std::string& line : tv::office::letter_lines(text)) {
    if (line.find('\n') != std::string::npos || line.find('\x1a') != std::string::npos) std::abort();
    if (!line.empty() && line.back() == ' ') std::abort();
    chars += line.size();
  }
  if (chars > size) std::abort();
  return 0;
}
