// A table's field list as the DBF header describes it, shared by the record
// layer and the index key expressions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::table {

struct Field {
  std::string name;  // upper case, at most 10 characters
  char type = 'C';   // 'C', 'N', 'D' or 'L'
  int length = 0;    // bytes in the record
  int decimals = 0;  // N fields
  int offset = 0;    // byte offset in the record; the deleted flag is byte 0
};

struct Schema {
  std::vector<Field> fields;
  int record_length = 1;  // the deleted flag plus every field

  // 0-based position of a field by name (case-insensitive), or nullopt.
  std::optional<std::size_t> find(std::string_view name) const;
};

// The fields of a schema by name, found in one look into a hash table
// rather than by comparing the name with each field's: what Schema::find
// gives, for a schema that no longer changes.
class FieldIndex {
 public:
  FieldIndex() = default;
  explicit FieldIndex(const Schema& schema);
  std::optional<std::size_t> find(std::string_view name) const;

 private:
  const Schema* schema_ = nullptr;
  std::vector<std::uint16_t> slots_;  // field position + 1, 0 for an empty slot
};

}  // namespace tv::table
