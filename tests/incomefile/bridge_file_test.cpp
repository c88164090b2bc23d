#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "incomefile/incomefile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/session.h"
#include "expected_record.h"
#include "support/office_root.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using bridge::PageLookup;

using test::kHead;
using test::kTail;
using test::expected_bytes;
using test::read_bytes;

// Page functions that write what a test can follow: the sheet number, and
// on page 5 three sheets, on page 19 two, on page 7 none asked for.
bool sheet_digit(Session& s) { return F_IMPR(s, bridge::whole(s.MPAGACTU, 1)); }
bool three_sheets(Session& s) {
  if (s.MPAGACTU == 1) s.MPAGCOMP = 3;
  return sheet_digit(s);
}
bool two_sheets(Session& s) {
  if (s.MPAGACTU == 1) s.MPAGCOMP = 2;
  return sheet_digit(s);
}
bool no_sheets(Session& s) {
  s.MPAGCOMP = 0;
  return sheet_digit(s);
}
// Page 1 closes its first record and opens the second itself.
bool page_one(Session& s) {
  return F_IMPR(s, bridge::text("A", 1)) && bridge::write_raw(s, "</T10001000>") &&
         bridge::write_raw(s, "<T10002000> ") && F_IMPR(s, bridge::text("B", 1));
}
bool too_wide(Session& s) { return F_IMPR(s, bridge::whole(1000, 3)); }
bool too_wide_ignored(Session& s) {
  F_IMPR(s, bridge::whole(1000, 3));
  return true;
}

PageLookup pages(std::map<std::string, IncomePageFunction> table) {
  return [table](std::string_view name) -> IncomePageFunction {
    auto it = table.find(std::string(name));
    return it == table.end() ? nullptr : it->second;
  };
}

// A data directory RENTA16 whose parent stands for the drive root, and a
// computed declaration of family 12 ready for its file.
class BridgeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data());
    s.data_dir = data();
    s.areas = std::make_unique<table::WorkAreas>(data());
    s.MOPCION.set_text("6");
    s.date_format = {"ddmmyyyy", 1920};
    declaration(12, "0", 1, 0);
  }

  void declaration(int family, std::string declarant, int batch, int done) {
    s.MNUMERO.set_number(family);
    s.MDECLAR.set_text(declarant);
    s.MCLASE = "S";
    s.MCANTIDAD = batch;
    s.MCANTIDEC = done;
  }

  fs::path data() const { return dir.path() / "RENTA16"; }
  fs::path bridge(std::string_view name) const { return dir.path() / "AEAT" / "100" / name; }

  std::vector<std::string> listed() {
    table::Area& a = s.areas->area(9);
    EXPECT_TRUE(a.use_shared("INTERREN"));
    std::vector<std::string> rows;
    for (a.go_top(); !a.eof(); a.skip()) rows.push_back(a.text("TEXTO"));
    a.close();
    return rows;
  }

  test::TempDir dir;
  Session s;
};

// The envelope alone: a writer that knows no pages (the payment document is
// always asked for and reads records these tests do not hold).
IncomePageFunction no_pages(std::string_view) { return nullptr; }

TEST_F(BridgeFile, PagesNotBuiltYetLeaveTheEnvelopeAndAreNamed) {
  s.A_PAGINA[9] = 1;
  // A writer that knows no pages: every page asked for is named.
  ASSERT_TRUE(bridge::write_income_file(s, [](std::string_view) -> IncomePageFunction { return nullptr; }));
  std::string expected = expected_bytes("100012_0.REN");
  ASSERT_EQ(expected.size(), 348u);
  EXPECT_EQ(read_bytes(bridge("100012_0.REN")), expected);
  EXPECT_EQ(s.bridge_missing_pages, (std::vector<std::string>{"IMPRRO9", "IMPRD"}));
  EXPECT_EQ(s.MCLASE, "O");
  EXPECT_EQ(s.M_DISCO, "\\AEAT\\100\\100012_0.REN");
  EXPECT_EQ(listed(), (std::vector<std::string>{"\\AEAT\\100\\100012_0.REN"}));
}

