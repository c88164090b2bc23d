#include "platform/text/text.h"

namespace tv {

namespace {

constexpr std::array<char32_t, 256> make_glyphs() {
  std::array<char32_t, 256> g{};
  // What a DOS screen shows for the control bytes.
  constexpr char32_t low[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
  };
  for (int i = 0; i < 32; ++i) g[i] = low[i];
  for (int i = 32; i < 127; ++i) g[i] = static_cast<char32_t>(i);
  g[127] = 0x2302;
  for (char32_t c = 0; c < 0x2600; ++c) {
    int b = detail::cp850_high(c);
    if (b >= 0) g[b] = c;
  }
  return g;
}

}  // namespace

const std::array<char32_t, 256> kCp850Glyphs = make_glyphs();

std::string utf8_encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string cp850_to_utf8(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size() * 2);
  for (unsigned char b : cp850) out += utf8_encode(kCp850Glyphs[b]);
  return out;
}

int cp850_from_unicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  int b = detail::cp850_high(cp);
  if (b >= 0) return b;
  // The glyphs of the control bytes and of 127.
  for (int i = 1; i < 32; ++i)
    if (kCp850Glyphs[i] == cp) return i;
  if (cp == 0x2302) return 127;
  return -1;
}

std::string utf8_to_cp850(std::string_view utf8, char unknown, bool* ok) {
  std::string out;
  out.reserve(utf8.size());
  if (ok) *ok = true;
  std::size_t i = 0;
  auto fail = [&] {
    out += unknown;
    if (ok) *ok = false;
  };
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= utf8.size())) {
      fail();
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) good = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!good) {
      fail();
      ++i;
      continue;
    }
    i += 1 + extra;
    int byte = cp850_from_unicode(cp);
    if (byte < 0) fail();
    else out += static_cast<char>(byte);
  }
  return out;
}

}  // namespace tv
