// Two rules of the result pages that differ from the plain reading of the
// page tables: the numbers of the elements on continuation sheets, and the
// community whose regional deductions page 21 shows for the spouse.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "page/page.h"
#include "support/screen.h"
#include "viewer_fixture.h"
#include "views/views.h"

namespace tv {
namespace {

using test::num;
using test::txt;

void add_element(Session& s, int family, int declarant, std::string_view section, int number,
                 std::initializer_list<std::pair<int, std::string_view>> amounts) {
  table::Area& a = s.areas->area(kAreaRenta);
  ASSERT_OK(a.append_blank());
  ASSERT_OK(a.put("RENTANUM", num(family)));
  ASSERT_OK(a.put("DECLANUM", num(declarant)));
  ASSERT_OK(a.put("APARTADO", txt(std::string(section))));
  ASSERT_OK(a.put("ELEMENTO", num(number)));
  ASSERT_OK(a.put("TEXTO", txt("  INMUEBLE " + std::to_string(number))));
  for (const auto& [k, v] : amounts) ASSERT_OK(a.put(amount_field(k), Value::number(Decimal(v), 15, 2)));
  a.unlock();
}

// Five rented properties of the declarant of family 12 (joint).
class FiveRented : public test::ViewerFamily {
 protected:
  void add_families(Session& s) override {
    ViewerFamily::add_families(s);
    for (int n = 1; n <= 5; ++n) add_element(s, 12, 1, "B ", n, {{5, "1"}, {9, "1000"}, {1, "1000"}});
  }
};

// The element numbers of page 4 in the text file: the lines that begin with
// a number in three characters at column 3, in file order.
std::vector<int> element_numbers(const std::string& file) {
  std::vector<int> numbers;
  std::istringstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 6 || line.substr(0, 3) != "   " || (line.size() > 6 && line[6] != ' ')) continue;
    const std::string n = line.substr(3, 3);
    if (n.back() < '0' || n.back() > '9' || n.find_first_not_of(" 0123456789") != std::string::npos) continue;
    numbers.push_back(std::stoi(n));
  }
  return numbers;
}

TEST_F(FiveRented, ElementsOnLaterSheetsAreNumberedByTheColumnsOfTheirList) {
  ASSERT_TRUE(run("+4 -"));
  const std::string file = shown_file();
  const std::string caption = "RENTA :  12/ 0.- CONJUNTA : " + padr("GARCIA PEREZ, ANA", 35) + "  PAGINA 4";
  // "PAGINA " and the code typed, "4 ", then the sheet.
  for (std::string_view sheet : {"\r\n", " /2\r\n", " /3\r\n"})
    EXPECT_NE(file.find(caption + std::string(sheet)), std::string::npos) << sheet;
  // List 1 two a sheet (3 sheets for 5 properties), lists 2 and 3 three a
  // sheet, numbered on every line also when the column is empty.
  const std::vector<int> expected = {1, 2, 1, 2, 3, 1, 2, 3,   // sheet 1
                                     3, 4, 4, 5, 6, 4, 5, 6,   // sheet 2
                                     5, 7, 8, 9, 7, 8, 9};     // sheet 3: one property
  EXPECT_EQ(element_numbers(file), expected);
}

// A couple filing separately: the family in Illes Balears (4), the spouse's
// own record in Madrid (12), a regional deduction of the spouse.
class SeparateReturns : public test::ViewerFamily {
 protected:
  void add_families(Session& s) override {
    test::add_person(s, 14, 0, "PONS MIR JAUME",
                     {{"ELEDECLAR", txt("S")}, {"CONYUCLA", txt("+")}, {"COMUNIDAD", num(4)}});
    test::add_person(s, 14, 1, "PONS MIR JAUME", {{"TIPDECLAR", txt("O")}, {"COMUNIDAD", num(4)}});
    test::add_person(s, 14, 2, "VIDAL ROS LAIA", {{"TIPDECLAR", txt("O")}, {"COMUNIDAD", num(12)}});
    add_element(s, 14, 2, "DA", 1, {{1, "100"}});
  }
};

TEST_F(SeparateReturns, PageTwentyOneOfTheSpouseShowsTheSpousesCommunity) {
  ASSERT_TRUE(run("2+21--", 14, "012"));
  const std::string file = shown_file();
  EXPECT_NE(file.find("\r\n   DEDUCCIONES MADRID\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("ILLES BALEARS"), std::string::npos);
  EXPECT_NE(file.find("SUMA [519]"), std::string::npos);
}

}  // namespace
}  // namespace tv
