// Invoice lists and forms, circular letters and labels on the printer port
// (a file standing for it), compared byte for byte with the output the
// layouts give, worked out by hand row by row: the letters here, the forms,
// the list and the labels in expected/, each file saying how its rows were
// worked out:
//   invoice_form_with_header.txt  invoice 4 of family 5 with the header;
//   receipt.txt                   a receipt, the header one line down;
//   invoice_list.txt              the list breaking a page inside an invoice;
//   labels_three.txt              three labels of a family range;
//   labels_unfinished.txt         the one unfinished family of a range.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "office_fixture.h"
#include "support/damage.h"
#include "support/port_text.h"
#include "support/spooler_stand_in.h"

namespace tv::test {
namespace {

const std::string kDate = "15-05-17";
const std::string ESC = "\x1b", CAN = "\x18", CR = "\r", FF = "\f";

std::string sp(int n) { return std::string(n, ' '); }
std::string nl(int n = 1) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\r\n";
  return s;
}
std::string p30(const std::string& s) { return padr(s, 30); }
std::string p35(const std::string& s) { return padr(s, 35); }

std::string fa(const char* number4, const char* concept30, const char* switches) {
  return invoice_text(number4, kDate, concept30, switches);
}

// The family address the fixture writes, as the label and form lines show it.
const std::string kStreet = p35("CL   " " " "MAYOR" " " "12     " " " "3A");
const std::string kTown = p35("28001 MADRID MADRID");

class Prints : public Office {
 protected:
  void SetUp() override {
    Office::SetUp();
    port = dir.path() / "PORT";
    std::ofstream(port).flush();
    setenv("TALVEROS_PRINTER", port.c_str(), 1);
  }
  void TearDown() override { unsetenv("TALVEROS_PRINTER"); }

