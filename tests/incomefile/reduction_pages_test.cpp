// Pages 11, 12 and 13 of the income return file, which show for each
// pension-type reduction the two persons it is split between: written
// through the file writer on joint returns and compared byte for byte with
// the records written out by hand in expected/forms, where the comments
// work out each split.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "expected_record.h"
#include "incomefile/incomefile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/office_root.h"

namespace tv::test {
namespace {


using PersonArray = PersonCells<> Session::*;

// A contribution element "J1" of one declarant: the NIF of the person with a
// disability it is made for, and its amounts VALORk.
struct Contribution {
  int declarant;
  std::string nif;
  std::map<int, Decimal> amounts;
};

// An amount of a person that does not come from the "J1" elements: the
// contributions through the work income (A_PLAN1, A_PLAND) and the limit of
// the pension-plan reduction (A_DEDU).
struct PersonAmount {
  int position;
  PersonArray array;
  Decimal value;
};

// A joint return (declaration "0") with A_LIQUI[n] = n + n/100, so that two
// cells never look alike; each test sets the totals its reductions are
// split over.
class ReductionPages : public ReturnFileOffice {
 protected:
  // The family record of a joint family whose declarant codes are `codes`,
  // one person record for each code with its name, and the globals of its
  // joint return; the per-person arrays sized for the persons and zeroed,
  // as the computation leaves them before it adds anything.
  void joint_family(int family, std::string codes, std::vector<std::string> names) {
    const std::string persons = codes.starts_with('0') ? codes.substr(1) : codes;
    ASSERT_EQ(persons.size(), names.size());
    add_person(s(), family, 0, names[0], {{"ELEDECLAR", txt("C")}, {"TIPDECLAR", txt("O")}});
    for (std::size_t i = 0; i < persons.size(); ++i)
      add_person(s(), family, persons[i] - '0', names[i], {{"TIPDECLAR", txt("O")}});
    declaration(family, "0", codes);
    for (PersonArray p : {&Session::A_PLAN, &Session::A_PLAN0, &Session::A_PLAN1, &Session::A_PLAN2,
                          &Session::A_PLAN3, &Session::A_PLAN4, &Session::A_PLAN5, &Session::A_PLAN6,
                          &Session::A_PLAN7, &Session::A_PLAN8, &Session::A_PLAN9, &Session::A_PLAND,
                          &Session::A_DEDU})
      (s().*p).reset(persons.size());
  }

  void element(int declarant, std::string section, std::string texto, const std::map<int, Decimal>& amounts) {
    add_record(s(), kAreaRenta,
               {{"RENTANUM", Value::number(s().MNUMERO.as_number())}, {"DECLANUM", num(declarant)},
                {"APARTADO", txt(section)}, {"ELEMENTO", num(++elements)}, {"TEXTO", txt(texto)}});
    table::Area& a = s().areas->area(kAreaRenta);
    ASSERT_OK(a.lock_record());
    for (const auto& [k, v] : amounts) ASSERT_OK(a.put(amount_field(k), Value::number(v)));
    a.unlock();
  }

  // A "J1" element and what the accumulation makes of it, none of the
  // amounts reaching its limits: VALOR1 into A_PLAN, VALOR2 to VALOR9 into
  // A_PLAN2 to A_PLAN9 and VALOR10 into A_PLAN0 of the declarant's position.
  void contribution(const Contribution& c) {
    element(c.declarant, "J1", padr("APORTACIONES " + std::to_string(c.declarant), 45) + c.nif, c.amounts);
    static constexpr std::array<PersonArray, 10> kInto = {
        &Session::A_PLAN,  &Session::A_PLAN2, &Session::A_PLAN3, &Session::A_PLAN4, &Session::A_PLAN5,
        &Session::A_PLAN6, &Session::A_PLAN7, &Session::A_PLAN8, &Session::A_PLAN9, &Session::A_PLAN0};
    const std::size_t position = s().MMENUVAL.find(static_cast<char>('0' + c.declarant)) + 1;
    for (const auto& [k, v] : c.amounts) (s().*kInto[static_cast<std::size_t>(k - 1)])[position] += v;
  }

  void person_amount(const PersonAmount& p) { (s().*p.array)[static_cast<std::size_t>(p.position)] = p.value; }

