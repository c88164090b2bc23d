// Speed of the NTX-format index on a file on disk: a rebuild of 200,000
// keys, seeks with the pages cached, and a scan with next().
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/table/file.h"
#include "platform/table/ntx.h"

namespace tv::table {
namespace {

constexpr int kEntries = 200000;

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

// Six-byte keys as "str(RENTANUM,3)+str(DECLANUM,1)+APARTADO" makes them,
// in the order a table's records come.
Entries sample_entries() {
  std::mt19937 rng(1);
  Entries out;
  for (std::uint32_t r = 1; r <= kEntries; ++r) {
    char key[8];
    std::snprintf(key, sizeof key, "%3u%1u%02u", static_cast<unsigned>(rng() % 999),
                  static_cast<unsigned>(rng() % 9), static_cast<unsigned>(rng() % 40));
    out.emplace_back(key, r);
  }
  return out;
}

Schema key_schema() {
  Schema s;
  s.fields.push_back({"CODE", 'C', 6, 0, 1});
  s.record_length = 7;
  return s;
}

class Folder {
 public:
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "talveros-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path file(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::unique_ptr<NtxIndex> built_index(const Folder& dir) {
  IoError io;
  std::string error;
  auto idx = NtxIndex::create(open_file(dir.file("B.NDX"), OpenMode::CreateTruncate, &io), "CODE", key_schema(),
                              false, &error);
  if (!idx || !idx->build(sample_entries(), &error)) std::abort();
  return idx;
}

void BM_Build200000Keys(benchmark::State& state) {
  Folder dir;
  IoError io;
  std::string error;
  auto idx = NtxIndex::create(open_file(dir.file("B.NDX"), OpenMode::CreateTruncate, &io), "CODE", key_schema(),
                              false, &error);
  const Entries entries = sample_entries();
  for (auto _ : state) {
    state.PauseTiming();
    Entries copy = entries;
    state.ResumeTiming();
    if (!idx->build(std::move(copy), &error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_Build200000Keys)->Unit(benchmark::kMillisecond);

// Seeks of four-byte prefixes (family and declarant) over `keys`.
void seek_over(benchmark::State& state, const std::vector<std::string>& keys) {
  Folder dir;
  auto idx = built_index(dir);
  std::string error;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(idx->seek(std::string_view(keys[i++ % keys.size()]).substr(0, 4), &error));
  }
  state.SetItemsProcessed(state.iterations());
}

// The families below 50: about 10,000 entries on pages that stay cached.
void BM_SeekCached(benchmark::State& state) {
  std::vector<std::string> keys;
  for (const auto& e : sample_entries())
    if (e.first < " 50") keys.push_back(e.first);
  seek_over(state, keys);
}
BENCHMARK(BM_SeekCached);

// Anywhere in the index: most leaves must be read from the file again.
void BM_SeekAnywhere(benchmark::State& state) {
  std::vector<std::string> keys;
  for (const auto& e : sample_entries()) keys.push_back(e.first);
  seek_over(state, keys);
}
BENCHMARK(BM_SeekAnywhere);

void BM_ScanWithNext(benchmark::State& state) {
  Folder dir;
  auto idx = built_index(dir);
  std::string error;
  std::size_t seen = 0;
  for (auto _ : state) {
    for (auto e = idx->first(&error); e; e = idx->next(*e, &error)) ++seen;
  }
  if (static_cast<benchmark::IterationCount>(seen) != state.iterations() * kEntries)
    state.SkipWithError("the scan missed entries");
  state.SetItemsProcessed(static_cast<long>(seen));
}
BENCHMARK(BM_ScanWithNext)->Unit(benchmark::kMillisecond);

void BM_InsertAndRemove(benchmark::State& state) {
  Folder dir;
  auto idx = built_index(dir);
  std::string error;
  std::uint32_t recno = kEntries;
  for (auto _ : state) {
    ++recno;
    if (!idx->insert(" 12105", recno, &error) || !idx->remove(" 12105", recno, &error))
      state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InsertAndRemove);

}  // namespace
}  // namespace tv::table
