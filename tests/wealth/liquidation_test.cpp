#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wealth_fixture.h"

namespace tv::test {
namespace {

using WealthLiquidation = WealthData;

Value amount(const char* text) { return Value::number(Decimal(text)); }

// One declarant with accounts of `assets` (2700000.00 leaves a taxable
// base of 2000000.00 and, on the state scale, a full quota of 17142.37) and
// the figures of its wealth declaration data.
struct Case {
  const char* name;
  const char* eledeclar;  // of the family record
  int community;
  const char* assets;
  std::vector<std::pair<std::string_view, const char*>> declarant;
  // Expected, by name: only those given are checked.
  std::vector<std::pair<std::string_view, const char*>> expected;
  const char* obliged;
};

const Decimal& figure(const WealthState& p, std::string_view name) {
  const std::pair<std::string_view, const Decimal*> all[] = {
      {"MCUOINT", &p.MCUOINT}, {"MTIPMED", &p.MTIPMED}, {"MPARINT", &p.MPARINT}, {"MSUMCUO", &p.MSUMCUO},
      {"MLIMIRP", &p.MLIMIRP}, {"MDEDLIM", &p.MDEDLIM}, {"MDEDEXC", &p.MDEDEXC}, {"MDEDEFE", &p.MDEDEFE},
      {"MCUOEFE", &p.MCUOEFE}, {"MPOREXT", &p.MPOREXT}, {"MDEDEXT", &p.MDEDEXT}, {"MPORCEU", &p.MPORCEU},
      {"MDEDCEU", &p.MDEDCEU}, {"MCUOMIN", &p.MCUOMIN}, {"MCUOBONIF", &p.MCUOBONIF}, {"MCUOING", &p.MCUOING},
      {"MCUOIRP", &p.MCUOIRP}, {"MPATGENER", &p.MPATGENER}, {"MBASLIQ", &p.MBASLIQ},
  };
  for (const auto& [n, v] : all)
    if (n == name) return *v;
  throw std::invalid_argument(std::string(name));
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"the limit reduces the quota to the excess over 60 % of the bases",
       "I", 0, "2700000.00",
       {{"PATGENER", "20000.00"}, {"PATCUOTR", "4000.00"}},
       {{"MCUOINT", "17142.37"}, {"MTIPMED", "0.86"}, {"MPARINT", "17142.37"}, {"MSUMCUO", "21142.37"},
        {"MLIMIRP", "12000.00"}, {"MDEDLIM", "13713.90"}, {"MDEDEXC", "9142.37"}, {"MDEDEFE", "9142.37"},
        {"MCUOEFE", "8000.00"}, {"MCUOING", "8000.00"}},
       "+"},
      {"the reduction is at most 80 % of the quota",
       "S", 0, "2700000.00",
       {{"PATCUOTR", "4000.00"}},
       {{"MLIMIRP", "0"}, {"MDEDEXC", "21142.37"}, {"MDEDEFE", "13713.90"}, {"MCUOEFE", "3428.47"}},
       "+"},
      {"an unfinished income return gets no reduction",
       " ", 0, "2700000.00",
       {{"PATGENER", "20000.00"}, {"PATCUOTR", "4000.00"}},
       {{"MDEDEXC", "0"}, {"MDEDEFE", "0"}, {"MCUOEFE", "17142.37"}, {"MCUOING", "17142.37"}},
       "+"},
      {"income within the limit leaves the quota whole",
       "I", 0, "2700000.00",
       {{"PATGENER", "100000.00"}, {"PATCUOTR", "20000.00"}},
       {{"MLIMIRP", "60000.00"}, {"MDEDLIM", "0"}, {"MDEDEFE", "0"}, {"MCUOEFE", "17142.37"}},
       "+"},
      {"savings and dividends in the limit",
       "I", 0, "2700000.00",
       {{"PATGENER", "30000.00"}, {"PATDIVIR", "5000.00"}, {"BASAHORRO", "10000.00"}, {"PATCUOTR", "6000.00"},
        {"CUOAHORRO", "2000.00"}},
       {{"MLIMIRP", "15000.00"}, {"MSUMCUO", "21142.37"}, {"MDEDEXC", "6142.37"}, {"MCUOEFE", "11000.00"}},
       "+"},
      {"assets left out of the limit lower the part of the quota that counts",
       "I", 0, "2700000.00",
       {{"PATGENER", "20000.00"}, {"PATCUOTR", "4000.00"}, {"BASENO", "500000.00"}},
       // 1500000 x 17142.37 / 2000000 = 12856.7775
       {{"MPARINT", "12856.78"}, {"MSUMCUO", "16856.78"}, {"MDEDEFE", "4856.78"}, {"MCUOEFE", "12285.59"}},
       "+"},
      {"excluded assets above the base count as none of the quota, never less",
       "I", 0, "2700000.00",
       {{"PATGENER", "20000.00"}, {"PATCUOTR", "20000.00"}, {"BASENO", "3000000.00"}},
       {{"MPARINT", "0"}, {"MSUMCUO", "20000.00"}, {"MDEDEFE", "8000.00"}, {"MCUOEFE", "9142.37"}},
       "+"},
      {"tax abroad deducts at most the same assets at the average rate, 0.86 %",
       "I", 0, "2700000.00",
       {{"PATGENER", "20000.00"}, {"PATCUOTR", "4000.00"}, {"CUOTAEXT", "5000.00"}, {"BASEEXT", "100000.00"}},
       {{"MPOREXT", "860.00"}, {"MDEDEXT", "860.00"}, {"MCUOING", "7140.00"}},
       "+"},
      {"tax abroad below that deducts whole",
       "I", 0, "2700000.00",
       {{"PATGENER", "20000.00"}, {"PATCUOTR", "4000.00"}, {"CUOTAEXT", "100.00"}, {"BASEEXT", "100000.00"}},
       {{"MDEDEXT", "100.00"}, {"MCUOING", "7900.00"}},
       "+"},
      {"Ceuta and Melilla: 75 % of their share of the quota",
       "I", 0, "2700000.00",
       {{"PATGENER", "20000.00"}, {"PATCUOTR", "4000.00"}, {"BASECEU", "400000.00"}},
       // 400000 x 17142.37 / 2000000 = 3428.474; 75 % = 2571.35
       {{"MPORCEU", "3428.47"}, {"MDEDCEU", "2571.35"}, {"MCUOING", "5428.65"}},
       "+"},
      {"Ceuta and Melilla: at most 75 % of the quota after the limit",
       "I", 0, "2700000.00",
       {{"PATGENER", "20000.00"}, {"PATCUOTR", "4000.00"}, {"BASECEU", "2000000.00"}},
       {{"MPORCEU", "17142.37"}, {"MDEDCEU", "6000.00"}, {"MCUOING", "2000.00"}},
       "+"},
      {"Madrid: the whole quota is bonified; due by the assets alone",
       " ", 12, "2700000.00",
       {},
       {{"MCUOMIN", "17142.37"}, {"MCUOBONIF", "17142.37"}, {"MCUOING", "0"}},
       "+"},
      {"Madrid below the asset threshold: no return",
       " ", 12, "1500000.00",
       {},
       {{"MCUOING", "0"}},
       "-"},
      {"La Rioja: half the quota; 4,000,000 of net wealth, 3,300,000 taxable",
       " ", 16, "4000000.00",
       {},
       // state scale: 25904.35 + 1.70 % of 626000.99 (10642.02) = 36546.37;
       // half of it 18273.185, the bonus 18273.19
       {{"MCUOINT", "36546.37"}, {"MCUOMIN", "36546.37"}, {"MCUOBONIF", "18273.19"}, {"MCUOING", "18273.18"}},
       "+"},
      {"La Rioja: the bonus halves the quota after the limit and the deductions",
       "I", 16, "2700000.00",
       {{"PATGENER", "20000.00"}, {"PATCUOTR", "4000.00"}, {"CUOTAEXT", "100.00"}, {"BASEEXT", "100000.00"}},
       // the limit leaves 8000.00, less 100.00 paid abroad, 7900.00; half
       {{"MCUOEFE", "8000.00"}, {"MDEDEXT", "100.00"}, {"MCUOMIN", "7900.00"}, {"MCUOBONIF", "3950.00"},
        {"MCUOING", "3950.00"}},
       "+"},
      {"La Rioja below the asset threshold: the half left to pay makes the return due",
       " ", 16, "1500000.00",
       {},
       // state scale on 800000.00: 2506.86 + 0.90 % of 131500.25 (1183.50)
       // = 3690.36; half 1845.18
       {{"MCUOINT", "3690.36"}, {"MCUOBONIF", "1845.18"}, {"MCUOING", "1845.18"}},
       "+"},
      {"Valencia: 99.99 % of the quota of the bonified assets",
       " ", 17, "2600000.00",
       {{"BIENVAL", "1300000.00"}},
       // scale 17 on 2000000: 10595.71 + 1.62 % of 663000.49 = 21336.32;
       // 1300000 / 2600000 of it = 10668.16; 99.99 % = 10667.09
       {{"MCUOINT", "21336.32"}, {"MCUOBONIF", "10667.09"}, {"MCUOING", "10669.23"}},
       "+"},
      {"Cataluna: 99 % of the quota of the protected assets",
       " ", 9, "2500000.00",
       {{"BIENCAT", "250000.00"}},
       // scale 9 on 2000000: 8949.54 + 1.365 % of 663000.49 = 17999.50;
       // a tenth of it 1799.95; 99 % = 1781.95
       {{"MCUOINT", "17999.50"}, {"MCUOBONIF", "1781.95"}, {"MCUOING", "16217.55"}},
       "+"},
      {"Asturias: the same bonus on BIENCAT; BIENVAL counts only in Valencia",
       " ", 3, "2700000.00",
       {{"BIENCAT", "0"}, {"BIENVAL", "2700000.00"}},
       {{"MCUOBONIF", "0"}},
       "+"},
      {"Valencia without a base: no bonus",
       " ", 17, "0",
       {{"BIENVAL", "1000.00"}},
       {{"MCUOBONIF", "0"}, {"MCUOING", "0"}},
       "-"},
  };
  return all;
}

