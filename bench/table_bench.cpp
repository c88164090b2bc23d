// The table engine on an element table of 200,000 records (62 fields, three
// index orders): index builds, a seek with the read of one section's 20
// elements, appends with their index updates, and a full scan in index
// order. Each runs with the table open exclusively and, where the locks
// matter, shared; the reads also shared inside a read run. The counters give
// the lock, read and write calls of each; under ../shared/tools/netdelay,
// started with NETDELAY_START_OFF and with TMPDIR inside NETDELAY_DIR, the
// seek and the appends run with a share's delay.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/table/dbtable.h"
#include "platform/table/table.h"
#include "bench_support.h"

namespace {

using tv::bench::die;

using namespace tv;
using namespace tv::table;

constexpr int kFamilies = 500, kDeclarants = 4, kElements = 20;
const char* const kSections[] = {"A ", "B ", "C1", "C2", "M9"};
constexpr int kRecords = kFamilies * kDeclarants * 5 * kElements;  // 200,000
const char* const kKeys[3] = {"str(RENTANUM,3)+str(DECLANUM,1)+APARTADO", "str(RENTANUM,3)+APARTADO+str(DECLANUM,1)",
                              "str(RENTANUM,3)+str(DECLANUM,1)+CLAVE"};
const std::vector<std::string> kIndexes = {"RENTA16.NDX", "IMPRE16.NDX", "PATRI16.NDX"};
const Clock kClock(*Date::from_ymd(2017, 5, 15));

std::vector<Field> fields() {
  std::vector<Field> f = {{"RENTANUM", 'N', 3, 0}, {"DECLANUM", 'N', 1, 0}, {"APARTADO", 'C', 2, 0},
                          {"ELEMENTO", 'N', 3, 0}, {"CLAVE", 'C', 2, 0},    {"TEXTO", 'C', 70, 0},
                          {"VALOR", 'N', 14, 2},   {"VALORANT", 'N', 14, 2}, {"RESERVA1", 'C', 1, 0},
                          {"RESERVA2", 'C', 1, 0}};
  for (int n = 1; n <= 52; ++n) f.push_back({"VALOR" + std::to_string(n), 'N', 14, 2});
  return f;
}

std::string padl3(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - s.size(), ' ') + s;
}

// The element table in a scratch folder, built once for every benchmark:
// records appended in a shuffled order so the index builds sort for real.
// The append benchmarks grow it; fresh() is a second one that nothing
// writes, for what must read exactly kRecords.
class Data {
 public:
  static Data& get() {
    static Data data("");
    return data;
  }
  static Data& fresh() {
    static Data data("-fresh");
    return data;
  }
  const std::filesystem::path& dir() const { return dir_; }
  ~Data() { std::filesystem::remove_all(dir_); }

 private:
  explicit Data(const std::string& suffix)
      : dir_(std::filesystem::temp_directory_path() / ("talveros-bench-" + std::to_string(getpid()) + suffix)) {
    std::filesystem::create_directories(dir_);
    die(create_table(dir_, "RENTA16", fields(), kClock));
    WorkAreas w(dir_, kClock);
    Area& a = w.area(3);
    die(a.use_exclusive("RENTA16"));
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(15));
    for (int i : order) {
      die(a.append_blank());
      const int group = i / kElements;
      die(a.replace({{"RENTANUM", Value::number(group / (kDeclarants * 5) + 1)},
                     {"DECLANUM", Value::number(group / 5 % kDeclarants)},
                     {"APARTADO", Value::text(kSections[group % 5])},
                     {"ELEMENTO", Value::number(i % kElements + 1)},
                     {"CLAVE", Value::text(i % 3 ? "  " : "a ")},
                     {"TEXTO", Value::text("ELEMENTO " + std::to_string(i))},
                     {"VALOR1", Value::number(Decimal(i) / Decimal(100))}}));
    }
    for (int k = 0; k < 3; ++k) die(a.create_index(kIndexes[static_cast<std::size_t>(k)], kKeys[k]));
  }
  std::filesystem::path dir_;
};

// The benchmarks' argument: how the table is open and read.
enum Mode { kShared = 0, kExclusive = 1, kSharedInRun = 2 };
const char* mode_label(std::int64_t mode) {
  return mode == kExclusive ? "exclusive" : mode == kShared ? "shared" : "shared, in a read run";
}

void open_renta(Area& a, bool exclusive) {
  die(a.use("RENTA16", "RENTA16", exclusive));
  die(a.set_index(kIndexes));
}

void BM_ReindexThreeOrders(benchmark::State& state) {
  WorkAreas w(Data::get().dir(), kClock);
  Area& a = w.area(3);
  open_renta(a, true);
  for (auto _ : state) die(a.reindex());
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReindexThreeOrders)->Unit(benchmark::kMillisecond)->Iterations(3);

