#include "platform/entry/picture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/text/text.h"

namespace tv::entry {
namespace {

bool is_printable(unsigned char c) { return c >= 32 && c != 127; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_letter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  static const std::string& accented = "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜøØáíóúñÑÁÂÀãÃÊËÈÍÎÏÌÓßÔÒõÕÚÛÙýÝ"_cp;
  return c >= 0x80 && accented.find(static_cast<char>(c)) != std::string::npos;
}

unsigned char upper_of(unsigned char c) { return upper_byte(c); }

Kind kind_of(const Value& v) {
  switch (v.type()) {
    case Value::Type::Char: return Kind::Text;
    case Value::Type::Number: return Kind::Number;
    case Value::Type::Date: return Kind::Date;
    case Value::Type::Logical: return Kind::Logical;
    case Value::Type::Undefined: break;
  }
  throw std::invalid_argument("an entry field needs a variable that holds a value");
}

std::string number_mask(const Value& v) {
  int w = std::max(v.width(), 1), d = v.decimals();
  if (d > 0 && w > d + 1) return std::string(w - d - 1, '9') + "." + std::string(d, '9');
  return std::string(w, '9');
}

std::string date_mask(const DateFormat& df) {
  std::string m = df.pattern;
  for (char& c : m)
    if (c == 'd' || c == 'm' || c == 'y') c = '9';
  return m;
}

std::string_view places_of(Kind k) {
  switch (k) {
    case Kind::Text: return "9#!XANLY";
    case Kind::Number: return "9#*";
    case Kind::Date: return "9";
    case Kind::Logical: return "LY";
  }
  return "";
}

unsigned char accept_text(char m, unsigned char c) {
  switch (m) {
    case '9': return is_digit(c) ? c : 0;
    case '#': return (is_digit(c) || c == ' ' || c == '+' || c == '-' || c == '.') ? c : 0;
    case 'A': return is_letter(c) ? c : 0;
    case 'N': return (is_letter(c) || is_digit(c)) ? c : 0;
    case 'L':
    case 'Y': {
      unsigned char u = upper_of(c);
      bool yes = u == 'T' || u == 'Y', no = u == 'F' || u == 'N';
      if (!yes && !no) return 0;
      if (m == 'Y') return yes ? 'Y' : 'N';
      return yes ? 'T' : 'F';
    }
    default: return is_printable(c) ? c : 0;
  }
}

std::string text_chars(const std::string& text, const Layout& l) {
  std::string chars;
  for (int pos : l.places()) chars += pos < static_cast<int>(text.size()) ? text[pos] : ' ';
  return chars;
}

constexpr std::array<Decimal::Raw, Decimal::kScale + 1> kPowersOfTen = [] {
  std::array<Decimal::Raw, Decimal::kScale + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// Room for the 39 digits of the largest 128-bit number.
constexpr int kDigitRoom = 40;

// The decimal digits of n >= 0, zeros in front up to `at_least` of them.
std::string_view digits_of(Decimal::Raw n, int at_least, char (&room)[kDigitRoom]) {
  int k = kDigitRoom;
  for (; n > std::numeric_limits<std::uint64_t>::max(); n /= 10) room[--k] = static_cast<char>('0' + n % 10);
  for (auto m = static_cast<std::uint64_t>(n); m > 0; m /= 10) room[--k] = static_cast<char>('0' + m % 10);
  while (kDigitRoom - k < at_least) room[--k] = '0';
  return {room + k, static_cast<std::size_t>(kDigitRoom - k)};
}

std::string overflow(const Layout& l) { return render(l, std::string(l.places().size(), '*')); }

}  // namespace

std::string format_number(const Decimal& d, const Layout& l) {
  std::optional<std::string> shown = shown_number(d, l);
  return shown ? *std::move(shown) : overflow(l);
}

// Digits right-aligned in the integer places, then the decimals; a minus
// sign goes just left of the first digit, on a place or a separator.
std::optional<std::string> shown_number(const Decimal& d, const Layout& l) {
  const int dec = l.decimals(), ip = l.integer_places();
  const Decimal r = round(abs(d), dec);
  const bool negative = d.sign() < 0 && !r.is_zero();
  // A Decimal holds ten decimals: places beyond them show zeros.
  const int exact = std::min(dec, Decimal::kScale);
  char room[kDigitRoom];
  const std::string_view digits = digits_of(r.raw() / kPowersOfTen[Decimal::kScale - exact], exact + 1, room);
  const std::size_t point = digits.size() - static_cast<std::size_t>(exact);
  std::string_view ints = digits.substr(0, point);
  if (ip == 0 && ints == "0") ints = {};
  if (static_cast<int>(ints.size()) > ip) return std::nullopt;
  std::string chars(static_cast<std::size_t>(ip) - ints.size(), ' ');
  chars += ints;
  chars += digits.substr(point);
  chars.append(static_cast<std::size_t>(dec - exact), '0');
  std::string out = render(l, chars);
  if (!negative) return out;
  int first = ip > 0 ? l.places()[ip - static_cast<int>(ints.size())] : 0;
  if (first == 0 || (out[first - 1] != ' ' && out[first - 1] != '*')) return std::nullopt;
  out[first - 1] = '-';
  return out;
}

Picture parse_picture(std::string_view text) {
  Picture p;
  if (text.empty() || text[0] != '@') {
    p.mask = std::string(text);
    return p;
  }
  auto blank = text.find(' ');
  std::string_view functions = text.substr(1, blank == std::string_view::npos ? text.npos : blank - 1);
  if (blank != std::string_view::npos) p.mask = std::string(text.substr(blank + 1));
  for (char f : functions) {
    if (f == '!') p.upper = true;
    else if (f == 'E' || f == 'e') p.european = true;
    else throw std::invalid_argument("unknown picture function @" + std::string(1, f));
  }
  return p;
}

Layout::Layout(const Value& v, const Picture& p, const DateFormat& df, int text_width)
    : kind_(kind_of(v)), upper_(p.upper), european_(p.european), df_(df) {
  switch (kind_) {
    case Kind::Text:
      if (!p.mask.empty()) mask_ = p.mask;
      else mask_ = std::string(text_width > 0 ? static_cast<std::size_t>(text_width) : v.as_text().size(), 'X');
      break;
    case Kind::Number: mask_ = p.mask.empty() ? number_mask(v) : p.mask; break;
    case Kind::Date: mask_ = date_mask(df); break;
    case Kind::Logical: mask_ = p.mask == "Y" ? "Y" : "L"; break;
  }
  const std::string_view takes = places_of(kind_);
  for (int i = 0; i < width(); ++i) {
    if (kind_ == Kind::Number && point_ < 0 && mask_[i] == '.') point_ = i;
    if (takes.find(mask_[i]) != std::string_view::npos) places_.push_back(i);
  }
  integer_places_ = static_cast<int>(std::count_if(
      places_.begin(), places_.end(), [&](int pos) { return point_ < 0 || pos < point_; }));
}

unsigned char Layout::accept(int k, unsigned char c) const {
  const char m = mask_[places_[k]];
  unsigned char out = 0;
  switch (kind_) {
    case Kind::Text: out = accept_text(m, c); break;
    case Kind::Number:
    case Kind::Date: out = is_digit(c) ? c : 0; break;
    case Kind::Logical: out = accept_text(m, c); break;
  }
  if (out && kind_ == Kind::Text && (upper_ || m == '!')) out = upper_of(out);
  return out;
}

std::string render(const Layout& l, const std::string& chars) {
  const std::string& mask = l.mask();
  const bool number = l.kind() == Kind::Number;
  const bool stars = number && mask.find('*') != std::string::npos;
  std::string out = mask;
  char left = ' ';
  std::size_t k = 0;
  for (int pos = 0; pos < l.width(); ++pos) {
    bool integer_part = l.point() < 0 || pos < l.point();
    if (k < l.places().size() && l.places()[k] == pos) {
      char c = chars[k++];
      out[pos] = (stars && integer_part && c == ' ') ? '*' : c;
      left = c;
    } else if (number && pos == l.point()) {
      out[pos] = l.european() ? ',' : '.';
    } else if (number && integer_part && mask[pos] == ',') {
      if (is_digit(left)) out[pos] = l.european() ? '.' : ',';
      else out[pos] = (stars || left == '*') ? '*' : ' ';
    }
  }
  return out;
}

std::string format_value(const Value& v, const Layout& l) {
  switch (l.kind()) {
    case Kind::Text: {
      std::string chars = text_chars(v.as_text(), l);
      for (std::size_t k = 0; k < chars.size(); ++k)
        if (l.upper() || l.mask()[l.places()[k]] == '!')
          chars[k] = static_cast<char>(upper_of(chars[k]));
      return render(l, chars);
    }
    case Kind::Number: return format_number(v.as_number(), l);
    case Kind::Date: return format_date(v.as_date(), l.date_format());
    case Kind::Logical: {
      bool y = l.mask() == "Y";
      return v.as_logical() ? (y ? "Y" : "T") : (y ? "N" : "F");
    }
  }
  return {};
}

}  // namespace tv::entry
