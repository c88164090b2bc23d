// The invoice screen after closing: invoices stored with the number the
// office's counter gives, prepared ones with 0, two users never sharing a
// number, and the concept table editor inside a line.
#include "office_fixture.h"
#include "support/damage.h"

namespace tv::test {
namespace {

const std::string kDate = "15-05-17";

std::string fa(const char* number4, const std::string& date, const char* concept30, const char* switches) {
  return invoice_text(number4, date, concept30, switches);
}

std::string screen_of(const Console& con) {
  std::string out;
  for (int r = 0; r < Console::kRows; ++r) out += screen_row(con, r) + "\n";
  return out;
}

// The keys of one invoice: declarant 1, the number and date proposed,
// payment text, concept n of the table on line 1, "-" on line 2.
std::string invoice_keys(const std::string& number, char concept_digit, const std::string& terms = "CONTADO") {
  return std::string("1") + number + "{Enter}{Enter}" + terms + "{Enter}" + concept_digit +
         "{Enter}{Enter}{Enter}{Enter}{Enter}-";
}

TEST_F(Office, ANewInvoiceTakesTheNextNumberAndMovesTheCounter) {
  family(5, "GARCIA LOPEZ, ANA");
  User u(dir.path(), invoice_keys("", '1') + "{F9} -");
  ASSERT_TRUE(shell_configure(u.s));
  ASSERT_TRUE(shell_prepare_files(u.s));
  open_family(u.s, 5);
  std::string shown;
  u.s.con.bind(console::kF9, [&] { shown = screen_of(u.s.con); });
  ASSERT_TRUE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));

  EXPECT_EQ(rows("FA"), (std::vector<Row>{{5, 1, fa("   1", kDate, "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00"}}));
  EXPECT_EQ(rows("FB"), (std::vector<Row>{{5, 1, padr("CONTADO", 70), "0.00"}}));
  EXPECT_EQ(counter_text(), "   1" + kDate);
  EXPECT_EQ(setting_number(u.s, "MMEMNUMERO"), Decimal(1));
  // Row 6: number, date and caption; VAT 21 % of 60.00; total 72.60.
  EXPECT_NE(shown.find("    1  Fecha : 15-05-17"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ALTA"), std::string::npos) << shown;
  EXPECT_NE(shown.find("al   21 %               60.00          12.60"), std::string::npos) << shown;
  EXPECT_NE(shown.find("TOTAL FACTURA          72.60"), std::string::npos) << shown;
  // The counter went to the settings file too.
  User later(dir.path());
  ASSERT_TRUE(shell_configure(later.s));
  EXPECT_EQ(setting_number(later.s, "MMEMNUMERO"), Decimal(1));
}

TEST_F(Office, NumberZeroPreparesTheInvoiceWithoutTheDateAndLeavesTheCounter) {
  family(5, "GARCIA LOPEZ, ANA");
  // "0" ends the number and date at once: the payment text comes next.
  User u(dir.path(), "10{Enter}{Enter}3{Enter}{Enter}{Enter}{Enter}{Enter}- -");
  ASSERT_TRUE(shell_configure(u.s));
  ASSERT_TRUE(shell_prepare_files(u.s));
  open_family(u.s, 5);
  ASSERT_TRUE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));
  EXPECT_EQ(rows("FA"), (std::vector<Row>{{5, 1, fa("   0", kDate, "DECLARACIONES IRPF SEPARADAS  ", "+-"), "100.00"}}));
  EXPECT_TRUE(rows("FB").empty());
  EXPECT_EQ(counter_text(), "   0        ");
  EXPECT_EQ(setting_number(u.s, "MMEMNUMERO"), Decimal(0));
}

TEST_F(Office, ANumberNotAboveTheCounterIsRefusedAtTheField) {
  family(5, "GARCIA LOPEZ, ANA");
  a->s.areas->area(kAreaTexto).go(office::kInvoiceCounterRecord);
  ASSERT_OK(a->s.areas->area(kAreaTexto).lock_record());
  ASSERT_OK(a->s.areas->area(kAreaTexto).put("TEXTO", txt("   7" + kDate)));
  a->s.areas->area(kAreaTexto).unlock();
  // 7 is refused, 9 (two above the proposal) is taken.
  User u(dir.path(), "17{Enter}{F9}9{Enter}{Enter}{Enter}1{Enter}{Enter}{Enter}{Enter}{Enter}- -");
  ASSERT_TRUE(shell_configure(u.s));
  ASSERT_TRUE(shell_prepare_files(u.s));
  open_family(u.s, 5);
  std::string shown;
  u.s.con.bind(console::kF9, [&] { shown = u.s.con.text(23, 35, 24); });
  ASSERT_TRUE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));
  EXPECT_EQ(shown, "¡ ALTA ANTERIOR :    7 !"_cp);
  EXPECT_EQ(rows("FA").at(0).texto.substr(0, 12), "   9" + kDate);
  EXPECT_EQ(counter_text(), "   9" + kDate);
}

