#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/power_cut_office.h"
#include "support/screen.h"
#include "wealth_fixture.h"

namespace tv::test {
namespace {

struct StoredItem {
  int declarant;
  std::string apartado, clave, texto;
  Decimal valor;
};

class WealthEntry : public WealthData {
 protected:
  // ENTRAPAT on family 12 typed by a new user; false (with the screen) when
  // the program waits for a key the script lacks.
  ::testing::AssertionResult run(std::string_view script, std::string codes = "1") {
    type_on_family(script, std::move(codes));
    Session& t = typist->s;
    return runs_to_end(*typist->console, [&t] { ENTRAPAT(t); });
  }

  // The live rows of RENTA16 in physical order, read as another user.
  std::vector<StoredItem> items() {
    table::WorkAreas other(dir->path(), kToday);
    table::Area& a = other.area(1);
    EXPECT_OK(a.use_shared("RENTA16.DBF"));
    std::vector<StoredItem> out;
    for (a.go_top(); !a.eof(); a.skip(1))
      out.push_back({static_cast<int>(a.number("DECLANUM").to_long()), a.text("APARTADO"), a.text("CLAVE"),
                     a.text("TEXTO"), a.number("VALOR")});
    return out;
  }
  std::string family_field(std::string_view name) {
    table::WorkAreas other(dir->path(), kToday);
    table::Area& a = other.area(1);
    EXPECT_OK(a.use_shared("LISTA16.DBF"));
    a.go_top();
    return a.text(name);
  }
  Decimal person_field(int declarant, std::string_view name) {
    table::WorkAreas other(dir->path(), kToday);
    table::Area& a = other.area(1);
    EXPECT_OK(a.use_shared("LISTA16.DBF"));
    for (a.go_top(); !a.eof(); a.skip(1))
      if (a.number("DECLANUM") == Decimal(declarant)) return a.number(name);
    return Decimal(-1);
  }
};

std::string padded(std::string_view text, std::size_t n) { return padr(std::string(text), static_cast<int>(n)); }

// Two accounts typed into an empty class: the rows stored as free items of
// the declarant, the wealth return marked started.
TEST_F(WealthEntry, NewItemsOfAnEmptyClassAreStoredFree) {
  family({{"PATIMPRES", txt("0 ")}});
  person(1);
  ASSERT_TRUE(run("E{Enter}1"
                  "BANCO UNO{Enter}ES12{Enter}5000{Enter}"
                  "BANCO DOS{Enter}{Enter}1000.5{Enter}"
                  "- --"));
  const std::vector<StoredItem> stored = items();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].clave, "D ");
  EXPECT_EQ(stored[0].apartado, "  ");
  EXPECT_EQ(stored[0].declarant, 1);
  EXPECT_EQ(stored[0].texto, padded(padded("BANCO UNO", 38) + "ES12", 70));
  EXPECT_EQ(stored[0].valor, Decimal(5000));
  EXPECT_EQ(stored[1].texto, padded("BANCO DOS", 70));
  EXPECT_EQ(stored[1].valor, Decimal("1000.50"));
  EXPECT_EQ(family_field("PATIMPRES"), "  ");
}

// The rows of a class saved against a kill or a power cut at any write: every state
// the cut leaves opens whole, the rows and the wealth return's mark all old
// or all new, and all new once the screen has returned.
TEST_F(WealthEntry, TheRowsOfAClassAreWholeAfterAKillOrACutAtAnyWrite) {
  family({{"PATIMPRES", txt("- ")}});
  person(1);
  s().areas->close_all();
  PowerCuts cuts(dir->path());
  const auto save = [&] {
    EXPECT_TRUE(run("E{Enter}1"
                    "BANCO UNO{Enter}ES12{Enter}5000{Enter}"
                    "BANCO DOS{Enter}{Enter}1000.5{Enter}"
                    "- --"));
    typist.reset();
  };
  cuts.record(save);
  ASSERT_EQ(items().size(), 2u);
  ASSERT_GE(cuts.commits(), 1u);
  // Every other cut and kill.
  const int states =
      cuts.for_each_state(3, [&](std::size_t cut, int) { expect_office_starts_whole(cuts, cut); }, 2);
  EXPECT_GT(states, 10);
  EXPECT_GT(expect_kills_leave_whole_states(cuts, save, 2), 2);
}

class TwelveItems : public WealthEntry {
 protected:
  void SetUp() override {
    WealthEntry::SetUp();
    family();
    person(1);
    for (int i = 1; i <= 12; ++i) item(1, "D ", "CUENTA " + std::to_string(i), std::to_string(100 * i));
  }
};

