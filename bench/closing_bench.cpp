// The closing of a family (menu 1.4) as a user runs it: one declarant with
// 50 elements over nine sections in an office of the shipped tables, both
// passes computed and stored, the individual return chosen. The counters
// give the lock, read and write calls of one closing: on a file server's
// share each is a round trip.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "bench_support.h"
#include "closing/closing.h"
#include "shell/shell.h"
#include "shipped/shipped.h"

namespace {

using namespace tv;
using tv::bench::die;

constexpr int kFamily = 7;

struct Section {
  const char* code;
  int elements;
};
constexpr Section kSections[] = {{"A ", 5}, {"B ", 5}, {"C1", 10}, {"DA", 5}, {"DC", 5},
                                 {"F2", 5}, {"J1", 5}, {"M4", 5},  {"OD", 5}};

void add_family(Session& s) {
  table::Area& lista = s.areas->area(kAreaLista);
  for (int d : {0, 1}) {
    die(lista.append_record(std::vector<table::FieldValue>{{"RENTANUM", Value::number(kFamily)},
                                                           {"DECLANUM", Value::number(d)},
                                                           {"DECLANOM", Value::text("PERSONA")},
                                                           {"CARACTER", Value::text("  ")},
                                                           {"RENIMPRES", Value::text("- ")},
                                                           {"ELEDECLAR", Value::text(" ")},
                                                           {"COMUNIDAD", Value::number(12)},
                                                           {"DECLANAC", Value::date(*Date::from_ymd(1970, 1, 1))}}));
    lista.unlock();
  }
  table::Area& renta = s.areas->area(kAreaRenta);
  for (const Section& sec : kSections) {
    for (int e = 1; e <= sec.elements; ++e) {
      std::vector<table::FieldValue> values = {{"RENTANUM", Value::number(kFamily)},
                                               {"DECLANUM", Value::number(1)},
                                               {"APARTADO", Value::text(sec.code)},
                                               {"ELEMENTO", Value::number(e)},
                                               {"TEXTO", Value::text("ELEMENTO")}};
      for (int n = 1; n <= 30; ++n) values.emplace_back(renta.schema().fields[amount_field(n) - 1].name,
                                                        Value::number(Decimal(10 * n + e)));
      die(renta.append_record(values));
      renta.unlock();
    }
  }
}

void BM_ClosingOf50Elements(benchmark::State& state) {
  const std::filesystem::path root = bench::scratch_dir("closing");
  const std::filesystem::path dir = root / "RENTA16";
  std::filesystem::create_directories(dir);
  const std::filesystem::path sources = std::filesystem::path(__FILE__).parent_path() / ".." / "data";
  std::string error;
  auto* console = new console::HeadlessConsole();
  Session s(std::unique_ptr<console::Console>(console), Clock::from_environment());
  use_data_dir(s, dir);
  if (!shipped::write_shipped(sources, dir, error) || !shell_configure(s) || !shell_prepare_files(s)) {
    state.SkipWithError("cannot prepare the data folder");
    return;
  }
  add_family(s);
  table::Area& lista = s.areas->area(kAreaLista);
  die(lista.seek(Value::number(kFamily, 3, 0)));
  const std::uint32_t family_record = lista.recno();
  const bench::IoCounter calls;
  for (auto _ : state) {
    s.MREGISLIS = family_record;
    s.MNUMERO.set_number(kFamily);
    s.MMENUDECLA = "1";
    s.MPANTAMENU = s.con.save_screen();
    // The individual return; "-" answers a payment question when there is one.
    console->type("I-");
    const tv::bench::OnTheShare share;
    try {
      if (!ACABARE(s)) die(table::Status::error("the closing stopped: " + s.con.text(23, 0, 80)));
    } catch (const console::ScriptError&) {
      die(table::Status::error("the closing asked more: " + s.con.text(23, 0, 80)));
    }
    if (console->keys_left() > 0) console->read_key();  // the answer no question took
  }
  calls.report(state, static_cast<double>(state.iterations()));
  s.areas->close_all();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_ClosingOf50Elements)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