TEST_F(Office, ACoupleGetsOneInvoicePerCodeAndADateBeforeTheLastIsRefused) {
  family(5, "GARCIA LOPEZ, ANA");
  add_person(a->s, 5, 2, "LOPEZ GIL, JUAN");
  set_invoice_counter("   2" "20-05-17");
  // Code 0 with a date before the last invoice's (refused, then the last
  // date), then code 2 with the proposal.
  User u(dir.path(), "{F9}0{Enter}100517{Enter}{F10}200517{Enter}{Enter}1{Enter}{Enter}{Enter}{Enter}{Enter}- " +
                         invoice_keys("", '2').replace(0, 1, "2") + " -");
  ASSERT_TRUE(shell_configure(u.s));
  ASSERT_TRUE(shell_prepare_files(u.s));
  open_family(u.s, 5, "012");
  std::string prompt, refusal;
  u.s.con.bind(console::kF9, [&] { prompt = screen_row(u.s.con, 23); });
  u.s.con.bind(console::kF10, [&] { refusal = u.s.con.text(23, 4, 28); });
  ASSERT_TRUE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));
  EXPECT_NE(prompt.find("/ [0/1/2] Declarantes"), std::string::npos) << prompt;
  EXPECT_EQ(refusal, "¡ ALTA ANTERIOR : 20-05-17 !"_cp);
  EXPECT_EQ(rows("FA"), (std::vector<Row>{{5, 0, fa("   3", "20-05-17", "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00"},
                                          {5, 2, fa("   4", "20-05-17", "DECLARACION IRPF CONJUNTA     ", "+-"), "80.00"}}));
  EXPECT_EQ(counter_text(), "   4" "20-05-17");
}

// User B confirms an invoice with number 1 just after user A stored number
// 1: the counter, read again under its lock, refuses it and B stores 2.
TEST_F(Office, TwoUsersStoringAtOnceGetDifferentNumbers) {
  family(5, "GARCIA LOPEZ, ANA");
  family(6, "PEREZ RUIZ, LUIS");
  auto ua = second(invoice_keys("", '1') + " -");
  open_family(ua->s, 5);
  auto ub = second(invoice_keys("", '2') + "{F10} {Enter}" + "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}- -");
  open_family(ub->s, 6);
  ub->s.con.bind(console::kF10, [&] { PREPAFAC(ua->s); });
  ASSERT_TRUE(runs_to_end(ub->s.con, [&] { PREPAFAC(ub->s); }));
  EXPECT_EQ(ua->console->keys_left(), 0u);
  EXPECT_EQ(rows("FA"), (std::vector<Row>{{5, 1, fa("   1", kDate, "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00"},
                                          {6, 1, fa("   2", kDate, "DECLARACION IRPF CONJUNTA     ", "+-"), "80.00"}}));
  EXPECT_EQ(counter_text(), "   2" + kDate);
}

TEST_F(Office, AStoredInvoiceOpensInDisplayAndIsRevisedFromItsNumber) {
  family(5, "GARCIA LOPEZ, ANA");
  line(5, 1, fa("   4", kDate, "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00");
  line(5, 1, fa("   4", kDate, "GANANCIAS PATRIMONIALES       ", "++"), "20.00");
  // Revise: the number offered first and kept, then the date and line 1
  // kept, line 2 blanked.
  User u(dir.path(), "1{F9}+{F10}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}" + std::string(30, ' ') + "- -");
  ASSERT_TRUE(shell_configure(u.s));
  ASSERT_TRUE(shell_prepare_files(u.s));
  open_family(u.s, 5);
  std::string shown, revising;
  int revising_at = 0;
  u.s.con.bind(console::kF9, [&] { shown = screen_of(u.s.con); });
  u.s.con.bind(console::kF10, [&] {
    revising = screen_row(u.s.con, 23);
    revising_at = u.s.con.row() * 100 + u.s.con.col();
  });
  ASSERT_TRUE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));
  // The old confirmation is gone from row 23; the number's help is there.
  EXPECT_EQ(revising, "    (0) Sólo Preparar / (-) Salir" + std::string(47, ' '));
  EXPECT_EQ(revising_at, 619);
  EXPECT_NE(shown.find("    4  Fecha : 15-05-17       MODIFICACION"), std::string::npos) << shown;
  // 80.00 with VAT on both (16.80), withholding 15 % of 20.00 (3.00).
  EXPECT_NE(shown.find("al   21 %               80.00          16.80"), std::string::npos) << shown;
  EXPECT_NE(shown.find("al 15 %               20.00          -3.00"), std::string::npos) << shown;
  EXPECT_NE(shown.find("TOTAL FACTURA          93.80"), std::string::npos) << shown;
  EXPECT_EQ(rows("FA"), (std::vector<Row>{{5, 1, fa("   4", kDate, "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00"}}));
  EXPECT_EQ(counter_text(), "   0        ");
}

// A stored line whose amount's text is no number shows 0.00: the screen
// names it, and a save that would store that 0.00 is refused with the same
// words, leaving the invoice as it was.
TEST_F(Office, AnAmountThatCannotBeReadIsNamedAndNotSavedAsZero) {
  family(5, "GARCIA LOPEZ, ANA");
  line(5, 1, fa("   4", kDate, "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00");
  line(5, 1, fa("   4", kDate, "GANANCIAS PATRIMONIALES       ", "++"), "20.00");
  damage_field(dir.path() / "RENTA16.DBF", a->s.areas->area(kAreaRenta), 1, "VALOR", "6O.00");
  const std::string words = "IMPORTE DAÑADO: FAMILIA 5 DECLARANTE 1 FACTURA 4 VALOR";
  {
    User u(dir.path(), "1");
    ASSERT_TRUE(shell_configure(u.s));
    ASSERT_TRUE(shell_prepare_files(u.s));
    open_family(u.s, 5);
    EXPECT_FALSE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));
    EXPECT_TRUE(text_at(u.s.con, 23, 4, words));
  }
  const std::vector<Row> before = rows("FA");
  User u(dir.path(), "1x+{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}- ");
  ASSERT_TRUE(shell_configure(u.s));
  ASSERT_TRUE(shell_prepare_files(u.s));
  open_family(u.s, 5);
  EXPECT_FALSE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));
  EXPECT_TRUE(text_at(u.s.con, 23, 4, words));
  EXPECT_EQ(rows("FA"), before);
  EXPECT_EQ(counter_text(), "   0        ");
}

