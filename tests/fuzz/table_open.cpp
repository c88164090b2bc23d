// A table and its indexes opened from files on disk as the program opens
// them (the table mapped for reading, its orders read together with the
// records), walked in every order with every field read, sought, and then
// opened exclusively and written to: a record appended, changed, deleted
// and recalled, with the orders kept up to date.
//
// The input is the table's bytes followed by up to three indexes, each
// after the separator "|NDX|" (tests/fuzz/pack_table.sh packs real files).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

namespace {

namespace fs = std::filesystem;
using namespace tv::table;
using tv::Value;

constexpr std::string_view kSeparator = "|NDX|";
constexpr std::size_t kMaxIndexes = 3;
constexpr int kMaxSteps = 500;

const fs::path& work_dir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "tv-fuzz-table-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

void write_file(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The table as F.DBF and its indexes as F1.NDX, F2.NDX, ...; their names.
std::vector<std::string> lay_out(std::string_view input) {
  for (const auto& entry : fs::directory_iterator(work_dir())) fs::remove(entry.path());
  std::vector<std::string> names;
  std::size_t cut = input.find(kSeparator);
  write_file(work_dir() / "F.DBF", input.substr(0, cut));
  while (cut != std::string_view::npos && names.size() < kMaxIndexes) {
    input.remove_prefix(cut + kSeparator.size());
    cut = input.find(kSeparator);
    names.push_back("F" + std::to_string(names.size() + 1));
    write_file(work_dir() / (names.back() + ".NDX"), input.substr(0, cut));
  }
  return names;
}

void read_record(const Area& a) {
  for (int pos = 1; pos <= a.field_count(); ++pos) {
    static_cast<void>(a.get(pos));
    static_cast<void>(a.number(pos));
    static_cast<void>(a.text_view(pos));
  }
}

void walk(Area& a) {
  int steps = 0;
  for (Status s = a.go_top(); s && !a.eof() && steps < kMaxSteps; s = a.skip(), ++steps) read_record(a);
  steps = 0;
  for (Status s = a.go_bottom(); s && !a.bof() && !a.eof() && steps < kMaxSteps; s = a.skip(-1), ++steps)
    read_record(a);
}

void walk_orders(Area& a) {
  const ReadRun run(a);
  for (int order = 0; order <= a.order_count(); ++order) {
    if (!a.set_order(order)) continue;
    walk(a);
    if (order == 0) continue;
    for (const char* key : {"", " ", "  1", "1", "20161231", "\xff"}) {
      if (a.seek(key, true) && !a.eof()) read_record(a);
    }
  }
  a.go(a.reccount() / 2 + 1);
}

// Writes through every open order; each may fail on a damaged file, but
// none may write out of place.
void change(Area& a) {
  if (!a.append_blank()) return;
  for (int pos = 1; pos <= a.field_count(); ++pos) {
    const Field& f = a.schema().fields[static_cast<std::size_t>(pos - 1)];
    switch (f.type) {
      case 'N': a.put(pos, Value::number(7, f.length, f.decimals)); break;
      case 'D': a.put(pos, Value::date(*tv::Date::from_ymd(2016, 6, 30))); break;
      case 'L': a.put(pos, Value::logical(true)); break;
      default: a.put(pos, Value::text("ZZ")); break;
    }
  }
  a.delete_record();
  a.recall();
  a.commit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> indexes = lay_out(std::string_view(reinterpret_cast<const char*>(data), size));
  WorkAreas areas(work_dir(), tv::Clock(*tv::Date::from_ymd(2017, 5, 15)));
  Area& a = areas.area(1);
  if (a.use_shared("F")) {
    a.set_index(indexes);
    walk_orders(a);
  }
  a.close();
  if (a.use_exclusive("F")) {
    a.set_index(indexes);
    change(a);
    walk_orders(a);
  }
  return 0;
}
