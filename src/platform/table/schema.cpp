#include "platform/table/schema.h"

#include <algorithm>

namespace tv::table {

namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Names are mostly asked for as the table spells them, in upper case.
bool same_name(std::string_view a, std::string_view b) {
  return a == b || std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

// The same for a name in any case: the bit that sets a letter in lower case
// is left out of every byte, which folds other pairs of bytes together too;
// same_name() tells them apart.
std::uint32_t name_hash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ (static_cast<unsigned char>(c) & 0xDFu)) * 16777619u;
  return h;
}

}  // namespace

std::optional<std::size_t> Schema::find(std::string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (same_name(fields[i].name, name)) return i;
  }
  return std::nullopt;
}

// At most half the slots are taken, so a look ends at an empty one soon.
FieldIndex::FieldIndex(const Schema& schema) : schema_(&schema) {
  std::size_t size = 4;
  while (size < 2 * schema.fields.size()) size *= 2;
  slots_.assign(size, 0);
  for (std::size_t i = 0; i < schema.fields.size(); ++i) {
    std::size_t at = name_hash(schema.fields[i].name) & (size - 1);
    while (slots_[at] != 0) at = (at + 1) & (size - 1);
    slots_[at] = static_cast<std::uint16_t>(i + 1);
  }
}

std::optional<std::size_t> FieldIndex::find(std::string_view name) const {
  if (!schema_) return std::nullopt;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = name_hash(name) & mask; slots_[at] != 0; at = (at + 1) & mask) {
    const std::size_t i = slots_[at] - 1u;
    if (same_name(schema_->fields[i].name, name)) return i;
  }
  return std::nullopt;
}

}  // namespace tv::table
