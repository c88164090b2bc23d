// The memory-variable store: named Values, among them the MMEM* settings of
// the configuration, and the .MEM file they are saved to and restored from.
//
// The file is a run of records, each a 32-byte header (name, type, lengths)
// and a value, followed by the end byte 0x1A. RENMEMOR.MEM and the shipped
// RENMEMOR.RES share it, so the bytes must stay exactly as other copies of
// the program write them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace tv {

enum class MemFileStatus { Ok, Missing, Unreadable, Unwritable };

struct MemFileResult {
  MemFileStatus status = MemFileStatus::Ok;
  // For row 23 (CP850, "¡ ... !"); empty when the call succeeded.
  std::string message;
  // The system's reason, for whoever needs more than the message.
  std::string detail;
  bool ok() const { return status == MemFileStatus::Ok; }
};

// Whether a variable name matches a save mask: "*" any run of characters,
// "?" any one character, letters compared without regard to case
// ("MMEM*", "*", "mmem*").
bool mem_mask_matches(std::string_view mask, std::string_view name);

class MemStore {
 public:
  // Names are kept in upper case (a-z only) and found ignoring case.
  bool exists(std::string_view name) const;
  // A copy of the value; an undefined Value when there is no such variable.
  Value get(std::string_view name) const;
  // The stored value itself (for entry fields bound to a setting); nullptr
  // when absent. Stays valid until the variable is erased.
  Value* find(std::string_view name);
  const Value* find(std::string_view name) const;
  // Creates the variable or replaces its value.
  Value& set(std::string_view name, Value v);
  bool erase(std::string_view name);
  // Every name, upper case, in ascending byte order.
  std::vector<std::string> names() const;
  std::size_t size() const { return vars_.size(); }

  // The file bytes of the variables matching `mask`, in descending byte
  // order of their names; undefined values are left out.
  std::string encode(std::string_view mask) const;
  // The additive restore of file bytes: variables in the bytes are created
  // or replaced, all others keep their values. Damaged records are skipped
  // or dropped as the layout allows; nothing in the bytes can make it fail,
  // and the report says how much of them was read.
  struct ReadReport {
    int restored = 0;     // records whose value was taken
    int passed_over = 0;  // records skipped or dropped: unknown type, a name
                          // no variable can have, a value cut short or
                          // that no value can hold
    bool ended = false;   // the end byte was reached
  };
  ReadReport restore_bytes(std::string_view bytes);

  // encode() written to `path` through a temporary file renamed into place,
  // so another user starting meanwhile reads the old file or the new one,
  // never half of one.
  MemFileResult save(const std::filesystem::path& path, std::string_view mask) const;
  // restore_bytes() of the file; Missing or Unreadable leave the store as it was.
  MemFileResult restore(const std::filesystem::path& path);

 private:
  std::map<std::string, Value> vars_;
};

}  // namespace tv
