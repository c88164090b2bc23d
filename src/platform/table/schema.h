// A table's field list as the DBF header describes it, shared by the record
// layer and the index key expressions.
#pragma once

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

}  // namespace tv::table
