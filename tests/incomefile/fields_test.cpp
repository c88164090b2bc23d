#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "incomefile/incomefile.h"
#include "platform/text/text.h"
#include "shell/session.h"
#include "support/tempdir.h"

namespace tv {
namespace {

using bridge::Field;

Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

// A session writing an income bridge file, as the file writer leaves it
// before the first field: file mode, dates as eight digits, the printer
// redirected to a fresh file and the line at column 0.
class BridgeLine : public ::testing::Test {
 protected:
  void SetUp() override {
    s.MOPCION.set_text("6");
    s.MMENUCONT = "1 2 3 4 5 6 7 8 9 1011121314151617181920D ";
    s.date_format = {"ddmmyyyy", 1920};
    ASSERT_TRUE(s.bridge_printer.redirect(path()));
    bridge::start_line(s);
  }

  std::filesystem::path path() const { return dir.path() / "100012_1.REN"; }

  std::string written() {
    EXPECT_TRUE(s.bridge_printer.close());
    std::ifstream in(path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test::TempDir dir;
  Session s;
};

struct FieldCase {
  std::string name;
  Field field;
  std::string bytes;
};

class FieldBytes : public BridgeLine, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldBytes, WrittenAtTheRunningColumn) {
  const FieldCase& c = GetParam();
  EXPECT_TRUE(F_IMPR(s, c.field));
  EXPECT_EQ(s.MCOL, static_cast<int>(c.bytes.size()));
  EXPECT_FALSE(s.bridge_misfit);
  EXPECT_EQ(written(), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, FieldBytes,
    ::testing::Values(FieldCase{"WithoutWidth", bridge::amount(Decimal("1234.5")), "0000000123450"},
                      FieldCase{"NegativeCent", bridge::amount(Decimal("-0.01")), "N000000000001"},
                      FieldCase{"Zero", bridge::amount(0), "0000000000000"},
                      FieldCase{"WholeOfWidth13IsCents", bridge::whole(5, 13), "0000000000500"},
                      FieldCase{"HalfCentUp", bridge::amount(Decimal("0.005")), "0000000000001"},
                      FieldCase{"HalfCentAwayFromZero", bridge::amount(Decimal("-0.005")), "N000000000001"},
                      FieldCase{"RoundsToZeroWithoutSign", bridge::amount(Decimal("-0.004")), "0000000000000"},
                      FieldCase{"Largest", bridge::amount(Decimal("99999999999.99")), "9999999999999"},
                      FieldCase{"LargestNegative", bridge::amount(Decimal("-9999999999.99")), "N999999999999"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    WholeNumbers, FieldBytes,
    ::testing::Values(FieldCase{"TwoDigits", bridge::whole(7, 2), "07"},
                      FieldCase{"Zeros1196", bridge::zeros(1196), std::string(1196, '0')},
                      FieldCase{"FullPercentage", bridge::whole(10000, 5), "10000"},
                      FieldCase{"PercentageTimes100", bridge::whole(Decimal("33.33") * Decimal(100), 5), "03333"},
                      FieldCase{"HalfRoundsUp", bridge::whole(Decimal("2.5"), 2), "03"},
                      FieldCase{"BelowHalfRoundsDown", bridge::whole(Decimal("2.49"), 2), "02"},
                      FieldCase{"Negative", bridge::whole(-5, 3), "N05"},
                      FieldCase{"NegativeHalfAwayFromZero", bridge::whole(Decimal("-2.5"), 3), "N03"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Texts, FieldBytes,
    ::testing::Values(FieldCase{"Enye", bridge::text("Cañada Real"_cp, 15), "CA" "\xD1" "ADA REAL    "},
                      FieldCase{"AccentedVowelBlank", bridge::text("Avda. Andalucía"_cp, 15), "AVDA. ANDALUC A"},
                      FieldCase{"SlashBlank", bridge::text("S/N", 3), "S N"},
                      FieldCase{"CodeSlashBlank", bridge::code("S/N"), "S N"},
                      FieldCase{"LettersKeepNoDigits", bridge::letters("Calle 2ª"_cp, 10), "CALLE     "},
                      FieldCase{"Empty", bridge::text("", 9), "         "},
                      FieldCase{"OwnWidth", bridge::text("00000000000"), "00000000000"},
                      FieldCase{"OwnWidthBeforeTrim", bridge::text(" ab "), "AB  "},
                      FieldCase{"Cut", bridge::text("Plaza Mayor", 5), "PLAZA"},
                      FieldCase{"TrimmedAfterFilter", bridge::text("(Madrid)", 8), "MADRID  "},
                      FieldCase{"AcuteBlankInText", bridge::text("o´donnell"_cp, 10), "O DONNELL "},
                      FieldCase{"AcuteKeptInLetters", bridge::letters("o´donnell"_cp, 10), "O" "\xB4" "DONNELL "},
                      FieldCase{"Blanks", bridge::blanks(600), std::string(600, ' ')}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Dates, FieldBytes,
                         ::testing::Values(FieldCase{"EightDigits", bridge::date(ymd(2016, 12, 31)), "31122016"},
                                           FieldCase{"Empty", bridge::date(Date()), "        "}),
                         [](const auto& info) { return info.param.name; });

struct FilterCase {
  std::string name;
  std::string input;
  std::string alfanum;
  std::string alfabet;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, KeepMapOrBlank) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(F_ALFANUM(c.input), c.alfanum);
  EXPECT_EQ(F_ALFABET(c.input), c.alfabet);
}

INSTANTIATE_TEST_SUITE_P(
    BridgeText, Filters,
    ::testing::Values(FilterCase{"Signs", "a:b;c &'d,e-f.g_h", "A:B;C &'D,E-F.G_H", "A B C  'D,E-F G H"},
                      FilterCase{"EnyeAndCedilla", "ñÑçÇ"_cp, "\xD1\xD1\xC7\xC7", "\xD1\xD1\xC7\xC7"},
                      FilterCase{"TrimmedFirst", "  Peña 12  "_cp, "PE" "\xD1" "A 12", "PE" "\xD1" "A   "},
                      FilterCase{"OthersBlank", "Café(ü)/º"_cp, "CAF      ", "CAF      "},
                      FilterCase{"ControlBlank", "x\ty", "X Y", "X Y"},
                      FilterCase{"Acute", "´"_cp, " ", "\xB4"},
                      FilterCase{"Empty", "", "", ""}),
    [](const auto& info) { return info.param.name; });

struct MisfitCase {
  std::string name;
  Field field;
  std::string bytes;
  std::string value;
};

class Misfits : public BridgeLine, public ::testing::WithParamInterface<MisfitCase> {};

// A figure that its field cannot hold is never written as a smaller one
// without a word: the line keeps its width and the misfit is noted.
TEST_P(Misfits, NotedAndWrittenAtTheirWidth) {
  const MisfitCase& c = GetParam();
  EXPECT_TRUE(F_IMPR(s, bridge::code("X")));
  EXPECT_FALSE(F_IMPR(s, c.field));
  EXPECT_EQ(s.MCOL, 1 + static_cast<int>(c.bytes.size()));
  ASSERT_TRUE(s.bridge_misfit);
  EXPECT_EQ(s.bridge_misfit->col, 1);
  EXPECT_EQ(s.bridge_misfit->width, c.field.width);
  EXPECT_EQ(s.bridge_misfit->value, c.value);
  EXPECT_EQ(written(), "X" + c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, Misfits,
    ::testing::Values(MisfitCase{"Amount", bridge::amount(Decimal("100000000000")), "9999999999999", "100000000000"},
                      MisfitCase{"NegativeAmount", bridge::amount(Decimal("-10000000000")), "N999999999999",
                                 "-10000000000"},
                      MisfitCase{"Whole", bridge::whole(10000, 4), "9999", "10000"},
                      MisfitCase{"NegativeWhole", bridge::whole(-10, 2), "N9", "-10"},
                      MisfitCase{"RoundedUpOutOfRoom", bridge::whole(Decimal("99.5"), 2), "99", "99.5"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BridgeLine, FirstMisfitOfTheLineKeptUntilANewLine) {
  EXPECT_FALSE(F_IMPR(s, bridge::whole(100, 2)));
  EXPECT_FALSE(F_IMPR(s, bridge::whole(1000, 3)));
  ASSERT_TRUE(s.bridge_misfit);
  EXPECT_EQ(s.bridge_misfit->col, 0);
  EXPECT_EQ(s.bridge_misfit->value, "100");
  bridge::start_line(s);
  EXPECT_EQ(s.MCOL, 0);
  EXPECT_FALSE(s.bridge_misfit);
}

TEST_F(BridgeLine, DateNotEightWideIsAMisfit) {
  s.date_format = {"dd-mm-yyyy", 1920};
  EXPECT_FALSE(F_IMPR(s, bridge::date(ymd(2016, 12, 31))));
  ASSERT_TRUE(s.bridge_misfit);
  EXPECT_EQ(s.bridge_misfit->value, "31-12-2016");
  EXPECT_EQ(s.MCOL, 8);
  EXPECT_EQ(written(), "31-12-20");
}

TEST_F(BridgeLine, FieldThatDoesNotExistWritesNothing) {
  EXPECT_TRUE(F_IMPR(s, bridge::whole(7, 2)));
  EXPECT_TRUE(F_IMPR(s, bridge::amount(Decimal("1234.5")), false));
  EXPECT_EQ(s.MCOL, 2);
  EXPECT_TRUE(F_IMPR(s, bridge::text("ab", 3)));
  EXPECT_EQ(s.MCOL, 5);
  EXPECT_EQ(written(), "07AB ");
}

// One record as a page writes it: tags raw, fields through the rules, one
// left out; the file holds exactly their concatenation.
TEST_F(BridgeLine, RecordIsTheConcatenationOfItsFields) {
  EXPECT_TRUE(bridge::write_raw(s, "<T10003000>"));
  EXPECT_TRUE(F_IMPR(s, bridge::code(" ")));
  EXPECT_TRUE(F_IMPR(s, bridge::amount(Decimal("1234.5"))));
  EXPECT_TRUE(F_IMPR(s, bridge::whole(7, 2)));
  EXPECT_TRUE(F_IMPR(s, bridge::text("Cañada Real"_cp, 15)));
  EXPECT_TRUE(F_IMPR(s, bridge::letters("Calle 2ª"_cp, 10), false));
  EXPECT_TRUE(F_IMPR(s, bridge::date(ymd(2016, 12, 31))));
  EXPECT_TRUE(F_IMPR(s, bridge::blanks(3)));
  EXPECT_TRUE(bridge::write_raw(s, "</T10003000>"));
  const std::string expected = "<T10003000>"
                               " "
                               "0000000123450"
                               "07"
                               "CA" "\xD1" "ADA REAL    "
                               "31122016"
                               "   "
                               "</T10003000>";
  EXPECT_EQ(s.MCOL, 65);
  EXPECT_EQ(s.bridge_printer.col(), 65);
  EXPECT_EQ(written(), expected);
}

struct ModeCase {
  std::string name;
  std::string option;
  std::string pages;
  bool file_mode;
};

class Modes : public BridgeLine, public ::testing::WithParamInterface<ModeCase> {};

// Outside the income file mode the writer places nothing: the line and
// MCOL stay as they were.
TEST_P(Modes, OnlyTheIncomeFileModesWrite) {
  const ModeCase& c = GetParam();
  s.MOPCION.set_text(c.option);
  s.MMENUCONT = c.pages;
  EXPECT_EQ(bridge::is_file_mode(s), c.file_mode);
  EXPECT_EQ(F_IMPR(s, bridge::whole(7, 2)), c.file_mode);
  EXPECT_EQ(s.MCOL, c.file_mode ? 2 : 0);
  EXPECT_EQ(written(), c.file_mode ? "07" : "");
}

INSTANTIATE_TEST_SUITE_P(Options, Modes,
                         ::testing::Values(ModeCase{"InternetFile", "6", "1 2 D ", true},
                                           ModeCase{"WhitePaperFile", "7", "1 2 D ", true},
                                           ModeCase{"EmptyPageList", "6", "", true},
                                           ModeCase{"PageListOfS", "6", "S 1 ", false},
                                           ModeCase{"Screen", "2", "1 2 D ", false},
                                           ModeCase{"Printer", "3", "1 2 D ", false},
                                           ModeCase{"WealthFile", "4", "1 2 D ", false},
                                           ModeCase{"NoOption", "", "", false}),
                         [](const auto& info) { return info.param.name; });

TEST(BridgeDevice, RefusedBytesAreAFailure) {
  Session s;
  s.MOPCION.set_text("6");
  EXPECT_FALSE(F_IMPR(s, bridge::whole(7, 2)));
  EXPECT_FALSE(s.bridge_misfit);
  EXPECT_EQ(s.MCOL, 2);
}

TEST(BridgeField, NegativeWidthIsAFault) {
  EXPECT_THROW(bridge::encode(bridge::text("A", -1), DateFormat{}), std::invalid_argument);
}

}  // namespace
}  // namespace tv
