// The income print run broken at every write (see print_run_faults.h).
#include "incomefile/incomefile.h"
#include "support/print_run_faults.h"

namespace tv::test {
namespace {

void income_families(Session& s) {
  for (int family : {12, 14}) {
    add_person(s, family, 0, "FAMILIA " + std::to_string(family),
               {{"ELEDECLAR", txt("C")}, {"TIPDECLAR", txt("O")}, {"RENIMPRES", txt("  ")}});
    add_person(s, family, 1, "DECLARANTE " + std::to_string(family), {{"TIPDECLAR", txt("O")}});
  }
  add_person(s, 13, 0, "FAMILIA 13", {{"ELEDECLAR", txt("S")}});
  for (int p = 1; p <= 2; ++p)
    add_person(s, 13, p, "PERSONA " + std::to_string(p), {{"TIPDECLAR", txt("O")}, {"RENIMPRES", txt("  ")}});
}

void income_run(Session& s) {
  bridge::PrintBatch b;
  b.quantity = bridge::count_income_batch(s, b);
  if (bridge::prepare_income_batch(s, b))
    bridge::mark_income_batch(s, b, true);
  else
    bridge::release_income_batch(s, b);
}

const PrintRunCase kIncome{"income",
                           "100",
                           "RENIMPRES",
                           income_families,
                           {{{12, 0}, "100012_0.REN"}, {{13, 1}, "100013_1.REN"}, {{13, 2}, "100013_2.REN"},
                            {{14, 0}, "100014_0.REN"}},
                           income_run};
TEST_F(PrintRunFaults, TheIncomeRunBrokenAtAnyWriteLeavesNoPartialFileAndARunAgainEndsIt) {
  prepare(kIncome);
  every_change();
}

}  // namespace
}  // namespace tv::test
