// Result pages on each destination from the shipped templates, and the
// conditions that decide which lines a page shows.
//
// The golden page is page 14 (the minimums), template "13": a blank first
// line, the state minimum at column 49 behind the stretch [1-48] and the
// regional one at 66 behind [60-64], then the exempt income and the
// annuities at 66 with no stretch. Its labels, as the template holds them:
//   line 2  "  Mínimo del contribuyente " and ten ". " less the last blank (46)
//   line 3  "  Mínimo por descendientes", the same leaders (46)
//   line 4  "  Mínimo por ascendientes", eleven dots (47)
//   line 5  "  Mínimo por discapacidad", eleven dots (47)
//   line 6  "  Total mínimo personal y familiar", six dots (46)
//   line 7  "  Aplicado a la base general", nine dots (46)
//   line 8  "  Aplicado a la base del ahorro", eight dots (47)
//   line 10 "  Otros datos"
//   line 11 "  Rentas exentas con progresividad", fifteen dots (64)
//   line 12 "  Anualidades por alimentos a los hijos", twelve dots (63)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "page/page.h"
#include "platform/text/text.h"
#include "support/screen.h"
#include "viewer_fixture.h"
#include "views/views.h"

namespace tv {
namespace {

using test::ViewerFamily;

// The labels with "í" as `i_acute` (CP850 0xA1 on paper, Windows-1252 0xED
// in the text file, UTF-8 on the screen).
struct Labels {
  std::string l2, l3, l4, l5, l6, l7, l8, l11, l12;
};

Labels labels(const std::string& i) {
  const std::string dots10 = ". . . . . . . . . .", dots11 = dots10 + " .";
  return {"  M" + i + "nimo del contribuyente " + dots10,
          "  M" + i + "nimo por descendientes " + dots10,
          "  M" + i + "nimo por ascendientes " + dots11,
          "  M" + i + "nimo por discapacidad " + dots11,
          "  Total m" + i + "nimo personal y familiar . . . . . .",
          "  Aplicado a la base general . . . . . . . . .",
          "  Aplicado a la base del ahorro . . . . . . . .",
          "  Rentas exentas con progresividad . . . . . . . . . . . . . . .",
          "  Anualidades por alimentos a los hijos . . . . . . . . . . . ."};
}

class MinimumsPage : public ViewerFamily {
 protected:
  Session& prepare(std::string_view keys, std::string_view mopcion, bool text_file) {
    Session& s = open(keys);
    s.MOPCION.set_text(std::string(mopcion));
    s.mem.set("MMEMIMPWIN", Value::text(text_file ? "+" : "-"));
    s.MDECLAR.set_text("0");
    s.A_LIQUI[40] = Decimal("5550.00");
    s.A_LIQUI[43] = Decimal("5550.00");
    s.A_LIQUI[41] = Decimal("2400.00");
    s.A_LIQUI[176] = Decimal("2640.00");
    s.A_LIQUI[44] = Decimal("1150.00");
    s.A_LIQUI[201] = Decimal("1265.00");
    s.A_LIQUI[118] = Decimal("9100.00");
    s.A_LIQUI[177] = Decimal("9455.00");
    s.A_LIQUI[24] = Decimal("1800.00");
    return s;
  }

