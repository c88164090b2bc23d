// Arbitrary bytes opened as an index and walked: scans both ways, seeks, a
// few inserts and removes (which split, merge and take pages from the free
// list of whatever the file holds), and a refresh. An input whose first byte
// is odd is taken as the pages of an index, padded to whole pages, behind a
// sound header, so that the page checks are reached without guessing a
// header first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/table/fault_file.h"
#include "platform/table/ntx.h"

namespace {

using namespace tv::table;

const Schema& schema() {
  static const Schema s = [] {
    Schema r;
    r.fields.push_back({"CODE", 'C', 4, 0, 1});
    r.fields.push_back({"NUM", 'N', 3, 0, 5});
    r.record_length = 8;
    return r;
  }();
  return s;
}

// The header of an index on "CODE": 4-byte keys, item size 12, 1020 / 14 - 1
// = 71 items a page, half 35, root at 1024.
std::string sound_header() {
  std::string h(1024, '\0');
  const unsigned char fixed[] = {6, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 12, 0, 4, 0, 0, 0, 71, 0, 35, 0, 'C', 'O', 'D', 'E'};
  std::memcpy(h.data(), fixed, sizeof fixed);
  return h;
}

// A scan takes at most one step per item slot the file could hold.
void scan(NtxIndex& idx, std::size_t bound) {
  std::string error;
  std::size_t steps = 0;
  for (auto e = idx.first(&error); e; e = idx.next(*e, &error))
    if (++steps > bound) __builtin_trap();
  steps = 0;
  for (auto e = idx.last(&error); e; e = idx.prev(*e, &error))
    if (++steps > bound) __builtin_trap();
}

void change(NtxIndex& idx) {
  std::string error;
  const int ks = idx.key().key_size();
  for (std::uint32_t r = 1; r <= 40; ++r) {
    std::string key(static_cast<std::size_t>(ks), static_cast<char>('0' + r % 10));
    idx.insert(key, r, &error);
    if (r % 3 == 0) idx.remove(key, r - 1, &error);
  }
  if (auto e = idx.first(&error)) idx.remove(e->key, e->recno, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] % 2 == 1) {
    bytes = bytes.substr(1);
    bytes.resize((bytes.size() / 1024 + 1) * 1024, '\0');
    bytes = sound_header() + bytes;
  }
  MemStore store;
  store.put("F.NDX", bytes);
  std::string error;
  auto idx = NtxIndex::open(store.open("F.NDX", OpenMode::ReadWrite, nullptr), schema(), &error);
  if (!idx) return 0;
  const std::size_t bound = bytes.size() / 1024 * 256 + 64;
  scan(*idx, bound);
  for (const char* prefix : {"", "0", "55", "9999", "\xff"}) idx->seek(prefix, &error);
  change(*idx);
  idx->refresh(&error);
  scan(*idx, bound + 64);
  auto again = NtxIndex::open(store.open("F.NDX", OpenMode::ReadWrite, nullptr), schema(), &error);
  if (again) scan(*again, bound + 64);
  return 0;
}
