// One couple's joint return through the viewer on each destination, compared
// with files written by hand under expected/:
//   couple_joint_00.txt      "00" into the text file: Windows-1252, CR LF,
//                            each page under its header, the 79 dashes
//                            between pages and after the last;
//   couple_page14_port.bin   page 14 on the printer port: ESC "C" and the
//                            page length, the header, the page's blank first
//                            line on the header's row, the form feed;
//   couple_page3_screen*.txt page 3 on the screen, its three screenfuls
//                            (rows 3 to 21, then rows 22 and 23);
//   couple_joint_summary.txt "L " into the text file: L1, L2 and L3.
//
// The couple (family 30, Illes Balears) files jointly: 30000.00 and
// 12000.00 of work income (5000.00 and 900.00 withheld, 1900.00 and 760.00
// of social security) and a common savings account paying 2000.00 with
// 380.00 withheld; two children, born 2005 and 2014. Its cells are those
// the liquidation fixture couple_two_children derives for the joint return
// (tests/calc/fixtures/liquidation): [1] 42000.00, [5] 2660.00, [153]
// 2000.00, [6] [25] [28] 37340.00, [10] [11] [37] [39] 2000.00, [42] [29]
// 3400.00, [33] [34] 33940.00, minimums [40] 5550.00, [43] 5550.00 (the
// state's in Illes Balears too in 2016), [41] [176] 7900.00, [118] [177]
// 13450.00, quotas [53] 4173.75, [26] 1302.75, [54] 4359.35, [36] 1355.38,
// [55] [56] 190.00, [134] 3061.00, [133] 3193.97, [50] [74] [78] 6254.97,
// withheld [79] 5900.00, [80] 380.00, [87] 6280.00, result [88] [220]
// -25.03, average rates 8.45 and 8.85; every other cell 0. The pages flagged: 1, 3 (work income) and 11 to 16.
//
// How the lines were written, page by page from the page tables: a line with
// a label stretch [x-y] is that stretch of its template line, trimmed, at
// column x, then its value at its column; a line without one is its template
// line trimmed, then its values; 0 and blank values write nothing; passed
// blocks write nothing in the text file. On page 14 the lines 11 and 12
// carry no stretch (their labels are the whole line). In the text file the
// nine letters ñ Ñ Ç ç á é í ó ú are their Windows-1252 codes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "page/page.h"
#include "platform/date/date.h"
#include "platform/files/files.h"
#include "support/screen.h"
#include "viewer_fixture.h"
#include "views/views.h"