// As start-up and file maintenance do it: each index created on its own.
void BM_CreateThreeIndexes(benchmark::State& state) {
  WorkAreas w(Data::get().dir(), kClock);
  Area& a = w.area(3);
  die(a.use_exclusive("RENTA16"));
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) die(a.create_index(kIndexes[static_cast<std::size_t>(k)], kKeys[k]));
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CreateThreeIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A seek of one declarant's section and the read of its 20 elements, then a
// wait for the user, as a screen does between two keys: whatever the seek
// and its steps hold goes there.
void BM_SeekAndReadSection(benchmark::State& state) {
  WorkAreas w(Data::get().dir(), kClock);
  Area& a = w.area(3);
  open_renta(a, state.range(0) == kExclusive);
  std::mt19937 rng(7);
  Decimal total;
  let_go_of_runs();
  const bench::IoCounter calls;
  const bench::OnTheShare share;
  for (auto _ : state) {
    const int group = static_cast<int>(rng() % (kRecords / kElements));
    const std::string prefix = padl3(group / (kDeclarants * 5) + 1) + std::to_string(group / 5 % kDeclarants) +
                               kSections[group % 5];
    std::optional<ReadRun> run;
    if (state.range(0) == kSharedInRun) run.emplace(a);
    die(a.seek(prefix));
    for (int e = 0; e < kElements && !a.eof(); ++e) {
      total += a.number("VALOR1");
      benchmark::DoNotOptimize(a.text("TEXTO"));
      die(a.skip());
    }
    run.reset();
    let_go_of_runs();
  }
  benchmark::DoNotOptimize(total);
  calls.report(state, static_cast<double>(state.iterations()));
  state.SetLabel(mode_label(state.range(0)));
}
BENCHMARK(BM_SeekAndReadSection)->Arg(kExclusive)->Arg(kShared)->Arg(kSharedInRun)->Unit(benchmark::kMicrosecond);

