// What the benchmarks share: a stop on any table error, the shipped table
// structures, and a scratch folder for the office they build.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/table/file.h"
#include "platform/table/table.h"
#include "shell/shipped.h"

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
  IoCounter() : start_(table::io_counts()) {}
  void report(benchmark::State& state, double units) const {
    const table::IoCounts d = table::io_counts() - start_;
    const double n = units > 0 ? units : 1;
    state.counters["locks"] = static_cast<double>(d.locks) / n;
    state.counters["reads"] = static_cast<double>(d.reads) / n;
    state.counters["writes"] = static_cast<double>(d.writes) / n;
  }

 private:
  table::IoCounts start_;
};

// A new empty folder under the system's temporary folder.
inline std::filesystem::path scratch_dir(const char* name) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("talveros-") + name + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

}  // namespace tv::bench
