// The income print run over a full office: 998 finished joint families, a
// couple with 21 elements each (work, real estate, movable capital,
// activities in direct and objective estimation, attributed income and
// particular regimes, gains, reductions, family and regional deductions,
// balances, so that every form page is written for every return),
// counted, recomputed, their bridge files written and marked. The marking
// leaves the returns pending ("- ") so that every iteration prepares the
// whole office again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "incomefile/incomefile.h"
#include "shell/shell.h"
#include "shipped/shipped.h"
#include "bench_support.h"

namespace {

using tv::bench::die;
using tv::bench::scratch_dir;
using tv::bench::shipped_fields;

using namespace tv;
using namespace tv::table;

// TALVEROS_BENCH_FAMILIES sets another size.
const int kFamilies = tv::bench::size_from_env("TALVEROS_BENCH_FAMILIES", 998);
constexpr const char* kSections[] = {"A ", "A ", "B ", "C1", "C1", "D1", "D4", "D5", "D6", "E2", "E3",
                                     "DA", "DC", "F3", "F4", "J1", "J2", "J4", "M4", "M5", "OD"};

// The amounts that the form writes as codes, shares and counts of one
// digit or a few stay within their fields: a rented flat owned whole, a
// share of 50 % in an entity, indices of 1.
Decimal amount_of(std::string_view section, int n, int e) {
  if (section == "B ") {
    switch (n) {
      case 4: return Decimal(100);
      case 5:
      case 7:
      case 21: return Decimal(1);
      case 6: return Decimal(3);
      default: break;
    }
  }
  if (section == "D6" && n == 1) return Decimal(50);
  if (section == "D4" && (n == 8 || n == 9 || n == 10 || n == 18)) return Decimal(1);
  if (section == "E2" && n == 10) return Decimal(1);
  return Decimal(10 * n + e);
}

void add_elements(Area& a, int family, int declarant) {
  int e = 0;
  for (const char* section : kSections) {
    die(a.append_blank());
    die(a.put("RENTANUM", Value::number(family)));
    die(a.put("DECLANUM", Value::number(declarant)));
    die(a.put("APARTADO", Value::text(section)));
    die(a.put("ELEMENTO", Value::number(++e)));
    die(a.put("TEXTO", Value::text("ELEMENTO")));
    for (int n = 1; n <= 20; ++n) die(a.put(amount_field(n), Value::number(amount_of(section, n, e))));
  }
}

void add_person(Area& a, int family, int declarant) {
  die(a.append_blank());
  die(a.put("RENTANUM", Value::number(family)));
  die(a.put("DECLANUM", Value::number(declarant)));
  die(a.put("DECLANOM", Value::text("PERSONA")));
  die(a.put("CONYUCLA", Value::text("+")));
  die(a.put("COMUNIDAD", Value::number(12)));
  die(a.put("DECLANAC", Value::date(*Date::from_ymd(1970, 1, 1))));
  die(a.put("ELEDECLAR", Value::text(declarant == 0 ? "C" : " ")));
  die(a.put("TIPDECLAR", Value::text("O")));
  die(a.put("RENIMPRES", Value::text("  ")));
  die(a.put("CARACTER", Value::text("  ")));
}

// The office in RENTA16 under a scratch folder that stands for the drive.
class Office {
 public:
  static Office& get() {
    static Office office;
    return office;
  }
  std::filesystem::path data() const { return root_ / "RENTA16"; }
  ~Office() { std::filesystem::remove_all(root_); }

 private:
  Office() {
    root_ = scratch_dir("print");
    std::filesystem::create_directories(data());
    die(create_table(data(), "RENTA16", shipped_fields("RENTA16")));
    die(create_table(data(), "LISTA16", shipped_fields("LISTA16")));
    WorkAreas areas(data());
    Area& lista = areas.area(1);
    Area& renta = areas.area(2);
    die(lista.use_exclusive("LISTA16"));
    die(renta.use_exclusive("RENTA16"));
    for (int family = 1; family <= kFamilies; ++family) {
      for (int declarant = 0; declarant <= 2; ++declarant) add_person(lista, family, declarant);
      add_elements(renta, family, 1);
      add_elements(renta, family, 2);
    }
    die(lista.create_index("LISTA16.NDX", "RENTANUM"));
    // The three orders of the program: the pages read by section, the bank
    // item by its key.
    for (const IndexFile& index : kRentaIndexes) die(renta.create_index(index.file, index.key));
  }
  std::filesystem::path root_;
};

void BM_PrintRunOfTheWholeOffice(benchmark::State& state) {
  Session s;
  use_data_dir(s, Office::get().data());
  die(s.areas->area(kAreaRenta).use_shared("RENTA16"));
  std::vector<std::string> orders;
  for (const IndexFile& index : kRentaIndexes) orders.emplace_back(index.file);
  die(s.areas->area(kAreaRenta).set_index(orders));
  die(s.areas->area(kAreaLista).use_shared("LISTA16"));
  die(s.areas->area(kAreaLista).set_index({"LISTA16.NDX"}));
  s.MRENPERFIN = *Date::from_ymd(2016, 12, 31);
  const tv::bench::IoCounter calls;
  table::IoCounts phase[3] = {};
  for (auto _ : state) {
    const tv::bench::OnTheShare share;
    bridge::PrintBatch batch;
    table::IoCounts at = table::io_counts();
    batch.quantity = bridge::count_income_batch(s, batch);
    phase[0] = phase[0] + (table::io_counts() - at);
    at = table::io_counts();
    bool prepared = false;
    try {
      prepared = batch.quantity == kFamilies && bridge::prepare_income_batch(s, batch) && batch.refused.empty();
    } catch (const std::exception&) {
      // A refused return waits for a key the benchmark does not give.
    }
    if (!prepared) die(table::Status::error("a return was refused: " + s.con.text(23, 0, 80)));
    phase[1] = phase[1] + (table::io_counts() - at);
    at = table::io_counts();
    bridge::mark_income_batch(s, batch, false);
    phase[2] = phase[2] + (table::io_counts() - at);
  }
  const double families = static_cast<double>(kFamilies) * static_cast<double>(state.iterations());
  state.counters["count_locks"] = static_cast<double>(phase[0].locks) / families;
  state.counters["prepare_locks"] = static_cast<double>(phase[1].locks) / families;
  state.counters["mark_locks"] = static_cast<double>(phase[2].locks) / families;
  state.counters["mark_syncs"] = static_cast<double>(phase[2].syncs) / families;
  // Per family: the count, the preparation and the marking together.
  calls.report(state, static_cast<double>(kFamilies) * static_cast<double>(state.iterations()));
  // Every page was written, page 20 with its community's group record and
  // record "26" for the deduction it repeats.
  if (!s.bridge_missing_pages.empty()) die(table::Status::error("pages not prepared: " + s.bridge_missing_pages.front()));
  std::ifstream in(Office::get().data().parent_path() / "AEAT" / "100" / "100001_0.REN", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* tag : {"</T10001000>", "</T10021000>", "</T10025000>", "</T10026000>", "</T10027000>"})
    if (file.find(tag) == std::string::npos) die(table::Status::error(std::string("no ") + tag + " in the first file"));
}
BENCHMARK(BM_PrintRunOfTheWholeOffice)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