// The 52 amounts of each of a section's 20 elements, inside a read run: as
// Values (get) and straight as numbers (number).
void BM_AmountsOfASection(benchmark::State& state) {
  WorkAreas w(Data::get().dir(), kClock);
  Area& a = w.area(3);
  open_renta(a, false);
  const int first = a.field_pos("VALOR1");
  Decimal total;
  for (auto _ : state) {
    ReadRun run(a);
    die(a.seek("  1" "0" "A "));
    for (int e = 0; e < kElements && !a.eof(); ++e) {
      for (int n = 0; n < 52; ++n) total += state.range(0) == 0 ? a.get(first + n).as_number() : a.number(first + n);
      die(a.skip());
    }
  }
  benchmark::DoNotOptimize(total);
  state.SetLabel(state.range(0) == 0 ? "get" : "number");
}
BENCHMARK(BM_AmountsOfASection)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The TEXTO of each of a section's 20 elements, inside a read run: copied
// (text) and seen in place (text_view).
void BM_TextsOfASection(benchmark::State& state) {
  WorkAreas w(Data::get().dir(), kClock);
  Area& a = w.area(3);
  open_renta(a, false);
  const int texto = a.field_pos("TEXTO");
  std::size_t length = 0;
  for (auto _ : state) {
    ReadRun run(a);
    die(a.seek("  1" "0" "A "));
    for (int e = 0; e < kElements && !a.eof(); ++e) {
      length += state.range(0) == 0 ? a.text(texto).size() : a.text_view(texto).size();
      die(a.skip());
    }
  }
  benchmark::DoNotOptimize(length);
  state.SetLabel(state.range(0) == 0 ? "text" : "text_view");
}
BENCHMARK(BM_TextsOfASection)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The engine's append: one record with its three index entries.
void BM_AppendRecord(benchmark::State& state) {
  WorkAreas w(Data::get().dir(), kClock);
  Area& a = w.area(3);
  open_renta(a, state.range(0) == 1);
  Schema schema = a.schema();
  std::string record = blank_record(schema);
  std::unique_ptr<DbTable> t;
  a.close();
  IoError io;
  die(DbTable::open(open_file(Data::get().dir() / "RENTA16.DBF", OpenMode::ReadWrite, &io),
                    state.range(0) == 1 ? Access::Exclusive : Access::Shared, kClock, t, nullptr));
  for (const std::string& name : kIndexes) {
    std::string error;
    t->add_index(NtxIndex::open(open_file(Data::get().dir() / name, OpenMode::ReadWrite, &io), t->schema(), &error));
  }
  std::mt19937 rng(3);
  std::uint32_t recno = 0;
  for (auto _ : state) {
    encode_field(schema.fields[0], Value::number(static_cast<int>(rng() % 998) + 1), record, nullptr);
    encode_field(schema.fields[2], Value::text(kSections[rng() % 5]), record, nullptr);
    die(t->append(record, recno));
  }
  state.SetLabel(state.range(0) == 1 ? "exclusive" : "shared");
}
BENCHMARK(BM_AppendRecord)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// As the entry screens do it: a blank record, then its key fields written
// in one replace.
void BM_AppendBlankAndReplaceKeys(benchmark::State& state) {
  WorkAreas w(Data::get().dir(), kClock);
  Area& a = w.area(3);
  open_renta(a, state.range(0) == 1);
  std::mt19937 rng(5);
  let_go_of_runs();
  const bench::IoCounter calls;
  const bench::OnTheShare share;
  for (auto _ : state) {
    die(a.append_blank());
    die(a.replace({{"RENTANUM", Value::number(static_cast<int>(rng() % 998) + 1)},
                   {"DECLANUM", Value::number(1)},
                   {"APARTADO", Value::text(kSections[rng() % 5])},
                   {"CLAVE", Value::text("a ")}}));
  }
  calls.report(state, static_cast<double>(state.iterations()));
  state.SetLabel(state.range(0) == 1 ? "exclusive" : "shared");
}
BENCHMARK(BM_AppendBlankAndReplaceKeys)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// As the entry screens do it now: the whole record in one append, its
// index entries written once, then the record's lock given back and a wait
// for the user.
void BM_AppendWholeElement(benchmark::State& state) {
  WorkAreas w(Data::get().dir(), kClock);
  Area& a = w.area(3);
  open_renta(a, state.range(0) == 1);
  std::mt19937 rng(5);
  let_go_of_runs();
  const bench::IoCounter calls;
  const bench::OnTheShare share;
  for (auto _ : state) {
    const std::vector<FieldValue> values = {{"RENTANUM", Value::number(static_cast<int>(rng() % 998) + 1)},
                                            {"DECLANUM", Value::number(1)},
                                            {"APARTADO", Value::text(kSections[rng() % 5])},
                                            {"CLAVE", Value::text("a ")},
                                            {"TEXTO", Value::text("ELEMENTO NUEVO")},
                                            {"VALOR1", Value::number(Decimal(12345) / Decimal(100))}};
    die(a.append_record(values));
    a.unlock();
    let_go_of_runs();
  }
  calls.report(state, static_cast<double>(state.iterations()));
  state.SetLabel(state.range(0) == 1 ? "exclusive" : "shared");
}
BENCHMARK(BM_AppendWholeElement)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// 10,000 records in one bulk append (a copy, an import, the roll-over),
// their index entries written once at the end.
void BM_BulkAppend10000(benchmark::State& state) {
  WorkAreas w(Data::get().dir(), kClock);
  Area& a = w.area(3);
  open_renta(a, state.range(0) == 1);
  std::mt19937 rng(9);
  std::vector<std::vector<FieldValue>> rows;
  for (int i = 0; i < 10000; ++i) {
    rows.push_back({{"RENTANUM", Value::number(static_cast<int>(rng() % 998) + 1)},
                    {"DECLANUM", Value::number(static_cast<int>(rng() % 4))},
                    {"APARTADO", Value::text(kSections[rng() % 5])},
                    {"ELEMENTO", Value::number(i % 20 + 1)},
                    {"TEXTO", Value::text("COPIADO " + std::to_string(i))},
                    {"VALOR1", Value::number(Decimal(i) / Decimal(100))}});
  }
  for (auto _ : state) die(a.append_records(rows));
  state.SetItemsProcessed(state.iterations() * 10000);
  state.SetLabel(state.range(0) == 1 ? "exclusive" : "shared");
}
BENCHMARK(BM_BulkAppend10000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every record of a table that nothing has grown: kRecords of them.
void BM_ScanInIndexOrder(benchmark::State& state) {
  WorkAreas w(Data::fresh().dir(), kClock);
  Area& a = w.area(3);
  open_renta(a, state.range(0) == kExclusive);
  std::int64_t records = 0;
  const bench::IoCounter calls;
  for (auto _ : state) {
    std::optional<ReadRun> run;
    if (state.range(0) == kSharedInRun) run.emplace(a);
    for (die(a.go_top()); !a.eof(); die(a.skip())) ++records;
  }
  if (records != kRecords * state.iterations()) die(Status::error("the scan met " + std::to_string(records) + " records"));
  state.SetItemsProcessed(records);
  state.counters["records"] = static_cast<double>(records / state.iterations());
  calls.report(state, static_cast<double>(state.iterations()));
  state.SetLabel(mode_label(state.range(0)));
}
BENCHMARK(BM_ScanInIndexOrder)
    ->Arg(kExclusive)
    ->Arg(kShared)
    ->Arg(kSharedInRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
