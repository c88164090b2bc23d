// The element prompt of the activity sections while activity files wait to
// be imported: Insert offered and answered with 9999, which opens a new
// element; an import that fills nothing leaves it empty, numbered as the
// next element. The cycle runs on a screen declared here for section "D1".
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

using Kind = FieldDecl::Kind;

const FieldDecl kFields[] = {
    {Kind::Text, 1, 8, 3, "@!", 1, "En blanco anula", "", std::nullopt, true},
    {Kind::Amount, 1, 10, 27, "", 4, "", "", std::nullopt},
};
const std::span<const FieldDecl> kGroups[] = {kFields};

bool nothing_derived(Session&, ElementCycle&, std::string_view) { return true; }
void amount1_total(Session& s, ElementCycle& c) { show_amount(s, 10, 67, c.A_SUM.at(1)); }

const ScreenDecl kActivityScreen = {"D1", kGroups, nothing_derived, amount1_total};

// The prompts on row 23 from column 4, the number field showing 0.
constexpr std::string_view kPlainPrompt = "¿ ELEMENTO ?   0  (.) Buscar /(-) Salir /(+) Alta ";
constexpr std::string_view kImportPrompt = "¿ ELEMENTO ?   0  (.) Buscar /(-) Salir /(+) Alta/(Insert) ";

class ImportPrompt : public IncomeFamily {
 protected:
  // Declarant 1 of family 12 in `stored`, as the income menu starts it,
  // with MMEMIMPOR as given.
  ElementCycle& start(std::string_view keys, std::string_view stored, std::string_view mmemimpor) {
    Session& s = open(keys);
    s.mem.set("MMEMIMPOR", Value::text(std::string(mmemimpor)));
    start_cycle(s, cycle, stored);
    return cycle;
  }

  ElementCycle cycle;
};

TEST_F(ImportPrompt, OfferedInTheActivitySectionsWhileFilesWaitOnly) {
  struct Case {
    std::string_view stored, mmemimpor, prompt;
  };
  const Case cases[] = {
      {"D1", "+", kImportPrompt}, {"D2", "+", kImportPrompt}, {"D4", "+", kImportPrompt},
      {"D5", "+", kImportPrompt}, {"D6", "+", kPlainPrompt},  {"A ", "+", kPlainPrompt},
      {"D1", "-", kPlainPrompt},
  };
  for (const Case& k : cases) {
    ElementCycle& c = start("", k.stored, k.mmemimpor);
    EXPECT_FALSE(runs_to_end(con(), [&] { ask_element(user->s, c); }));
    EXPECT_TRUE(text_at(con(), 23, 4, std::string(k.prompt) + "  ")) << k.stored << " " << k.mmemimpor;
  }
}

// The screen's summary, then Insert at the prompt.
void insert_at_the_prompt(Session& s, ElementCycle& c) {
  run_screen(s, c, kActivityScreen);
  ask_element(s, c);
}

TEST_F(ImportPrompt, InsertOpensAnEmptyNewElementNumberedNext) {
  {
    Session& s = open();
    add_record(s, kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("D1")}, {"ELEMENTO", num(3)},
                {"TEXTO", txt("TALLER VIEJO")}, {"VALOR1", num(40)}});
  }
  ElementCycle& c = start("{Ins}", "D1", "+");
  Session& s = user->s;
  ASSERT_TRUE(runs_to_end(con(), [&] { insert_at_the_prompt(s, c); }));
  EXPECT_EQ(c.MELEMENTO.as_number(), Decimal(9999));
  EXPECT_EQ(c.MREGISELE, 0u);
  // The number prompt of the import left with "-": nothing imported.
  s.MPASA = "-";
  con().type("-");
  EXPECT_FALSE(runs_to_end(con(), [&] { run_screen(s, c, kActivityScreen); }));
  EXPECT_TRUE(text_at(con(), 5, 12, "  4"));
  EXPECT_TRUE(text_at(con(), 8, 3, std::string(27, ' ')));
  EXPECT_TRUE(text_at(con(), 10, 27, "       0.00"));
}

TEST_F(ImportPrompt, TheNewElementIsEnteredAndSavedLikeAnyOther) {
  ElementCycle& c = start("{Ins}", "D1", "+");
  Session& s = user->s;
  ASSERT_TRUE(runs_to_end(con(), [&] { insert_at_the_prompt(s, c); }));
  con().type("-TALLER{Enter}250{Enter} ");
  s.MPASA = "-";
  ASSERT_TRUE(runs_to_end(con(), [&] { run_screen(s, c, kActivityScreen); }));
  EXPECT_TRUE(text_at(con(), 10, 67, "     250.00"));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].apartado, "D1");
  EXPECT_EQ(stored[0].elemento, 1);
  EXPECT_EQ(stored[0].texto, padr("TALLER", 70));
  EXPECT_EQ(stored[0].amounts[1], Decimal(250));
}

}  // namespace
}  // namespace tv::test
