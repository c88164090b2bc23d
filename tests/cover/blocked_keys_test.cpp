// PgDn and PgUp on both cover screens: while a group's key field is blank
// they only beep and the read goes on, so a new person cannot be left half
// typed; once the key field holds a value they end the group's read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cover/cover.h"
#include "cover_fixture.h"
#include "support/screen.h"

namespace tv::test {
namespace {

// A new family without spouse or children, one piece of keys per read. The
// groups with a key field start at the pieces named below.
enum Piece {
  kPeriod,
  kDeclarant,
  kWindow,
  kAddress,
  kSpouse,
  kAccept1,
  kRevise2,
  kChild,
  kRelative,
  kCustodian,
  kRepresentative,
  kAccept2
};
const std::vector<std::string> kPieces = {
    "{Enter}",
    "{Enter}12345678Z{Enter}GARCIA LOPEZ ANA{Enter}{Enter}{Enter}12{Enter}{Enter}",
    "2{Enter}03041970{Enter}{Enter}{Enter}",
    ".",
    "{Enter}",
    " +",
    "+",
    ".",
    ".",
    "{Enter}",
    "{Enter}",
    " ",
};

std::string script(int at = -1, const char* key = "") {
  std::string keys;
  for (int i = 0; i < static_cast<int>(kPieces.size()); ++i) keys += (i == at ? key : "") + kPieces[i];
  return keys;
}

class BlockedKeys : public CoverData {
 protected:
  // The beeps of a new family typed with `keys`, checked as stored.
  int create(const std::string& keys) {
    fresh();
    user = make_user(keys);
    s().MNUMERO.set_number(999);
    EXPECT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
    EXPECT_EQ(user->console->keys_left(), 0u) << screen_dump(s().con);
    const Record family = record(1, 0);
    EXPECT_EQ(family["DECLADNI"].as_text(), " 12345678Z");
    EXPECT_EQ(family["DECLANOM"].as_text(), padr("GARCIA LOPEZ ANA", 35));
    EXPECT_EQ(family["CONYUCLA"].as_text(), " ");
    EXPECT_TRUE(record(1, 1).found);
    EXPECT_EQ(s().MMENUDECLA, "1");
    return user->console->beeps();
  }
};

TEST_F(BlockedKeys, BlankKeyFieldTurnsPgDnAndPgUpIntoABeep) {
  const int plain = create(script());
  struct Case {
    Piece at;
    const char* key;
    const char* where;
  };
  const Case cases[] = {
      {kDeclarant, "{PgDn}", "screen 1, first declarant without NIF"},
      {kDeclarant, "{PgUp}", "screen 1, first declarant without NIF"},
      {kSpouse, "{PgDn}", "screen 1, blank spouse code"},
      {kChild, "{PgUp}", "screen 2, blank child code"},
      {kRelative, "{PgDn}", "screen 2, relative without NIF"},
      {kCustodian, "{PgDn}", "screen 2, custodian without NIF"},
      {kRepresentative, "{PgUp}", "screen 2, representative without NIF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(create(script(c.at, c.key)), plain + 1) << c.key << " at " << c.where;
  }
}

TEST_F(BlockedKeys, FilledKeyFieldLetsPgDnEndTheRead) {
  create(script());
  const std::uint32_t family = record(1, 0).recno;
  // Screen 1 revised: the row of the declarant, whose NIF is stored, ended
  // by `end`, then its window, the address and the spouse skipped, and
  // both screens accepted.
  auto revise = [&](const char* end) {
    user = make_user(std::string("+{Enter}") + end + "{Enter}{Enter}{Enter}{Enter}.{Enter}  ");
    s().MNUMERO.set_number(1);
    s().MREGISLIS = family;
    EXPECT_TRUE(runs_to_end(s().con, [&] { ENTRACAR(s()); }));
    EXPECT_EQ(user->console->keys_left(), 0u) << end << "\n" << screen_dump(s().con);
    EXPECT_EQ(record(1, 0)["DECLADNI"].as_text(), " 12345678Z") << end;
    return user->console->beeps();
  };
  EXPECT_EQ(revise("{PgDn}"), revise("."));
}

}  // namespace
}  // namespace tv::test
