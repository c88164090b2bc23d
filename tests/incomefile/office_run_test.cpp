// A small office run through menu 2 from end to end: the families are
// counted, recomputed, prepared and marked by the print run itself, and
// every bridge file it writes is checked record by record against the
// lengths of the form and then byte for byte against the files written out
// by hand in expected/forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "expected_record.h"
#include "incomefile/incomefile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/locale.h"
#include "support/screen.h"
#include "support/office_root.h"

namespace tv::test {
namespace {

Value day(int y, int m, int d) { return Value::date(*Date::from_ymd(y, m, d)); }
Value amount(const char* a) { return Value::number(Decimal(a), 15, 2); }

// What each record holds after its open tag and sheet marker, up to its
// close tag: the record lengths of the form. Page 19's first record and the
// group records of page 20 end in 600 blanks of their own; "26" is the
// record with the landlords of the regional deductions.
const std::map<int, std::size_t> kRecordLength = {
    {1, 2087},       {2, 2404},       {3, 1240},       {4, 1377},       {5, 1824},          {6, 1622},
    {7, 1988},       {8, 1795},       {9, 1594},       {10, 1922},      {11, 1333},         {12, 1109},
    {13, 1143},      {14, 1015},      {15, 1281},      {16, 1186},      {17, 851},          {18, 1001},
    {19, 1094},      {20, 1846 + 600}, {21, 912},      {22, 685 + 600}, {23, 558 + 600},    {24, 585 + 600},
    {25, 683 + 600}, {26, 619 + 107 + 600},            {27, 785}};

const std::string kEnvelopeOpen = "<T100020160A0000>";
const std::string kEnvelopeClose = "</T100020160A0000>\r\n";
const std::string kAux =
    "<AUX>" + std::string(70, ' ') + "1.00" + std::string(4, ' ') + "B00000000" + std::string(213, ' ') + "</AUX>";

// The file is the expected one byte for byte; else where they part, in
// which record and how.
::testing::AssertionResult same_bytes(const std::string& file, const std::string& expected) {
  if (file == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < file.size() && at < expected.size() && file[at] == expected[at]) ++at;
  const std::size_t record = file.rfind("<T100", at);
  const std::string where = record == std::string::npos || at < record + 12
                                ? std::string("outside the fields of a record")
                                : "field byte " + std::to_string(at - record - 12) + " of " + file.substr(record, 11);
  return ::testing::AssertionFailure() << "the files part at byte " << at << " of " << file.size() << " (expected "
                                       << expected.size() << "), " << where << "\n  written  \"" << file.substr(at, 40)
                                       << "\"\n  expected \"" << expected.substr(at, 40) << "\"";
}

std::string tag(int n, bool close) { return (close ? "</T100" : "<T100") + padl(std::to_string(n), 2, '0') + "000>"; }

// The tags of the records of `file` in order, each record checked: opened,
// a blank marker on its first sheet and on page 19 ("C" on later sheets),
// as long as the form states and closed by its own tag.
std::vector<int> records_of(const std::string& file, const std::string& name) {
  std::vector<int> tags;
  if (!file.starts_with(kEnvelopeOpen + kAux) || !file.ends_with(kEnvelopeClose)) {
    ADD_FAILURE() << name << ": envelope or auxiliary record";
    return tags;
  }
  std::size_t at = kEnvelopeOpen.size() + kAux.size();
  const std::size_t end = file.size() - kEnvelopeClose.size();
  while (at < end) {
    const std::string open = file.substr(at, 11);
    const int n = open.starts_with("<T100") && open.ends_with("000>") ? std::atoi(open.substr(5, 2).c_str()) : 0;
    if (!kRecordLength.contains(n)) {
      ADD_FAILURE() << name << ": no record opens at " << at << ": " << open;
      return tags;
    }
    const char marker = file[at + 11];
    const bool later_sheet = !tags.empty() && tags.back() == n;
    if (marker != (later_sheet && n != 20 ? 'C' : ' ')) ADD_FAILURE() << name << ": marker of " << open;
    const std::size_t close = at + 12 + kRecordLength.at(n);
    if (file.substr(close, 12) != tag(n, true)) {
      ADD_FAILURE() << name << ": " << open << " is not " << kRecordLength.at(n) << " long or not closed";
      return tags;
    }
    tags.push_back(n);
    at = close + 12;
  }
  return tags;
}

// Two single declarants: one of Madrid who gets a refund into her account
// and has a regional deduction for her rented home, one of Murcia who pays
// in two instalments by direct debit; and a couple of Toledo with a
// daughter, filing jointly, who pay at once without an account.
class OfficeRun : public OfficeUnderRoot {
 protected:
  void SetUp() override {
    OfficeUnderRoot::SetUp();
    if (HasFatalFailure()) return;
    madrid();
    murcia();
    toledo();
  }