namespace tv {
namespace {

using test::num;
using test::txt;

std::filesystem::path expected_file(const std::string& name) {
  return std::filesystem::path(TALVEROS_TEST_DATA) / "expected" / name;
}

std::string expected_bytes(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(files::read_all(expected_file(name), bytes)) << name;
  return bytes;
}

Value date(int y, int m, int d) { return Value::date(*Date::from_ymd(y, m, d)); }

Value amount(std::string_view a) { return Value::number(Decimal(a), 15, 2); }

// An element of a family's return, its amounts by number.
struct Element {
  int declarant;
  std::string_view section;
  std::string texto;
  std::vector<std::pair<int, std::string_view>> amounts;
};

// The elements of one family, numbered on from `after`.
void add_elements(Session& s, int family, const std::vector<Element>& elements, int after = 0) {
  table::Area& a = s.areas->area(kAreaRenta);
  for (const Element& e : elements) {
    ASSERT_OK(a.append_blank());
    ASSERT_OK(a.put("RENTANUM", num(family)));
    ASSERT_OK(a.put("DECLANUM", num(e.declarant)));
    ASSERT_OK(a.put("APARTADO", txt(std::string(e.section))));
    ASSERT_OK(a.put("ELEMENTO", num(++after)));
    ASSERT_OK(a.put("TEXTO", txt(e.texto)));
    for (const auto& [k, v] : e.amounts) ASSERT_OK(a.put(amount_field(k), amount(v)));
    a.unlock();
  }
}

// Closing's first pass, whose stored values the liquidation reads back.
void store_first_pass(const std::filesystem::path& dir, int family, const std::string& persons) {
  test::User closing(dir);
  test::open_family(closing.s, family, persons);
  ASSERT_TRUE(store_first_pass_of_family(closing.s, kAreaRenta));
  closing.s.areas->close_all();
}

// The keys of one run of the viewer and the file written by hand that the
// text file it was handed must be, byte for byte.
struct TextFileCase {
  std::string_view keys, expected;
};

class GoldenFamily : public test::ViewerFamily {
 protected:
  // Each case a run of its own with `family` open, its declarants `codes`.
  void expect_text_files(int family, std::string_view codes, std::initializer_list<TextFileCase> cases) {
    for (const TextFileCase& c : cases) {
      ASSERT_TRUE(run(c.keys, family, codes)) << c.keys;
      EXPECT_EQ(shown_file(), expected_bytes(std::string(c.expected))) << c.expected;
    }
  }
};

class JointCouple : public GoldenFamily {
 protected:
  void add_families(Session& s) override {
    test::add_person(s, 30, 0, "SANZ MOLL PERE",
                     {{"ELEDECLAR", txt("C")}, {"DECLADNI", txt("12345678Z")}, {"DECLANAC", date(1975, 5, 20)},
                      {"CONYUCLA", txt("+")}, {"CONYUDNI", txt("87654321X")}, {"CONYUNOM", txt("RIBAS FONT MARIA")},
                      {"CONYUNAC", date(1978, 9, 1)}, {"COMUNIDAD", num(4)}, {"PERIODO", date(2016, 12, 31)},
                      {"DIAS", num(366)}, {"REGIMMAT", txt("G")}, {"CODIGVIA", txt("CL")},
                      {"NOMBRVIA", txt("MAYOR")}, {"NUMERVIA", txt("12")}, {"PISOVIA", txt("3")},
                      {"PUERTVIA", txt("B")}, {"CODIGPOS", txt("07001")}, {"MUNIC", txt("PALMA")},
                      {"PROVI", txt("ILLES BALEARS")}, {"HIJO1CLA", txt("-")}, {"HIJO1NOM", txt("SANZ RIBAS JOAN")},
                      {"HIJO1FAM", txt("0")}, {"HIJO1CON", txt("0")}, {"HIJO1NAC", date(2005, 2, 14)},
                      {"HIJO2CLA", txt("-")}, {"HIJO2NOM", txt("SANZ RIBAS AINA")}, {"HIJO2FAM", txt("0")},
                      {"HIJO2CON", txt("0")}, {"HIJO2NAC", date(2014, 11, 30)}});
    test::add_person(s, 30, 1, "SANZ MOLL PERE",
                     {{"DECLANAC", date(1975, 5, 20)}, {"CONYUCLA", txt("+")}, {"CONYUNAC", date(1978, 9, 1)},
                      {"COMUNIDAD", num(4)}});
    test::add_person(s, 30, 2, "RIBAS FONT MARIA",
                     {{"DECLANAC", date(1978, 9, 1)}, {"CONYUCLA", txt("+")}, {"CONYUNAC", date(1975, 5, 20)},
                      {"COMUNIDAD", num(12)}});
    const std::vector<Element> elements = {
        {0, "C1", "CUENTA COMUN", {{8, "2000.00"}, {1, "380.00"}}},
        {1, "A ", "NAVIERA SA", {{4, "30000.00"}, {2, "5000.00"}, {10, "1900.00"}}},
        {2, "A ", "HOTEL SL", {{4, "12000.00"}, {2, "900.00"}, {10, "760.00"}}},
    };
    ASSERT_NO_FATAL_FAILURE(add_elements(s, 30, elements));
  }

  void SetUp() override {
    ViewerFamily::SetUp();
    ASSERT_NO_FATAL_FAILURE(store_first_pass(dir.path(), 30, "012"));
  }

