#include "platform/console/console.h"

namespace tv::console {

namespace {

// One side of a colour: letters B, G, R (the blue, green and red bits, in any
// order), W (all three) or N (none), then "+" or "*" for the bright half. An
// empty side is black.
std::optional<std::uint8_t> parse_side(std::string_view s) {
  std::uint8_t value = 0;
  bool bright = false;
  for (char c : s) {
    switch (c) {
      case 'B': case 'b': value |= 1; break;
      case 'G': case 'g': value |= 2; break;
      case 'R': case 'r': value |= 4; break;
      case 'W': case 'w': value |= 7; break;
      case 'N': case 'n': break;
      case '+': case '*': bright = true; break;
      case ' ': break;
      default: return std::nullopt;
    }
  }
  return static_cast<std::uint8_t>(value | (bright ? 8 : 0));
}

}  // namespace

std::optional<Attr> parse_color(std::string_view text) {
  const auto slash = text.find('/');
  const auto fg = parse_side(text.substr(0, slash));
  const auto bg = slash == std::string_view::npos ? std::optional<std::uint8_t>(0)
                                                  : parse_side(text.substr(slash + 1));
  if (!fg || !bg) return std::nullopt;
  return Attr{*fg, *bg};
}

void Console::set_color(std::string_view colors) {
  if (colors.empty()) {
    colors_ = kDefaultColors;
    return;
  }
  for (int role = 0; role < kRoles && !colors.empty(); ++role) {
    const auto comma = colors.find(',');
    const std::string_view part = colors.substr(0, comma);
    colors = comma == std::string_view::npos ? std::string_view() : colors.substr(comma + 1);
    if (part.find_first_not_of(' ') == std::string_view::npos) continue;
    if (const auto attr = parse_color(part)) colors_[static_cast<std::size_t>(role)] = *attr;
  }
}

}  // namespace tv::console
