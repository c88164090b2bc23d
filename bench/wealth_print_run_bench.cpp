// The wealth print run over a full office: 998 finished families of one
// declarant with 30 items each, counted, computed, their form 714 files
// written and marked. The marking leaves the returns pending ("- ") so that
// every iteration prepares the whole office again. Goal: under 2 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "shell/shell.h"
#include "shipped/shipped.h"
#include "wealthfile/print_run.h"

namespace {

using namespace tv;

// TALVEROS_BENCH_FAMILIES sets another size.
const int kFamilies = tv::bench::size_from_env("TALVEROS_BENCH_FAMILIES", 998);
constexpr const char* kClasses[] = {"A ", "B ", "C1", "D ", "E1", "F1", "F4", "H ", "K ", "DE"};

void BM_WealthPrintRunOfTheWholeOffice(benchmark::State& state) {
  const std::filesystem::path root = bench::scratch_dir("wealthrun");
  const std::filesystem::path dir = root / "RENTA16";
  std::filesystem::create_directories(dir);
  const std::filesystem::path sources = std::filesystem::path(__FILE__).parent_path() / ".." / "data";
  std::string error;
  Session s;
  use_data_dir(s, dir);
  if (!shipped::write_shipped(sources, dir, error) || !shell_configure(s) || !shell_prepare_files(s)) {
    state.SkipWithError("cannot prepare the data folder");
    return;
  }
  table::Area& lista = s.areas->area(kAreaLista);
  table::Area& renta = s.areas->area(kAreaRenta);
  for (int f = 1; f <= kFamilies; ++f) {
    for (int d : {0, 1}) {
      lista.append_blank();
      lista.put("RENTANUM", Value::number(f));
      lista.put("DECLANUM", Value::number(d));
      lista.put("DECLANOM", Value::text("PERSONA"));
      lista.put("PATIMPRES", Value::text(d == 0 ? "- " : "  "));
      lista.put("CARACTER", Value::text("  "));
      lista.put("COMUNIDAD", Value::number(12));
      lista.unlock();
    }
    for (int n = 0; n < 30; ++n) {
      renta.append_blank();
      renta.put("RENTANUM", Value::number(f));
      renta.put("DECLANUM", Value::number(1));
      renta.put("APARTADO", Value::text("  "));
      renta.put("CLAVE", Value::text(kClasses[n % 10]));
      renta.put("TEXTO", Value::text("UV1234567VK4713S0001ABCALLE MAYOR 12"));
      renta.put("VALOR", Value::number(Decimal(10000 + n) + Decimal("0.35")));
      renta.unlock();
    }
  }
  const bench::IoCounter calls;
  table::IoCounts phase[3] = {};
  for (auto _ : state) {
    const tv::bench::OnTheShare share;
    wealthfile::WealthBatch batch;
    table::IoCounts at = table::io_counts();
    batch.quantity = wealthfile::count_wealth_batch(s, batch);
    phase[0] = phase[0] + (table::io_counts() - at);
    at = table::io_counts();
    if (batch.quantity != kFamilies || !wealthfile::prepare_wealth_batch(s, batch)) std::abort();
    phase[1] = phase[1] + (table::io_counts() - at);
    at = table::io_counts();
    wealthfile::mark_wealth_batch(s, batch, false);
    phase[2] = phase[2] + (table::io_counts() - at);
  }
  const double families = static_cast<double>(kFamilies) * static_cast<double>(state.iterations());
  state.counters["count_locks"] = static_cast<double>(phase[0].locks) / families;
  state.counters["prepare_locks"] = static_cast<double>(phase[1].locks) / families;
  state.counters["mark_locks"] = static_cast<double>(phase[2].locks) / families;
  // Per family: the count, the preparation and the marking together.
  calls.report(state, families);
  s.areas->close_all();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_WealthPrintRunOfTheWholeOffice)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
