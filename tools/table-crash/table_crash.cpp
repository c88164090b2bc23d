// The long run of the table engine's crash test: a writer killed with
// SIGKILL at random moments, N times, on a shared table with three indexes,
// each kill followed by the check of every acknowledged record and every
// index against a sort of the records.
//
//   table-crash [kills [seed [min_ms max_ms]]]     (default 1000 1 5 60)
//
// Prints the figures; exits 1 when any check found a fault.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "crash_run.h"

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
  const int min_ms = argc > 4 ? std::atoi(argv[3]) : 5;
  const int max_ms = argc > 4 ? std::atoi(argv[4]) : 60;
  char pattern[] = "/tmp/table-crash-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::filesystem::path dir(pattern);
  const tv::table::crash::Report r = tv::table::crash::run(dir, kills, seed, min_ms, max_ms);
  std::printf("kills                      %d\n", r.kills);
  std::printf("changes acknowledged       %ld\n", r.acknowledged);
  std::printf("records checked            %ld\n", r.records_checked);
  std::printf("index entries checked      %ld\n", r.entries_checked);
  std::printf("opens that rebuilt indexes %d\n", r.rebuilt);
  std::printf("interrupted changes whole  %d\n", r.whole);
  std::printf("interrupted changes undone %d\n", r.undone);
  std::printf("faults                     %zu\n", r.faults.size());
  for (const std::string& f : r.faults) std::printf("  %s\n", f.c_str());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r.faults.empty() ? 0 : 1;
}
