// What the benchmarks share: a stop on any table error, the shipped table
// structures, and a scratch folder for the office they build.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A new empty folder under the system's temporary folder.
inline std::filesystem::path scratch_dir(const char* name) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("talveros-") + name + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

}  // namespace tv::bench