TEST_F(TwelveItems, PageDownShowsTheLastItemsAndPageUpTheFirst) {
  EXPECT_FALSE(run("E{Enter}1+{PgDn}"));
  EXPECT_TRUE(text_at(screen(), 8, 2, "CUENTA 10 "));
  EXPECT_TRUE(text_at(screen(), 9, 2, "CUENTA 11 "));
  EXPECT_TRUE(text_at(screen(), 10, 2, "CUENTA 12 "));
  EXPECT_TRUE(text_at(screen(), 11, 2, "          "));
  EXPECT_TRUE(text_at(screen(), 19, 65, "     7,800.00"));
  EXPECT_FALSE(run("E{Enter}1+{PgDn}{PgUp}"));
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(text_at(screen(), 7 + i, 2, padded("CUENTA " + std::to_string(i), 10)));
}

TEST_F(TwelveItems, TheDisplayPassShowsTheFirstTenAndSavesNothing) {
  EXPECT_FALSE(run("E{Enter}1"));
  EXPECT_TRUE(text_at(screen(), 8, 2, "CUENTA 1 "));
  EXPECT_TRUE(text_at(screen(), 17, 2, "CUENTA 10 "));
  EXPECT_TRUE(text_at(screen(), 17, 65, "     1,000.00"));
  EXPECT_TRUE(text_at(screen(), 23, 4, "¿ CORRECTO ?"));
}

// Down past the last item adds an empty row; left empty it stores nothing.
TEST_F(TwelveItems, AnEmptyRowAddedStoresNothing) {
  const std::vector<StoredItem> before = items();
  ASSERT_TRUE(run("E{Enter}1+{PgDn}{Down}{Down}{Down}- --"));
  const std::vector<StoredItem> after = items();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].texto, before[i].texto);
}

TEST_F(TwelveItems, EscMidEditLeavesTheStoredItems) {
  const std::vector<StoredItem> before = items();
  ASSERT_TRUE(run("E{Enter}1+OTRO BANCO{Enter}{Enter}77{Esc}1 --"));
  const std::vector<StoredItem> after = items();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0].texto, before[0].texto);
  EXPECT_EQ(after[0].valor, Decimal(100));
}

TEST_F(TwelveItems, ABlankKeyDeletesAFreeItem) {
  ASSERT_TRUE(run("E{Enter}1+{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Down}- --"));
  const std::vector<StoredItem> after = items();
  ASSERT_EQ(after.size(), 11u);
  EXPECT_EQ(alltrim(after[0].texto), "CUENTA 2");
}

// An urban property that rides on a real-estate element: the tax ID the
// income screen entered at 61-70 stays through any number of saves, and a
// blank key removes only the class.
class LinkedProperty : public WealthEntry {
 protected:
  void SetUp() override {
    WealthEntry::SetUp();
    family();
    person(1);
    item(1, "A ", texto, "400000.00", "B ");
  }
  const std::string texto = padded(padded("PH1234567890ABCDEFGHIJ", 22) + "CALLE MAYOR 1", 60) + "B12345678 ";
};

TEST_F(LinkedProperty, TaxIdSurvivesSaves) {
  ASSERT_TRUE(run("A{Enter}1+{Enter}{Enter}{Enter}{Enter}123{Enter}- --"));
  ASSERT_TRUE(run("A{Enter}1+{Enter}{Enter}{Enter}{Enter}456{Enter}- --"));
  const std::vector<StoredItem> after = items();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].texto, texto);
  EXPECT_EQ(after[0].valor, Decimal(456));
  EXPECT_EQ(after[0].apartado, "B ");
  EXPECT_EQ(after[0].clave, "A ");
}

TEST_F(LinkedProperty, FooterNamesTheIncomeElement) {
  EXPECT_FALSE(run("A{Enter}1+"));
  EXPECT_TRUE(text_at(screen(), 19, 4, "Apart.Renta : B "));
  EXPECT_TRUE(text_at(screen(), 19, 21, "Elemento :   0"));
}

TEST_F(LinkedProperty, BlankKeyRemovesOnlyTheClass) {
  ASSERT_TRUE(run("A{Enter}1+ - --"));
  const std::vector<StoredItem> after = items();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].clave, "  ");
  EXPECT_EQ(after[0].texto, texto);
  EXPECT_EQ(after[0].valor, Decimal(400000));
}

