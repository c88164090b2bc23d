// The rules of the activity screens that are no screen: the reduction of
// article 32.2.3, the heading key and module look-up in RENTABLA, the
// farming coefficients, and the reading of an imported activity.
#include <gtest/gtest.h>

#include <string>

#include "income/activity.h"
#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

TEST(Reduction32_2_3, FallsFromTheFullAmountToNothingBetween8000And12000) {
  const struct {
    const char* sum;
    const char* reduction;
  } cases[] = {{"8000.00", "1620.00"}, {"10000.00", "810.00"}, {"12000.00", "0.00"}, {"12000.01", "0"},
               {"0", "0"},          {"-50", "0"},         {"1", "1620"},        {"8000.01", "1620.00"}};
  // 8,000.01: 1,620.00 - 0.01 x 0.405 = 1,620.00 - 0.00405, rounded to 1,620.00.
  for (const auto& k : cases) EXPECT_EQ(reduction_32_2_3(Decimal(k.sum)), Decimal(k.reduction)) << k.sum;
}

TEST(ModuleHeadingKey, GroupedHeadingsByTheirThreeDigitsAndAPoint) {
  const struct {
    const char* heading;
    const char* key;
  } cases[] = {{"314.12", "314."},  {"315.2 ", "315."},  {" 463.21", "463."}, {"468", "468."},
               {"653.2", "653.2 "}, {"673.2 ", "673.2 "}, {"6591234", "659123"}, {"      ", "      "},
               {"31.4", "31.4  "}};
  for (const auto& k : cases) EXPECT_EQ(module_heading_key(k.heading), k.key) << k.heading;
}

// A RENTABLA of the structure shipped, with the records given.
class ModuleTable : public IncomeFamily {
 protected:
  void write_table(const std::vector<std::vector<std::string>>& rows) {
    Session& s = open();
    table::Area& a = s.areas->area(kAreaTabla);
    a.close();
    table::Area& x = s.areas->area(8);
    ASSERT_OK(x.use_exclusive("RENTABLA.DBF"));
    ASSERT_OK(x.zap());
    for (const auto& r : rows) {
      ASSERT_OK(x.append_blank());
      for (std::size_t f = 0; f < r.size(); ++f) {
        const int pos = static_cast<int>(f) + 1;
        const bool number = pos == 3 || pos >= 11;
        ASSERT_OK(x.put(pos, number ? Value::number(Decimal(r[f].empty() ? "0" : r[f]), 12, 2) : txt(r[f])));
      }
    }
    x.close();
    ASSERT_OK(a.use_shared("RENTABLA.DBF", "RENTABLA"));
  }
  table::Area& tabla() { return user->s.areas->area(kAreaTabla); }
};

