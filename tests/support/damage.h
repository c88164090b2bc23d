// A field of a record damaged on disk, as a cut write or a foreign program
// leaves it: its bytes replaced by text that is no value of its type.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace tv::test {

// Writes `text`, padded to the field's width, over field `field` of record
// `recno` straight into the table's file `dbf`, whose fields `a` shows
// (open on that table or any of the same structure).
inline void damage_field(const std::filesystem::path& dbf, const table::Area& a, std::uint32_t recno,
                         std::string_view field, std::string_view text) {
  const int pos = a.field_pos(field);
  if (pos == 0) throw std::runtime_error("no field " + std::string(field));
  const table::Field& f = a.schema().fields[static_cast<std::size_t>(pos - 1)];
  std::fstream file(dbf, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char head[12] = {};
  if (!file.read(reinterpret_cast<char*>(head), sizeof head)) throw std::runtime_error("cannot read " + dbf.string());
  const std::uint64_t header = head[8] | head[9] << 8, record = head[10] | head[11] << 8;
  file.seekp(static_cast<std::streamoff>(header + (recno - 1) * record + static_cast<std::uint64_t>(f.offset)));
  const std::string bytes = padl(text, f.length);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + dbf.string());
}

// The same for a table that nobody has open, in folder `dir`.
inline void damage_field(const std::filesystem::path& dir, std::string_view name, std::uint32_t recno,
                         std::string_view field, std::string_view text) {
  table::WorkAreas areas(dir);
  table::Area& a = areas.area(1);
  if (!a.use_shared(std::string(name) + ".DBF")) throw std::runtime_error("cannot open " + std::string(name));
  damage_field(dir / (std::string(name) + ".DBF"), a, recno, field, text);
}

}  // namespace tv::test