TEST_F(WealthLiquidation, WorkedCases) {
  for (const Case& c : cases()) {
    fresh();
    family({{"ELEDECLAR", txt(c.eledeclar)}});
    person(1, {{"COMUNIDAD", num(c.community)}});
    table::Area& a = s().areas->area(kAreaLista);
    ASSERT_OK(a.lock_record());
    for (const auto& [field, value] : c.declarant) ASSERT_OK(a.put(field, amount(value)));
    a.unlock();
    item(1, "D ", "BANCO", c.assets);
    open("1");
    ASSERT_TRUE(liquidate("1")) << c.name;
    for (const auto& [name, value] : c.expected) EXPECT_EQ(figure(w(), name), Decimal(value)) << c.name << ": " << name;
    EXPECT_EQ(w().MOBLDEC, c.obliged) << c.name;
    EXPECT_EQ(s().areas->area(kAreaLista).number("DECLANUM"), Decimal(1)) << c.name;
  }
}

TEST_F(WealthLiquidation, RealObligationPaysTheFullQuota) {
  family({{"DECLAEXT", txt("1")}, {"ELEDECLAR", txt("I")}});
  person(1, {{"PATGENER", amount("20000.00")}, {"PATCUOTR", amount("4000.00")}, {"CUOTAEXT", amount("500.00")},
             {"BASEEXT", amount("100000.00")}});
  item(1, "D ", "BANCO", "2700000.00");
  open("1");
  ASSERT_TRUE(liquidate("1"));
  EXPECT_EQ(w().MCUOINT, Decimal("17142.37"));
  EXPECT_EQ(w().MCUOEFE, Decimal("17142.37"));
  EXPECT_EQ(w().MCUOING, Decimal("17142.37"));
  EXPECT_EQ(w().MDEDEXT, Decimal());
  EXPECT_EQ(w().MLIMIRP, Decimal());
  EXPECT_EQ(w().MOBLDEC, "+");
}

