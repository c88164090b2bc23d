// File maintenance on a full office of 998 families (three persons each)
// with 200,000 elements: the index rebuild of menu 5 (every index of the
// resident tables written anew and the marks cleared), and the year
// roll-over from a last-year folder of the same size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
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
// TALVEROS_BENCH_ELEMENTS sets another size (800000, 2000000...).
const int kElements = tv::bench::size_from_env("TALVEROS_BENCH_ELEMENTS", 200000);
const char* const kSections[] = {"A ", "B ", "C1", "C2", "M9", "  "};

std::vector<std::vector<table::FieldValue>> families() {
  std::vector<std::vector<table::FieldValue>> rows;
  for (int f = 1; f <= kFamilies; ++f)
    for (int d = 0; d < kPersons; ++d)
      rows.push_back({{"RENTANUM", Value::number(f, 3, 0)},
                      {"DECLANUM", Value::number(d, 1, 0)},
                      {"DECLANOM", Value::text("FAMILIA " + std::to_string(f))},
                      {"CARACTER", Value::text(f % 10 == 0 ? "R " : "  ")},
                      {"ELEDECLAR", Value::text("C")},
                      {"CUOTA", Value::number(1234, 15, 2)}});
  return rows;
}

std::vector<std::vector<table::FieldValue>> elements() {
  std::vector<std::vector<table::FieldValue>> rows;
  rows.reserve(kElements);
  for (int k = 0; k < kElements; ++k) {
    // In 64 bits: k * 7919 passes INT_MAX past 271,000 elements.
    const int family = 1 + static_cast<int>(static_cast<std::int64_t>(k) * 7919 % kFamilies);
    const char* section = kSections[k % 6];
    std::vector<table::FieldValue> r = {{"RENTANUM", Value::number(family, 3, 0)},
                                        {"DECLANUM", Value::number(k % 3, 1, 0)},
                                        {"APARTADO", Value::text(section)},
                                        {"ELEMENTO", Value::number(k % 900 + 1, 3, 0)},
                                        {"CLAVE", Value::text(k % 4 == 0 ? "D " : "  ")},
                                        {"TEXTO", Value::text("ELEMENTO " + std::to_string(k))},
                                        {"VALOR", Value::number(k % 4 == 0 ? 1000 : 0, 15, 2)}};
    for (const char* v : {"VALOR1", "VALOR2", "VALOR3", "VALOR20"}) r.emplace_back(v, Value::number(k % 1000, 15, 2));
    rows.push_back(std::move(r));
  }
  return rows;
}

void fill(const std::filesystem::path& dir, const char* table, const std::vector<std::vector<table::FieldValue>>& rows) {
  table::WorkAreas areas(dir);
  table::Area& a = areas.area(1);
  die(a.use_exclusive(table));
  for (std::size_t at = 0; at < rows.size(); at += 10000) {
    const std::size_t n = std::min<std::size_t>(10000, rows.size() - at);
    die(a.append_records(std::span(rows).subspan(at, n)));
  }
}

// An office of the shipped files with its families and elements, and last
// year's folder beside it holding the same as LISTA15 and RENTA15.
struct Office {
  std::filesystem::path root = bench::scratch_dir("admin");
  std::filesystem::path dir = root / "RENTA16";
  Office() {
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(root / "RENTA15");
    std::string error;
    if (!shipped::write_shipped(std::filesystem::path(__FILE__).parent_path() / ".." / "data", dir, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    for (const char* t : {"LISTA16", "RENTA16"}) {
      die(table::create_table(root / "RENTA15", std::string(t).replace(5, 2, "15"), bench::shipped_fields(t)));
      std::filesystem::rename(dir / (std::string(t) + ".RES"), dir / (std::string(t) + ".DBF"));
    }
    const auto f = families();
    const auto e = elements();
    fill(dir, "LISTA16.DBF", f);
    fill(dir, "RENTA16.DBF", e);
    fill(root / "RENTA15", "LISTA15.DBF", f);
    fill(root / "RENTA15", "RENTA15.DBF", e);
  }
  ~Office() { std::filesystem::remove_all(root); }
};

Office& office() {
  static Office o;
  return o;
}

void start(Session& s) {
  use_data_dir(s, office().dir);
  if (!shell_configure(s) || !shell_prepare_files(s)) std::abort();
  if (!admin::office_alone(s)) std::abort();
}

void BM_IndexRebuild(benchmark::State& state) {
  Session s;
  start(s);
  for (auto _ : state) {
    const admin::Outcome r = admin::rebuild_indexes(s);
    if (!r.ok) {
      std::fprintf(stderr, "%s\n", r.detail.c_str());
      std::abort();
    }
  }
  state.counters["elements"] = kElements;
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RollOver(benchmark::State& state) {
  Session s;
  start(s);
  for (auto _ : state) {
    const admin::Outcome r = admin::roll_over(s, "RENTA15");
    if (!r.ok) {
      std::fprintf(stderr, "%s\n", r.detail.c_str());
      std::abort();
    }
  }
  state.counters["families"] = kFamilies;
}
BENCHMARK(BM_RollOver)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
