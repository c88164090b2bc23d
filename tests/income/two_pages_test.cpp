// The element cycle of a section edited on two pages, on a small screen
// declared here over section "M4" (52 amounts on page 1, 47 on page 2):
// page 2 follows only an element left in the table, shows it first, saves
// its own amounts, and the summary moves by what each page saved.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

using Kind = FieldDecl::Kind;

bool no_rules(Session&, ElementCycle&, std::string_view) { return true; }

// Totals of amounts 1, 10 and 48 on the section screen.
void totals(Session& s, ElementCycle& c) {
  s.con.write(5, 11, s.MREGIS == 0 ? "NINGUNO" : "RESUMEN DE TODOS");
  show_amount(s, 7, 67, c.A_SUM.at(1));
  show_amount(s, 8, 67, c.A_SUM.at(10));
  show_amount(s, 9, 67, c.A_SUM.at(48));
}

// Page 2 shows the description it cannot change.
void description(Session& s, ElementCycle& c) { s.con.write(5, 18, c.subfield(1)); }

const FieldDecl kPage1[] = {
    {Kind::Text, 1, 5, 16, "@!", 1, "En blanco anula", "", std::nullopt, true},
    {Kind::Text, 3, 6, 45, "!", 1, "", " +", std::nullopt},
    {Kind::Amount, 48, 7, 24, "", 4, "", "", std::nullopt},
    {Kind::Amount, 1, 7, 51, "", 4, "", "", std::nullopt},
};
const FieldDecl kPage2[] = {
    {Kind::Amount, 10, 7, 14, "", 4, "", "", std::nullopt},
};
const std::span<const FieldDecl> kPage1Groups[] = {kPage1};
const std::span<const FieldDecl> kPage2Groups[] = {kPage2};
const PageDecl kSecond = {kPage2Groups, no_rules, description};
const ScreenDecl kScreen = {"M4", kPage1Groups, no_rules, totals, nullptr, 11, &kSecond};

class TwoPages : public IncomeFamily {
 protected:
  // The section's first screen, the element prompt's answer and one
  // element screen after it, with the keys of `script`.
  ::testing::AssertionResult cycle(std::string_view keys, std::uint32_t element = 0) {
    Session& s = open(keys);
    s.MPANTAMENU = s.con.save_screen();
    ElementCycle c;
    start_cycle(s, c, "M4");
    return runs_to_end(con(), [&] {
      run_screen(s, c, kScreen);
      c.MREGISELE = element;
      s.MPASA = element == 0 ? "-" : "+";
      run_screen(s, c, kScreen);
    });
  }

  std::uint32_t add_element() {
    Session& s = open();
    add_record(s, kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("M4")}, {"ELEMENTO", num(1)},
                {"TEXTO", txt("ANTERIOR    XXXX+" + std::string(53, 'Z'))}, {"VALOR1", num(100)}, {"VALOR10", num(20)},
                {"VALOR48", num(300)}, {"VALOR52", num(5)}});
    return s.areas->area(kAreaRenta).recno();
  }
};

TEST_F(TwoPages, ANewElementSavedOnPage1IsShownOnPage2ThenRevisedThere) {
  // Page 1 saved; page 2 in the display pass, "+" to revise, amount 10.
  EXPECT_TRUE(cycle("NUEVO{Enter}+700{Enter}1000{Enter} +40{Enter} "));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].texto, padr("NUEVO", 16) + "+" + std::string(53, ' '));
  EXPECT_EQ(stored[0].amounts[1], Decimal(1000));
  EXPECT_EQ(stored[0].amounts[48], Decimal(700));
  EXPECT_EQ(stored[0].amounts[10], Decimal(40));
  // Back on the section screen, the totals moved by both pages.
  EXPECT_TRUE(text_at(con(), 7, 67, "   1,000.00"));
  EXPECT_TRUE(text_at(con(), 8, 67, "      40.00"));
  EXPECT_TRUE(text_at(con(), 9, 67, "     700.00"));
}

TEST_F(TwoPages, Page2StartsInTheDisplayPassWithTheDescriptionShown) {
  EXPECT_FALSE(cycle("NUEVO{Enter}{Enter}{Enter}5{Enter} "));
  EXPECT_TRUE(text_at(con(), 5, 11, "  1"));
  EXPECT_TRUE(text_at(con(), 5, 18, "NUEVO       "));
  EXPECT_TRUE(text_at(con(), 7, 14, "       0.00"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ CORRECTO ?"));
}

TEST_F(TwoPages, ANewElementDiscardedOnPage1HasNoPage2) {
  EXPECT_TRUE(cycle("NUEVO{Enter}{Enter}{Enter}5{Enter}-"));
  EXPECT_TRUE(elements().empty());
  EXPECT_TRUE(text_at(con(), 5, 11, "NINGUNO"));
}

TEST_F(TwoPages, EscOnPage1OfAnElementStillLeadsToPage2) {
  const std::uint32_t recno = add_element();
  // "+" revises page 1, Esc drops it; page 2 follows, revised and saved.
  EXPECT_TRUE(cycle("+{Enter}{Esc}+25{Enter} ", recno));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].amounts[10], Decimal(25));
  EXPECT_EQ(stored[0].amounts[1], Decimal(100));
  // Page 2 keeps positions 1 to 59 and the amounts of page 1.
  EXPECT_EQ(stored[0].texto, "ANTERIOR    XXXX+" + std::string(42, 'Z') + std::string(11, ' '));
  EXPECT_EQ(stored[0].amounts[48], Decimal(300));
  EXPECT_EQ(stored[0].amounts[52], Decimal(5));
  EXPECT_TRUE(text_at(con(), 8, 67, "      25.00"));
  EXPECT_TRUE(text_at(con(), 9, 67, "     300.00"));
}

TEST_F(TwoPages, Page1SavesAll52AmountsAndClearsTheTextAfterItsLayout) {
  const std::uint32_t recno = add_element();
  // Page 1 revised (amount 48 to 310) and saved; page 2 only shown.
  EXPECT_TRUE(cycle("+{Enter}{Enter}310{Enter}{Enter} -", recno));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].texto, "ANTERIOR    XXXX+" + std::string(53, ' '));
  EXPECT_EQ(stored[0].amounts[48], Decimal(310));
  EXPECT_EQ(stored[0].amounts[52], Decimal(5));
  EXPECT_EQ(stored[0].amounts[10], Decimal(20));
  EXPECT_TRUE(text_at(con(), 9, 67, "     310.00"));
}

TEST_F(TwoPages, DeletingOnPage1EndsTheElementWithoutPage2) {
  const std::uint32_t recno = add_element();
  EXPECT_TRUE(cycle("+" + std::string(12, ' ') + "{Home}" + "{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter} ",
                    recno));
  EXPECT_TRUE(elements().empty());
  EXPECT_TRUE(text_at(con(), 5, 11, "NINGUNO"));
  EXPECT_TRUE(text_at(con(), 9, 67, "       0.00"));
}

}  // namespace
}  // namespace tv::test
