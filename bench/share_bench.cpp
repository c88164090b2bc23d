// What the office's size costs on a file server's share: the start, listing
// 4.6 and the index rebuild on a full office of 998 families (three persons
// each, every tenth reserved by a program that ended) with 200,000
// elements, each with the file layer's counters. Run under
// ../shared/tools/netdelay with NETDELAY_START_OFF set to see a share's
// delay on the timed part alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "admin/admin.h"
#include "app/app.h"
#include "bench_support.h"
#include "platform/console/console.h"
#include "shell/shell.h"

namespace {

using namespace tv;
using tv::bench::die;

namespace full = bench::full_office;

// TALVEROS_BENCH_ELEMENTS sets another size.
const int kElements = tv::bench::size_from_env("TALVEROS_BENCH_ELEMENTS", 200000);

struct Office {
  std::filesystem::path root = bench::scratch_dir("share");
  std::filesystem::path dir = root / "RENTA16";
  Office() {
    full::ship_office(dir);
    table::WorkAreas areas(dir);
    table::Area& a = areas.area(1);
    die(a.use_exclusive("LISTA16.DBF"));
    full::append_families(a, [](int f, int d) {
      std::vector<table::FieldValue> r = full::family_row(f, d);
      r.emplace_back("ELEDECLAR", Value::text("C"));
      r.emplace_back("TIPDECLAR", Value::text("O"));
      return r;
    });
    die(a.use_exclusive("RENTA16.DBF"));
    full::append_rows(a, kElements, full::element_row);
  }
  ~Office() { std::filesystem::remove_all(root); }
};

Office& office() {
  static Office o;
  return o;
}

// Every tenth family reserved again in `a` (open exclusively, or locked
// whole), as programs that ended leave them.
void leave_marks(table::Area& a) {
  for (a.go_top(); !a.eof(); a.skip())
    if (a.number("RENTANUM").to_long() % 10 == 0) die(a.put("CARACTER", Value::text("R ")));
}

void leave_marks() {
  table::WorkAreas areas(office().dir);
  table::Area& a = areas.area(1);
  die(a.use_exclusive("LISTA16.DBF"));
  leave_marks(a);
}

// A user in the office with the files prepared and the console's keys to
// come; the folder shared again when `alone` is not asked for.
struct User {
  console::HeadlessConsole* keys = new console::HeadlessConsole();
  Session s{std::unique_ptr<console::Console>(keys)};
  explicit User(bool alone = false) {
    use_data_dir(s, office().dir);
    if (!shell_claim_folder(s) || !shell_configure(s) || !shell_prepare_files(s)) std::abort();
    if (!alone) shell_share_folder(s);
  }
};

// A lone start after programs ended with families reserved: the folder
// claimed, the files prepared, the dead marks cleared, the folder shared.
void BM_StartOfAFullOffice(benchmark::State& state) {
  (void)office();
  bench::IoCounter calls;
  int cleared = 0;
  for (auto _ : state) {
    state.PauseTiming();
    calls.pause();
    leave_marks();
    calls.resume();
    state.ResumeTiming();
    const bench::OnTheShare share;
    Session s;
    use_data_dir(s, office().dir);
    if (!shell_claim_folder(s) || !shell_configure(s) || !shell_prepare_files(s)) std::abort();
    cleared = shell_share_folder(s);
  }
  state.counters["cleared"] = cleared;
  calls.report(state, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartOfAFullOffice)->Unit(benchmark::kMillisecond)->Iterations(3);

// Listing 4.6 of every person, in number order, into its text file; the
// viewer is a program that does nothing.
void BM_Listing46OfAFullOffice(benchmark::State& state) {
  bench::IoCounter calls;
  std::unique_ptr<User> u;
  for (auto _ : state) {
    state.PauseTiming();
    calls.pause();
    u.reset();
    u = std::make_unique<User>();
    u->s.mem.set("MMEMIMPWIN", Value::text("+"));
    u->s.mem.set("MMEMDIRWIN", Value::text("true"));
    u->s.MOPCION.set_text("6");
    u->keys->type("{Enter}{Enter}- ");
    calls.resume();
    state.ResumeTiming();
    const bench::OnTheShare share;
    ENTRALIS(u->s);
  }
  calls.report(state, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Listing46OfAFullOffice)->Unit(benchmark::kMillisecond)->Iterations(3);

// Menu 5.1: every index of the resident tables written anew and the marks
// cleared, by a user alone in the office.
void BM_IndexRebuildOfAFullOffice(benchmark::State& state) {
  User u(true);
  if (!admin::office_alone(u.s)) std::abort();
  // As menu 5 does before the option: the resident tables locked whole.
  for (int area : {kAreaTexto, kAreaRenta, kAreaTabla, kAreaLista}) die(u.s.areas->area(area).lock_file());
  bench::IoCounter calls;
  for (auto _ : state) {
    state.PauseTiming();
    calls.pause();
    leave_marks(u.s.areas->area(kAreaLista));
    calls.resume();
    state.ResumeTiming();
    const bench::OnTheShare share;
    const admin::Outcome r = admin::rebuild_indexes(u.s);
    if (!r.ok) {
      std::fprintf(stderr, "%s\n", r.detail.c_str());
      std::abort();
    }
  }
  state.counters["elements"] = kElements;
  calls.report(state, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IndexRebuildOfAFullOffice)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