  fs::path bridge(std::string_view name) const { return dir.path() / "AEAT" / "100" / name; }

  // The family record and the declarant's record as the cover and the
  // closing of the return left them.
  void single(int family, std::string name, std::string nif, std::string sex, Value born, int community, Fields address,
              Fields results) {
    add_person(s(), family, 0, name,
               {{"ELEDECLAR", txt("I")},
                {"DECLADNI", txt(nif)},
                {"DECLASEX", txt(sex)},
                {"DECLANAC", born},
                {"COMUNIDAD", num(community)},
                {"PERIODO", day(2016, 12, 31)},
                {"DIAS", num(366)}});
    set_fields(family, 0, address);
    add_person(s(), family, 1, name,
               {{"TIPDECLAR", txt("O")},
                {"OBLDEC", txt("-")},
                {"DECLADNI", txt(nif)},
                {"DECLASEX", txt(sex)},
                {"DECLANAC", born},
                {"COMUNIDAD", num(community)}});
    set_fields(family, 1, results);
  }

  void set_fields(int family, int declanum, Fields fields) {
    table::Area& a = s().areas->area(kAreaLista);
    ASSERT_OK(a.locate([&](const table::Area& r) {
      return r.number("RENTANUM") == Decimal(family) && r.number("DECLANUM") == Decimal(declanum);
    }));
    ASSERT_TRUE(a.found());
    ASSERT_OK(a.lock_record());
    for (const auto& [field, value] : fields) ASSERT_OK(a.put(field, value));
    a.unlock();
  }

  void element(int family, std::string section, std::string texto, std::map<int, const char*> amounts) {
    add_record(s(), kAreaRenta,
               {{"RENTANUM", num(family)},
                {"DECLANUM", num(1)},
                {"APARTADO", txt(section)},
                {"ELEMENTO", num(1)},
                {"TEXTO", txt(texto)}});
    table::Area& a = s().areas->area(kAreaRenta);
    ASSERT_OK(a.lock_record());
    for (const auto& [k, v] : amounts) ASSERT_OK(a.put(amount_field(k), amount(v)));
    a.unlock();
  }

  void bank_account(int family, std::string account) {
    add_record(s(), kAreaRenta,
               {{"RENTANUM", num(family)}, {"DECLANUM", num(1)}, {"CLAVE", txt("BA")}, {"TEXTO", txt(account)}});
  }

