#include <gtest/gtest.h>

#include <string>

#include "wealth_fixture.h"

namespace tv::test {
namespace {

using WealthBase = WealthData;

// "PH": full ownership of the habitual dwelling.
constexpr std::string_view kDwelling = "PHREFERENCIA CATASTRA CALLE MAYOR 1";
constexpr std::string_view kPremises = "PLREFERENCIA CATASTRA CALLE MAYOR 3";

TEST_F(WealthBase, CommonDwellingCountsHalfForEachSpouseAndIsExempt) {
  family();
  person(1);
  person(2);
  item(0, "A ", kDwelling, "450000.00");
  open("012");
  for (std::string_view d : {"1", "2"}) {
    ASSERT_TRUE(base(d));
    EXPECT_EQ(w().MSUMVIVHAB, Decimal(225000)) << d;
    EXPECT_EQ(w().MSUMVIVEXE, Decimal(225000)) << d;
    EXPECT_EQ(w().A_LIQUIPAT[1], Decimal()) << d;
    EXPECT_EQ(w().A_CLAVE[1], Decimal(1)) << d;
    EXPECT_EQ(w().MTOTBIE, Decimal()) << d;
    EXPECT_EQ(w().MOBLDEC, "-");
  }
}

TEST_F(WealthBase, OwnDwellingIsExemptUpTo300000) {
  family();
  person(1);
  item(1, "A ", kDwelling, "400000.00");
  item(1, "A ", kPremises, "50000.00");
  open("1");
  ASSERT_TRUE(base("1"));
  EXPECT_EQ(w().MSUMVIVHAB, Decimal(400000));
  EXPECT_EQ(w().MSUMVIVEXE, Decimal(300000));
  EXPECT_EQ(w().A_LIQUIPAT[1], Decimal(150000));
  EXPECT_EQ(w().MTOTBIE, Decimal(150000));
}

// The return is due when the assets with every exempt one exceed
// 2000000.00.
TEST_F(WealthBase, FilingTestCountsTheExemptAssets) {
  struct Case {
    const char* accounts;
    const char* exempt_business;  // "C3", class 5
    const char* obliged;
  } cases[] = {
      {"1900000.00", "0", "+"},       // 1900000 + the exempt 300000 of the dwelling
      {"1700000.00", "0", "-"},       // exactly 2000000
      {"1700000.00", "0.01", "+"},
  };
  for (const Case& c : cases) {
    fresh();
    family();
    person(1);
    item(1, "A ", kDwelling, "300000.00");
    item(1, "D ", "BANCO", c.accounts);
    item(1, "C3", "LOCAL", c.exempt_business);
    open("1");
    ASSERT_TRUE(base("1"));
    EXPECT_EQ(w().MTOTBIE, Decimal(c.accounts)) << c.accounts;
    EXPECT_EQ(w().MOBLDEC, c.obliged) << c.accounts << " + " << c.exempt_business;
  }
}

// Exempt classes (5, 13) and the exempt listed shares (24) stay out of the
// assets; debts come off them; the full two-character class decides, so a
// debt is no deposit and a bank account row no rustic property.
TEST_F(WealthBase, ClassesAreTheirFullCodes) {
  family();
  person(1);
  item(1, "D ", "BANCO", "1000.00");
  item(1, "DE", "PRESTAMO", "300.00");
  item(1, "B ", "PFINCA", "2000.00");
  item(1, "BA", "CUENTA DEL BANCO", "77777.00");
  item(1, "C3", "LOCAL", "400.00");
  item(1, "F5", "PARTICIPACION", "500.00");
  item(1, "F6", "ACCIONES", "600.00");
  item(1, "  ", "SIN CLASE", "88888.00");
  open("1");
  ASSERT_TRUE(base("1"));
  EXPECT_EQ(w().A_LIQUIPAT[6], Decimal(1000));
  EXPECT_EQ(w().A_LIQUIPAT[23], Decimal(300));
  EXPECT_EQ(w().A_LIQUIPAT[2], Decimal(2000));
  EXPECT_EQ(w().A_LIQUIPAT[5], Decimal(400));
  EXPECT_EQ(w().A_LIQUIPAT[13], Decimal(500));
  EXPECT_EQ(w().A_LIQUIPAT[24], Decimal(600));
  EXPECT_EQ(w().MTOTBIE, Decimal(3000));
  EXPECT_EQ(w().MBASIMP, Decimal(2700));
  std::string pages;
  for (std::size_t p = 1; p <= 10; ++p) pages += w().A_PAGINAPA[p].is_zero() ? '.' : 'x';
  EXPECT_EQ(pages, "xxxx.x.xxx");
}

TEST_F(WealthBase, CommonItemsAtHalfRoundedPerItem) {
  family();
  person(1);
  person(2);
  item(0, "D ", "BANCO COMUN", "10000.01");
  item(0, "D ", "OTRO BANCO COMUN", "0.05");
  item(1, "D ", "BANCO PROPIO", "5000.00");
  item(2, "D ", "BANCO DEL CONYUGE", "7000.00");
  open("012");
  ASSERT_TRUE(base("1"));
  EXPECT_EQ(w().A_LIQUIPAT[6], Decimal("10000.04"));  // 5000.01 + 0.03 + 5000.00
  ASSERT_TRUE(base("2"));
  EXPECT_EQ(w().A_LIQUIPAT[6], Decimal("12000.04"));
}

TEST_F(WealthBase, AChildReadsNoCommonItems) {
  family();
  person(1);
  person(2);
  person(3);
  item(0, "D ", "BANCO COMUN", "10000.00");
  item(3, "D ", "BANCO DEL HIJO", "100.00");
  open("0123");
  ASSERT_TRUE(base("3"));
  EXPECT_EQ(w().A_LIQUIPAT[6], Decimal(100));
}

// The allowance by the first rule that applies: real obligation, then the
// community (with the disability degree in 10 and 17), then the general one.
TEST_F(WealthBase, AllowanceByResidenceAndCommunity) {
  struct Case {
    const char* declaext;
    int community;
    const char* disability;
    int allowance;
  } cases[] = {
      {" ", 0, " ", 700000},  {" ", 2, " ", 400000},   {" ", 9, " ", 500000},  {" ", 10, " ", 500000},
      {" ", 10, "1", 600000}, {" ", 10, "2", 600000},  {" ", 10, "3", 800000}, {" ", 17, " ", 600000},
      {" ", 17, "1", 600000}, {" ", 17, "3", 1000000}, {"1", 9, " ", 700000},  {"3", 2, " ", 700000},
      {"+", 17, "3", 700000}, {"2", 9, " ", 500000},   {" ", 12, " ", 700000}, {" ", 18, " ", 700000},
  };
  for (const Case& c : cases) {
    fresh();
    family({{"DECLAEXT", txt(c.declaext)}});
    person(1, {{"COMUNIDAD", num(c.community)}, {"DECLADIS", txt(c.disability)}});
    item(1, "D ", "BANCO", "3000000.00");
    open("1");
    ASSERT_TRUE(base("1"));
    EXPECT_EQ(w().MDEDGEN, Decimal(c.allowance)) << c.declaext << " " << c.community << " " << c.disability;
    EXPECT_EQ(w().MBASLIQ, Decimal(3000000 - c.allowance));
    EXPECT_EQ(w().MCATALAN, c.community <= 17 ? c.community : 0);
  }
}

// Community 9 on 600000.00, and the same for a non-resident.
TEST_F(WealthBase, AllowanceWorkedCases) {
  struct Case {
    const char* declaext;
    const char* base;
  } cases[] = {{" ", "100000.00"}, {"1", "0"}};
  for (const Case& c : cases) {
    fresh();
    family({{"DECLAEXT", txt(c.declaext)}});
    person(1, {{"COMUNIDAD", num(9)}});
    item(1, "D ", "BANCO", "600000.00");
    open("1");
    ASSERT_TRUE(base("1"));
    EXPECT_EQ(w().MBASLIQ, Decimal(c.base)) << c.declaext;
  }
}

TEST_F(WealthBase, DebtsAboveTheAssetsLeaveNoBase) {
  family();
  person(1);
  item(1, "D ", "BANCO", "100000.00");
  item(1, "DE", "HIPOTECA", "250000.00");
  open("1");
  ASSERT_TRUE(base("1"));
  EXPECT_EQ(w().MBASIMP, Decimal(-150000));
  EXPECT_EQ(w().MBASLIQ, Decimal());
  EXPECT_EQ(w().MCUOINT, Decimal());
}

TEST_F(WealthBase, QuotaWithRateOnlyAssets) {
  family();
  person(1, {{"BIENEXTR", Value::number(Decimal(1000000))}});
  item(1, "D ", "BANCO", "1700000.00");
  open("1");
  ASSERT_TRUE(base("1"));
  EXPECT_EQ(w().MBASLIQ, Decimal(1000000));
  EXPECT_EQ(w().MBIENEXTR, Decimal(1000000));
  EXPECT_EQ(w().MCUOINT, Decimal("8500.00"));
}

// The wealth entry's marks: every person's classes flagged, the element
// table back in order 1 and LISTA16 on the last person's record.
TEST_F(WealthBase, MarksOfTheWholeFamily) {
  family();
  person(1);
  person(2);
  item(1, "D ", "BANCO", "100.00");
  item(2, "DE", "PRESTAMO", "50.00");
  open("012");
  s().areas->select(kAreaRenta);
  ASSERT_TRUE(base("12"));
  EXPECT_EQ(w().A_CLAVE[6], Decimal(1));
  EXPECT_EQ(w().A_CLAVE[23], Decimal(1));
  EXPECT_EQ(s().areas->area(kAreaRenta).order(), kOrderDeclarant);
  EXPECT_EQ(s().areas->selected(), kAreaLista);
  EXPECT_EQ(s().areas->area(kAreaLista).number("DECLANUM"), Decimal(2));
}

TEST_F(WealthBase, CodesOtherThanPersonsAreRefused) {
  family();
  person(1);
  open("1");
  EXPECT_FALSE(base("0"));
  EXPECT_FALSE(base(""));
  EXPECT_FALSE(base("1x"));
}

}  // namespace
}  // namespace tv::test
