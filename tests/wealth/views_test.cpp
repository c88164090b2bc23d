#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/files/files.h"
#include "support/screen.h"
#include "wealth_fixture.h"

namespace tv::test {
namespace {

// A couple: their dwelling and an account in common, and the first
// declarant's own account, shares and a debt. For declarant 1 the dwelling
// counts 225000.00, all exempt; the accounts 5000.00 + 2000000.00; the base
// 2605000.00 - 100000.00 - 700000.00 = 1805000.00, whose quota is 8523.36 +
// 1.30 % of 468000.49 = 14607.37; the limit at 60 % of 30000.00 leaves
// 13000.00 to pay.
class WealthView : public WealthData {
 protected:
  void SetUp() override {
    WealthData::SetUp();
    family({{"ELEDECLAR", txt("I")}, {"PATIMPRES", txt("- ")}});
    person(1, {{"PATGENER", Value::number(Decimal(30000))}, {"PATCUOTR", Value::number(Decimal(5000))}});
    person(2);
    item(0, "A ", "PHREFERENCIA CATASTRA CALLE MAYOR 1", "450000.00");
    item(0, "D ", "CAJA COMUN", "10000.00");
    item(1, "D ", "BANCO PROPIO", "2000000.00");
    item(1, "F1", "ACCIONES COTIZADAS", "600000.00");
    item(1, "DE", "PRESTAMO PERSONAL", "100000.00");
  }

