// Form pages 12 to 19 and the payment document of the income return file: written through the file writer on a fixture return
// and compared byte for byte with the records written out by hand in
// expected/forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>
#include <string>

#include "expected_record.h"
#include "incomefile/form_pages.h"
#include "incomefile/incomefile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "support/tempdir.h"

#include "family40_fixture.h"

namespace tv::test {
namespace {

class LaterPages : public Family40Return {};

// Balance line n opens the year at 100 + n, n + n/100 of it is applied;
// line 7 is applied whole.
void balances(Session& s) {
  for (int n = 1; n <= 59; ++n) {
    s.A_DED_SDO[static_cast<std::size_t>(n)] = Decimal(100 + n);
    s.A_DED_APL[static_cast<std::size_t>(n)] = Decimal(n) + Decimal(n) / Decimal(100);
  }
  s.A_DED_APL[7] = Decimal(107);
}

TEST_F(LaterPages, PageNineteenListsTheBalancesInTwoRecords) {
  balances(s());
  s().A_LIQUI[220] = Decimal(0);
  const std::string all = written({19});
  const std::string page = "<T10020000> " + expected_record("balances_20") + "</T10020000><T10021000> " +
                           expected_record("balances_21") + "</T10021000>";
  ASSERT_GE(all.size(), page.size());
  EXPECT_EQ(all.substr(0, page.size()), page);
  EXPECT_EQ(all.substr(page.size(), 12), "<T10027000> ");
}

TEST_F(LaterPages, AReturnWithoutBalancesStillWritesBothRecordsOfZeros) {
  s().A_LIQUI[158] = Decimal();
  s().A_LIQUI[63] = Decimal();
  s().A_LIQUI[64] = Decimal();
  const std::string all = written({19});
  const std::string page = "<T10020000> " + std::string(142 * 13, '0') + std::string(600, ' ') +
                           "</T10020000><T10021000> " + std::string(24 * 13, '0') + std::string(600, ' ') +
                           "</T10021000>";
  EXPECT_EQ(all.substr(0, page.size()), page);
}

TEST_F(LaterPages, TwoInstalmentsByDirectDebit) {
  s().A_LIQUI[220] = Decimal(1000);
  set_field(1, "FRACCIONAR", txt("+"));
  bank_account("9121000418450200051332");
  EXPECT_EQ(document(), expected_record("payment_instalments"));
}

TEST_F(LaterPages, ARefundToTheAccountOfASpouseWhoCompensates) {
  add_person(s(), 40, 2, "SANZ PEREZ, ANA", {{"TIPDECLAR", txt("O")}, {"CUOTA", num(-100)}});
  set_field(0, "ELEDECLAR", txt("C"));
  set_field(0, "SUSPENDE", txt("+"));
  s().A_LIQUI[220] = Decimal(-150);
  bank_account("2100041801020005123456");
  EXPECT_EQ(document(), expected_record("payment_refund"));
}

// The payment part of the document (after its first 106 characters) for
// each way of paying or being refunded.
TEST_F(LaterPages, TheWaysOfPayingAndOfBeingRefunded) {
  const std::string z(13, '0'), b34(34, ' ');
  const std::string acc = "ES9121000418450200051332" + std::string(10, ' ');
  const struct {
    const char* result;
    const char* fraccionar;
    bool account;
    std::string tail;
  } cases[] = {
      {"1000", "+", true, "01" "0000000060000" "3" "0" "1" "0000000040000" "0" + z + acc},
      {"1000", " ", false, "01" "0000000060000" "1" "10" + z + "0" + z + b34},
      {"333.33", "+", true, "01" "0000000020000" "3" "01" "0000000013333" "0" + z + acc},
      {"1000", "-", false, "10" "0000000100000" "1" "00" + z + "0" + z + b34},
      {"1000", "-", true, "10" "0000000100000" "3" "00" + z + "0" + z + acc},
      {"-250", " ", true, "00" + z + "0" "00" + z + "1" "0000000025000" + acc},
      {"-250", "-", true, "00" + z + "0" "00" + z + "2" "0000000025000" + b34},
      {"-250", "+", false, "00" + z + "0" "00" + z + "1" "0000000025000" + b34},
      {"0", "+", true, "00" + z + "0" "00" + z + "0" + z + b34},
  };
  bool with_account = false;
  for (const auto& c : cases) {
    s().A_LIQUI[220] = Decimal(c.result);
    set_field(1, "FRACCIONAR", txt(c.fraccionar));
    if (c.account != with_account) {
      table::Area& r = s().areas->area(kAreaRenta);
      ASSERT_OK(r.locate([](const table::Area& a) { return a.text("CLAVE") == "BA"; }));
      if (!r.found()) {
        bank_account("9121000418450200051332");
      } else {
        ASSERT_OK(r.lock_record());
        ASSERT_OK(r.put("TEXTO", txt(c.account ? "9121000418450200051332" : "")));
        r.unlock();
      }
    }
    with_account = c.account;
    const std::string d = document();
    ASSERT_EQ(d.size(), 785u);
    EXPECT_EQ(d.substr(106, 79), c.tail) << c.result << " [" << c.fraccionar << "] " << c.account;
    EXPECT_EQ(d.substr(78, 13), c.result[0] == '-' ? "N000000025000" : (c.result[0] == '0' ? z : (c.result[0] == '3' ? "0000000033333" : "0000000100000")));
  }
}

// A complementary return: its stored CUOTA is written and decides the result.
TEST_F(LaterPages, AComplementaryReturnPaysItsStoredDifference) {
  s().A_LIQUI[220] = Decimal(-80);
  s().A_LIQUI[143] = Decimal(12);
  set_field(1, "CUOTA", num(300));
  set_field(1, "FRACCIONAR", txt("-"));
  const std::string d = document();
  ASSERT_EQ(d.size(), 785u);
  EXPECT_EQ(d.substr(78, 13), "N000000008000");
  EXPECT_EQ(d.substr(91, 2), "10");
  EXPECT_EQ(d.substr(93, 13), "0000000030000");
  EXPECT_EQ(d.substr(106, 16), "10" "0000000030000" "1");
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

TEST_F(LaterPages, PageFourteenSplitsTheDeductionsIntoHalves) {
  s().A_LIQUI[179] = Decimal(20);
  s().A_LIQUI[180] = Decimal(30);
  s().MTIPMEDA = Decimal("18.57");
  s().MTIPMEDB = Decimal("9.43");
  add_record(s(), kAreaRenta,
             {{"RENTANUM", num(40)}, {"DECLANUM", num(1)}, {"APARTADO", txt("DC")}, {"ELEMENTO", num(1)},
              {"TEXTO", txt("DATOS COMPLEMENTARIOS" + std::string(10, ' ') + "+")}});
  const std::string all = written({14});
  const std::string page = "<T10015000> " + expected_record("quotas_page14") + "</T10015000>";
  EXPECT_EQ(all.substr(0, page.size()), page);
}

TEST_F(LaterPages, PageFourteenWithoutSavingsBaseOrComplementaryReturn) {
  s().A_LIQUI[39] = Decimal();
  const std::string all = written({14});
  ASSERT_GE(all.size(), 12u + 1281u);
  const std::string page = all.substr(12, 1281);
  EXPECT_EQ(page.substr(164, 8), "00000000");
  EXPECT_EQ(page.substr(510, 1), "0");
  EXPECT_EQ(page.substr(563, 1), "0");
  s().A_LIQUI[76] = Decimal();
  const std::string none = written({14}).substr(12, 1281);
  EXPECT_EQ(none.substr(497, 13), "0000000000000");
  EXPECT_EQ(none.substr(510, 1), "0");
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

TEST_F(LaterPages, PageSixteenOfAComplementaryReturnWithoutReference) {
  s().A_LIQUI[143] = Decimal(-200);
  s().A_LIQUI[220] = Decimal(50);
  const std::string all = written({16});
  const std::string page = "<T10017000> " + expected_record("result_page16") + "</T10017000>";
  EXPECT_EQ(all.substr(0, page.size()), page);
}

TEST_F(LaterPages, PageSixteenWithTheReferenceOfTheEarlierReturn) {
  s().A_LIQUI[143] = Decimal(-200);
  s().A_LIQUI[220] = Decimal(50);
  set_field(1, "DECLACEU", txt("1"));
  add_record(s(), kAreaRenta,
             {{"RENTANUM", num(40)}, {"DECLANUM", num(1)}, {"APARTADO", txt("DC")}, {"ELEMENTO", num(1)},
              {"TEXTO", txt("DATOS COMPLEMENTARIOS" + std::string(12, ' ') + "1002016123456")}});
  bank_account("9121000418450200051332");
  const std::string page = written({16}).substr(12, 851);
  const std::string z(13, '0');
  EXPECT_EQ(page.substr(0, 165), z + z + z + z + z + z + z + "0000000020000" "0000000025000" "1002016123456" "0" +
                                     "ES9121000418450200051332" + std::string(10, ' '));
  EXPECT_EQ(page.substr(165, 86), z + z + z + z + std::string(34, ' '));
}

// Spouses who suspend payment: the first to pay 300.00, the second to be
// refunded 500.00; each page 16 shows its own side.
TEST_F(LaterPages, PageSixteenOfSpousesWhoSuspendPayment) {
  set_field(0, "SUSPENDE", txt("+"));
  set_field(1, "CUOTA", num(300));
  add_person(s(), 40, 2, "SANZ PEREZ, ANA", {{"TIPDECLAR", txt("O")}, {"CUOTA", num(-500)}});
  add_record(s(), kAreaRenta,
             {{"RENTANUM", num(40)}, {"DECLANUM", num(2)}, {"CLAVE", txt("BA")},
              {"TEXTO", txt("2100041801020005123456")}});
  s().MMENUDECLA = "12";
  s().MMENUVAL = "12";
  const std::string z(13, '0');
  const std::string first = written({16}).substr(12, 851);
  EXPECT_EQ(first.substr(165, 86), "0000000030000" + z + z + z + std::string(34, ' '));
  s().MDECLAR.set_text("2");
  s().MMENUVIS = "2";
  s().A_PAGINA.fill(Decimal());
  s().A_PAGINA[16] = 1;
  ASSERT_TRUE(bridge::write_income_file(s(), find_income_page));
  const std::string all = read_bytes(dir.path() / "AEAT" / "100" / "100040_2.REN");
  ASSERT_GE(all.size(), kHead.size() + 12 + 851);
  const std::string second = all.substr(kHead.size() + 12, 851);
  EXPECT_EQ(second.substr(165, 86),
            z + z + "0000000030000" "N000000020000" "ES2100041801020005123456" + std::string(10, ' '));
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// A "J4" element: its name, kind (TEXTO 31) and NIFs at 32, 41, 50, 59.
std::string family_text(std::string name, char kind, std::string nif32, std::string nif41) {
  return padr(name, 30) + kind + padr(nif32, 9) + padr(nif41, 9);
}

void family_element(Session& s, int number, std::string texto, std::map<int, int> amounts) {
  add_record(s, kAreaRenta,
             {{"RENTANUM", num(40)}, {"DECLANUM", num(1)}, {"APARTADO", txt("J4")}, {"ELEMENTO", num(number)},
              {"TEXTO", txt(texto)}});
  table::Area& a = s.areas->area(kAreaRenta);
  ASSERT_OK(a.lock_record());
  for (const auto& [k, v] : amounts) ASSERT_OK(a.put(amount_field(k), Value::number(v)));
  a.unlock();
}

// Three large families and a disabled descendant: three sheets, the totals
// on sheet 1 only, the later large families alone on theirs.
TEST_F(LaterPages, PageFifteenHasASheetForEachLargeFamily) {
  s().MRENPERINI = *Date::from_ymd(2015, 12, 31);
  family_element(s(), 1, family_text("FAMILIA GENERAL", '2', "", "12345678Z"), {{1, 1200}, {5, 3}, {17, 0}, {18, 365}});
  family_element(s(), 2, family_text("FAMILIA ESPECIAL", '3', "", ""), {{1, 2400}, {5, 5}, {17, 59}, {18, 100}});
  family_element(s(), 3, family_text("FAMILIA TRES", '2', "", ""), {{2, 600}, {5, 4}, {17, 10}, {18, 20}});
  family_element(s(), 4, family_text("HIJO DISCAPAC", '4', "33333333P", "22222222J"),
                 {{1, 1200}, {6, 1}, {17, 0}, {18, 365}});
  const std::string all = written({15});
  std::vector<std::string> sheets;
  for (std::size_t at = all.find("<T10016000>"); at != std::string::npos; at = all.find("<T10016000>", at + 1)) {
    ASSERT_GE(all.size(), at + 12 + 1186 + 12);
    EXPECT_EQ(all.substr(at + 12 + 1186, 12), "</T10016000>");
    sheets.push_back(all.substr(at + 12, 1186));
  }
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0], expected_record("family_page15_sheet1"));
  const std::string z(13, '0');
  for (const std::string& later : {sheets[1], sheets[2]}) {
    EXPECT_EQ(later.substr(0, 195), std::string(195, '0'));
    EXPECT_EQ(later.substr(195, 88), std::string(24, ' ') + std::string(18, '0') + "0" + std::string(9, ' ') + "0" +
                                         std::string(9, ' ') + z + z);
    EXPECT_EQ(later.substr(389 + 88, 26), z + z);  // L214 and L215 on sheet 1 only
  }
  EXPECT_EQ(sheets[1].substr(389, 60), padr("FAMILIA ESPECIAL", 30) + "01" "29022016" "10042016" "05" "2" +
                                           std::string(9, ' '));
  EXPECT_EQ(sheets[2].substr(389, 60), padr("FAMILIA TRES", 30) + "10" "11012016" "21012016" "04" "2" +
                                           std::string(9, ' '));
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// Page 17: the base of the housing deduction found back from the deduction,
// and the purchase of the dwelling, whose date the element holds as text.
TEST_F(LaterPages, PageSeventeenFindsTheBaseAndTheDwellingBought) {
  add_record(s(), kAreaRenta,
             {{"RENTANUM", num(40)}, {"DECLANUM", num(1)}, {"APARTADO", txt("OD")}, {"ELEMENTO", num(1)},
              {"TEXTO", txt("VIVIENDA    15-03-98" + std::string(10, ' ') + "REF CATASTRAL 123456")}});
  table::Area& a = s().areas->area(kAreaRenta);
  ASSERT_OK(a.lock_record());
  ASSERT_OK(a.put(amount_field(2), Value::number(1001)));
  ASSERT_OK(a.put(amount_field(29), Value::number(Decimal("0.5"))));
  a.unlock();
  const struct {
    const char* deduction;
    const char* base;
  } cases[] = {{"150.15", "0000000100100"}, {"120", "0000000080000"}};
  for (const auto& c : cases) {
    s().A_LIQUI[122] = Decimal(c.deduction);
    const std::string all = written({17});
    ASSERT_TRUE(all.starts_with("<T10018000> ")) << all.substr(0, 20);
    const std::string page = all.substr(12, 1001);
    EXPECT_EQ(page.substr(0, 13), c.base) << c.deduction;
    EXPECT_EQ(page.substr(204, 33), "15031998" "REF CATASTRAL 123456" "00050");
    EXPECT_EQ(all.substr(12 + 1001, 12), "</T10018000>");
  }
  // The program's own date format is back after the page.
  EXPECT_EQ(s().date_format.pattern, "dd-mm-yy");
  ASSERT_OK(a.locate([](const table::Area& r) { return r.text("APARTADO") == "OD"; }));
  ASSERT_OK(a.lock_record());
  ASSERT_OK(a.put(amount_field(2), Value::number(0)));
  a.unlock();
  EXPECT_EQ(written({17}).substr(12 + 204, 33), std::string(8, '0') + std::string(20, ' ') + "00000");
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

void gain(Session& s, int number, std::string texto, std::map<int, Decimal> amounts) {
  add_record(s, kAreaRenta,
             {{"RENTANUM", num(40)}, {"DECLANUM", num(1)}, {"APARTADO", txt("F3")}, {"ELEMENTO", num(number)},
              {"TEXTO", txt(texto)}});
  table::Area& a = s.areas->area(kAreaRenta);
  ASSERT_OK(a.lock_record());
  for (const auto& [k, v] : amounts) ASSERT_OK(a.put(amount_field(k), Value::number(v)));
  a.unlock();
}

std::string gain_text(std::string name, char asset_class, char mark = ' ') {
  return padr(name, 30) + asset_class + mark;
}

// Four gains of class 0: two sheets, the fourth alone on the second.
TEST_F(LaterPages, PageNineContinuesTheGainsOfClassZeroOnASecondSheet) {
  for (int n = 1; n <= 4; ++n) gain(s(), n, gain_text("GANANCIA " + std::to_string(n), '0'), {{1, Decimal(n)}});
  const std::string all = written({9});
  std::vector<std::string> sheets;
  for (std::size_t at = all.find("<T10010000>"); at != std::string::npos; at = all.find("<T10010000>", at + 1)) {
    ASSERT_GE(all.size(), at + 12 + 1922 + 12);
    EXPECT_EQ(all.substr(at + 12 + 1922, 12), "</T10010000>");
    sheets.push_back(all.substr(at + 12, 1922));
  }
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].substr(0, 2), "01");
  EXPECT_EQ(sheets[1].substr(0, 2), "00");
  EXPECT_EQ(sheets[1].substr(3, 11 + 9 + 13), "GANANCIA 4 " + std::string(9, ' ') + "0000000000400");
  const std::string empty_slot = "0" + std::string(20, ' ') + std::string(143, '0');
  EXPECT_EQ(sheets[1].substr(2 + 164, 328), empty_slot + empty_slot);
  EXPECT_EQ(sheets[0].substr(494, 29), "0000000016463" "0000000016564" "000");
  EXPECT_EQ(sheets[1].substr(494, 29), std::string(26, '0') + "000");
}

// A gain of class 7 is written as 5, one of class 1 as 6 with its amounts
// in the dwelling fields; days 59 and 60 of 2016 are 29 February and 1 March.
TEST_F(LaterPages, PageNineWritesTheClassesAndDatesOfTheTransfers) {
  s().MRENPERINI = *Date::from_ymd(2015, 12, 31);
  gain(s(), 1, gain_text("ACCIONES", '7'), {{5, Decimal(7)}, {15, Decimal(50)}, {18, Decimal(59)}, {17, Decimal(60)}});
  std::map<int, Decimal> dwelling;
  for (int k = 1; k <= 26; ++k) dwelling[k] = Decimal(100 + k);
  dwelling[27] = Decimal(2);
  dwelling[17] = dwelling[18] = Decimal(0);
  gain(s(), 2, gain_text("VIVIENDA HABITUAL", '1', '+'), dwelling);
  const std::string page = written({9}).substr(12, 1922);
  const std::string first = page.substr(523, 317), second = page.substr(840, 317);
  EXPECT_EQ(first.substr(1, 22), "50" + std::string(20, ' '));
  EXPECT_EQ(first.substr(23, 16), "2902201601032016");
  EXPECT_EQ(second.substr(1, 38), "62VIVIENDA HABITUAL   0101201601012016");
  EXPECT_EQ(second.substr(208, 56), std::string(56, '0'));
  EXPECT_EQ(second.substr(264, 53), "0000000012400" "0000000011300" "N000000000300" "0000000011500" "1");
  // The totals of the list: VALOR5, VALOR15 of the others, of the dwellings.
  EXPECT_EQ(page.substr(1157, 39), "0000000011200" "0000000005000" "0000000011500");
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// Three complementary-data elements with a class: two sheets, the third
// element not written; the "F5" totals stand on sheet 1 only.
TEST_F(LaterPages, PageTenListsTwoClassesAndTheTotalsOnItsFirstSheet) {
  int number = 1;
  for (char c : {'3', '5', '7'})
    add_record(s(), kAreaRenta,
               {{"RENTANUM", num(40)}, {"DECLANUM", num(1)}, {"APARTADO", txt("DC")}, {"ELEMENTO", num(number++)},
                {"TEXTO", txt(padr("DATOS", 30) + c)}});
  add_record(s(), kAreaRenta,
             {{"RENTANUM", num(40)}, {"DECLANUM", num(1)}, {"APARTADO", txt("F5")}, {"ELEMENTO", num(1)},
              {"TEXTO", txt("OTRA")}});
  table::Area& a = s().areas->area(kAreaRenta);
  ASSERT_OK(a.lock_record());
  ASSERT_OK(a.put(amount_field(1), Value::number(11)));
  ASSERT_OK(a.put(amount_field(12), Value::number(12)));
  a.unlock();
  const std::string all = written({10});
  std::vector<std::string> sheets;
  for (std::size_t at = all.find("<T10011000>"); at != std::string::npos; at = all.find("<T10011000>", at + 1)) {
    ASSERT_GE(all.size(), at + 12 + 1333 + 12);
    EXPECT_EQ(all.substr(at + 12 + 1333, 12), "</T10011000>");
    sheets.push_back(all.substr(at + 12, 1333));
  }
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].substr(0, 1), "1");
  EXPECT_EQ(sheets[1].substr(0, 1), "0");
  EXPECT_EQ(sheets[0].substr(56, 345), [] {
    std::string s;
    for (int i = 0; i < 3; ++i) s += "00" + std::string(9, ' ') + std::string(104, '0');
    return s;
  }());
  EXPECT_EQ(sheets[0].substr(414, 13), "0000000001100");  // F(1)
  EXPECT_EQ(sheets[0].substr(414 + 15 * 13, 13), "0000000001200");  // F(12), the last
  EXPECT_EQ(sheets[1].substr(414, 208), std::string(208, '0'));
  EXPECT_EQ(sheets[0].substr(623, 2), "03");
  EXPECT_EQ(sheets[0].substr(626, 3), "050");
  EXPECT_EQ(sheets[1].substr(622, 7), "000000 ");
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// Page 18 reads the "OD" and "M5" totals of one-column loads.
TEST_F(LaterPages, PageEighteenWritesTheTotalsOfDonationsAndBalances) {
  for (auto [section, k, v] : {std::tuple{"OD", 12, 1200}, {"M5", 20, 2000}, {"M5", 25, 500}}) {
    add_record(s(), kAreaRenta,
               {{"RENTANUM", num(40)}, {"DECLANUM", num(1)}, {"APARTADO", txt(section)}, {"ELEMENTO", num(k)},
                {"TEXTO", txt("ELEMENTO")}});
    table::Area& a = s().areas->area(kAreaRenta);
    ASSERT_OK(a.lock_record());
    ASSERT_OK(a.put(amount_field(k), Value::number(v)));
    a.unlock();
  }
  const std::string all = written({18});
  ASSERT_TRUE(all.starts_with("<T10019000> "));
  ASSERT_GE(all.size(), 12u + 1094u + 12u);
  EXPECT_EQ(all.substr(12 + 1094, 12), "</T10019000>");
  const std::string page = all.substr(12, 1094);
  EXPECT_EQ(page.substr(0, 26), "0000000120000" "0000000006767");  // O(12), L67
  EXPECT_EQ(page.substr(260, 39), "0000000200000" "0000000050000" "0000000000000");  // P(20), P(25), 0
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

TEST_F(LaterPages, PageElevenWithoutPensionContributions) {
  const std::string all = written({11});
  const std::string page = "<T10012000> " + expected_record("bases_page11") + "</T10012000>";
  EXPECT_EQ(all.substr(0, page.size()), page);
}

}  // namespace
}  // namespace tv::test
