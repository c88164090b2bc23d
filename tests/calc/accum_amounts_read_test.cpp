// A pass decodes only the amounts that the rules of the section read, so
// for every section an element whose 52 amounts are all set must give what
// the same element gives with only those amounts set and the rest 0.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/accum.h"
#include "calc/accum_fixture.h"
#include "shell/session.h"

namespace tv {
namespace {

const char* const kSections[] = {"A ", "B ", "C1", "C2", "D1", "D2", "D4", "D5", "D6", "DA", "DC", "E2", "E3",
                                 "E4", "E5", "F2", "F3", "F4", "F5", "J1", "J2", "J3", "J4", "M4", "M5", "OD"};

// TEXTO with the marks the guards test: the kind at 31 (blank, the
// classes of a gain, a pension, "%"), "+" at 23 and a mark at 33.
std::vector<std::string> texts() {
  std::vector<std::string> out;
  for (char kind : std::string(" 089 3%")) {
    std::string t(40, ' ');
    t.replace(0, 8, "ELEMENTO");
    t[22] = '+';
    t[30] = kind;
    t[32] = '1';
    out.push_back(t);
  }
  return out;
}

struct Outcome {
  std::set<std::string> tokens;
  std::string mobldec, mcladec;
  int payers = 0;
  std::string largest, disability_cap;

  bool operator==(const Outcome&) const = default;
};

Outcome accumulate_one(const std::string& section, const std::string& disability, const Element& e) {
  Session s;
  s.MOBLDEC = "-";
  s.MCLADEC = "S";
  for (PersonCells<>* p : {&s.A_TRA_REG, &s.A_PRO, &s.A_EMP, &s.A_PLAN, &s.A_DEDU, &s.A_PLAN0, &s.A_PLAN1,
                           &s.A_PLAN2, &s.A_PLAN3, &s.A_PLAN4, &s.A_PLAN5, &s.A_PLAN6, &s.A_PLAN7, &s.A_PLAN8,
                           &s.A_PLAN9, &s.A_PLAND}) {
    p->reset(1);
  }
  const SectionRun run{.family = 1, .declarant = 1, .disability = disability, .apartado = section};
  const std::vector<Element> elements{e};
  accumulate_section(s, run, elements);
  return {test::accumulated(s), s.MOBLDEC,           s.MCLADEC, s.MTRABAJOS,
          s.MTRABAUNO.to_string(), s.M_ASISMAX.to_string()};
}

// Amounts rising (Vi = i) and falling (Vi = 100 - i), so that the net
// income of a work element is negative in one and positive in the other.
int amount_of(bool rising, std::size_t i) { return rising ? static_cast<int>(i) : 100 - static_cast<int>(i); }

TEST(AmountsRead, AreEveryAmountTheSectionRulesSee) {
  for (const char* section : kSections) {
    const AmountSet reads = amounts_read(section);
    for (const std::string& texto : texts()) {
      for (bool rising : {true, false}) {
        Element all, read_only;
        all.texto = read_only.texto = texto;
        for (std::size_t i = 1; i <= Element::kAmounts; ++i) {
          all.v[i] = amount_of(rising, i);
          if (reads.test(i)) read_only.v[i] = all.v[i];
        }
        for (const char* disability : {" ", "2"}) {
          SCOPED_TRACE(std::string(section) + " kind '" + texto[30] + "' disability '" + disability + "'" +
                       (rising ? " rising" : " falling"));
          const Outcome whole = accumulate_one(section, disability, all);
          EXPECT_FALSE(whole.tokens.empty());
          EXPECT_EQ(whole, accumulate_one(section, disability, read_only));
        }
      }
    }
  }
}

TEST(AmountsRead, NoneForASectionWithoutRules) { EXPECT_TRUE(amounts_read("ZZ").none()); }

// A sum of amounts that leaves Decimal's range is reported, not wrapped:
// [79] of a work element is V2+V3.
TEST(AmountsRead, ASumOutOfRangeIsReported) {
  Element e;
  e.texto = texts().front();
  e.v[2] = e.v[3] = Decimal::from_raw(static_cast<Decimal::Raw>(1) << 126);
  EXPECT_THROW(accumulate_one("A ", " ", e), std::overflow_error);
  e.v[3] = -e.v[2];
  EXPECT_EQ(accumulate_one("A ", " ", e), accumulate_one("A ", " ", Element{.texto = e.texto, .v = {}}));
}

}  // namespace
}  // namespace tv