  ::testing::AssertionResult run(std::string_view script) {
    type_on_family(script, "012");
    Session& t = typist->s;
    return runs_to_end(*typist->console, [&t] { ENTVISPA(t); });
  }
};

TEST_F(WealthView, PageMarksFollowTheClassesHeld) {
  EXPECT_FALSE(run("1"));
  const int rows[] = {13, 14, 15, 16, 17};
  const char* left[] = {"->", "->", "  ", "->", "->"};    // pages 1 to 5
  const char* right[] = {"  ", "  ", "->", "->", "->"};   // pages 6 to 10
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(text_at(screen(), rows[i], 1, left[i])) << "page " << i + 1;
    EXPECT_TRUE(text_at(screen(), rows[i], 38, right[i])) << "page " << i + 6;
    // The marks stand in front of the options, which stay whole.
    EXPECT_TRUE(text_at(screen(), rows[i], 3, "[" + padr(std::to_string(i + 1), 2) + "]")) << "page " << i + 1;
    EXPECT_TRUE(text_at(screen(), rows[i], 40, "[" + padr(std::to_string(i + 6), 2) + "]")) << "page " << i + 6;
  }
  EXPECT_TRUE(text_at(screen(), 23, 4, "¿ PAGINA ?    [  ]  [- ] Salir / [+ ] Por Impresora"));
}

TEST_F(WealthView, LiquidationPageOnTheScreen) {
  EXPECT_FALSE(run("110"));
  EXPECT_TRUE(text_at(screen(), 3, 13, " 1,805,000.00"));
  EXPECT_TRUE(text_at(screen(), 5, 13, " 1,805,000.00"));
  EXPECT_TRUE(text_at(screen(), 6, 13, " 1,336,999.51"));
  EXPECT_TRUE(text_at(screen(), 6, 32, "     8,523.36"));
  EXPECT_TRUE(text_at(screen(), 7, 13, "   468,000.49"));
  EXPECT_TRUE(text_at(screen(), 7, 27, "1.30"));
  EXPECT_TRUE(text_at(screen(), 7, 32, "     6,084.01"));
  EXPECT_TRUE(text_at(screen(), 8, 65, "    14,607.37"));
  EXPECT_TRUE(text_at(screen(), 10, 48, "    30,000.00"));
  EXPECT_TRUE(text_at(screen(), 13, 48, "    18,000.00"));
  EXPECT_TRUE(text_at(screen(), 14, 48, "     5,000.00"));
  EXPECT_TRUE(text_at(screen(), 16, 48, "    14,607.37"));
  EXPECT_TRUE(text_at(screen(), 17, 48, "    19,607.37"));
  EXPECT_TRUE(text_at(screen(), 18, 48, "     1,607.37"));
  EXPECT_TRUE(text_at(screen(), 19, 48, "    11,685.90"));
  EXPECT_TRUE(text_at(screen(), 20, 65, "    13,000.00"));
}

// The common account listed at half beside the own one; the class total is
// the computed one.
TEST_F(WealthView, AccountsOfTheFirstDeclarant) {
  EXPECT_FALSE(run("14 "));
  EXPECT_TRUE(text_at(screen(), 8, 2, "CAJA COMUN"));
  EXPECT_TRUE(text_at(screen(), 8, 65, "     5,000.00"));
  EXPECT_TRUE(text_at(screen(), 9, 2, "BANCO PROPIO"));
  EXPECT_TRUE(text_at(screen(), 9, 65, " 2,000,000.00"));
  EXPECT_TRUE(text_at(screen(), 19, 62, "05"));
  EXPECT_TRUE(text_at(screen(), 19, 65, " 2,005,000.00"));
}

TEST_F(WealthView, APageWithoutDataIsRefused) {
  EXPECT_FALSE(run("13 "));
  EXPECT_TRUE(text_at(screen(), 23, 4, "¡ PAGINA SIN DATOS !. Pulse una tecla ..."));
}

TEST_F(WealthView, SummaryPage) {
  EXPECT_FALSE(run("19 {Enter}"));
  // After the personal data, the class totals from row 3: the urban class
  // all exempt, the accounts, the listed shares.
  EXPECT_TRUE(text_at(screen(), 7, 65, " 2,005,000.00"));
  EXPECT_TRUE(text_at(screen(), 10, 65, "   600,000.00"));
}

// The personal data drawn over the page list: the rows whose template line
// is passed without being written hold the page's own texts and nothing of
// the list (the header on row 5, the declarant's "SI" and "PENDIENTE" on
// row 7, the list's texts on row 8).
TEST_F(WealthView, PersonalDataLeaveNothingOfThePageList) {
  table::Area& a = s().areas->area(kAreaLista);
  auto put = [&a](int declanum, Fields fields) {
    ASSERT_OK(a.locate([declanum](const table::Area& r) { return r.number("DECLANUM") == Decimal(declanum); }));
    ASSERT_TRUE(a.found());
    ASSERT_OK(a.lock_record());
    for (const auto& [field, value] : fields) ASSERT_OK(a.put(field, value));
    a.unlock();
  };
  put(0, {{"REGIMMAT", txt("G")}, {"DELEG", txt("MADRID")}, {"ADMIN", txt("CENTRO")}, {"CODIGADM", txt("28601")},
          {"PERIODO", Value::date(*Date::from_ymd(2016, 12, 31))}, {"DIAS", num(366)}});
  put(1, {{"DECLADNI", txt("1234567L")}});
  // Declarant 1, page 1; the script ends at the screenful stop.
  EXPECT_FALSE(run("11 "));
  EXPECT_TRUE(text_at(screen(), 23, 4, "VISUALIZANDO PAGINA RESUMEN  / [Fin] FINALIZA"));
  EXPECT_TRUE(rect_is(screen(), 5, 1,
                      {"DELEGACION     : MADRID                DECLARACION  :          - INDIVIDUAL   ",
                       "ADMINISTRACION : CENTRO                PERIODO DEL  : 01-01-16 AL 31-12-16    ",
                       "CODIGO         : 28601                 REGIM.MATRIM.: GANANCIALES             ",
                       "DECLARANTE: 1234567L   PERSONA                                0 DISMIN.:      "}));
}

// Two users of one office. The first reads the liquidation pages (9 and
// 10) a screenful at a time, each key typed only once the screen waits for
// it, and leaves the view; then it either leaves the family for another one
// or stays in the family menu. The second asks for the family: it gets it,
// or is told at once that it is reserved. Nothing the first user read is
// still held while it waits for its next key.
TEST_F(WealthView, ASecondUserAsksForTheFamilyOnceTheFirstHasReadItsPages) {
  using namespace std::chrono_literals;
  const std::string screenfuls = "{Pause}{Enter}{Pause}{Enter}{Pause}{Enter}{Pause}{Enter}{Pause}{Enter}";
  const struct {
    const char* first_then;  // after the page prompt's "- " and the declarant prompt's "-"
    const char* first_family;
    bool reserved;
  } cases[] = {{"-13{Enter}", " 13 OTRA", false}, {"", " 12 FAMILIA", true}};
  for (const auto& c : cases) {
    fresh();
    family({{"ELEDECLAR", txt("I")}, {"PATIMPRES", txt("- ")}});
    person(1, {{"PATGENER", Value::number(Decimal(30000))}});
    item(1, "D ", "BANCO PROPIO", "2000000.00");
    add_person(s(), 13, 0, "OTRA");
    s().areas->close_all();
    auto first = std::make_unique<User>(dir->path(), "x112{Enter}619 " + screenfuls + "- -" + c.first_then);
    // The script ends where the first user waits, in a family menu.
    ASSERT_FALSE(runs_to_end(*first->console, [&first] { ZAN(first->s); })) << c.first_then;
    EXPECT_EQ(first->console->keys_left(), 0u);
    EXPECT_TRUE(text_at(*first->console, 1, 4, std::string("Familia    : ") + c.first_family)) << c.first_then;
    EXPECT_TRUE(text_at(*first->console, 23, 4, "¿ OPCION ?")) << c.first_then;

    User second(dir->path(), "x112{Enter}");
    std::future<::testing::AssertionResult> asking = std::async(
        std::launch::async, [&second] { return runs_to_end(*second.console, [&second] { ZAN(second.s); }); });
    const bool in_time = asking.wait_for(60s) == std::future_status::ready;
    // A second user held off is let go when the first one's program ends.
    if (!in_time) first.reset();
    EXPECT_FALSE(asking.get());
    ASSERT_TRUE(in_time) << c.first_then;
    if (c.reserved) {
      EXPECT_TRUE(text_at(*second.console, 23, 47, "(+) Alta  ¡ RESERVADA !"));
    } else {
      EXPECT_TRUE(text_at(*second.console, 1, 4, "Familia    :  12 FAMILIA"));
      EXPECT_TRUE(text_at(*second.console, 23, 4, "¿ OPCION ?"));
    }
  }
}

// Eleven accounts for the first declarant (the common one and ten of its
// own) and an urban property of its own whose use was left blank.
class WealthViewMoreItems : public WealthView {
 protected:
  void SetUp() override {
    WealthView::SetUp();
    for (int n = 1; n <= 9; ++n) item(1, "D ", "CUENTA 0" + std::to_string(n), "100.00");
    item(1, "A ", "P 1234567AB1234C0001XYCALLE NUEVA 3", "80000.00");
  }
};

TEST_F(WealthViewMoreItems, ElevenItemsOfAClassShowTenThenTheEleventhOnAFreshScreen) {
  EXPECT_FALSE(run("14 "));
  EXPECT_TRUE(text_at(screen(), 8, 2, "CAJA COMUN"));
  EXPECT_TRUE(text_at(screen(), 9, 2, "BANCO PROPIO"));
  EXPECT_TRUE(text_at(screen(), 17, 2, "CUENTA 08"));
  EXPECT_TRUE(text_at(screen(), 19, 4, "Continua esta clave ..."));
  EXPECT_FALSE(run("14 x"));
  EXPECT_TRUE(text_at(screen(), 8, 2, "CUENTA 09"));
  EXPECT_TRUE(text_at(screen(), 8, 65, "       100.00"));
  EXPECT_TRUE(text_at(screen(), 9, 2, std::string(40, ' ')));
}

TEST_F(WealthViewMoreItems, AnUrbanPropertyWithoutUseIsListedAsOther) {
  EXPECT_FALSE(run("12 "));
  // The common dwelling, then the own property, over the class screen's
  // column rules.
  EXPECT_TRUE(text_at(screen(), 8, 4, "H"));
  EXPECT_TRUE(text_at(screen(), 9, 2, "P"));
  EXPECT_TRUE(text_at(screen(), 9, 4, "O"));
  EXPECT_TRUE(text_at(screen(), 9, 6, "1234567AB1234C0001XY"));
  EXPECT_TRUE(text_at(screen(), 9, 27, "CALLE NUEVA 3"));
  EXPECT_TRUE(text_at(screen(), 9, 65, "    80,000.00"));
}

}  // namespace
}  // namespace tv::test

