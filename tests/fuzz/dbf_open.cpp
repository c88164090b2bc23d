// Arbitrary bytes opened as a table, shared and then exclusively (which may
// correct the record count), and walked both ways with every field read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/table/dbtable.h"
#include "platform/table/fault_file.h"

namespace {

using namespace tv::table;
using tv::Value;

void walk(DbTable& t) {
  Position at;
  Value v;
  if (!t.top(0, true, at)) return;
  for (int steps = 0; !at.eof && steps < 1000; ++steps) {
    for (const Field& f : t.schema().fields) decode_field(f, at.record, v);
    if (!t.skip(0, true, 1, at)) return;
  }
  if (!t.bottom(0, false, at)) return;
  for (int steps = 0; !at.bof && !at.eof && steps < 1000; ++steps) {
    if (!t.skip(0, false, -1, at)) return;
  }
  t.go(t.known_count() / 2 + 1, at);
}

void open_and_walk(MemStore& store, Access access) {
  const tv::Clock clock(*tv::Date::from_ymd(2017, 5, 15));
  std::unique_ptr<DbTable> t;
  std::string notice;
  if (DbTable::open(store.open("F.DBF", OpenMode::ReadWrite, nullptr), access, clock, t, &notice)) walk(*t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemStore store;
  store.put("F.DBF", std::string(reinterpret_cast<const char*>(data), size));
  open_and_walk(store, Access::Shared);
  open_and_walk(store, Access::Exclusive);
  return 0;
}