TEST_F(BridgeFile, TheDeveloperIdentificationComesFromTheSettings) {
  const struct {
    const char* setting;  // nullptr: no such setting
    const char* written;
  } cases[] = {
      {nullptr, "B00000000"},
      {"         ", "B00000000"},
      {"A1234567Z", "A1234567Z"},
      {"X12", "X12      "},
  };
  for (const auto& c : cases) {
    s.mem.erase("MMEMNIFDES");
    if (c.setting) s.mem.set("MMEMNIFDES", Value::text(c.setting));
    ASSERT_TRUE(bridge::write_income_file(s, no_pages));
    EXPECT_EQ(read_bytes(bridge("100012_0.REN")).substr(17 + 83, 9), c.written) << (c.setting ? c.setting : "none");
  }
}

struct FramingCase {
  std::string name;
  std::vector<int> flagged;
  int community;
  std::string body;  // between the auxiliary record and the closing tag
};

class Framing : public BridgeFile, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(Framing, PagesInOrderWithTheirSheets) {
  const FramingCase& c = GetParam();
  for (int page : c.flagged) s.A_PAGINA[page] = 1;
  s.result_community = c.community;
  PageLookup lookup = pages({{"IMPR1", page_one},
                             {"IMPR2", sheet_digit},
                             {"IMPRRO5", three_sheets},
                             {"IMPRRO7", no_sheets},
                             {"IMPRRO19", two_sheets},
                             {"IMPRRO20", sheet_digit},
                             {"IMPRD", sheet_digit}});
  ASSERT_TRUE(bridge::write_income_file(s, lookup));
  EXPECT_EQ(read_bytes(bridge("100012_0.REN")), kHead + c.body + "<T10027000> 1</T10027000>" + kTail);
  EXPECT_TRUE(s.bridge_missing_pages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    BridgeFile, Framing,
    ::testing::Values(
        FramingCase{"OnlyTheDocument", {}, 1, ""},
        FramingCase{"PagesOneAndTwo", {2, 1}, 1, "<T10001000> A</T10001000><T10002000> B</T10002000><T10003000> 1</T10003000>"},
        FramingCase{"ThreeSheetsMarkedC", {5}, 1, "<T10006000> 1</T10006000><T10006000>C2</T10006000><T10006000>C3</T10006000>"},
        FramingCase{"PageNineteenBlankOnEverySheet", {19}, 1, "<T10020000> 1</T10021000><T10020000> 2</T10021000>"},
        FramingCase{"CommunityThree", {20}, 3, "<T10022000> 1"},
        FramingCase{"CommunitySix", {20}, 6, "<T10023000> 1"},
        FramingCase{"CommunityEight", {20}, 8, "<T10024000> 1"},
        FramingCase{"CommunityNine", {20}, 9, "<T10025000> 1"},
        FramingCase{"CommunitySeventeen", {20}, 17, "<T10026000> 1"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BridgeFile, NoSheetsAskedStillWritesOne) {
  s.A_PAGINA[7] = 1;
  ASSERT_TRUE(bridge::write_income_file(s, pages({{"IMPRRO7", no_sheets}})));
  EXPECT_EQ(read_bytes(bridge("100012_0.REN")), kHead + "<T10008000> 1</T10008000>" + kTail);
}

TEST_F(BridgeFile, AFieldTooWideRefusesTheDeclaration) {
  for (IncomePageFunction page : {too_wide, too_wide_ignored}) {
    s.A_PAGINA[3] = 1;
    EXPECT_FALSE(bridge::write_income_file(s, pages({{"IMPRRO3", page}})));
    EXPECT_FALSE(fs::exists(bridge("100012_0.REN")));
    EXPECT_EQ(rtrim(s.con.text(23, 4, 74)), "NO CABE EN PAGINA 3, CAMPO EN 340 DE 3: 1000");
    EXPECT_TRUE(listed().empty());
  }
}

TEST_F(BridgeFile, ABatchListsItsFilesAndTheNextErasesThem) {
  declaration(7, "0", 2, 0);
  ASSERT_TRUE(bridge::write_income_file(s, no_pages));
  declaration(998, "8", 2, 1);
  ASSERT_TRUE(bridge::write_income_file(s, no_pages));
  EXPECT_EQ(listed(), (std::vector<std::string>{"\\AEAT\\100\\100007_0.REN", "\\AEAT\\100\\100998_8.REN"}));

  // Without erasing, a file prepared again is listed a second time.
  declaration(7, "0", 1, 0);
  ASSERT_TRUE(bridge::write_income_file(s, no_pages));
  EXPECT_EQ(listed().size(), 3u);

  std::ofstream(bridge("KEEP.TXT")) << "x";
  {
    table::Area& a = s.areas->area(9);
    ASSERT_TRUE(a.use_exclusive("INTERREN"));
    ASSERT_TRUE(a.append_blank());
    ASSERT_TRUE(a.put("TEXTO", Value::text("\\AEAT\\100\\KEEP.TXT")));
    a.close();
  }
  declaration(12, "1", 1, 0);
  s.M_COPIA = "+";
  ASSERT_TRUE(bridge::write_income_file(s, no_pages));
  EXPECT_FALSE(fs::exists(bridge("100007_0.REN")));
  EXPECT_FALSE(fs::exists(bridge("100998_8.REN")));
  EXPECT_TRUE(fs::exists(bridge("KEEP.TXT")));
  EXPECT_EQ(listed(), (std::vector<std::string>{"\\AEAT\\100\\100012_1.REN"}));
}

TEST(BridgeNames, PagesTagsAndFiles) {
  struct Row {
    std::string code, name;
    int open, close;
  };
  for (const Row& r : std::vector<Row>{{"1 ", "IMPR1", 1, 2},
                                       {"2 ", "IMPR2", 3, 3},
                                       {"3 ", "IMPRRO3", 4, 4},
                                       {"18", "IMPRRO18", 19, 19},
                                       {"19", "IMPRRO19", 20, 21},
                                       {"20", "IMPRRO20", 22, 0},
                                       {"D ", "IMPRD", 27, 27}}) {
    EXPECT_EQ(bridge::income_page_name(r.code, 'O'), r.name) << r.code;
    EXPECT_EQ(bridge::income_open_tag(r.code, 1), r.open) << r.code;
    EXPECT_EQ(bridge::income_close_tag(r.code), r.close) << r.code;
  }
  for (std::string name : {"IMPR1", "IMPR2", "IMPRRO3", "IMPRRO4", "IMPRRO5", "IMPRRO6", "IMPRRO7", "IMPRRO8", "IMPRRO9", "IMPRRO10", "IMPRRO11", "IMPRRO12", "IMPRRO13", "IMPRRO14", "IMPRRO15", "IMPRRO16", "IMPRRO17", "IMPRRO18", "IMPRRO19", "IMPRRO20", "IMPRD"})
    EXPECT_NE(find_income_page(name), nullptr) << name;
  EXPECT_EQ(find_income_page("IMPRRO21"), nullptr);
  EXPECT_EQ(income_pages().size(), 21u);
  EXPECT_EQ(bridge::income_file_dos_path(7, "0"), "\\AEAT\\100\\100007_0.REN");
  EXPECT_EQ(bridge::income_file_dos_path(998, "8"), "\\AEAT\\100\\100998_8.REN");
  EXPECT_TRUE(bridge::is_income_file_name("100012_1.REN"));
  for (std::string bad : {"100012_1.RE", "10001A_1.REN", "..0012_1.REN", "100012-1.REN", "200012_1.REN"})
    EXPECT_FALSE(bridge::is_income_file_name(bad)) << bad;
}

}  // namespace
}  // namespace tv
