// What the benchmarks share: a stop on any table error, the shipped table
// structures, a scratch folder for the office they build, and the full
// office of the file maintenance benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/table/file.h"
#include "platform/table/table.h"
#include "shipped/shipped.h"

namespace tv::bench {

// A benchmark's data must build; any failure ends the run at once.
inline void die(const table::Status& s) {
  if (s) return;
  std::fprintf(stderr, "%s\n", s.message().c_str());
  std::abort();
}

// The field list of a shipped table, from data/tables/<table>.txt.
inline std::vector<table::Field> shipped_fields(const char* table) {
  const std::filesystem::path file =
      std::filesystem::path(__FILE__).parent_path() / ".." / "data" / "tables" / (std::string(table) + ".txt");
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<table::Field> fields;
  std::string error;
  if (!shipped::parse_fields(text.str(), fields, error)) {
    std::fprintf(stderr, "%s: %s\n", table, error.c_str());
    std::abort();
  }
  return fields;
}

// A size from the environment variable `name` when it holds a positive
// number, else `fallback`, so a benchmark can be scaled without a rebuild.
inline int size_from_env(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return *end == '\0' && n > 0 && n <= 100'000'000 ? static_cast<int>(n) : fallback;
}

// The lock, read and write calls the file layer made while it lived, given
// as counters per `unit` (per family, per closing...): exact on any machine,
// and what a file server's share makes a user wait for.
class IoCounter {
 public:
  IoCounter() : start_(table::io_counts()), syncs_(files::sync_calls()) {}
  // The calls from pause() to resume() (a benchmark's set-up between its
  // timed parts) are left out of the report.
  void pause() {
    paused_ = table::io_counts();
    paused_syncs_ = files::sync_calls();
  }
  void resume() {
    left_out_ = left_out_ + (table::io_counts() - paused_);
    left_out_syncs_ += files::sync_calls() - paused_syncs_;
  }
  void report(benchmark::State& state, double units) const {
    const table::IoCounts d = table::io_counts() - start_ - left_out_;
    const double n = units > 0 ? units : 1;
    state.counters["locks"] = static_cast<double>(d.locks) / n;
    state.counters["reads"] = static_cast<double>(d.reads) / n;
    state.counters["writes"] = static_cast<double>(d.writes) / n;
    state.counters["syncs"] = static_cast<double>(files::sync_calls() - syncs_ - left_out_syncs_) / n;
  }

 private:
  table::IoCounts start_;
  std::uint64_t syncs_;
  table::IoCounts paused_, left_out_;
  std::uint64_t paused_syncs_ = 0, left_out_syncs_ = 0;
};

// Under ../shared/tools/netdelay started with NETDELAY_START_OFF set, the
// share's delay switched on for the life of this object (a benchmark's
// timed part), so that building the office costs no round trips; nothing
// at all without the shim.
class OnTheShare {
 public:
  OnTheShare() { call("netdelay_on"); }
  ~OnTheShare() { call("netdelay_off"); }
  OnTheShare(const OnTheShare&) = delete;
  OnTheShare& operator=(const OnTheShare&) = delete;

 private:
  static void call(const char* name) {
    if (auto f = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, name))) f();
  }
};

// A new empty folder under TALVEROS_BENCH_DIR when it is set (the folder a
// share's delay is put on), else under the system's temporary folder.
inline std::filesystem::path scratch_dir(const char* name) {
  const char* under = std::getenv("TALVEROS_BENCH_DIR");
  const std::filesystem::path root = under && *under ? std::filesystem::path(under) : std::filesystem::temp_directory_path();
  std::string tmpl = (root / (std::string("talveros-") + name + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

// The office a benchmark file builds once: a scratch folder `name` made and
// filled by `build` at the first call, and removed with all it holds when
// the run ends. Each `build` (each lambda) has an office of its own.
template <typename Build>
const std::filesystem::path& built_once(const char* name, Build build) {
  struct Folder {
    Folder(const char* name, Build& build) : dir(scratch_dir(name)) { build(dir); }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
  };
  static const Folder folder(name, build);
  return folder.dir;
}

// The full office of the file maintenance benchmarks (menu 5's index
// rebuild, the roll-over): 998 families of three persons, every tenth one
// reserved, and elements spread over them in a scattered order (a prime
// step, in 64 bits so that any size may be asked for: k * 7919 passes
// INT_MAX past 271,000 elements), a quarter of them with an amount.
namespace full_office {

constexpr int kFamilies = 998;
constexpr int kPersons = 3;
inline const char* const kSections[] = {"A ", "B ", "C1", "C2", "M9", "  "};

// Person `person` of family `family`.
inline std::vector<table::FieldValue> family_row(int family, int person) {
  return {{"RENTANUM", Value::number(family, 3, 0)},
          {"DECLANUM", Value::number(person, 1, 0)},
          {"DECLANOM", Value::text("FAMILIA " + std::to_string(family))},
          {"CARACTER", Value::text(family % 10 == 0 ? "R " : "  ")}};
}

// Element number `k` of the office.
inline std::vector<table::FieldValue> element_row(long long k) {
  const int family = 1 + static_cast<int>(static_cast<std::int64_t>(k) * 7919 % kFamilies);
  return {{"RENTANUM", Value::number(family, 3, 0)},
          {"DECLANUM", Value::number(static_cast<int>(k % 3), 1, 0)},
          {"APARTADO", Value::text(kSections[k % 6])},
          {"ELEMENTO", Value::number(static_cast<int>(k % 900 + 1), 3, 0)},
          {"CLAVE", Value::text(k % 4 == 0 ? "D " : "  ")},
          {"TEXTO", Value::text("ELEMENTO " + std::to_string(k))},
          {"VALOR", Value::number(k % 4 == 0 ? 1000 : 0, 15, 2)}};
}

// The rows row(0) ... row(count - 1) appended to the table open in `a`, in
// runs of 10,000, so that millions never stand in memory at once.
template <typename Row>
void append_rows(table::Area& a, long long count, Row row) {
  std::vector<std::vector<table::FieldValue>> rows;
  for (long long k = 0; k < count; ++k) {
    rows.push_back(row(k));
    if (rows.size() == 10000 || k + 1 == count) {
      die(a.append_records(rows));
      rows.clear();
    }
  }
}

// The families, person by person.
template <typename Row>
void append_families(table::Area& a, Row row) {
  append_rows(a, static_cast<long long>(kFamilies) * kPersons,
              [&](long long k) { return row(static_cast<int>(k / kPersons) + 1, static_cast<int>(k % kPersons)); });
}

// The shipped files written into `dir`, with LISTA16 and RENTA16 empty in
// place of their templates.
inline void ship_office(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::string error;
  if (!shipped::write_shipped(std::filesystem::path(__FILE__).parent_path() / ".." / "data", dir, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  for (const char* t : {"LISTA16", "RENTA16"})
    std::filesystem::rename(dir / (std::string(t) + ".RES"), dir / (std::string(t) + ".DBF"));
}

}  // namespace full_office

}  // namespace tv::bench
