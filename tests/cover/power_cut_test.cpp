// Cover saves against a kill or a power cut at any write: screen 1 of a couple, whose
// spouse's name goes to the family record and to both declarants' own
// records, and screen 2. Every state the cut can leave opens whole (the
// indexes in step with LISTA16, no record torn across its pages, the
// family's records all old or all new, the marks of the finished return
// cleared with them) and all new once the screen has returned.
#include <gtest/gtest.h>

#include <string>

#include "cover/cover.h"
#include "cover_fixture.h"
#include "support/power_cut_office.h"
#include "support/screen.h"

namespace tv::test {
namespace {

constexpr int kFamily = 20;

class CoverPowerCuts : public CoverData {
 protected:
  void SetUp() override {
    CoverData::SetUp();
    // A couple whose joint return was finished and printed.
    add_person(s(), kFamily, 0, "GARCIA LOPEZ ANA",
               {{"ELEDECLAR", txt("C")},
                {"RENIMPRES", txt("+ ")},
                {"PATIMPRES", txt("- ")},
                {"PERIODO", Value::date(*Date::from_ymd(2016, 12, 31))},
                {"DECLADNI", txt(" 12345678Z")},
                {"COMUNIDAD", num(12)},
                {"DECLASEX", txt("2")},
                {"DECLANAC", Value::date(*Date::from_ymd(1970, 4, 3))},
                {"CONYUCLA", txt("+")},
                {"CONYUDNI", txt(" 11111111H")},
                {"CONYUNOM", txt("RUIZ SOL LUIS")},
                {"CONYUSEX", txt("1")},
                {"CONYUNAC", Value::date(*Date::from_ymd(1968, 8, 15))}});
    add_person(s(), kFamily, 1, "GARCIA LOPEZ ANA", {{"RENIMPRES", txt("+ ")}, {"PATIMPRES", txt("- ")}});
    add_person(s(), kFamily, 2, "RUIZ SOL LUIS", {{"RENIMPRES", txt("+ ")}});
    s().areas->commit_all();
    s().areas->close_all();
    user.reset();
  }
  // The cover opened with `script` typed, run to its end.
  void run_cover(const std::string& script) {
    user = make_user(script);
    s().MNUMERO.set_number(kFamily);
    s().MREGISLIS = record(kFamily, 0).recno;
    EXPECT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
    s().areas->close_all();
    user.reset();
  }
};

TEST_F(CoverPowerCuts, AScreen1SaveWithTheSpouseIsWholeAfterAKillOrACutAtAnyWrite) {
  PowerCuts cuts(dir());
  // The spouse's name changed; screen 2 accepted as shown.
  const auto save = [&] {
    run_cover(
        "+{Enter}.{Enter}{Enter}{Enter}{Enter}."
        "+{Enter}11111111H{Enter}RUIZ SOL LUISA{Enter}{Enter}{Enter}{Enter}1{Enter}15081968{Enter}{Enter}{Enter}  ");
  };
  cuts.record(save);
  ASSERT_EQ(record(kFamily, 2)["DECLANOM"].as_text().substr(0, 14), "RUIZ SOL LUISA");
  ASSERT_GE(cuts.commits(), 1u);
  // Every other cut and kill.
  const int states =
      cuts.for_each_state(3, [&](std::size_t cut, int) { expect_office_starts_whole(cuts, cut); }, 2);
  EXPECT_GT(states, 20);
  EXPECT_GT(expect_kills_leave_whole_states(cuts, save, 2), 3);
}

TEST_F(CoverPowerCuts, AScreen2SaveIsWholeAfterAKillOrACutAtAnyWrite) {
  PowerCuts cuts(dir());
  // A child with a return of its own added: its slot in the family record
  // and a record of its own.
  const auto save = [&] {
    run_cover(
        " ++{Enter}{Enter}HIJO UNO{Enter}0{Enter}{Enter}0{Enter}{Enter}"
        "1{Enter}01012010{Enter}{Enter}{Enter}{Enter}{Enter}.... ");
  };
  cuts.record(save);
  ASSERT_TRUE(record(kFamily, 3).found);
  ASSERT_GE(cuts.commits(), 1u);
  // Every fourth cut and third kill: the child's record makes this save the
  // longest.
  const int states =
      cuts.for_each_state(3, [&](std::size_t cut, int) { expect_office_starts_whole(cuts, cut); }, 4);
  EXPECT_GT(states, 10);
  EXPECT_GT(expect_kills_leave_whole_states(cuts, save, 3), 3);
}

}  // namespace
}  // namespace tv::test
