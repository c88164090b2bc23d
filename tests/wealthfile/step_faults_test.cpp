// The wealth print run broken at every write (see print_run_faults.h).
#include "support/print_run_faults.h"
#include "wealthfile/print_run.h"

namespace tv::test {
namespace {

void wealth_families(Session& s) {
  add_person(s, 12, 0, "FAMILIA 12", {{"PATIMPRES", txt("- ")}, {"CARACTER", txt("  ")}});
  add_person(s, 12, 1, "PERSONA 1", {{"PATIMPRES", txt("- ")}, {"DECLADNI", txt("1234567L")}});
  add_person(s, 12, 2, "PERSONA 2", {{"PATIMPRES", txt("  ")}, {"DECLADNI", txt("1234567L")}});
  add_person(s, 13, 0, "FAMILIA 13", {{"PATIMPRES", txt("- ")}, {"CARACTER", txt("  ")}});
  add_person(s, 13, 1, "PERSONA 1", {{"PATIMPRES", txt("  ")}, {"DECLADNI", txt("1234567L")}});
}

void wealth_run(Session& s) {
  wealthfile::WealthBatch b;
  b.quantity = wealthfile::count_wealth_batch(s, b);
  if (wealthfile::prepare_wealth_batch(s, b))
    wealthfile::mark_wealth_batch(s, b, true);
  else
    wealthfile::release_wealth_batch(s, b);
}

const PrintRunCase kWealth{"wealth",
                           "714",
                           "PATIMPRES",
                           wealth_families,
                           {{{12, 1}, "714012_1.PAT"}, {{12, 2}, "714012_2.PAT"}, {{13, 1}, "714013_1.PAT"}},
                           wealth_run};

TEST_F(PrintRunFaults, TheWealthRunBrokenAtAnyWriteLeavesNoPartialFileAndARunAgainEndsIt) {
  prepare(kWealth);
  every_change();
}

}  // namespace
}  // namespace tv::test
