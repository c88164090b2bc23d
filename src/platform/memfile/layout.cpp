// The byte layout of a .MEM file. Each record: a 32-byte header
//   0-10  name, upper case, at most 10 characters, zero-padded
//   11    type letter with the high bit set (C3 C, CE N, C4 D, CC L)
//   16-17 C: length of the value with its terminating zero (16-bit, little
//         endian); N: width and decimals; D and L: 1 and 0
// then the value: text and a zero byte, an IEEE-754 little-endian double
// (the number, or the Julian day of a date, 0 when empty), or one byte for
// a logical. The file ends with the byte 0x1A.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/memfile/memfile.h"
#include "platform/text/text.h"

namespace tv {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kNameBytes = 11;
constexpr std::size_t kNameMax = 10;
constexpr std::size_t kTypeAt = 11;
constexpr std::size_t kLengthAt = 16;
constexpr unsigned char kTypeMark = 0x80;
constexpr char kEndByte = 0x1A;
// The length field is 16 bits: a longer text is cut so that it and its zero
// byte fill exactly FFFF bytes.
constexpr std::size_t kTextMax = 0xFFFE;
// The last day a Date can show (31-12-9999).
constexpr double kLastJulianDay = 5373484;

static_assert(std::endian::native == std::endian::little, "the .MEM doubles are written in native order");

std::string header(std::string_view name, char type, unsigned char b16, unsigned char b17) {
  std::string h(kHeaderSize, '\0');
  std::string_view cut = name.substr(0, kNameMax);
  std::memcpy(h.data(), cut.data(), cut.size());
  h[kTypeAt] = static_cast<char>(static_cast<unsigned char>(type) | kTypeMark);
  h[kLengthAt] = static_cast<char>(b16);
  h[kLengthAt + 1] = static_cast<char>(b17);
  return h;
}

void put_double(std::string& out, double d) {
  char bytes[sizeof d];
  std::memcpy(bytes, &d, sizeof d);
  out.append(bytes, sizeof d);
}

double get_double(std::string_view bytes) {
  double d;
  std::memcpy(&d, bytes.data(), sizeof d);
  return d;
}

std::size_t byte_at(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

unsigned char byte_clamp(int n) { return static_cast<unsigned char>(n < 0 ? 0 : n > 255 ? 255 : n); }

void append_record(std::string& out, const std::string& name, const Value& v) {
  switch (v.type()) {
    case Value::Type::Char: {
      std::string_view text = std::string_view(v.as_text()).substr(0, kTextMax);
      std::size_t length = text.size() + 1;
      out += header(name, 'C', static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>(length >> 8));
      out.append(text);
      out += '\0';
      return;
    }
    case Value::Type::Number:
      out += header(name, 'N', byte_clamp(v.width()), byte_clamp(v.decimals()));
      put_double(out, v.as_number().to_double());
      return;
    case Value::Type::Date:
      out += header(name, 'D', 1, 0);
      put_double(out, static_cast<double>(v.as_date().julian()));
      return;
    case Value::Type::Logical:
      out += header(name, 'L', 1, 0);
      out += v.as_logical() ? '\1' : '\0';
      return;
    case Value::Type::Undefined:
      return;
  }
}

// A double that no Decimal can hold (infinite, not a number, too large)
// cannot be a setting: the record is dropped rather than misread.
std::optional<Value> number_value(double d, int width, int decimals) {
  try {
    return Value::number(Decimal::from_double(d), width, decimals);
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
}

std::optional<Value> date_value(double d) {
  if (!(d >= 0 && d <= kLastJulianDay)) return std::nullopt;
  return Value::date(Date::from_julian(static_cast<long>(d)));
}

struct Record {
  std::string name;
  char type;
  std::size_t value_size;
  std::string_view head;
};

Record read_header(std::string_view head) {
  std::string_view name = head.substr(0, kNameBytes);
  name = name.substr(0, name.find('\0'));
  char type = static_cast<char>(static_cast<unsigned char>(head[kTypeAt]) & ~kTypeMark);
  std::size_t size = 0;
  switch (type) {
    case 'C': size = byte_at(head, kLengthAt) | byte_at(head, kLengthAt + 1) << 8; break;
    case 'N':
    case 'D': size = sizeof(double); break;
    case 'L': size = 1; break;
    default: break;
  }
  return Record{upper(name), type, size, head};
}

std::optional<Value> decode_value(const Record& r, std::string_view bytes) {
  switch (r.type) {
    case 'C': return Value::text(std::string(bytes.substr(0, bytes.empty() ? 0 : bytes.size() - 1)));
    case 'N':
      return number_value(get_double(bytes), static_cast<int>(byte_at(r.head, kLengthAt)),
                          static_cast<int>(byte_at(r.head, kLengthAt + 1)));
    case 'D': return date_value(get_double(bytes));
    default: return Value::logical(bytes[0] != 0);
  }
}

bool known_type(char type) { return type == 'C' || type == 'N' || type == 'D' || type == 'L'; }

// A name as the save writes them: letters, digits and "_", which a file of
// another kind or a garbled one almost never has.
bool variable_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

std::string MemStore::encode(std::string_view mask) const {
  std::string out;
  for (auto it = vars_.rbegin(); it != vars_.rend(); ++it)
    if (mem_mask_matches(mask, it->first)) append_record(out, it->first, it->second);
  out += kEndByte;
  return out;
}

MemStore::ReadReport MemStore::restore_bytes(std::string_view bytes) {
  ReadReport report;
  std::size_t at = 0;
  while (bytes.size() - at >= kHeaderSize && bytes[at] != kEndByte) {
    Record r = read_header(bytes.substr(at, kHeaderSize));
    at += kHeaderSize;
    if (!known_type(r.type)) {
      ++report.passed_over;
      continue;
    }
    // A value cut short by the end of the file is dropped; nothing follows it.
    if (bytes.size() - at < r.value_size) {
      ++report.passed_over;
      return report;
    }
    std::optional<Value> v = decode_value(r, bytes.substr(at, r.value_size));
    at += r.value_size;
    if (v && variable_name(r.name)) {
      set(r.name, std::move(*v));
      ++report.restored;
    } else {
      ++report.passed_over;
    }
  }
  report.ended = at < bytes.size() && bytes[at] == kEndByte;
  return report;
}

}  // namespace tv
