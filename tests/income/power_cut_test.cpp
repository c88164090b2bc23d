// Element saves against a kill or a power cut at any write: a property saved with
// the wealth item it links, and an element deleted, each with the marks of
// the family's finished returns it clears. Every state the cut can leave
// opens whole (RENTA16's three indexes in step with it, no record torn,
// element, item and marks all old or all new) and all new once the screen
// has returned.
#include <gtest/gtest.h>

#include <string>

#include "income_fixture.h"
#include "support/power_cut_office.h"

namespace tv::test {
namespace {

class ElementPowerCuts : public IncomeFamily {
 protected:
  void finished() {
    set_family_field("ELEDECLAR", "I");
    set_family_field("PATIMPRES", "- ");
  }
  void run_closed(std::string_view keys) {
    EXPECT_TRUE(run(keys));
    user->s.areas->close_all();
    user.reset();
  }
};

TEST_F(ElementPowerCuts, APropertyWithItsWealthItemIsWholeAfterAKillOrACutAtAnyWrite) {
  finished();
  PowerCuts cuts(dir.path());
  const auto save = [&] {
    run_closed(script({"C{Enter}1", "+A{Enter}PV1234567AB1234C{Enter}CALLE MAYOR 1 MADRID{Enter}150000{Enter}", " ",
                       "{PgDn}{Enter}9000{Enter}{Enter}{Enter}{PgDn}{PgDn} ", kLeaveAll}));
  };
  cuts.record(save);
  ASSERT_EQ(family_field("ELEDECLAR"), " ");
  ASSERT_EQ(elements().size(), 1u);  // the element, its wealth item in it
  ASSERT_GE(cuts.commits(), 1u);
  // Every other cut and kill.
  const int states =
      cuts.for_each_state(3, [&](std::size_t cut, int) { expect_office_starts_whole(cuts, cut); }, 2);
  EXPECT_GT(states, 20);
  EXPECT_GT(expect_kills_leave_whole_states(cuts, save, 2), 2);
}

TEST_F(ElementPowerCuts, AnElementDeletedIsWholeAfterAKillOrACutAtAnyWrite) {
  ASSERT_TRUE(run(script({kOpenA, new_element("EMPRESA UNO", "1500", "20000", "", ""), kLeaveAll})));
  user.reset();
  finished();
  std::string blank_description = "1{Enter}+";
  for (int i = 0; i < 11; ++i) blank_description += "{Del}";
  blank_description += "{Enter}";
  PowerCuts cuts(dir.path());
  const auto remove = [&] { run_closed(script({kOpenA, blank_description, " ", kLeaveAll})); };
  cuts.record(remove);
  ASSERT_TRUE(elements().empty());
  ASSERT_EQ(family_field("ELEDECLAR"), " ");
  ASSERT_GE(cuts.commits(), 1u);
  // Every other cut and kill.
  const int states =
      cuts.for_each_state(3, [&](std::size_t cut, int) { expect_office_starts_whole(cuts, cut); }, 2);
  EXPECT_GT(states, 10);
  EXPECT_GT(expect_kills_leave_whole_states(cuts, remove, 2), 2);
}

}  // namespace
}  // namespace tv::test
