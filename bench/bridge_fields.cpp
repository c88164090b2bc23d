// The field writer over a line as long as a full income bridge file: about
// two thousand fields, most of them amounts and texts.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "incomefile/incomefile.h"
#include "shell/shell.h"

namespace {

void BM_EncodeAmount(benchmark::State& state) {
  tv::DateFormat format{"ddmmyyyy", 1920};
  tv::bridge::Field field = tv::bridge::amount(tv::Decimal("-12345.675"));
  for (auto _ : state) benchmark::DoNotOptimize(tv::bridge::encode(field, format));
}
BENCHMARK(BM_EncodeAmount);

void BM_EncodeText(benchmark::State& state) {
  tv::DateFormat format{"ddmmyyyy", 1920};
  tv::bridge::Field field = tv::bridge::text("Avenida de la Constitucion, 12 - 3 izq.", 80);
  for (auto _ : state) benchmark::DoNotOptimize(tv::bridge::encode(field, format));
}
BENCHMARK(BM_EncodeText);

// 1500 amounts and 500 texts of 20 to a redirected file: one declaration.
void BM_WriteDeclarationLine(benchmark::State& state) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "talveros_bench_bridge.REN";
  tv::Session s;
  s.MOPCION.set_text("6");
  s.date_format = {"ddmmyyyy", 1920};
  tv::bridge::Field amount = tv::bridge::amount(tv::Decimal("1234.56"));
  tv::bridge::Field text = tv::bridge::text("Calle Mayor", 20);
  for (auto _ : state) {
    s.bridge_printer.redirect(path);
    tv::bridge::start_line(s);
    for (int i = 0; i < 500; ++i) {
      tv::F_IMPR(s, amount);
      tv::F_IMPR(s, amount);
      tv::F_IMPR(s, amount);
      tv::F_IMPR(s, text);
    }
    s.bridge_printer.close();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteDeclarationLine)->Unit(benchmark::kMillisecond);

}  // namespace
