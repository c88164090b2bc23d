// How the index rebuild of menu 5 grows with the office: 998 families of
// three persons and 200,000, 800,000 or 2,000,000 elements, every index of
// the resident tables written anew from one pass over each table. And what
// the start pays to open the element table's three indexes, each checked
// against the table as every open does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin.h"
#include "bench_support.h"
#include "shell/records.h"
#include "shell/shell.h"
#include "shell/shipped.h"

namespace {

using namespace tv;
using tv::bench::die;

constexpr int kFamilies = 998;
constexpr int kPersons = 3;
const char* const kSections[] = {"A ", "B ", "C1", "C2", "M9", "  "};

void fill_families(table::Area& a) {
  std::vector<std::vector<table::FieldValue>> rows;
  for (int f = 1; f <= kFamilies; ++f)
    for (int d = 0; d < kPersons; ++d)
      rows.push_back({{"RENTANUM", Value::number(f, 3, 0)},
                      {"DECLANUM", Value::number(d, 1, 0)},
                      {"DECLANOM", Value::text("FAMILIA " + std::to_string(f))},
                      {"CARACTER", Value::text(f % 10 == 0 ? "R " : "  ")}});
  die(a.append_records(rows));
}

// Elements spread over the families in a scattered order (a prime step, in
// 64 bits so that any size may be asked for), in runs of 10,000 appends.
void fill_elements(table::Area& a, long long count) {
  std::vector<std::vector<table::FieldValue>> rows;
  for (long long k = 0; k < count; ++k) {
    const long long family = 1 + (k * 7919) % kFamilies;
    rows.push_back({{"RENTANUM", Value::number(static_cast<int>(family), 3, 0)},
                    {"DECLANUM", Value::number(static_cast<int>(k % 3), 1, 0)},
                    {"APARTADO", Value::text(kSections[k % 6])},
                    {"ELEMENTO", Value::number(static_cast<int>(k % 900 + 1), 3, 0)},
                    {"CLAVE", Value::text(k % 4 == 0 ? "D " : "  ")},
                    {"TEXTO", Value::text("ELEMENTO " + std::to_string(k))},
                    {"VALOR", Value::number(static_cast<int>(k % 4 == 0 ? 1000 : 0), 15, 2)}});
    if (rows.size() == 10000 || k + 1 == count) {
      die(a.append_records(rows));
      rows.clear();
    }
  }
}

struct Office {
  std::filesystem::path root;
  std::filesystem::path dir;
  explicit Office(long long elements) : root(bench::scratch_dir("reindex")), dir(root / "RENTA16") {
    std::filesystem::create_directories(dir);
    std::string error;
    if (!shipped::write_shipped(std::filesystem::path(__FILE__).parent_path() / ".." / "data", dir, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    for (const char* t : {"LISTA16", "RENTA16"})
      std::filesystem::rename(dir / (std::string(t) + ".RES"), dir / (std::string(t) + ".DBF"));
    table::WorkAreas areas(dir);
    table::Area& a = areas.area(1);
    die(a.use_exclusive("LISTA16.DBF"));
    fill_families(a);
    die(a.use_exclusive("RENTA16.DBF"));
    fill_elements(a, elements);
    a.close();
    settle_on_disk(dir);
  }
  // What the generator wrote reaches the disk before anything is timed: an
  // office's tables were written long before its rebuild, and the first
  // rebuild's syncs would otherwise wait for the 1.8 GB just written.
  static void settle_on_disk(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ::fsync(fd);
      ::close(fd);
    }
  }
  ~Office() { std::filesystem::remove_all(root); }
};

// One office at a time: the largest holds about 1.8 GB of elements.
Office& office(long long elements) {
  static std::unique_ptr<Office> o;
  static long long size = -1;
  if (size != elements) {
    o.reset();
    o = std::make_unique<Office>(elements);
    size = elements;
  }
  return *o;
}

void start(Session& s, long long elements) {
  use_data_dir(s, office(elements).dir);
  if (!shell_configure(s) || !shell_prepare_files(s)) std::abort();
  if (!admin::office_alone(s)) std::abort();
}

void BM_IndexRebuildGrowth(benchmark::State& state) {
  Session s;
  start(s, state.range(0));
  for (auto _ : state) {
    const admin::Outcome r = admin::rebuild_indexes(s);
    if (!r.ok) {
      std::fprintf(stderr, "%s\n", r.detail.c_str());
      std::abort();
    }
  }
  state.counters["elements"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_IndexRebuildGrowth)
    ->Arg(200000)
    ->Arg(800000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The element table's three indexes opened, each checked against the
// record count of the table: what every start and every open pays.
void BM_OpenElementIndexes(benchmark::State& state) {
  Session s;
  start(s, state.range(0));
  table::Area& renta = s.areas->area(kAreaRenta);
  std::vector<std::string> names;
  for (const IndexFile& ix : kRentaIndexes) names.emplace_back(ix.file);
  for (auto _ : state) {
    die(renta.set_index(names));
    if (!s.areas->take_notice().empty()) std::abort();
  }
  state.counters["elements"] = static_cast<double>(state.range(0));
}
// On the largest office, which the growth run above leaves built.
BENCHMARK(BM_OpenElementIndexes)->Arg(2000000)->Unit(benchmark::kMicrosecond);

}  // namespace