  // Family 50: a couple and three children, all five with contributions of
  // some kind, so that each reduction finds two of them and leaves a third
  // out (the figures and the splits are worked out in the expected files).
  void couple_with_three_children() {
    joint_family(50, "012345",
                 {"PEREZ RUIZ, JUAN", "SANZ MORA, LUISA", "PEREZ SANZ, EVA", "PEREZ SANZ, LUIS", "PEREZ SANZ, ANA"});
    const Contribution contributions[] = {
        {1, "33333333P",
         {{1, Decimal(2500)}, {2, Decimal(2000)}, {3, Decimal(650)}, {4, Decimal(1200)}, {6, Decimal(1300)},
          {9, Decimal(1500)}}},
        {2, "4444444A",
         {{2, Decimal(1100)}, {3, Decimal(400)}, {6, Decimal(450)}, {8, Decimal(1000)}, {9, Decimal(500)},
          {10, Decimal(3000)}}},
        {3, "", {{1, Decimal(900)}, {4, Decimal(600)}}},
        {4, "", {{6, Decimal(200)}, {8, Decimal(4000)}, {9, Decimal(250)}, {10, Decimal(2000)}}},
        {5, "", {{1, Decimal(500)}, {10, Decimal(600)}}},
    };
    for (const Contribution& c : contributions) contribution(c);
    for (const PersonAmount& p : {PersonAmount{1, &Session::A_PLAN1, Decimal(300)},
                                  PersonAmount{1, &Session::A_PLAND, Decimal(800)},
                                  PersonAmount{1, &Session::A_DEDU, Decimal(3600)},
                                  PersonAmount{3, &Session::A_PLAND, Decimal(150)},
                                  PersonAmount{3, &Session::A_DEDU, Decimal(1650)},
                                  PersonAmount{5, &Session::A_DEDU, Decimal(500)}})
      person_amount(p);
    element(1, "J2", padr("GOMEZ ROS, MARTA", 45) + "55555555K", {{1, Decimal(3600)}, {2, Decimal(250)}});
    element(2, "J2", "MUELLER, HANS PETER SCHMIDT", {{1, Decimal("1800.50")}});
    s().A_LIQUI[30] = Decimal(5200);
    s().A_LIQUI[31] = Decimal(5000);
    s().A_LIQUI[32] = Decimal("5650.50");
    s().A_LIQUI[165] = Decimal(6500);
    s().A_LIQUI[149] = Decimal(1200);
  }

  // What stands between the auxiliary record and the close of the envelope
  // with only `pages` flagged (the payment document is always written).
  std::string written(std::initializer_list<int> pages) {
    s().A_PAGINA.fill(Decimal());
    for (int p : pages) s().A_PAGINA[static_cast<std::size_t>(p)] = 1;
    EXPECT_TRUE(bridge::write_income_file(s(), find_income_page)) << rtrim(s().con.text(23, 0, 80));
    const std::string path = bridge::income_file_dos_path(static_cast<int>(s().MNUMERO.as_number().to_long()), "0");
    const std::string bytes = read_bytes(dir.path() / "AEAT" / "100" / path.substr(10));
    EXPECT_TRUE(bytes.starts_with(kHead));
    EXPECT_TRUE(bytes.ends_with(kTail));
    if (bytes.size() < kHead.size() + kTail.size()) return {};
    return bytes.substr(kHead.size(), bytes.size() - kHead.size() - kTail.size());
  }

