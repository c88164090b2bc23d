// The income print run broken at every write (see print_run_faults.h).
#include "incomefile/incomefile.h"
#include "support/power_cut_office.h"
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

// The marking pass against a power cut at any write: every state the cut
// leaves opens whole, each batch's printed marks all old or all new, and
// all new once the pass has returned.
TEST_F(PrintRunFaults, TheIncomeRunsMarkingPassIsWholeAfterACutAtAnyWrite) {
  income_families(s());
  s().areas->commit_all();
  user.reset();
  auto u = std::make_unique<User>(data(), "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
  ASSERT_TRUE(shell_configure(u->s));
  ASSERT_TRUE(shell_prepare_files(u->s));
  bridge::PrintBatch b;
  b.quantity = bridge::count_income_batch(u->s, b);
  ASSERT_TRUE(bridge::prepare_income_batch(u->s, b));
  PowerCuts cuts(data());
  cuts.record([&] {
    bridge::mark_income_batch(u->s, b, true);
    u->s.areas->close_all();
    u.reset();
  });
  reopen();
  ASSERT_EQ(field(12, 0, "RENIMPRES"), "+ ");
  user.reset();
  ASSERT_GE(cuts.commits(), 1u);
  const int states = cuts.for_each_state(3, [&](std::size_t cut, int) { expect_office_starts_whole(cuts, cut); });
  EXPECT_GT(states, 10);
}

}  // namespace
}  // namespace tv::test
