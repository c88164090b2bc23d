// An activity text file loaded into its table as menu 5 option 5 loads it
// (fixed-width lines through append_from_text), into a table of each of the
// four shipped structures in turn: the first byte of the input chooses it.
// What is loaded must read back from the table as the engine wrote it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"
#include "shipped/shipped.h"

namespace {

namespace fs = std::filesystem;
using namespace tv::table;

constexpr const char* kTables[] = {"EMPDN16", "EMPDS16", "EMPEM16", "AGREM16"};

const fs::path& work_dir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "tv-fuzz-import-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

// The four tables, empty, as shipped.
const std::vector<std::vector<Field>>& structures() {
  static const std::vector<std::vector<Field>> all = [] {
    std::vector<std::vector<Field>> out;
    for (const char* name : kTables) {
      std::ifstream in(fs::path(TALVEROS_DATA_SOURCES) / "tables" / (std::string(name) + ".txt"));
      std::stringstream text;
      text << in.rdbuf();
      std::vector<Field> fields;
      std::string error;
      if (!tv::shipped::parse_fields(text.str(), fields, error)) std::abort();
      out.push_back(std::move(fields));
    }
    return out;
  }();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t which = data[0] % 4;
  const std::string name = kTables[which];
  for (const auto& entry : fs::directory_iterator(work_dir())) fs::remove(entry.path());
  {
    std::ofstream out(work_dir() / (name + ".TXT"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  if (!create_table(work_dir(), name, structures()[which])) std::abort();
  WorkAreas w(work_dir());
  Area& a = w.area(7);
  if (!a.use_exclusive(name + ".DBF")) std::abort();
  Status st = a.zap();
  if (st) st = a.append_from_text(name + ".TXT");
  for (st = a.go_top(); st && !a.eof(); st = a.skip())
    for (int pos = 1; pos <= a.field_count(); ++pos) a.get(pos);
  if (a.invalid_reads() != 0) std::abort();  // a value loaded that its field cannot hold
  return 0;
}
