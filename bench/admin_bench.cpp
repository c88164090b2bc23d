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
#include "shell/shell.h"
#include "shipped/shipped.h"

namespace {

using namespace tv;
using tv::bench::die;

namespace full = bench::full_office;

// TALVEROS_BENCH_ELEMENTS sets another size (800000, 2000000...).
const int kElements = tv::bench::size_from_env("TALVEROS_BENCH_ELEMENTS", 200000);

// The families with a filing choice and a quota, and the elements with four
// amounts more, so that the roll-over has fields to carry.
std::vector<table::FieldValue> family(int f, int d) {
  std::vector<table::FieldValue> r = full::family_row(f, d);
  r.emplace_back("ELEDECLAR", Value::text("C"));
  r.emplace_back("CUOTA", Value::number(1234, 15, 2));
  return r;
}

std::vector<table::FieldValue> element(long long k) {
  std::vector<table::FieldValue> r = full::element_row(k);
  for (const char* v : {"VALOR1", "VALOR2", "VALOR3", "VALOR20"})
    r.emplace_back(v, Value::number(static_cast<int>(k % 1000), 15, 2));
  return r;
}

void fill(const std::filesystem::path& dir, const char* families, const char* elements) {
  table::WorkAreas areas(dir);
  table::Area& a = areas.area(1);
  die(a.use_exclusive(families));
  full::append_families(a, family);
  die(a.use_exclusive(elements));
  full::append_rows(a, kElements, element);
}

// An office of the shipped files with its families and elements, and last
// year's folder beside it holding the same as LISTA15 and RENTA15.
struct Office {
  std::filesystem::path root = bench::scratch_dir("admin");
  std::filesystem::path dir = root / "RENTA16";
  Office() {
    full::ship_office(dir);
    std::filesystem::create_directories(root / "RENTA15");
    for (const char* t : {"LISTA16", "RENTA16"})
      die(table::create_table(root / "RENTA15", std::string(t).replace(5, 2, "15"), bench::shipped_fields(t)));
    fill(dir, "LISTA16.DBF", "RENTA16.DBF");
    fill(root / "RENTA15", "LISTA15.DBF", "RENTA15.DBF");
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
  state.counters["families"] = full::kFamilies;
}
BENCHMARK(BM_RollOver)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