// A stored invoice given another number at the revision: its lines are
// stored again under it.
TEST_F(Office, AStoredInvoiceRevisedTakesTheNumberTyped) {
  family(5, "GARCIA LOPEZ, ANA");
  line(5, 1, fa("   4", kDate, "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00");
  User u(dir.path(), "1+6{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}- -");
  ASSERT_TRUE(shell_configure(u.s));
  ASSERT_TRUE(shell_prepare_files(u.s));
  open_family(u.s, 5);
  ASSERT_TRUE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));
  EXPECT_EQ(rows("FA"), (std::vector<Row>{{5, 1, fa("   6", kDate, "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00"}}));
}

TEST_F(Office, EscInTheConceptEditorLeavesTheTableAndTheInvoiceScreenGoesOn) {
  family(5, "GARCIA LOPEZ, ANA");
  const std::string before = a->s.areas->area(kAreaTexto).go(1).ok() ? a->s.areas->area(kAreaTexto).text("TEXTO") : "";
  // "+" in the concept opens the editor; a price typed, then Esc.
  User u(dir.path(), "1{Enter}{Enter}{Enter}+{Enter}{Enter}{Enter}99{Esc}1{Enter}{Enter}{Enter}{Enter}{Enter}- -");
  ASSERT_TRUE(shell_configure(u.s));
  ASSERT_TRUE(shell_prepare_files(u.s));
  open_family(u.s, 5);
  ASSERT_TRUE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));
  table::Area& t = a->s.areas->area(kAreaTexto);
  t.go(1);
  EXPECT_EQ(t.text("TEXTO"), before);
  EXPECT_EQ(rows("FA").size(), 1u);
}

TEST_F(Office, TheConceptEditorSavesAPriceAndKeepsTheFamilyCounter) {
  family(5, "GARCIA LOPEZ, ANA");
  table::Area& t = a->s.areas->area(kAreaTexto);
  t.go(1);
  ASSERT_OK(t.lock_record());
  std::string text = padr(t.text("TEXTO"), 63);
  text.replace(60, 3, " 42");
  ASSERT_OK(t.put("TEXTO", txt(text)));
  ASSERT_OK(t.commit());
  t.unlock();
  // Row 1: text, switches, price 75; "-" on row 2 to the confirmation, " "
  // saves; back in the invoice line, "-" leaves it.
  User u(dir.path(), "1{Enter}{Enter}{Enter}+{Enter}{Enter}{Enter}75{Enter}- - -");
  ASSERT_TRUE(shell_configure(u.s));
  ASSERT_TRUE(shell_prepare_files(u.s));
  open_family(u.s, 5);
  ASSERT_TRUE(runs_to_end(u.s.con, [&] { PREPAFAC(u.s); }));
  t.go(1);
  EXPECT_EQ(rtrim(t.text("TEXTO")), "DECLARACION IRPF INDIVIDUAL   +-     75.00                   42");
  t.go(2);
  EXPECT_EQ(rtrim(t.text("TEXTO")), "DECLARACION IRPF CONJUNTA     +-     80.00");
  EXPECT_TRUE(rows("FA").empty());
}

}  // namespace
}  // namespace tv::test