std::vector<std::string> module_row(std::string iae, std::string exceso, std::vector<std::string> per_unit) {
  std::vector<std::string> r = {"3", iae, exceso, "UNO", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE"};
  per_unit.resize(7, "0");
  r.insert(r.end(), per_unit.begin(), per_unit.end());
  return r;
}

std::vector<std::string> farm_row(std::string coef, std::string transformed) {
  return {"7", "", "0", "", "", "", "", "", "", "", coef, transformed, "0", "0", "0", "0", "0"};
}

TEST_F(ModuleTable, HeadingsFoundFromTheirBeginningAmongTheModuleRecordsOnly) {
  write_table({farm_row("0.26", "0.36"), module_row("314.", "15000", {"100"}), module_row("653.21", "1", {"1"}),
               module_row("653.2", "26189.61", {"2884.77", "14656.86"}), farm_row("0.13", "0.23"),
               module_row("700.1", "5", {"5"})});
  const struct {
    const char* heading;
    const char* found;  // "" for none
  } cases[] = {{"314.12", "314.  "}, {"653.2", "653.2 "}, {"653.21", "653.21"}, {"999.9", ""}, {"", ""},
               // the search ends at the first record that is not of the module kind
               {"700.1", ""}};
  for (const auto& k : cases) {
    const std::optional<ModuleRecord> r = find_modules(tabla(), module_heading_key(k.heading));
    EXPECT_EQ(r.has_value(), *k.found != 0) << k.heading;
    if (r) {
      EXPECT_EQ(r->iae, k.found) << k.heading;
    }
  }
  const std::optional<ModuleRecord> r = find_modules(tabla(), "653.2 ");
  ASSERT_TRUE(r);
  EXPECT_EQ(module_base(*r), (std::vector<Decimal>{Decimal("26189.61"), Decimal("2884.77"), Decimal("14656.86")}));
}

TEST_F(ModuleTable, ModulesWithoutAnAmountLeftOutOfTheBase) {
  write_table({module_row("500.1", "9000", {"10", "0", "30"})});
  const std::optional<ModuleRecord> r = find_modules(tabla(), module_heading_key("500.1"));
  ASSERT_TRUE(r);
  EXPECT_EQ(module_base(*r), (std::vector<Decimal>{Decimal(9000), Decimal(10), Decimal(30)}));
}

TEST_F(ModuleTable, SeventeenFarmLinesReadTheRestTold) {
  std::vector<std::vector<std::string>> rows = {module_row("314.", "1", {"1"})};
  for (int n = 1; n <= 18; ++n) rows.push_back(farm_row("0." + std::to_string(10 + n), "0." + std::to_string(40 + n)));
  write_table(rows);
  FarmCoefficients fc = farm_coefficients(tabla(), false);
  ASSERT_EQ(fc.coef.size(), 18u);
  EXPECT_TRUE(fc.more);
  EXPECT_EQ(fc.coef[1], Decimal("0.11"));
  EXPECT_EQ(fc.coef[17], Decimal("0.27"));
  fc = farm_coefficients(tabla(), true);
  EXPECT_EQ(fc.coef[1], Decimal("0.41"));

  rows.pop_back();
  write_table(rows);
  fc = farm_coefficients(tabla(), false);
  EXPECT_FALSE(fc.more);
  EXPECT_EQ(fc.coef[17], Decimal("0.27"));
}

TEST(ImportedAmount, ThirteenCharacterSlicesOfTheThreeFields) {
  // Amount 1 at 1-13 of VALOR1, amount 10 at 118-130; 11 and 20 of VALOR2;
  // 21 and 31 of VALOR3.
  const std::string v1 = "      1234.56" + std::string(104, ' ') + "       -12.50";
  const std::string v2 = std::string(13, ' ') + "   12x4      " + std::string(91, ' ') + "0000000000007";
  const std::string v3 = "         1.00" + std::string(117, ' ') + "   99999.999 ";
  const struct {
    int k;
    const char* value;
  } cases[] = {{1, "1234.56"}, {2, "0"}, {10, "-12.50"}, {11, "0"}, {12, "0"}, {20, "7"}, {21, "1"}, {31, "100000.00"}};
  for (const auto& c : cases) EXPECT_EQ(imported_amount(v1, v2, v3, c.k), Decimal(c.value)) << c.k;
}

TEST(ImportedText, HeadingGetsItsPointAndTheRestOfTheTextStays) {
  // Description 1-27, heading 28-33, then 34-57 free text, 58, cash 59 and kind 60.
  const std::string desc = padr("TALLER MECANICO", 27);
  const std::string rest = padr("REF 77", 24) + "X+5";
  const struct {
    const char* stored;
    std::string heading, expected;
  } cases[] = {
      {"D1", "  6591", "659.1 "}, {"D2", "691.2 ", "691.2 "}, {"D4", "67321 ", "673.21"},
      {"D1", "      ", "      "}, {"D4", "314   ", "314.  "},
  };
  for (const auto& k : cases) {
    const std::string text = imported_text(k.stored, desc + k.heading + rest);
    EXPECT_EQ(text, desc + k.expected + rest + std::string(10, ' ')) << k.heading;
  }
  // Farming: position 19 blank, every other position kept.
  const std::string farm = padr("HUERTA", 18) + "Z" + "1.00" + "0.80" + "1    " + " + ";
  EXPECT_EQ(imported_text("D5", farm), padr(padr("HUERTA", 18) + " " + "1.00" + "0.80" + "1    " + " + ", 70));
}

}  // namespace
}  // namespace tv::test
