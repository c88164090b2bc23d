// The long run of the table engine's crash test: a writer killed with
// SIGKILL N times on a shared table with three indexes, each kill followed
// by the check of every acknowledged record and every index against a sort
// of the records. Kills are placed by the writer's progress, never by the
// clock: every fourth early (after its first 0-2 messages), every fourth
// inside an append it was told to stop in, the others at the announcement
// of a change once min_acks to max_acks changes were acknowledged.
//
//   table-crash [kills [seed [min_acks max_acks]]]     (default 1000 1 5 60)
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
  const int min_acks = argc > 4 ? std::atoi(argv[3]) : 5;
  const int max_acks = argc > 4 ? std::atoi(argv[4]) : 60;
  if (argc == 4 || argc > 5 || kills < 0 || min_acks < 0 || max_acks < min_acks) {
    std::fprintf(stderr, "usage: table-crash [kills [seed [min_acks max_acks]]]     (default 1000 1 5 60)\n");
    return 2;
  }
  char pattern[] = "/tmp/table-crash-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::filesystem::path dir(pattern);
  const tv::table::crash::Report r = tv::table::crash::run(dir, kills, seed, min_acks, max_acks);
  std::printf("kills                      %d\n", r.kills);
  std::printf("  early                    %d\n", r.early);
  std::printf("  inside stopped appends   %d\n", r.stopped);
  std::printf("  at announcements         %d\n", r.announced);
  std::printf("changes acknowledged       %ld\n", r.acknowledged);
  std::printf("records checked            %ld\n", r.records_checked);
  std::printf("index entries checked      %ld\n", r.entries_checked);
  std::printf("opens that rebuilt indexes %d\n", r.rebuilt);
  std::printf("indexes rebuilt            %d\n", r.indexes_rebuilt);
  std::printf("interrupted changes whole  %d\n", r.whole);
  std::printf("interrupted changes undone %d\n", r.undone);
  std::printf("faults                     %zu\n", r.faults.size());
  for (const std::string& f : r.faults) std::printf("  %s\n", f.c_str());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r.faults.empty() ? 0 : 1;
}
