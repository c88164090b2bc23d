#include "platform/console/terminal_input.h"

#include <optional>

#include "platform/console/console.h"
#include "platform/text/text.h"

namespace tv::console {

namespace {

constexpr unsigned char kEscByte = 0x1B;
// Longer control sequences are not keys; they are dropped.
constexpr std::size_t kMaxSequence = 16;

// One key (or nothing) at the front of the input.
struct Match {
  std::size_t length = 1;
  std::optional<int> key;
  bool incomplete = false;  // the bytes so far begin a longer key
};

constexpr Match need_more() { return Match{0, std::nullopt, true}; }

unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

std::optional<int> plain_key(unsigned char b) {
  switch (b) {
    case 0: return std::nullopt;
    case '\n': case '\r': return kEnter;
    case 8: case 127: return kBackspace;
    default: return b;
  }
}

// ESC [ n ~ keys: the editing block and the function keys.
std::optional<int> tilde_key(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15: return function_key(n - 10);
    case 17: case 18: case 19: case 20: case 21: return function_key(n - 11);
    default: return std::nullopt;
  }
}

// The final letter of ESC [ ... and ESC O ... for cursor and function keys.
std::optional<int> letter_key(unsigned char f) {
  switch (f) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': case 'Q': case 'R': case 'S': return function_key(f - 'P' + 1);
    default: return std::nullopt;
  }
}

// ESC O x: cursor keys in application mode, F1-F4, the numeric keypad.
std::optional<int> ss3_key(unsigned char c) {
  if (c == 'M') return kEnter;
  if (c >= 'p' && c <= 'y') return '0' + (c - 'p');
  switch (c) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: return letter_key(c);
  }
}

std::optional<int> csi_key(std::string_view params, unsigned char final_byte) {
  if (final_byte != '~') return letter_key(final_byte);
  int n = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > 1000) return std::nullopt;
  }
  return tilde_key(n);
}

// ESC [ parameters, intermediates, final byte.
Match match_csi(std::string_view s) {
  if (s.size() < 3) return need_more();
  if (at(s, 2) == '[') {  // the Linux console's F1-F5: ESC [ [ A..E
    if (s.size() < 4) return need_more();
    const unsigned char c = at(s, 3);
    return Match{4, c >= 'A' && c <= 'E' ? std::optional<int>(function_key(c - 'A' + 1)) : std::nullopt};
  }
  std::size_t j = 2;
  while (true) {
    if (j >= s.size()) return need_more();
    if (j - 2 >= kMaxSequence) return Match{j, std::nullopt};
    const unsigned char c = at(s, j);
    if (c >= 0x40 && c <= 0x7E) return Match{j + 1, csi_key(s.substr(2, j - 2), c)};
    if (c < 0x20 || c > 0x3F) return Match{j, std::nullopt};  // broken: the byte starts afresh
    ++j;
  }
}

Match match_escape(std::string_view s) {
  if (s.size() < 2) return need_more();
  switch (at(s, 1)) {
    case '[': return match_csi(s);
    case 'O': return s.size() < 3 ? need_more() : Match{3, ss3_key(at(s, 2))};
    case 'c': case 'C': return Match{2, kAltC};
    default: return Match{1, kEsc};  // Esc, and the next byte is a key of its own
  }
}

// A UTF-8 character, kept when code page 850 has it (its upper half: the
// lower half arrives as single bytes).
Match match_utf8(std::string_view s) {
  const unsigned char b = at(s, 0);
  const std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0) return Match{1, std::nullopt};
  char32_t cp = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if (k >= s.size()) return need_more();
    if ((at(s, k) & 0xC0) != 0x80) return Match{k, std::nullopt};
    cp = (cp << 6) | (at(s, k) & 0x3F);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[n]) return Match{n, std::nullopt};
  const int byte = cp850_from_unicode(cp);
  return Match{n, byte >= 0x80 ? std::optional<int>(byte) : std::nullopt};
}

Match match_one(std::string_view s) {
  const unsigned char b = at(s, 0);
  if (b == kEscByte) return match_escape(s);
  if (b >= 0x80) return match_utf8(s);
  return Match{1, plain_key(b)};
}

// What a key cut short stands for once no more bytes come: Esc alone (or Esc
// and an introducer) is Esc; anything longer is dropped.
Match cut_short(std::string_view s) {
  if (at(s, 0) == kEscByte && s.size() <= 2) return Match{1, kEsc};
  return Match{s.size(), std::nullopt};
}

}  // namespace

ParsedInput parse_terminal_input(std::string_view bytes, bool at_end) {
  ParsedInput out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    Match m = match_one(bytes.substr(i));
    if (m.incomplete) {
      if (!at_end) break;
      m = cut_short(bytes.substr(i));
    }
    if (m.key) out.keys.push_back(*m.key);
    i += m.length;
  }
  out.consumed = i;
  return out;
}

}  // namespace tv::console