// A joint income return: the couple's figures on the family record, the
// reduction shared by each spouse's quota.
TEST_F(WealthLiquidation, JointIncomeReturnSharesTheCouplesReduction) {
  struct Joint {
    const char* baseno1;
    const char* parint;
    const char* dedefe;
    const char* cuoefe;
  } cases[] = {
      // (4000000 - 0) x 34284.74 / 4000000; the couple's reduction 18284.74,
      // half of it for a spouse with half the quota.
      {"0", "34284.74", "9142.37", "8000.00"},
      // 3000000 x 34284.74 / 4000000 = 25713.555; reduction 9713.56, 4856.78.
      {"1000000.00", "25713.56", "4856.78", "12285.59"},
  };
  for (const Joint& c : cases) {
    fresh();
    family({{"ELEDECLAR", txt("C")},
            {"PATGENER", amount("40000.00")},
            {"PATCUOTR", amount("8000.00")},
            {"BASEPAT", amount("4000000.00")},
            {"CUOTAPAT", amount("34284.74")}});
    person(1, {{"BASENO", amount(c.baseno1)}, {"PATGENER", amount("1.00")}, {"PATCUOTR", amount("1.00")}});
    person(2);
    item(1, "D ", "BANCO", "2700000.00");
    open("012");
    ASSERT_TRUE(liquidate("1"));
    EXPECT_EQ(w().MCUOIRP, Decimal("8000.00"));
    EXPECT_EQ(w().MPATGENER, Decimal("40000.00"));
    EXPECT_EQ(w().MLIMIRP, Decimal("24000.00"));
    EXPECT_EQ(w().MDEDLIM, Decimal("27427.79"));
    EXPECT_EQ(w().MPARINT, Decimal(c.parint)) << c.baseno1;
    EXPECT_EQ(w().MDEDEFE, Decimal(c.dedefe)) << c.baseno1;
    EXPECT_EQ(w().MCUOEFE, Decimal(c.cuoefe)) << c.baseno1;
    EXPECT_EQ(w().MELEDECLAR, "C");
  }
}

}  // namespace
}  // namespace tv::test