  // Family 1: 14000.00 of work income with 1200.00 withheld, her rent of
  // 4800.00 to the landlord 33333333P and two regional deductions.
  void madrid() {
    single(1, "PEREZ SANZ, MARIA", "12345678Z", "2", day(1990, 3, 14), 12,
           {{"DECLAASI", txt("3")},
            {"CODIGVIA", txt("CL")},
            {"NOMBRVIA", txt("ALCALA")},
            {"NUMERVIA", txt("25")},
            {"PISOVIA", txt("4")},
            {"PUERTVIA", txt("B")},
            {"CODIGPOS", txt("28014")},
            {"MUNIC", txt("MADRID")},
            {"PROVI", txt("MADRID")}},
           {{"BASEGEN", amount("11110.00")},
            {"RETENCION", amount("1200.00")},
            {"CUOTA", amount("-737.98")},
            {"FRACCIONAR", txt("+")}});
    element(1, "A ", "LIBRERIA CENTRAL SL", {{4, "14000.00"}, {2, "1200.00"}, {10, "890.00"}});
    element(1, "DA", padr("ALQUILER VIVIENDA", 20) + "33333333P", {{1, "200.00"}, {5, "100.00"}, {29, "4800.00"}});
    bank_account(1, "9121000418450200051332");
  }

  // Family 2: 30000.00 of work income with 3600.00 withheld.
  void murcia() {
    single(2, "LOPEZ GIL, JUAN", "87654321X", "1", day(1975, 10, 2), 13,
           {{"DECLAASI", txt("1")},
            {"CODIGVIA", txt("AV")},
            {"NOMBRVIA", txt("LIBERTAD")},
            {"NUMERVIA", txt("8")},
            {"CODIGPOS", txt("30001")},
            {"MUNIC", txt("MURCIA")},
            {"PROVI", txt("MURCIA")}},
           {{"BASEGEN", amount("26095.00")},
            {"RETENCION", amount("3600.00")},
            {"CUOTA", amount("1442.23")},
            {"FRACCIONAR", txt("+")}});
    element(2, "A ", "TRANSPORTES DEL SURESTE SA", {{4, "30000.00"}, {2, "3600.00"}, {10, "1905.00"}});
    bank_account(2, "7620770024003102575766");
  }

  // Family 3: 25000.00 of work income of the husband with 1800.00
  // withheld; their daughter of 2010 files no return of her own.
  void toledo() {
    const Fields cover = {
        {"DECLADNI", txt("11111111H")}, {"DECLASEX", txt("1")},         {"DECLANAC", day(1970, 6, 1)},
        {"CONYUCLA", txt("+")},         {"CONYUDNI", txt("22222222J")}, {"CONYUNOM", txt("SANCHEZ VIDAL, ANA")},
        {"CONYUSEX", txt("2")},         {"CONYUNAC", day(1972, 9, 15)}, {"COMUNIDAD", num(7)}};
    add_person(s(), 3, 0, "RUIZ MORA, PEDRO",
               {{"ELEDECLAR", txt("C")},          {"TIPDECLAR", txt("O")},
                {"PERIODO", day(2016, 12, 31)},   {"DIAS", num(366)},
                {"REGIMMAT", txt("G")},           {"DECLAASI", txt("4")},
                {"CODIGVIA", txt("PZ")},          {"NOMBRVIA", txt("ZOCODOVER")},
                {"NUMERVIA", txt("3")},           {"CODIGPOS", txt("45001")},
                {"MUNIC", txt("TOLEDO")},         {"PROVI", txt("TOLEDO")},
                {"HIJO1CLA", txt("-")},           {"HIJO1NOM", txt("RUIZ SANCHEZ, LUCIA")},
                {"HIJO1FAM", txt("0")},           {"HIJO1CON", txt("0")},
                {"HIJO1NAC", day(2010, 4, 20)},   {"BASEGEN", amount("21410.00")},
                {"RETENCION", amount("1800.00")}, {"CUOTA", amount("389.40")},
                {"FRACCIONAR", txt("-")}});
    set_fields(3, 0, cover);
    add_person(s(), 3, 1, "RUIZ MORA, PEDRO", {{"TIPDECLAR", txt("O")}});
    set_fields(3, 1, cover);
    add_person(s(), 3, 2, "SANCHEZ VIDAL, ANA",
               {{"TIPDECLAR", txt("O")},
                {"DECLADNI", txt("22222222J")},
                {"DECLASEX", txt("2")},
                {"DECLANAC", day(1972, 9, 15)},
                {"CONYUCLA", txt("+")},
                {"CONYUDNI", txt("11111111H")},
                {"CONYUNOM", txt("RUIZ MORA, PEDRO")},
                {"CONYUSEX", txt("1")},
                {"CONYUNAC", day(1970, 6, 1)},
                {"COMUNIDAD", num(7)}});
    element(3, "A ", "AYUNTAMIENTO DE TOLEDO", {{4, "25000.00"}, {2, "1800.00"}, {10, "1590.00"}});
  }

