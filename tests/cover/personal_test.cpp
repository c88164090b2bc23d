// The window of complementary personal data: its rows by kind of person,
// the four-digit years while it is open, and the date limits.
#include <gtest/gtest.h>

#include <string>

#include "cover/cover.h"
#include "shell/shell.h"
#include "shell/toolkit_fixture.h"
#include "support/screen.h"

namespace tv {
namespace {

using test::text_at;

Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

class Personal : public ::testing::Test {
 protected:
  void run(int person, const char* kind, const char* script) {
    test::keys(*s).type(script);
    ASSERT_TRUE(test::runs_to_end(s->con, [&] { F_ADICIO(*s, p, person, "GARCIA LOPEZ ANA", kind); }));
    EXPECT_EQ(test::keys(*s).keys_left(), 0u);
  }
  std::unique_ptr<Session> s = test::headless_session();
  CoverPersons p;
};

TEST_F(Personal, DeclarantTypesEveryRowWithFourDigitYears) {
  run(1, "DEC", "2{Enter}03041970{Enter}   {Enter}+{Enter}");
  EXPECT_EQ(p.A_SEXO[1].as_text(), "2");
  EXPECT_EQ(p.A_NACI[1].as_date(), ymd(1970, 4, 3));
  EXPECT_EQ(p.A_PAIS[1].as_text(), "   ");
  EXPECT_EQ(p.A_CAMB[1].as_text(), "+");
  // The window is closed and the two-digit years are back.
  EXPECT_TRUE(s->A_VENTANA.empty());
  EXPECT_EQ(s->engine.date_format().pattern, "dd-mm-yy");
}

TEST_F(Personal, TwoDigitYearsTypedIntoTheFourDigitDateFallInTheEpoch) {
  // Six digits typed into "dd-mm-yyyy": the two of the year take the hundred
  // 1920-2019 and the date is shown with its four-digit year; four digits
  // are taken as typed.
  struct Case {
    const char* typed;
    Date date;
    const char* shown;
  };
  const Case cases[] = {
      {"010170", ymd(1970, 1, 1), "01-01-1970"},
      {"311219", ymd(2019, 12, 31), "31-12-2019"},
      {"150620", ymd(1920, 6, 15), "15-06-1920"},
      {"01011919", ymd(1919, 1, 1), "01-01-1919"},
  };
  for (const Case& c : cases) {
    auto session = test::headless_session();
    CoverPersons persons;
    std::string shown;
    session->con.bind(console::kEsc, [&] {
      shown = session->con.text(13, 67, 10);
      session->engine.clear_gets();
    });
    test::keys(*session).type(std::string("2{Enter}") + c.typed + "{Enter}{Esc}");
    ASSERT_TRUE(test::runs_to_end(session->con, [&] { F_ADICIO(*session, persons, 1, "GARCIA LOPEZ ANA", "DEC"); }));
    EXPECT_EQ(persons.A_NACI[1].as_date(), c.date) << c.typed;
    EXPECT_EQ(shown, c.shown) << c.typed;
  }
}

TEST_F(Personal, WindowRowsFollowTheKindOfPerson) {
  struct Case {
    int person;
    const char* kind;
    const char* labels[6];  // rows 12 to 17, empty where nothing is asked
  };
  const Case cases[] = {
      {2,
       "CON",
       {"Sexo . . . . . . . . . . . .", "Fecha de nacimiento  . . . .", "Código País de residencia. .",
        "Cambio de domicilio  . . . .", "", ""}},
      {3,
       "0",
       {"Sexo . . . . . . . . . . . .", "Fecha de nacimiento  . . . .", "Fecha de adopción  . . . . .",
        "Fecha de fallecimiento . . .", "Código País de residencia. .", "Cambio de domicilio  . . . ."}},
      {9,
       "1",
       {"", "Fecha de nacimiento  . . . .", "Fecha de adopción  . . . . .", "Fecha de fallecimiento . . .", "", ""}},
      {10, "5", {"", "Fecha de nacimiento  . . . .", "", "Fecha de fallecimiento . . .", "", ""}},
  };
  for (const Case& c : cases) {
    auto session = test::headless_session();
    std::vector<std::string> seen;
    session->con.bind(console::kEsc, [&] {
      for (int row = 12; row <= 17; ++row) seen.push_back(rtrim(session->con.text(row, 38, 29)));
      session->engine.clear_gets();
    });
    test::keys(*session).type("{Esc}");
    ASSERT_TRUE(test::runs_to_end(session->con, [&] { F_ADICIO(*session, p, c.person, "HIJO", c.kind); }));
    ASSERT_EQ(seen.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[i], utf8_to_cp850(c.labels[i])) << c.person << " row " << 12 + i;
  }
}

TEST_F(Personal, DeathDateMustFallBeforeTheLastDayOfTheYear) {
  // Person 9 (a relative): birth, adoption, death.
  run(9, "1", "01011940{Enter}{Enter}31122016{Enter}30122016{Enter}");
  EXPECT_EQ(p.A_NACI[9].as_date(), ymd(1940, 1, 1));
  EXPECT_TRUE(p.A_ADOP[7].as_date().empty());
  EXPECT_EQ(p.A_FALL[7].as_date(), ymd(2016, 12, 30));
}

TEST_F(Personal, BirthYearsOutsideTheRangeAreRefused) {
  // 1883 and 2017 are refused, an empty birth date too; 1884 passes.
  run(10, "5", "01011883{Enter}01012017{Enter}01011884{Enter}{Enter}");
  EXPECT_EQ(p.A_NACI[10].as_date(), ymd(1884, 1, 1));
}

TEST_F(Personal, NothingAfterEsc) {
  test::keys(*s).type("{Esc}");
  s->con.bind(console::kEsc, [&] { s->engine.clear_gets(); });
  Value v = Value::text(" ");
  F_GET(*s, 1, 1, v, "X", "#", {}, {});
  ASSERT_TRUE(test::runs_to_end(s->con, [&] { s->engine.read(); }));
  const std::string before = s->con.text(12, 38, 29);
  EXPECT_TRUE(F_ADICIO(*s, p, 1, "ANA", "DEC"));
  EXPECT_EQ(s->con.text(12, 38, 29), before);
  EXPECT_TRUE(s->A_VENTANA.empty());
}

}  // namespace
}  // namespace tv
