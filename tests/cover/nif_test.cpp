// The NIF check letter and the NIF field check, alone and in a read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cover/cover.h"
#include "shell/shell.h"
#include "shell/toolkit_fixture.h"
#include "support/screen.h"

namespace tv {
namespace {

TEST(NifLetter, FollowsTheRemainderTable) {
  // Remainders worked by hand: 12345678 = 23 x 536768 + 14; 23 leaves 0;
  // 1 leaves 1; 22 leaves 22.
  EXPECT_EQ(nif_letter(12345678), 'Z');
  EXPECT_EQ(nif_letter(23), 'T');
  EXPECT_EQ(nif_letter(0), 'T');
  EXPECT_EQ(nif_letter(1), 'R');
  EXPECT_EQ(nif_letter(22), 'E');
  EXPECT_EQ(nif_letter(11111111), 'H');  // 11111111 = 23 x 483091 + 18
}

TEST(NifCheck, RewritesOrPassesTheFieldText) {
  struct Case {
    const char* typed;
    const char* stored;
    bool accepted;
  };
  const Case cases[] = {
      {"12345678  ", " 12345678Z", false},  // the letter is added; the cursor stays
      {" 12345678Z", " 12345678Z", true},   // and Enter again passes
      {"12345678Z ", " 12345678Z", true},   // typed with its letter, moved into place
      {"12345678A ", " 12345678Z", false},  // a wrong letter is put right
      {"0012345678", " 12345678Z", false},  // leading zeros are not kept
      {"23        ", "       23T", false},
      {"        23T", "        23T", true},  // an 11-character text keeps its width
      {"X1234567L ", "X1234567L ", true},    // a foreigner's number as typed
      {"NO TIENE  ", "NO TIENE  ", true},
      {"          ", "          ", true},
      {"0000000000", "0000000000", true},   // the number 0 is no identity
      {"1234567890", "1234567890", false},  // ten digits leave no room for the letter
      {"123456789 ", "123456789B", false},  // 123456789 = 23 x 5367686 + 11
  };
  for (const Case& c : cases) {
    const NifCheck got = nif_check(c.typed);
    EXPECT_EQ(got.value, c.stored) << c.typed;
    EXPECT_EQ(got.accepted, c.accepted) << c.typed;
  }
}

TEST(NifField, ShowsTheLetterAndStaysUntilEnterAgain) {
  auto s = test::headless_session();
  Value nif = Value::text(space(10));
  Value next = Value::text(space(5));
  std::vector<bool> checks;
  std::vector<std::string> shown;
  std::string value_on_leaving;
  F_GET(*s, 11, 7, nif, "MDECLADNI", "!!!!!!!!!!", {}, [&] {
    shown.push_back(s->con.text(11, 7, 10));
    checks.push_back(F_NIF(*s, nif));
    return checks.back();
  });
  F_GET(*s, 11, 18, next, "MDECLANOM", "!!!!!",
        [&] {
          value_on_leaving = nif.as_text();
          return true;
        },
        {});
  test::keys(*s).type("12345678{Enter}{Enter}{Enter}");
  EXPECT_TRUE(test::runs_to_end(s->con, [&] { s->engine.read(); }));
  EXPECT_EQ(checks, (std::vector<bool>{false, true}));
  // The field was reloaded with the letter before Enter was pressed again.
  EXPECT_EQ(shown, (std::vector<std::string>{"12345678  ", " 12345678Z"}));
  EXPECT_EQ(value_on_leaving, " 12345678Z");
}

// Ten digits in a ten-character field leave no room for the letter: the
// field keeps the cursor and row 23 says why.
TEST(NifField, TenDigitsAreRefusedWithTheReason) {
  auto s = test::headless_session();
  Value nif = Value::text(space(10));
  F_GET(*s, 11, 7, nif, "MDECLADNI", "!!!!!!!!!!", {}, [&] { return F_NIF(*s, nif); });
  test::keys(*s).type("1234567890{Enter}");
  EXPECT_THROW(s->engine.read(), console::ScriptError);
  EXPECT_TRUE(test::text_at(s->con, 23, 4, "¡ N.I.F. INCORRECTO ! Demasiadas cifras: no cabe la letra"));
  EXPECT_EQ(nif.as_text(), "1234567890");
}

}  // namespace
}  // namespace tv