  // Menu 2 with `script` typed; false when the script ran out.
  bool run(std::string_view script) {
    return run_entry(ENTRAIMP, script);
  }

  std::vector<std::string> listed() {
    table::Area& a = s().areas->area(9);
    EXPECT_OK(a.use_shared("INTERREN"));
    std::vector<std::string> rows;
    for (a.go_top(); !a.eof(); a.skip()) rows.push_back(rtrim(a.text("TEXTO")));
    a.close();
    return rows;
  }


};

// The same office and run under C.UTF-8 and under a Spanish office's
// locale, whose decimal comma must reach no figure and no file.
class OfficeRunIn : public OfficeRun, public ::testing::WithParamInterface<const char*> {
 protected:
  OfficeRunIn() : locale(GetParam()) {}
  ScopedLocale locale;
};

TEST_P(OfficeRunIn, MenuTwoPreparesEveryPageOfEveryReturn) {
  ASSERT_TRUE(locale.ok()) << GetParam();
  // Option 6, limits 1 and 3, the count as quantity, no erasing, prepare,
  // mark as printed, and out: no key is left over for any other prompt, so
  // no page was named as not prepared and no return was refused.
  ASSERT_TRUE(run("61{Enter}3{Enter}{Enter}{Enter} +-")) << screen_dump(s().con);
  EXPECT_TRUE(s().bridge_missing_pages.empty());
  const std::string screen = screen_dump(s().con);
  EXPECT_EQ(screen.find("PREPARADAS"), std::string::npos) << screen;

  const struct {
    std::string file;
    std::string expected;
    std::vector<int> records;
  } returns[] = {
      {"100001_1.REN", "office_1", {1, 2, 3, 11, 12, 13, 14, 15, 16, 17, 25, 26, 27}},
      {"100002_1.REN", "office_2", {1, 2, 3, 11, 12, 13, 14, 15, 16, 17, 27}},
      {"100003_0.REN", "office_3", {1, 2, 3, 11, 12, 13, 14, 15, 16, 17, 27}},
  };
  std::vector<std::string> paths;
  for (const auto& r : returns) {
    const std::string file = read_bytes(bridge(r.file));
    const std::vector<int> tags = records_of(file, r.file);
    EXPECT_EQ(tags, r.records) << r.file;
    int groups = 0;
    for (int t : tags) groups += t >= 22 && t <= 25;
    EXPECT_LE(groups, 1) << r.file;
    EXPECT_TRUE(same_bytes(file, expected_record(r.expected))) << r.file;
    paths.push_back("\\AEAT\\100\\" + r.file);
  }
  EXPECT_EQ(listed(), paths);
  for (auto [family, declanum] : {std::pair{1, 1}, {2, 1}, {3, 0}}) {
    EXPECT_EQ(field(family, declanum, "RENIMPRES"), "+ ") << family;
    EXPECT_EQ(field(family, 0, "CARACTER"), "  ") << family;
  }
  // The persons of the joint return keep their own marks.
  EXPECT_EQ(field(3, 1, "RENIMPRES"), "- ");
}

INSTANTIATE_TEST_SUITE_P(Locales, OfficeRunIn, ::testing::Values(kPlainLocale, kSpanishLocale),
                         [](const auto& info) { return std::string(info.param) == kSpanishLocale ? "Spanish" : "Plain"; });

}  // namespace
}  // namespace tv::test