  int elements = 0;
};

// The record of page `tag` found in `all`, after its marker.
std::string record(const std::string& all, const std::string& tag, std::size_t length) {
  const std::size_t at = all.find("<T100" + tag + "000> ");
  EXPECT_NE(at, std::string::npos) << tag;
  if (at == std::string::npos || all.size() < at + 12 + length + 12) return {};
  EXPECT_EQ(all.substr(at + 12 + length, 12), "</T100" + tag + "000>");
  return all.substr(at + 12, length);
}

TEST_F(ReductionPages, EachReductionGoesToTheFirstTwoOfFivePersons) {
  couple_with_three_children();
  const std::string all = written({11, 12, 13});
  std::string expected;
  for (const auto& [tag, name] : {std::pair{"12", "plans_page11"}, {"13", "reductions_page12"},
                                  {"14", "minimums_page13"}}) {
    const std::string page = "<T100" + std::string(tag) + "000> " + expected_record(name) + "</T100" + tag + "000>";
    EXPECT_EQ(all.substr(expected.size(), page.size()), page) << name;
    expected += page;
  }
  EXPECT_EQ(all.substr(expected.size(), 12), "<T10027000> ");
}

// The person blocks of two small joint returns: pages 11 and 13 from their
// offsets 351 and 0, page 12 its two blocks of disability systems (from 2),
// of protected assets (from 113) and its two "J1" slots (from 281).
TEST_F(ReductionPages, ThePersonBlocksOfOtherFamilies) {
  const std::string z(13, '0');
  const struct {
    const char* what;
    int family;
    const char* codes;
    std::vector<std::string> names;
    std::vector<Contribution> contributions;
    std::vector<PersonAmount> amounts;
    std::map<int, Decimal> cells;
    std::string page11, disabled, assets, j1, page13;
  } cases[] = {
      // The spouse alone contributes, and everything is applied: F_PLANGEN
      // gives her 400.00 of tier 1 and then 1000.00 of tier 2 within her
      // A_DEDU 1400.00 and [30] 1400.00; F_PLANMIN 300.00 of tier 1 and
      // 600.00 of tier 2 within [31] 900.00. The declarant's element, with
      // only his contribution to her plan (VALOR5), still gives the NIF of
      // the first blocks of page 12, and hers that of the empty second ones.
      {"the spouse's contributions applied in full",
       51,
       "012",
       {"PEREZ RUIZ, JUAN", "SANZ MORA, LUISA"},
       {{1, "12345678Z", {{5, Decimal(1000)}}},
        {2, "87654321X", {{1, Decimal(1000)}, {2, Decimal(600)}, {4, Decimal(400)}, {9, Decimal(300)}}}},
       {{2, &Session::A_DEDU, Decimal(1400)}},
       {{30, Decimal(1400)}, {31, Decimal(900)}},
       "3" "0000000040000" + z + "0000000100000" + z + "0000000140000" "0" + z + z + z + z + z,
       "3" "12345678Z" "0000000030000" "0000000060000" + z + "0" "87654321X" + z + z + z,
       "0" "12345678Z" + z + z + "0" "87654321X" + z + z,
       "2" + z + z + "3" + z + z,
       "0" + z + z + "0" + z + z + "0" + z + "0" + z + "0" + z + "0" + z + "0" + z + "0" + z + "0" + z + "0" + z +
           "0" + z + "0" + z},
      // A mother and her son "3" at positions 1 and 2: the son is "4".
      // F_PLANGEN: his A_PLAN 700.00 within his A_DEDU and [30] of 500.00,
      // 200.00 left. F_PLANMIN: his 250.00 of tier 1 and 250.00 of his
      // 350.00 of tier 2 within [31] 500.00, 100.00 left. F_PATRMIN: her
      // 900.00 within [165] 900.00. F_PLANDEP: 400.00 + 300.00 above [149]
      // 600.00, 600.00 x 400.00 / 700.00 = 342.857 to 342.86 for her,
      // 257.14 for him; 57.14 and 42.86 left.
      {"a mother filing jointly with her son",
       52,
       "13",
       {"LOPEZ GIL, ANA", "LOPEZ GIL, PABLO"},
       {{1, "33333333P", {{6, Decimal(400)}, {10, Decimal(900)}}},
        {3, "44444444A", {{1, Decimal(700)}, {3, Decimal(350)}, {6, Decimal(300)}, {9, Decimal(250)}}}},
       {{2, &Session::A_DEDU, Decimal(500)}},
       {{30, Decimal(500)}, {31, Decimal(500)}, {165, Decimal(900)}, {149, Decimal(600)}},
       "4" + z + z + "0000000070000" + z + "0000000050000" "0" + z + z + z + z + z,
       "4" "33333333P" "0000000025000" + z + "0000000035000" "0" "44444444A" + z + z + z,
       "2" "33333333P" "0000000090000" + z + "0" "44444444A" + z + z,
       "2" + z + "0000000040000" "4" + z + "0000000030000",
       "4" "0000000020000" + z + "0" + z + z + "4" "0000000010000" "0" + z + "0" + z + "0" + z + "0" + z + "0" + z +
           "0" + z + "0" + z + "2" "0000000005714" "4" "0000000004286"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    joint_family(c.family, c.codes, c.names);
    for (const Contribution& k : c.contributions) contribution(k);
    for (const PersonAmount& p : c.amounts) person_amount(p);
    for (const auto& [n, v] : c.cells) s().A_LIQUI[n] = v;
    const std::string all = written({11, 12, 13});
    const std::string page11 = record(all, "12", 1109), page12 = record(all, "13", 1143),
                      page13 = record(all, "14", 1015);
    ASSERT_FALSE(page11.empty() || page12.empty() || page13.empty());
    EXPECT_EQ(page11.substr(351, 132), c.page11);
    EXPECT_EQ(page12.substr(2, 98), c.disabled);
    EXPECT_EQ(page12.substr(113, 72), c.assets);
    EXPECT_EQ(page12.substr(281, 54), c.j1);
    EXPECT_EQ(page13.substr(0, 194), c.page13);
  }
}

// Pages 12 and 13 split on their own: whatever split the session held
// before (the result view's, say) neither shows on them nor is lost.
TEST_F(ReductionPages, TheSessionsSplitOutlivesPagesTwelveAndThirteen) {
  couple_with_three_children();
  for (std::size_t k = 1; k <= 6; ++k) s().A_PROV[k] = Decimal(static_cast<int>(111 * k)) / Decimal(100);
  s().M_NN1 = 5;
  s().M_NN2 = 4;
  s().MSUMA1 = Decimal("7.77");
  s().MSUMA2 = Decimal("8.88");
  const Cells<6> before = s().A_PROV;
  const std::string all = written({12, 13});
  EXPECT_EQ(record(all, "13", 1143), expected_record("reductions_page12"));
  EXPECT_EQ(record(all, "14", 1015), expected_record("minimums_page13"));
  for (std::size_t k = 1; k <= 6; ++k) EXPECT_EQ(s().A_PROV[k], before[k]) << k;
  EXPECT_EQ(s().M_NN1, 5);
  EXPECT_EQ(s().M_NN2, 4);
  EXPECT_EQ(s().MSUMA1, Decimal("7.77"));
  EXPECT_EQ(s().MSUMA2, Decimal("8.88"));
}

}  // namespace
}  // namespace tv::test
