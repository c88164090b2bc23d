// The community and relationship tables: the codes accepted, both windows
// as the office sees them, and the name of a record's community.
#include <gtest/gtest.h>

#include "cover/cover.h"
#include "cover_fixture.h"
#include "shell/records.h"
#include "shell/shell.h"
#include "shell/toolkit_fixture.h"
#include "support/screen.h"

namespace tv {
namespace {

using test::text_at;

TEST(Communities, AcceptOneToThirteenAndSixteenToTwentyOne) {
  for (int code = -1; code <= 23; ++code) {
    const bool expected = (code >= 1 && code <= 13) || (code >= 16 && code <= 21);
    EXPECT_EQ(community_valid(code), expected) << code;
  }
  EXPECT_EQ(community_text(9), "9 CATALUÑA"_cp);
  EXPECT_EQ(community_text(21), "21 TRASLADO REDIDENCIA");
  EXPECT_EQ(community_text(14), "");
}

TEST(Communities, WindowListsEveryCodeAndStaysOpen) {
  auto s = test::headless_session();
  EXPECT_TRUE(F_COMUNI(*s, 0));
  EXPECT_EQ(s->A_VENTANA.size(), 1u);
  const char* rows[] = {"1 ANDALUCIA",          "2 ARAGON",        "3 ASTURIAS",
                        "4 ILLES BALEARS",      "5 CANARIAS",      "6 CANTABRIA",
                        "7 CASTILLA-LA MANCHA", "8 CASTILLA-LEON", "9 CATALUÑA"};
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(text_at(s->con, 5 + i, 3, rows[i]));
  const char* tens[] = {"10 EXTREMADURA",      "11 GALICIA",          "12 MADRID",
                        "13 REGION DE MURCIA", "16 LA RIOJA",         "17 COMUNIDAD VALENCIANA",
                        "18 CIUDAD DE CEUTA",  "19 CIUDAD DE MELILLA"};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(text_at(s->con, 14 + i, 2, tens[i]));
  // Row 22 is the top line of the lower band, cleared for code 20.
  EXPECT_TRUE(text_at(s->con, 22, 0, "║ 20 NO RESIDENTE(OBL.PERS) ║"));
  EXPECT_TRUE(text_at(s->con, 23, 2, "21 TRASLADO REDIDENCIA"));
  EXPECT_TRUE(text_at(s->con, 23, 29, " Código Comunidad Autónoma : 1 a 13 y 16 a 20"));
  EXPECT_TRUE(F_CIERCUAD(*s));
  EXPECT_TRUE(s->A_VENTANA.empty());
}

TEST(Relationships, WindowShowsTheCodesOfEachVariant) {
  struct Case {
    int variant;
    const char* row11;
    const char* row12;
    const char* row18;
  };
  const Case cases[] = {
      {1, "0 Hijo Menor", "", ""},
      {2, "0 Hijo", "1 Otros Descendientes", "5 Ascendiente"},
  };
  for (const Case& c : cases) {
    auto s = test::headless_session();
    EXPECT_TRUE(F_FAMILIAR(*s, c.variant));
    auto line = [&](int row, const char* text) {
      return text_at(s->con, row, 55, tv::cp850_to_utf8(padr(utf8_to_cp850(text), 23)));
    };
    EXPECT_TRUE(line(11, c.row11)) << c.variant;
    EXPECT_TRUE(line(12, c.row12)) << c.variant;
    EXPECT_TRUE(line(13, "2 Hijo Incapacitado")) << c.variant;
    EXPECT_TRUE(line(14, "  Judicialmente")) << c.variant;
    EXPECT_TRUE(line(15, "3 Hijo Conviviviendo")) << c.variant;
    EXPECT_TRUE(line(16, "  con padres no casados")) << c.variant;
    EXPECT_TRUE(line(17, "4 Hijo situación 2 y 3")) << c.variant;
    EXPECT_TRUE(line(18, c.row18)) << c.variant;
    EXPECT_TRUE(line(19, "6 Hijo Custo.comparti.")) << c.variant;
    EXPECT_TRUE(text_at(s->con, 20, 54, "║7 Hijo situación 2 y 6 ║")) << c.variant;
    EXPECT_EQ(s->A_VENTANA.size(), 1u);
  }
}

using CommunityName = test::CoverData;

TEST_F(CommunityName, IsTheTableTextWithoutTheCode) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {
      {9, "CATALUÑA"}, {12, "MADRID"}, {16, "LA RIOJA"}, {20, "NO RESIDENTE(OBL.PERS)"}, {21, "TRASLADO REDIDENCIA"},
      {14, ""},        {0, ""}};
  for (const Case& c : cases) {
    test::add_person(s(), c.code + 100, 0, "FAMILIA", {{"COMUNIDAD", test::num(c.code)}});
    s().areas->select(kAreaLista);
    EXPECT_EQ(F_COMUNIMP(s()), utf8_to_cp850(c.name)) << c.code;
  }
}

}  // namespace
}  // namespace tv