  std::string printed() {
    std::ifstream in(port, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::unique_ptr<User> user(std::string_view script, const char* option) {
    auto u = second(script);
    u->s.mem.set("MMEMLUGAR", txt(p30("MADRID")));
    u->s.MOPCION.set_text(option);
    return u;
  }

  void terms(int family, int code, const char* text) {
    add_record(a->s, kAreaRenta,
               {{"RENTANUM", num(family)}, {"DECLANUM", num(code)}, {"CLAVE", txt("FB")}, {"TEXTO", txt(text)}});
  }

  // Invoice 4 of family 5 printed through menu 6.5 with the office header;
  // `more` answers what follows the print.
  std::unique_ptr<User> print_invoice_form_with_header(const std::string& more = "") {
    family(5, "GARCIA LOPEZ, ANA");
    line(5, 1, fa("   4", "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00");
    line(5, 1, fa("   4", "GANANCIAS PATRIMONIALES       ", "++"), "20.00");
    terms(5, 1, "CONTADO");
    auto u = user("4{Enter}4{Enter}{Enter}{Enter}{Enter}{Enter}+ " + more, "5");
    u->s.mem.set("MMEMCABFAC", txt("+"));
    EXPECT_TRUE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
    return u;
  }

  fs::path port;
};

// Invoice 4 of family 5 with the office header: two lines, one of them
// subject to withholding. Total 80.00 + 16.80 - 3.00 = 93.80, in whole
// units 94.
std::string invoice_form_with_header() { return expected_port("invoice_form_with_header.txt"); }

TEST_F(Prints, AnInvoiceFormWithTheHeader) {
  print_invoice_form_with_header();
  EXPECT_EQ(printed(), invoice_form_with_header());
}

// On a queue of the system's spooler the same bytes go out as one raw job.
TEST_F(Prints, OnASpoolerQueueTheInvoiceFormIsOneRawJob) {
  SpoolerStandIn lp(dir.path() / "bin");
  setenv("TALVEROS_PRINTER", "lp:oficina", 1);
  auto u = print_invoice_form_with_header();
  EXPECT_EQ(lp.args(1), "-s\n-o\nraw\n-d\noficina\n");
  EXPECT_EQ(lp.job(1), invoice_form_with_header());
  EXPECT_FALSE(lp.sent(2));
  EXPECT_TRUE(u->s.run_end.details.empty());
}

TEST_F(Prints, AJobTheSpoolerRefusesIsToldAndItsReasonKeptForTheEnd) {
  SpoolerStandIn lp(dir.path() / "bin");
  setenv("TALVEROS_PRINTER", "lp:rota", 1);
  auto u = print_invoice_form_with_header("{Enter}");
  EXPECT_TRUE(text_at(u->s.con, 23, 4, "¡ LA COLA rota RECHAZÓ EL TRABAJO !"));
  ASSERT_EQ(u->s.run_end.details.size(), 1u);
  EXPECT_NE(u->s.run_end.details[0].find("The printer or class does not exist."), std::string::npos);
}

TEST_F(Prints, AReceiptHasNoInvoiceMarkNorTaxNumberAndTheHeaderOneLineDown) {
  family(5, "GARCIA LOPEZ, ANA");
  line(5, 1, fa("   0", "OTROS SERVICIOS               ", "--"), "50.00");
  terms(5, 1, "CONTADO");
  // The default number range 0 to 0 takes the prepared invoice.
  auto u = user("{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}- ", "5");
  u->s.mem.set("MMEMCABFAC", txt("+"));
  ASSERT_TRUE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
  EXPECT_EQ(printed(), expected_port("receipt.txt"));
}

// A page of 23 lines holds 8 item rows: the second invoice's second line
// opens page 2, which repeats the client under "Continuación".
TEST_F(Prints, TheListBreaksThePageInsideAnInvoiceAndRepeatsTheClient) {
  family(5, "GARCIA LOPEZ, ANA");
  family(7, "PEREZ RUIZ, LUIS");
  line(5, 1, fa("   4", "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00");
  line(5, 1, fa("   4", "GANANCIAS PATRIMONIALES       ", "++"), "20.00");
  line(7, 1, fa("   5", "DECLARACION DE PATRIMONIO     ", "+-"), "90.00");
  line(7, 1, fa("   5", "ACTIVIDAD ECONOMICA           ", "+-"), "45.00");
  line(7, 1, fa("   5", "OTROS SERVICIOS               ", "--"), "10.00");
  auto u = user("4{Enter}5{Enter}{Enter}{Enter}{Enter}{Enter} ", "4");
  u->s.MLONG.set_number(23);
  ASSERT_TRUE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
  EXPECT_EQ(printed(), expected_port("invoice_list.txt"));
}

// An invoice line's amount whose text is no number prints as 0.00: once
// the pages are out, row 23 names it, on the form and on the list alike.
TEST_F(Prints, AnAmountThatCannotBeReadIsNamedAfterTheForm) {
  family(5, "GARCIA LOPEZ, ANA");
  line(5, 1, fa("   4", "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00");
  line(5, 1, fa("   4", "GANANCIAS PATRIMONIALES       ", "++"), "20.00");
  damage_field(dir.path() / "RENTA16.DBF", a->s.areas->area(kAreaRenta), 2, "VALOR", "2O.00");
  auto u = user("4{Enter}4{Enter}{Enter}{Enter}{Enter}{Enter}+ ", "5");
  EXPECT_FALSE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
  EXPECT_NE(printed().find("GANANCIAS PATRIMONIALES"), std::string::npos);
  EXPECT_TRUE(text_at(u->s.con, 23, 4, "IMPORTE DAÑADO: FAMILIA 5 DECLARANTE 1 FACTURA 4 VALOR"));
}

TEST_F(Prints, AnAmountThatCannotBeReadIsNamedAfterTheList) {
  family(5, "GARCIA LOPEZ, ANA");
  line(5, 1, fa("   4", "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00");
  line(5, 1, fa("   4", "GANANCIAS PATRIMONIALES       ", "++"), "20.00");
  damage_field(dir.path() / "RENTA16.DBF", a->s.areas->area(kAreaRenta), 2, "VALOR", "2O.00");
  auto u = user("4{Enter}4{Enter}{Enter}{Enter}{Enter}{Enter} ", "4");
  EXPECT_FALSE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
  EXPECT_NE(printed().find("LISTADO DE FACTURAS"), std::string::npos);
  EXPECT_TRUE(text_at(u->s.con, 23, 4, "IMPORTE DAÑADO: FAMILIA 5 DECLARANTE 1 FACTURA 4 VALOR"));
}

TEST_F(Prints, ThreeLabelsOfAFamilyRangeEndWithAHalfRow) {
  family(5, "GARCIA LOPEZ, ANA");
  family(7, "PEREZ RUIZ, LUIS");
  add_person(a->s, 7, 2, "MARTIN SOL, EVA");
  // By declarations, every declarant, finished or not, one label each.
  auto u = user("-{Enter}{Enter}-++{Enter} ", "7");
  ASSERT_TRUE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
  EXPECT_EQ(printed(), expected_port("labels_three.txt"));
}

TEST_F(Prints, OnlyUnfinishedFamiliesOfTheRangeGetALabelAddressedToTheFamily) {
  family(10, "SIN ACABAR, UNO");
  family(12, "ACABADA, DOS");
  add_record(a->s, kAreaLista, {});  // a blank record after the families changes nothing
  table::Area& l = a->s.areas->area(kAreaLista);
  ASSERT_OK(l.seek(Value::number(12, 3, 0)));
  ASSERT_OK(l.lock_record());
  ASSERT_OK(l.replace({{"ELEDECLAR", txt("C")}, {"PATIMPRES", txt("- ")}}));
  l.unlock();
  family(21, "FUERA RANGO, TRES");
  // Families 10 to 20, the first declarant only, unfinished only.
  auto u = user("-10{Enter}20{Enter}++-{Enter} ", "7");
  ASSERT_TRUE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
  EXPECT_EQ(printed(), expected_port("labels_unfinished.txt"));
}

// Two prepared invoices (both number 0) of two declarants of one family
// follow one another in the index: they stay two forms.
TEST_F(Prints, TwoClientsInvoicesWithTheSameNumberNeverMerge) {
  family(5, "GARCIA LOPEZ, ANA");
  add_person(a->s, 5, 2, "LOPEZ GIL, JUAN");
  line(5, 1, fa("   0", "OTROS SERVICIOS               ", "--"), "50.00");
  line(5, 2, fa("   0", "OTROS SERVICIOS               ", "--"), "70.00");
  auto u = user("{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}- ", "5");
  ASSERT_TRUE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
  const std::string out = printed();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 2);
  EXPECT_NE(out.find("********50"), std::string::npos);
  EXPECT_NE(out.find("********70"), std::string::npos);
  EXPECT_NE(out.find(p35("LOPEZ GIL, JUAN")), std::string::npos);
}

TEST_F(Prints, ANewLetterNotSavedLeavesNoFile) {
  auto e = user("NUEVA{Enter}+HOLA{CtrlW}-- ", "3");
  ASSERT_TRUE(runs_to_end(e->s.con, [&] { ENTRADES(e->s); }));
  EXPECT_FALSE(fs::exists(dir.path() / "NUEVA.TXT"));
  EXPECT_TRUE(printed().empty());
}

// With a test print asked, the confirmation ends with the reminder two
// blanks after its own text; without one, with nothing.
TEST_F(Prints, TheTestPrintsReminderStandsAtColumn48) {
  for (const char* test_print : {"+", "-"}) {
    auto e = user(std::string("NUEVA{Enter}+HOLA{CtrlW}-") + test_print, "3");
    EXPECT_FALSE(runs_to_end(e->s.con, [&] { ENTRADES(e->s); })) << "waits at the confirmation";
    const std::string reminder = *test_print == '+' ? "¡ PREPARE LA IMPRESORA !" : "";
    EXPECT_TRUE(text_at(e->s.con, 23, 4, "¿ CORRECTO ?  [ ]  [+] Revisar / [-] Salir  " + reminder + "   "))
        << test_print;
  }
}

TEST_F(Prints, ALetterTypedInTheEditorIsSavedAndPrintedForThreeFamilies) {
  family(5, "GARCIA LOPEZ, ANA");
  family(6, "PEREZ RUIZ, LUIS");
  family(7, "MARTIN SOL, EVA");
  // 6.3: a new letter AVISO, typed, kept with Ctrl+W, saved, no test print.
  auto e = user("AVISO{Enter}+ESTIMADO CLIENTE:{Enter}LE RECORDAMOS LA CAMPAÑA.{CtrlW}+- ", "3");
  ASSERT_TRUE(runs_to_end(e->s.con, [&] { ENTRADES(e->s); }));
  std::ifstream in(dir.path() / "AVISO.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "ESTIMADO CLIENTE:\r\nLE RECORDAMOS LA CAMPA\xa5" "A.\r\n");
  EXPECT_TRUE(printed().empty());
  // 6.6 by declarations, the family records only.
  auto u = user("AVISO{Enter}-{Enter}{Enter}+++ ", "6");
  u->s.MLONG.set_number(66);
  ASSERT_TRUE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
  auto copy = [](int family, const char* name) {
    return nl(6) + nl(4) + sp(40) + p35(name) + nl(1) + sp(40) + kStreet + nl(1) + sp(40) + kTown +  //
           nl(2) + sp(10) + "MADRID, " + kDate + nl(1) + sp(10) + "N/Ref.: AVISO.TXT   " + std::to_string(family) +
           "/0" + nl(3) + nl(1) + sp(10) + "ESTIMADO CLIENTE:" + nl(1) + sp(10) + "LE RECORDAMOS LA CAMPA\xa5" "A." + FF;
  };
  EXPECT_EQ(printed(), CAN + CR + ESC + "C" + std::string(1, 66) + CR + copy(5, "GARCIA LOPEZ, ANA") +
                           copy(6, "PEREZ RUIZ, LUIS") + copy(7, "MARTIN SOL, EVA"));
}

// Pages of 24 lines: the body ends at row 12. Page 1 holds one line after
// its 18 rows of address, later pages four; each page but the last has its
// number at its foot, the last at row 15.
TEST_F(Prints, ALetterOfThreePagesNumbersEveryPage) {
  family(5, "GARCIA LOPEZ, ANA");
  std::ofstream(dir.path() / "LARGA.TXT", std::ios::binary) << "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\n";
  auto u = user("LARGA{Enter}-{Enter}{Enter}+++ ", "6");
  u->s.MLONG.set_number(24);
  ASSERT_TRUE(runs_to_end(u->s.con, [&] { ENTRADES(u->s); }));
  auto body = [](const char* line) { return nl(1) + sp(10) + line; };
  const std::string want =
      CAN + CR + ESC + "C" + std::string(1, 24) + CR +                                                     //
      nl(6) + nl(4) + sp(40) + p35("GARCIA LOPEZ, ANA") + nl(1) + sp(40) + kStreet + nl(1) + sp(40) + kTown +  //
      nl(2) + sp(10) + "MADRID, " + kDate + nl(1) + sp(10) + "N/Ref.: LARGA.TXT   5/0" + nl(3) + body("L1") +   //
      nl(2) + sp(40) + "-1-" + FF +                                                                            //
      nl(6) + nl(3) + body("L2") + body("L3") + body("L4") + body("L5") +                                      //
      nl(2) + sp(40) + "-2-" + FF +                                                                            //
      nl(6) + nl(3) + body("L6") +                                                                             //
      nl(5) + sp(40) + "-3-" + FF;
  EXPECT_EQ(printed(), want);
}

TEST_F(Prints, ALetterNamedLikeTheProgramsOwnFileIsRefused) {
  // Blanking the name leaves.
  auto e = user("TEXTO{Enter}{F9}" + sp(8), "3");
  std::string said;
  e->s.con.bind(console::kF9, [&] { said = e->s.con.text(13, 48, 27); });
  ASSERT_TRUE(runs_to_end(e->s.con, [&] { ENTRADES(e->s); }));
  EXPECT_EQ(said, "¡ NOMBRE NO VALIDO ! Solo :"_cp);
  EXPECT_FALSE(fs::exists(dir.path() / "TEXTO.TXT"));
  for (const char* bad : {"TEXTO", "VISRENTA", "A B", "CAÑA", "../X", "", "NUEVE1234"})
    EXPECT_FALSE(office::valid_letter_name(tv::utf8_to_cp850(bad))) << bad;
  for (const char* good : {"AVISO", "CIRC_1", "2017"}) EXPECT_TRUE(office::valid_letter_name(good)) << good;
}

}  // namespace
}  // namespace tv::test
