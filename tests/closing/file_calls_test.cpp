// What a closing costs a data folder on a file server, where every lock
// call is a round trip: counted by the file layer, so the figure is exact.
#include <gtest/gtest.h>

#include <vector>

#include "closing_fixture.h"
#include "platform/table/file.h"
#include "support/counted_calls.h"

namespace tv::test {
namespace {

class ClosingCalls : public ClosingData {
  ::tv::test::CountedCalls counted_calls_;

 protected:
  // `families` other families of three persons, each with ten elements over
  // its persons and sections, numbered from 100 on: an office about the
  // family closed that the closing must not walk.
  void add_other_families(int families) {
    std::vector<std::vector<table::FieldValue>> persons, elements;
    const char* const sections[] = {"A ", "B ", "C1", "C2", "M9"};
    for (int f = 100; f < 100 + families; ++f) {
      for (int d = 0; d < 3; ++d)
        persons.push_back({{"RENTANUM", num(f)}, {"DECLANUM", num(d)}, {"DECLANOM", txt("OTRA FAMILIA")},
                           {"CARACTER", txt("  ")}, {"RENIMPRES", txt("- ")}});
      for (int e = 0; e < 10; ++e)
        elements.push_back({{"RENTANUM", num(f)}, {"DECLANUM", num(e % 3)}, {"APARTADO", txt(sections[e % 5])},
                            {"ELEMENTO", num(e + 1)}, {"TEXTO", txt("ELEMENTO")}, {"VALOR1", money("100.00")}});
    }
    ASSERT_TRUE(data().areas->area(kAreaLista).append_records(persons).ok());
    ASSERT_TRUE(data().areas->area(kAreaRenta).append_records(elements).ok());
  }
};

// The office's size: the families besides the one closed.
class CoupleClosingCalls : public ClosingCalls, public ::testing::WithParamInterface<int> {};

// A single employee of Madrid with fifty jobs, each paying 1000.00 with
// 150.00 withheld: both passes computed and stored, the individual return
// chosen and the payment question answered. The computation reads under
// one hold of each table's lock until the first prompt; each of the six
// writes of LISTA16 raises the lock the closing holds and lowers it again;
// the record locks move from the declarant to the family and back.
TEST_F(ClosingCalls, TheClosingOfAFiftyElementDeclarantMakesAtMostFortyLockCalls) {
  add_person(data(), 7, 0, "GARCIA LOPEZ ANA",
             {{"ELEDECLAR", txt(" ")}, {"PATIMPRES", txt("0 ")}, {"DECLANAC", born(1980, 4, 10)},
              {"COMUNIDAD", num(12)}, {"FRACCIONAR", txt("+")}});
  add_person(data(), 7, 1, "GARCIA LOPEZ ANA", {{"DECLANAC", born(1980, 4, 10)}, {"COMUNIDAD", num(12)}});
  for (int e = 1; e <= 50; ++e) work(7, 1, e, "1000.00", "150.00", "63.50");
  Session& s = open("I-", 7, "1");
  const table::IoCounts before = table::io_counts();
  ASSERT_TRUE(runs_to_end(con(), [&] { ACABARE(s); }));
  const table::IoCounts calls = table::io_counts() - before;
  EXPECT_LE(calls.locks, 40u) << "reads " << calls.reads << ", writes " << calls.writes;
  // What the closing stores is on the disk: at least a journal, a table and
  // a commit.
  EXPECT_GE(calls.syncs, 3u);
  expect_fields(7, 1, {{"TIPDECLAR", "O"}, {"RETENCION", "7500.00"}, {"FRACCIONAR", "-"}});
  expect_fields(7, 0, {{"ELEDECLAR", "I"}});
}

// The couple of Illes Balears with a joint account: each spouse computed
// alone and both jointly, the joint return chosen and the refund question
// answered, the results stored on the three records. The same at both
// sizes of the office: nothing of it walks the other families.
TEST_P(CoupleClosingCalls, TheClosingOfACoupleMakesAtMostFortyLockCalls) {
  add_other_families(GetParam());
  couple_two_children();
  Session& s = open("C+", 30, "012");
  const table::IoCounts before = table::io_counts();
  ASSERT_TRUE(runs_to_end(con(), [&] { ACABARE(s); }));
  const table::IoCounts calls = table::io_counts() - before;
  EXPECT_LE(calls.locks, 40u) << "reads " << calls.reads << ", writes " << calls.writes;
  expect_fields(30, 0, {{"ELEDECLAR", "C"}, {"CUOTA", "-25.03"}});
}

INSTANTIATE_TEST_SUITE_P(OtherFamilies, CoupleClosingCalls, ::testing::Values(0, 300),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param); });

}  // namespace
}  // namespace tv::test