// An item that rides on an income element takes back from the wealth
// screen only the positions of TEXTO that the element's section shares
// with it: 1-60 for movable capital, 1-55 for the gains; the element's own
// data beyond them stay as the income screen left them. The account's
// sub-fields end at 58, so positions 59-60 of a movable-capital element are
// the item's and come back blank.
TEST_F(WealthEntry, ALinkedItemKeepsTheTextBeyondItsSectionsReach) {
  struct Case {
    const char* what;
    const char* clave;
    const char* apartado;
    const char* keys;
    std::string texto, saved;
  } const cases[] = {
      {"an account on movable capital", "D ", "C1", "E{Enter}1+{Enter}{Enter}456{Enter}- --",
       padded(padded("CUENTA BANCO", 38) + "ES99", 58) + "XY" + "B12345678 ",
       padded(padded("CUENTA BANCO", 38) + "ES99", 58) + "  " + "B12345678 "},
      {"other assets on a gain", "O ", "E2", "Q{Enter}1+{Enter}456{Enter}- --",
       padded("OTRO BIEN", 55) + "ABCDE" + "0123456789", padded("OTRO BIEN", 55) + "ABCDE" + "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    family();
    person(1);
    item(1, c.clave, c.texto, "400.00", c.apartado);
    ASSERT_TRUE(run(c.keys));
    const std::vector<StoredItem> after = items();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].texto, c.saved);
    EXPECT_EQ(after[0].valor, Decimal(456));
    EXPECT_EQ(after[0].apartado, c.apartado);
  }
}

TEST_F(WealthEntry, MarksShowTheClassesHeld) {
  family();
  person(1);
  item(1, "D ", "BANCO", "100.00");
  item(1, "DE", "PRESTAMO", "50.00");
  EXPECT_FALSE(run("."));
  EXPECT_TRUE(text_at(screen(), 13, 1, "->"));
  EXPECT_TRUE(text_at(screen(), 19, 38, "->"));
  EXPECT_TRUE(text_at(screen(), 20, 38, "->"));
  EXPECT_TRUE(text_at(screen(), 8, 1, "  "));
}

TEST_F(WealthEntry, OnlyDebtsLeaveTheDeclarationDataUnmarked) {
  family();
  person(1);
  item(1, "DE", "PRESTAMO", "50.00");
  EXPECT_FALSE(run("."));
  EXPECT_TRUE(text_at(screen(), 19, 38, "->"));
  EXPECT_TRUE(text_at(screen(), 20, 38, "  "));
}

// The declaration data: the income base and quota are fields while the
// income return is not finished; the other figures always are.
TEST_F(WealthEntry, DeclarationDataIsStoredOnTheDeclarantsRecord) {
  family({{"ELEDECLAR", txt(" ")}});
  person(1);
  ASSERT_TRUE(run("DC1+20000{Enter}4000{Enter}{Enter}{Enter}{Enter}300{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"
                  "{Enter}99{Enter} --"));
  EXPECT_EQ(person_field(1, "PATGENER"), Decimal(20000));
  EXPECT_EQ(person_field(1, "PATCUOTR"), Decimal(4000));
  EXPECT_EQ(person_field(1, "CUOTAEXT"), Decimal(300));
  EXPECT_EQ(person_field(1, "BIENVAL"), Decimal(99));
  EXPECT_EQ(family_field("PATIMPRES"), "  ");
}

TEST_F(WealthEntry, AFinishedIncomeReturnLocksTheBaseAndQuota) {
  family({{"ELEDECLAR", txt("I")}});
  person(1, {{"PATGENER", Value::number(Decimal(15000))}, {"PATCUOTR", Value::number(Decimal(2500))}});
  ASSERT_TRUE(run("DC1+77{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter} --"));
  EXPECT_EQ(person_field(1, "PATGENER"), Decimal(15000));
  EXPECT_EQ(person_field(1, "PATCUOTR"), Decimal(2500));
  EXPECT_EQ(person_field(1, "PATDIVIR"), Decimal(77));
}

TEST_F(WealthEntry, AJointIncomeReturnShowsTheCouplesBaseAndQuota) {
  family({{"ELEDECLAR", txt("C")}, {"PATGENER", Value::number(Decimal(50000))},
          {"PATCUOTR", Value::number(Decimal(9000))}});
  person(1);
  person(2, {{"PATGENER", Value::number(Decimal(1))}});
  EXPECT_FALSE(run("DC2", "012"));
  EXPECT_TRUE(text_at(screen(), 5, 65, "CONJUNTA"));
  EXPECT_TRUE(text_at(screen(), 8, 65, "    50,000.00"));
  EXPECT_TRUE(text_at(screen(), 9, 65, "     9,000.00"));
}

}  // namespace
}  // namespace tv::test