  ::testing::AssertionResult view(std::string_view script) { return run(script, 30, "012"); }
};

TEST_F(JointCouple, AllPagesIntoTheTextFileAreWhatTheirTablesSay) {
  ASSERT_TRUE(view("+00-"));
  EXPECT_EQ(shown_file(), expected_bytes("couple_joint_00.txt"));
}

// The summary "L": pages L1, L2 and L3 under their headers. The scale
// details are shown (cell 105 is 0): the annuities' rates 0.00, the rest of
// the base 33940.00 over the bracket of 20200.00 (state, 2112.75 and 15 %
// on 13740.00) and 30000.00 (Illes Balears, 3660.00 and 17.75 % on
// 3940.00); the lines whose only stretch is one column ([43-43]) lose their
// label in the text file, as their tables say.
TEST_F(JointCouple, TheSummaryIntoTheTextFileIsWhatItsTablesSay) {
  ASSERT_TRUE(view("+L -"));
  EXPECT_EQ(shown_file(), expected_bytes("couple_joint_summary.txt"));
}

TEST_F(JointCouple, APageOnThePortIsItsBytesWithThePageLengthAndTheFormFeed) {
  const auto port = dir.path() / "lp0";
  ASSERT_TRUE(files::write_atomically(port, ""));
  ::setenv("TALVEROS_PRINTER", port.c_str(), 1);
  Session& s = open("+14-", 30, "012");
  s.mem.set("MMEMIMPWIN", Value::text("-"));
  s.mem.set("MMEMIMPRE", Value::text("-"));
  const bool ended = test::runs_to_end(con(), [&] { ENTRAVIS(s); });
  ::unsetenv("TALVEROS_PRINTER");
  ASSERT_TRUE(ended);
  std::string bytes;
  ASSERT_TRUE(files::read_all(port, bytes));
  EXPECT_EQ(bytes, expected_bytes("couple_page14_port.bin"));
}

// Rows 3 to 23 of a screenful, as the expected file lists them.
::testing::AssertionResult rows_are(const console::Console& con, const std::string& name) {
  std::ifstream in(expected_file(name));
  if (!in) return ::testing::AssertionFailure() << "no " << name;
  int row = 3;
  for (std::string line; std::getline(in, line); ++row)
    if (auto r = test::row_is(con, row, line); !r) return r << name;
  if (row != 24) return ::testing::AssertionFailure() << name << " ends at row " << row;
  return ::testing::AssertionSuccess();
}

TEST_F(JointCouple, APageOnTheScreenScreenfulByScreenful) {
  // Each run stops at the screenful's wait for a key.
  const struct {
    std::string_view keys, expected;
  } cases[] = {
      {"3 ", "couple_page3_screen1.txt"},
      {"3 \r", "couple_page3_screen2.txt"},
      {"3 \r\r", "couple_page3_screen3.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(view(c.keys)) << "the screenful waits for a key";
    EXPECT_TRUE(rows_are(con(), std::string(c.expected)));
  }
}

// Page 1 has values on its first line: on the port it starts on the row
// below its header instead of printing over it.
TEST_F(JointCouple, PageOneOnThePortLeavesItsHeaderClear) {
  const auto port = dir.path() / "lp0";
  ASSERT_TRUE(files::write_atomically(port, ""));
  ::setenv("TALVEROS_PRINTER", port.c_str(), 1);
  Session& s = open("+1 -", 30, "012");
  s.mem.set("MMEMIMPWIN", Value::text("-"));
  s.mem.set("MMEMIMPRE", Value::text("-"));
  const bool ended = test::runs_to_end(con(), [&] { ENTRAVIS(s); });
  ::unsetenv("TALVEROS_PRINTER");
  ASSERT_TRUE(ended);
  std::string bytes;
  ASSERT_TRUE(files::read_all(port, bytes));
  // The header ends with the code typed, "1 ", unconverted on the port.
  // Line 1 whole and trimmed on row 2, then its values: "ORDINARIA" at 16
  // left of the carriage (a carriage return and 16 blanks), the mode at 26,
  // the period at 55 and 67.
  const std::string line1 = "Declaraci\xA2n                            Per\xA1odo desde           a";
  const std::string start = "\x1B" "CB\r\n RENTA :  30/ 0.- CONJUNTA : " + padr("SANZ MOLL PERE", 35) +
                            "  PAGINA 1 \r\n " + line1 + "\r" + std::string(16, ' ') + "ORDINARIA CONJUNTA" +
                            std::string(21, ' ') + "01-01-16    31-12-16\r\n";
  EXPECT_EQ(bytes.substr(0, start.size()), start);
}

// One declarant (family 40, Madrid, individual return) with a rented flat
// and a flat at her disposal, a sale of listed shares, a professional
// activity in simplified direct estimation and a donation to a foundation.
// Pages 4, 5, 10 and 19 into the text file, compared with files written by
// hand under expected/ from the page tables and the templates:
//   flat_page4.txt    list 1: the rented flat (income 6000.00; interest
//                     500.00, repairs 300.00, taxes 200.00, services
//                     150.00, building depreciation 675.00, other 100.00,
//                     so 1925.00 of expenses within the limit and a net of
//                     4075.00) and the flat at disposal (100 %, 366 days,
//                     imputed 220.00); cell 101 220.00, cell 103 4075.00;
//                     lists 2 and 3 empty, numbered 1 to 3;
//   flat_page5.txt    income 20000.00, other external services 1500.00 and
//                     taxes 500.00, the provision of 5 % on 18000.00 is
//                     900.00, net 17100.00 (cell 15);
//   flat_page10.txt   the shares: transfer 12000.00, acquisition 10000.00,
//                     gain and net gain 2000.00 (total at 67);
//   flat_page19.txt   100.00 to a foundation: 75 % is 75.00 (cell 68),
//                     half 37.50 for each quota.
// Lines with a label stretch show only their stretches; passed blocks write
// nothing; in the text file ó and í are their Windows-1252 codes.
class FlatSharesActivityDonation : public GoldenFamily {
 protected:
  void add_families(Session& s) override {
    test::add_person(s, 40, 0, "MORA VIDAL LUISA",
                     {{"ELEDECLAR", txt("I")}, {"DECLADNI", txt("11223344B")}, {"DECLANAC", date(1970, 4, 10)},
                      {"COMUNIDAD", num(12)}, {"PERIODO", date(2016, 12, 31)}, {"DIAS", num(366)},
                      {"TIPDECLAR", txt("O")}});
    test::add_person(s, 40, 1, "MORA VIDAL LUISA",
                     {{"DECLANAC", date(1970, 4, 10)}, {"COMUNIDAD", num(12)}, {"TIPDECLAR", txt("O")}});
    const std::string rented = "P " + padr("9872023VH5797S0001WX", 20) + padr("PISO CALLE MAYOR 5 MADRID", 37);
    const std::string available = "P " + padr("1234567AB1234C0001XY", 20) + padr("APARTAMENTO PLAYA", 37);
    const std::string shares = padr("TELEFONICA", 11) + padr("ES017843001", 19) + "0 ";
    const std::string activity = padr("ASESORIA FISCAL", 27) + padr("841", 6) + std::string(26, ' ') + "5 ";
    const std::string donation = padr("FUNDACION", 12) + "  -  -  " + padr("G28000000", 10) + std::string(20, ' ') +
                                 "  -  -  " + " ";
    const std::vector<Element> elements = {
        {1, "B ", rented,
         {{4, "100.00"}, {7, "1"}, {21, "1"}, {5, "1"}, {3, "366"}, {20, "100.00"}, {9, "6000.00"}, {22, "500.00"},
          {10, "300.00"}, {12, "300.00"}, {24, "200.00"}, {26, "150.00"}, {27, "675.00"}, {29, "100.00"},
          {13, "1125.00"}, {19, "4075.00"}}},
        {1, "B ", available,
         {{4, "100.00"}, {7, "1"}, {21, "1"}, {5, "2"}, {2, "2"}, {3, "366"}, {20, "100.00"}, {1, "220.00"}}},
        {1, "F3", shares,
         {{19, "5"}, {1, "12000.00"}, {3, "10000.00"}, {6, "2000.00"}, {10, "2000.00"}, {14, "2000.00"},
          {15, "2000.00"}, {22, "2000.00"}}},
        {1, "D2", activity, {{1, "20000.00"}, {13, "1500.00"}, {14, "500.00"}, {21, "900.00"}, {30, "17100.00"}}},
        {1, "OD", donation, {{13, "100.00"}, {26, "75.00"}, {27, "35.0"}, {28, "30.0"}}},
    };
    ASSERT_NO_FATAL_FAILURE(add_elements(s, 40, elements));
  }

  void SetUp() override {
    ViewerFamily::SetUp();
    ASSERT_NO_FATAL_FAILURE(store_first_pass(dir.path(), 40, "1"));
  }
};

TEST_F(FlatSharesActivityDonation, EachPageIntoTheTextFileIsWhatItsTableSays) {
  expect_text_files(40, "1",
                    {
                        {"1+4 --", "flat_page4.txt"},
                        {"1+5 --", "flat_page5.txt"},
                        {"1+10--", "flat_page10.txt"},
                        {"1+19--", "flat_page19.txt"},
                    });
}

// One declarant (family 45, Madrid, individual return) with two activities
// by modules, two farming activities, a share in an entity under the attribution
// regime, an imputed income of a company and the gains of a prize. Pages 6
// to 9 into the text file, compared with files written by hand under
// expected/ from the page tables, the templates and the figures below
// (expected/activities_pages.md gives every figure and its rule):
//   activities_page6.txt  heading 419.3: 1 + 1 employees and 200 m2 at
//                         4238.96, 12301.18 and 25.82 make 21704.14; less
//                         704.14 for investment, 21000.00; above the 19670.55
//                         threshold the 1.30 index adds 398.84, so 21398.84;
//                         5 % is 1069.94; less 100.00 and plus 200.00 the net
//                         is 20428.90, 19928.90 after 500.00 of 32.2.3; a
//                         café under 675 in column 2, with the small-size and
//                         new-activity indices and the 30 % reduction, 11047.77
//                         (cell 20 30976.67);
//   activities_page7.txt  a modified coefficient of 0.56 on 20000.00 and
//                         5000.00 gives 14000.00; less 1000.00, by the 0.90
//                         index 11700.00; 5 % is 585.00, 25 % of Ley 19/1995
//                         on 11115.00 is 2778.75, so 8336.25; in column 2
//                         10000.00 at 0.42 with the 0.95 of ecological
//                         farming, 3790.50 (cell 22 12126.75, cell 21
//                         35000.00);
//   activities_page8.txt  the entity's first income 1000.00 - 200.00 - 50.00
//                         (cell 16 750.00), its activity 4900.00 (cell 18),
//                         a gain of 300.00, 120.00 withheld (cell 160); the
//                         company's 3000.00 (cell 23) with 150.00 withheld
//                         (cell 85);
//   activities_page9.txt  a prize of 1000.00 with 190.00 withheld and one in
//                         kind of 500.00 with 95.00 paid on account, so
//                         1595.00 of prizes; 400.00 of other gains, 800.00 of
//                         public aid, a loss of 100.00.
class ActivitiesEntitiesPrize : public GoldenFamily {
 protected:
  void add_families(Session& s) override {
    test::add_person(s, 45, 0, "GIL SERRANO JAVIER",
                     {{"ELEDECLAR", txt("I")}, {"DECLADNI", txt("22334455Y")}, {"DECLANAC", date(1966, 3, 2)},
                      {"COMUNIDAD", num(12)}, {"PERIODO", date(2016, 12, 31)}, {"DIAS", num(366)},
                      {"TIPDECLAR", txt("O")}});
    test::add_person(s, 45, 1, "GIL SERRANO JAVIER",
                     {{"DECLANAC", date(1966, 3, 2)}, {"COMUNIDAD", num(12)}, {"TIPDECLAR", txt("O")}});
    // Modules: description, heading 419.3, the cash criterion at 60.
    const std::string modules = padr("BAZAR DE BARRIO", 27) + "419.3 " + std::string(26, ' ') + "+";
    // Farming: the indices at 20-27 and 35-54, class 1 at 28, the
    // coefficient reduced for extraordinary causes (34 "+") to 0.56.
    const std::string farming = padr("OLIVAR LOS PINOS", 18) + " 1.001.00" + "1    " + " +" + "1.000.901.001.001.00" +
                                "0.56 " + " ";
    const std::string cafe = padr("CAFETERIA", 27) + "675   " + std::string(27, ' ');
    const std::string garden =
        padr("HUERTA", 18) + " 0.951.00" + "2    " + " +" + "1.001.001.001.001.00" + "0.42 " + " ";
    const std::string entity = padr("COMUNIDAD BIENES HNOS GIL", 27) + "E12345678" + " ";
    const std::string company = padr("SOCIEDAD PATRIMONIAL LOPEZ SL", 45) + "B87654321 ";
    const std::string prize = padr("PREMIO CONCURSO", 30) + "  ";
    const std::vector<Element> elements = {
        {1, "D4", modules,
         {{1, "1"}, {2, "1"}, {3, "200"}, {11, "4238.96"}, {12, "12301.18"}, {13, "5164.00"}, {20, "704.14"},
          {18, "1"}, {8, "1"}, {9, "1"}, {10, "1"}, {22, "21398.84"}, {21, "1069.94"}, {31, "100.00"},
          {27, "200.00"}, {24, "500.00"}, {30, "19928.90"}}},
        {1, "D4", cafe,
         {{2, "1"}, {3, "10"}, {4, "40"}, {12, "14461.60"}, {13, "1070.70"}, {14, "1058.00"}, {18, "1"}, {8, "0.90"},
          {9, "1"}, {10, "0.80"}, {22, "11945.02"}, {21, "597.25"}, {25, "1000.00"}, {26, "300.00"},
          {30, "11047.77"}}},
        {1, "D5", farming,
         {{1, "20000.00"}, {2, "5000.00"}, {18, "14000.00"}, {19, "1000.00"}, {20, "11700.00"}, {17, "585.00"},
          {23, "25"}, {29, "2778.75"}, {30, "8336.25"}, {27, "400.00"}}},
        {1, "D5", garden,
         {{3, "10000.00"}, {18, "4200.00"}, {20, "3990.00"}, {17, "199.50"}, {30, "3790.50"}}},
        {1, "D6", entity,
         {{1, "50.00"}, {2, "1000.00"}, {3, "200.00"}, {4, "50.00"}, {5, "750.00"}, {12, "6000.00"}, {13, "1000.00"},
          {31, "100.00"}, {14, "100.00"}, {15, "4900.00"}, {16, "300.00"}, {27, "120.00"}}},
        {1, "E2", company, {{10, "1"}, {11, "4"}, {1, "3000.00"}, {7, "150.00"}}},
        {1, "F2", prize,
         {{11, "190.00"}, {12, "1000.00"}, {13, "500.00"}, {14, "95.00"}, {15, "595.00"}, {24, "1595.00"},
          {19, "400.00"}, {6, "800.00"}, {9, "100.00"}}},
    };
    ASSERT_NO_FATAL_FAILURE(add_elements(s, 45, elements));
  }

  void SetUp() override {
    ViewerFamily::SetUp();
    ASSERT_NO_FATAL_FAILURE(store_first_pass(dir.path(), 45, "1"));
  }
};

TEST_F(ActivitiesEntitiesPrize, EachPageIntoTheTextFileIsWhatItsTableSays) {
  expect_text_files(45, "1",
                    {
                        {"1+6 --", "activities_page6.txt"},
                        {"1+7 --", "activities_page7.txt"},
                        {"1+8 --", "activities_page8.txt"},
                        {"1+9 --", "activities_page9.txt"},
                    });
}

// The couple of JointCouple with deductions from the quota, carried
// balances and regional deductions; its quotas are those of the couple
// ([50] 6254.97: state 4173.75 - 1302.75 + 190.00, regional 4359.35 -
// 1355.38 + 190.00), since none of these elements reaches a base. Pages 18,
// 20 and 21 into the text file, compared with files written by hand under
// expected/ (deductions_page18.txt, deductions_page20.txt,
// deductions_page21.txt); the figures of each are derived in
// expected/deductions.md.
class CoupleWithDeductions : public JointCouple {
 protected:
  void add_families(Session& s) override {
    JointCouple::add_families(s);
    // "OD": text 1-12 description, 13-20 date, 21-30 NIF, 31-50 reference,
    // 51-58 a second date, 59 what 31-50 holds.
    const std::string home = padr("VIVIENDA", 12) + "15-06-08" + padr("B12345678", 10) +
                             padr("9872023VH5797S0001WX", 20) + "  -  -  " + "3";
    const std::string company = padr("NUEVA SL", 12) + "  -  -  " + padr("A87654321", 10) + std::string(20, ' ') +
                                "  -  -  " + " ";
    const std::vector<Element> elements = {
        {1, "OD", home, {{2, "2000.00"}, {15, "300.00"}, {29, "50.00"}, {30, "2000.00"}, {27, "35.0"}, {28, "30.0"}}},
        {2, "OD", company, {{5, "1000.00"}, {18, "200.00"}, {27, "35.0"}, {28, "30.0"}}},
        {1, "M4", padr("2015", 12) + "     ",
         {{3, "500.00"}, {5, "50.00"}, {6, "100.00"}, {48, "2000.00"}, {1, "2000.00"}, {50, "100.00"}}},
        {2, "M5", padr("VIVIENDA 2012", 54), {{1, "300.00"}, {3, "80.00"}}},
        {1, "DA", padr("MATERIAL", 20), {{1, "50.00"}, {2, "30.00"}}},
    };
    ASSERT_NO_FATAL_FAILURE(add_elements(s, 30, elements, 10));
  }
};

TEST_F(CoupleWithDeductions, PagesEighteenTwentyAndTwentyOneIntoTheTextFileAreWhatTheirTablesSay) {
  expect_text_files(30, "012",
                    {
                        {"+18-", "deductions_page18.txt"},
                        {"+20-", "deductions_page20.txt"},
                        {"+21-", "deductions_page21.txt"},
                    });
}

// On the screen the sum of page 21 stands on a row of its own below the
// blanked row after the sub-block: the page's first line on row 3, the
// heading on row 4, the 11 amounts on rows 5 to 15, row 16 blank, and on
// row 17 only "SUMA [519]" at 56 and [90] 80.00 at 67, where the page list
// had its tenth line.
TEST_F(CoupleWithDeductions, PageTwentyOneOnTheScreenShowsItsSumOnARowOfItsOwn) {
  EXPECT_FALSE(view("21")) << "the screenful waits for a key";
  EXPECT_TRUE(test::row_is(con(), 16, ""));
  EXPECT_TRUE(test::row_is(con(), 17, std::string(56, ' ') + "SUMA [519]       80.00"));
}

// One declarant (family 50, Madrid) with work income and a pension plan
// whose contributions pass her limit: 30000.00 gross, 1900.00 of social
// security, so 30000.00 - 1900.00 - the allowance 2000.00 = 26100.00 of
// net work income ([6], [25], [28]); "J1" with an excess of earlier years
// of 1000.00 (a4) and 7500.00 of her own this year (a1). Her limit is the
// smaller of 8000.00 and 30 % of 26100.00, 7830.00 ([30]); the excess of
// earlier years is applied first (1000.00), this year's gets the rest
// (6830.00) and 670.00 is left for later years. [33] = 26100.00 - 7830.00
// = 18270.00. Pages 12 and 13 into the text file, written by hand under
// expected/ (plan_page12.txt, plan_page13.txt) from the page tables and
// the templates: the plan block of page 12 after its 37 lines; on page 13
// the disability, protected-assets and sports-mutual blocks shown without
// a person (no amounts, only their stretches and texts), the compensatory
// pensions passed (no "J2") and then the taxable bases.
class PensionPlanOverItsLimit : public GoldenFamily {
 protected:
  void add_families(Session& s) override {
    test::add_person(s, 50, 0, "GIL SANZ ELENA",
                     {{"ELEDECLAR", txt("I")}, {"DECLADNI", txt("22334455Y")}, {"DECLANAC", date(1968, 3, 2)},
                      {"COMUNIDAD", num(12)}, {"PERIODO", date(2016, 12, 31)}, {"DIAS", num(366)},
                      {"TIPDECLAR", txt("O")}});
    test::add_person(s, 50, 1, "GIL SANZ ELENA",
                     {{"DECLANAC", date(1968, 3, 2)}, {"COMUNIDAD", num(12)}, {"TIPDECLAR", txt("O")}});
    const std::vector<Element> elements = {
        {1, "A ", "TALLERES SA", {{4, "30000.00"}, {2, "4000.00"}, {10, "1900.00"}}},
        {1, "J1", "PLAN DE PENSIONES", {{4, "1000.00"}, {1, "7500.00"}}},
    };
    ASSERT_NO_FATAL_FAILURE(add_elements(s, 50, elements));
  }

  void SetUp() override {
    ViewerFamily::SetUp();
    ASSERT_NO_FATAL_FAILURE(store_first_pass(dir.path(), 50, "1"));
  }
};

TEST_F(PensionPlanOverItsLimit, PagesTwelveAndThirteenIntoTheTextFileAreWhatTheirTablesSay) {
  expect_text_files(50, "1",
                    {
                        {"1+12--", "plan_page12.txt"},
                        {"1+13--", "plan_page13.txt"},
                    });
}

}  // namespace
}  // namespace tv
