// The closing and the bank account against a power cut at any write (and
// the bank account against a kill at any; the closing's are in
// step_faults_test.cpp): every
// state the cut can leave opens whole (the indexes in step with their
// tables, no record torn, the stored results all old or all new), and all
// new once the screen said the returns were finished.
#include <gtest/gtest.h>

#include <string>

#include "closing_fixture.h"
#include "support/power_cut_office.h"

namespace tv::test {
namespace {

class ClosingPowerCuts : public ClosingData {
 protected:
  void ready() {
    data().areas->commit_all();
    data().areas->close_all();
    setup.reset();
  }
  template <typename Step>
  void run_step(Step step, std::string_view script, int family, std::string_view codes) {
    Session& s = open(script, family, codes);
    try {
      step(s);
    } catch (const console::ScriptError&) {
    }
    s.areas->close_all();
    user.reset();
  }
};

// A couple closed jointly, the refund kept: the three records of the
// family, their results and the joint choice.
TEST_F(ClosingPowerCuts, AJointClosingIsWholeAfterACutAtAnyWriteAndKeptOnceFinished) {
  couple_two_children();
  ready();
  PowerCuts cuts(office());
  cuts.record([&] { run_step(ACABARE, "C+{Enter}{Enter}{Enter}{Enter}", 30, "012"); });
  ASSERT_GE(cuts.commits(), 1u);
  ASSERT_NE(cuts.after().at("LISTA16.DBF"), cuts.before().at("LISTA16.DBF"));
  // Every other cut and kill.
  const int states =
      cuts.for_each_state(3, [&](std::size_t cut, int) { expect_office_starts_whole(cuts, cut); }, 2);
  EXPECT_GT(states, 20);
}

TEST_F(ClosingPowerCuts, ANewBankAccountIsWholeAfterAKillOrACutAtAnyWrite) {
  add_person(data(), 12, 0, "GARCIA LOPEZ ANA", {{"ELEDECLAR", txt("I")}});
  add_person(data(), 12, 1, "GARCIA LOPEZ ANA");
  ready();
  PowerCuts cuts(office());
  const auto bank = [&] { run_step(PREPABAN, "09121000418450200051332 -", 12, "1"); };
  cuts.record(bank);
  ASSERT_GE(cuts.commits(), 1u);
  // Every other cut and kill.
  const int states =
      cuts.for_each_state(3, [&](std::size_t cut, int) { expect_office_starts_whole(cuts, cut); }, 2);
  EXPECT_GT(states, 10);
  EXPECT_GT(expect_kills_leave_whole_states(cuts, bank, 2), 2);
}

}  // namespace
}  // namespace tv::test