  // The page into the printer output redirected to a file; its bytes.
  std::string printed(Session& s) {
    const auto path = dir.path() / "PAGE.TXT";
    Printer& p = views_device(s).printer();
    EXPECT_TRUE(p.redirect(path));
    views_device(s).set_target(Device::Target::Printer);
    s.MLIN = 0;
    result_page("VISURO13")->run(s, "13");
    EXPECT_TRUE(p.close());
    views_device(s).set_target(Device::Target::Screen);
    std::string bytes;
    EXPECT_TRUE(files::read_all(path, bytes));
    return bytes;
  }
};

const std::string kNL = "\r\n";

// n dot leaders: ". . .", n dots one blank apart.
std::string dots(int n) {
  std::string d;
  for (int i = 0; i < n; ++i) d += i ? " ." : ".";
  return d;
}

TEST_F(MinimumsPage, TextFileIsBuiltFromTheStretchesAndValuesInWindowsText) {
  Session& s = prepare("", "3", true);
  const Labels l = labels("\xED");
  const std::string expected = kNL + " " +                                                       // line 1
                               kNL + " " + l.l2 + "  " + "   5,550.00" + "      " + "   5,550.00" +  //
                               kNL + " " + l.l3 + "  " + "   2,400.00" + "      " + "   2,640.00" +  //
                               kNL + " " + l.l4 + " " + "   1,150.00" + "      " + "   1,265.00" +   //
                               kNL + " " + l.l5 + std::string(12, ' ') +  // to the stretch at 60
                               kNL + " " + l.l6 + "  " + "   9,100.00" + "      " + "   9,455.00" +  //
                               kNL + " " + l.l7 + "  " + "   9,100.00" + "      " + "   9,455.00" +  //
                               kNL + " " + l.l8 + std::string(12, ' ') +                           //
                               kNL + " " +                                                         // line 9
                               kNL + " " + "  Otros datos" +                                       //
                               kNL + " " + l.l11 +                                                 //
                               kNL + " " + l.l12 + "  " + "   1,800.00";
  EXPECT_EQ(printed(s), expected);
}

TEST_F(MinimumsPage, PortGetsEachLineTrimmedAndTheValuesAfterIt) {
  Session& s = prepare("", "3", false);
  const Labels l = labels("\xA1");
  const std::string expected = kNL + " " +                                                       //
                               kNL + " " + l.l2 + "  " + "   5,550.00" + "      " + "   5,550.00" +  //
                               kNL + " " + l.l3 + "  " + "   2,400.00" + "      " + "   2,640.00" +  //
                               kNL + " " + l.l4 + " " + "   1,150.00" + "      " + "   1,265.00" +   //
                               kNL + " " + l.l5 +                                                  //
                               kNL + " " + l.l6 + "  " + "   9,100.00" + "      " + "   9,455.00" +  //
                               kNL + " " + l.l7 + "  " + "   9,100.00" + "      " + "   9,455.00" +  //
                               kNL + " " + l.l8 +                                                  //
                               kNL + " " +                                                         //
                               kNL + " " + "  Otros datos" +                                       //
                               kNL + " " + l.l11 +                                                 //
                               kNL + " " + l.l12 + "  " + "   1,800.00";
  EXPECT_EQ(printed(s), expected);
}

TEST_F(MinimumsPage, ScreenShowsTheLinesFromRowThreeWithTheValuesOverThem) {
  Session& s = prepare("{Enter}", "2", false);
  s.MLIN = 2;
  ASSERT_TRUE(test::runs_to_end(con(), [&] { result_page("VISURO13")->run(s, "13"); }));
  const Labels l = labels("í");
  const std::string v = "      ";
  EXPECT_TRUE(test::row_is(con(), 3, ""));
  EXPECT_TRUE(test::row_is(con(), 4, " " + l.l2 + "  " + "   5,550.00" + v + "   5,550.00"));
  EXPECT_TRUE(test::row_is(con(), 5, " " + l.l3 + "  " + "   2,400.00" + v + "   2,640.00"));
  EXPECT_TRUE(test::row_is(con(), 6, " " + l.l4 + " " + "   1,150.00" + v + "   1,265.00"));
  EXPECT_TRUE(test::row_is(con(), 7, " " + l.l5));
  EXPECT_TRUE(test::row_is(con(), 8, " " + l.l6 + "  " + "   9,100.00" + v + "   9,455.00"));
  EXPECT_TRUE(test::row_is(con(), 12, "   Otros datos"));
  EXPECT_TRUE(test::row_is(con(), 13, " " + l.l11));
  EXPECT_TRUE(test::row_is(con(), 14, " " + l.l12 + "  " + "   1,800.00"));
}

// The viewer's frame of one page on the port: the page length, the header
// on row 1, the page's blank first line on the header's row, and a form
// feed at the end.
TEST_F(ViewerFamily, APageOnThePortIsFramedByThePageLengthItsHeaderAndAFormFeed) {
  const auto port = dir.path() / "lp0";
  ASSERT_TRUE(files::write_atomically(port, ""));
  ::setenv("TALVEROS_PRINTER", port.c_str(), 1);
  Session& s = open("+14-");
  s.mem.set("MMEMIMPWIN", Value::text("-"));
  s.mem.set("MMEMIMPRE", Value::text("-"));
  ASSERT_TRUE(test::runs_to_end(con(), [&] { ENTRAVIS(s); }));
  ::unsetenv("TALVEROS_PRINTER");
  std::string bytes;
  ASSERT_TRUE(files::read_all(port, bytes));
  const std::string header = "RENTA :  12/ 0.- CONJUNTA : " + padr("GARCIA PEREZ, ANA", 35) + "  PAGINA 14";
  const std::string start = std::string("\x1B" "C") + static_cast<char>(s.MLONG.as_number().to_long()) + kNL + " " +
                            header + "\r " + kNL + " " + labels("\xA1").l2;
  EXPECT_EQ(bytes.substr(0, start.size()), start);
  EXPECT_TRUE(bytes.ends_with(labels("\xA1").l12 + "\f")) << "no annuities: the line ends with its text";
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 1);
}

// Which lines a page shows: the template line each ends on after the
// setting of a case (a passed block still counts its lines).
TEST_F(ViewerFamily, PagesPassTheBlocksTheirConditionsLeaveOut) {
  struct Case {
    std::string_view function, key;
    std::function<void(Session&)> setup;
    int last_line;
    std::string_view what;
  } cases[] = {
      {"VISURO18", "17", [](Session&) {}, 26, "no dividends deduction nor M5: five lines passed, ends after 26"},
      {"VISURO18", "17",
       [](Session& s) {
         s.A_APARTADO[31] = 1;
         s.A_LIQUI[116] = Decimal("10.00");
       },
       34, "with M5 the housing balances follow"},
      {"VISURO15", "15", [](Session& s) { s.result_community = 19; }, 32, "community 19 ends after line 32"},
      {"VISURO15", "15", [](Session& s) { s.result_community = 12; }, 36, "a common-regime community adds 4"},
      {"VISURO12", "12", [](Session&) {}, 50, "no J1, J2: 31 passed lines and the 19 of the bases"},
      {"VISURO20", "19", [](Session& s) {
         s.A_LIQUI[90] = Decimal("100.00");
         s.result_community = 18;
       },
       1, "community 18: the title and the sum"},
      {"VISURO20", "19", [](Session& s) {
         s.A_LIQUI[90] = Decimal("100.00");
         s.result_community = 4;
       },
       63, "community 4: 50 lines on, a heading and 11 amounts"},
      {"VISURO20", "19", [](Session&) {}, 0, "no regional deduction: nothing at all"},
      {"VISURO19", "18", [](Session&) {}, 0, "no balances: nothing at all"},
      {"VISURO19", "18", [](Session& s) { s.A_APARTADO[30] = 1; }, 77, "balances: the whole page"},
  };
  for (const Case& c : cases) {
    Session& s = open("");
    s.MOPCION.set_text("3");
    s.mem.set("MMEMIMPWIN", Value::text("+"));
    s.MDECLAR.set_text("0");
    s.MMENUVIS = "012";
    c.setup(s);
    ASSERT_TRUE(views_device(s).printer().redirect(dir.path() / "PAGE.TXT"));
    views_device(s).set_target(Device::Target::Printer);
    s.template_line = 0;
    const ResultPage* p = result_page(c.function);
    ASSERT_NE(p, nullptr);
    p->run(s, c.key);
    EXPECT_EQ(s.template_line, c.last_line) << c.what;
    views_device(s).printer().close();
  }
}

TEST_F(ViewerFamily, NegativeGainsShowTheirBalanceWithItsSignChanged) {
  Session& s = open("");
  s.MOPCION.set_text("3");
  s.mem.set("MMEMIMPWIN", Value::text("+"));
  s.MMENUVIS = "012";
  s.A_LIQUI[91] = Decimal("100.00");
  s.A_LIQUI[94] = Decimal("350.00");
  const auto path = dir.path() / "PAGE.TXT";
  ASSERT_TRUE(views_device(s).printer().redirect(path));
  views_device(s).set_target(Device::Target::Printer);
  s.MLIN = 0;
  result_page("VISURO10")->run(s, "10");
  ASSERT_TRUE(views_device(s).printer().close());
  std::string bytes;
  ASSERT_TRUE(files::read_all(path, bytes));
  // Lines 36 to 39 after 33 passed ones: the gains, the losses, the
  // positive balance's line as text and the negative balance at 52.
  EXPECT_NE(bytes.find("     100.00" + kNL), std::string::npos);
  EXPECT_NE(bytes.find("  Saldo positivo de la base general " + dots(15) + kNL), std::string::npos);
  EXPECT_NE(bytes.find("  Saldo negativo de la base general " + dots(7) + "  " + "     250.00" + kNL),
            std::string::npos);
}

}  // namespace
}  // namespace tv
