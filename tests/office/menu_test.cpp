// Menu 6: one user at a time in the office utilities, the print header
// settings, and the automatic numbering of prepared invoices.
#include "office_fixture.h"

namespace tv::test {
namespace {

const std::string kDate = "15-05-17";

std::string fa(const char* number4, const std::string& date, const char* concept30, const char* switches) {
  return invoice_text(number4, date, concept30, switches);
}

TEST_F(Office, ASecondUserIsRefusedTheOfficeUtilities) {
  table::Area& t = a->s.areas->area(kAreaTexto);
  t.go(kOfficeLock);
  ASSERT_OK(t.lock_record());
  auto b = second("{Enter}");
  b->s.MOPCION.set_text("1");
  std::string row23;
  ASSERT_TRUE(runs_to_end(b->s.con, [&] { ENTRADES(b->s); }));
  EXPECT_TRUE(text_at(b->s.con, 23, 4, "¡ HAY OTRO USUARIO EN UTILIDADES DE DESPACHO ! "));
  EXPECT_EQ(b->s.areas->selected(), kAreaLista);
  t.unlock();
  // Once released, the option runs: 6.1 shows its screen and "-" leaves it.
  auto c = second("-");
  c->s.MOPCION.set_text("1");
  ASSERT_TRUE(runs_to_end(c->s.con, [&] { ENTRADES(c->s); }));
  EXPECT_TRUE(text_at(c->s.con, 3, 20, " 6.1.- MODIFICAR CABECERA DE IMPRESOS "));
  EXPECT_TRUE(text_at(c->s.con, 14, 2, "Lugar de Emisión : "));
  EXPECT_TRUE(text_at(c->s.con, 7, 21, "NOMBRE DEL DESPACHO           "));
}

TEST_F(Office, TheHeaderSettingsAreStoredAndARateOfZeroIsRefused) {
  // Revise; line 1 typed; the rest kept but the invoice switch "+" and the
  // VAT rate: 0 is refused, 18 taken.
  // Line 1 is typed over in full (30 characters end the field).
  auto b = second("+DESPACHO PEREZ" + std::string(16, ' ') +
                  "{Enter}{Enter}{Enter}{Enter}{Enter}MADRID{Enter}+{Enter}00{F9}18{Enter} ");
  std::string shown;
  b->s.con.bind(console::kF9, [&] { shown = b->s.engine.read_var(); });
  b->s.MOPCION.set_text("1");
  ASSERT_TRUE(runs_to_end(b->s.con, [&] { ENTRADES(b->s); }));
  EXPECT_EQ(shown, "MMEMIVA");
  User later(dir.path());
  ASSERT_TRUE(shell_configure(later.s));
  EXPECT_EQ(setting_text(later.s, "MMEMLINEA1"), padr("DESPACHO PEREZ", 30));
  EXPECT_EQ(setting_text(later.s, "MMEMLINEA2"), padr("DIRECCION", 30));
  EXPECT_EQ(setting_text(later.s, "MMEMLUGAR"), padr("MADRID", 30));
  EXPECT_EQ(setting_text(later.s, "MMEMCABFAC"), "+");
  EXPECT_EQ(setting_text(later.s, "MMEMCABE"), "-");
  EXPECT_EQ(setting_number(later.s, "MMEMIVA"), Decimal(18));
  EXPECT_EQ(setting_number(later.s, "MMEMRET"), Decimal(15));
}

class Numbering : public Office {
 protected:
  void SetUp() override {
    Office::SetUp();
    invoiced_families();
    family(8, "OTRO USO, RESERVADO", "R ");
    // The user who has family 8 open holds the lock behind its mark.
    table::Area& l = a->s.areas->area(kAreaLista);
    ASSERT_OK(l.seek(Value::number(8, 3, 0)));
    ASSERT_OK(l.hold_mark(state::kReservedSlot));
    family(9, "YA FACTURADA, ANA");
    line(5, 1, fa("   0", "10-05-17", "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00");
    line(7, 2, fa("   0", "10-05-17", "DECLARACION IRPF CONJUNTA     ", "+-"), "80.00");
    line(5, 1, fa("   2", "10-05-17", "GANANCIAS PATRIMONIALES       ", "++"), "20.00");
    line(7, 1, fa("   0", "10-05-17", "DECLARACION DE PATRIMONIO     ", "+-"), "90.00");
    line(8, 1, fa("   0", "10-05-17", "OTROS SERVICIOS               ", "+-"), "10.00");
    line(9, 1, fa("   3", "10-05-17", "OTROS SERVICIOS               ", "+-"), "10.00");
    set_invoice_counter("   3" "10-05-17");
  }
};

TEST_F(Numbering, PreparedInvoicesAreNumberedByFamilyAndCodeSkippingAReservedFamily) {
  // 3 (the last issued) is refused; 4 from today, whole range, confirmed.
  auto b = second("3{Enter}{F9}4{Enter}{Enter}{Enter}{Enter} {F10}{Enter}");
  std::string refusal, reserved;
  b->s.con.bind(console::kF9, [&] { refusal = b->s.con.text(8, 40, 35); });
  b->s.MOPCION.set_text("2");
  ASSERT_TRUE(runs_to_end(b->s.con, [&] {
    ENTRADES(b->s);
    reserved = b->s.con.text(21, 10, 60);
  }));
  EXPECT_EQ(refusal, "¡ NUMERO NO VALIDO !, anterior    3"_cp);
  EXPECT_EQ(rows("FA"), (std::vector<Row>{
                            {5, 1, fa("   4", kDate, "DECLARACION IRPF INDIVIDUAL   ", "+-"), "60.00"},
                            {7, 2, fa("   6", kDate, "DECLARACION IRPF CONJUNTA     ", "+-"), "80.00"},
                            {5, 1, fa("   4", kDate, "GANANCIAS PATRIMONIALES       ", "++"), "20.00"},
                            {7, 1, fa("   5", kDate, "DECLARACION DE PATRIMONIO     ", "+-"), "90.00"},
                            {8, 1, fa("   0", "10-05-17", "OTROS SERVICIOS               ", "+-"), "10.00"},
                            {9, 1, fa("   3", "10-05-17", "OTROS SERVICIOS               ", "+-"), "10.00"},
                        }));
  EXPECT_EQ(counter_text(), "   6" + kDate);
  EXPECT_EQ(setting_number(b->s, "MMEMNUMERO"), Decimal(6));
  EXPECT_EQ(rtrim(reserved), "SIN NUMERAR, RESERVADAS POR OTRO USUARIO: 8");
}

// A program killed with family 8 open left its "R " behind, with no lock
// under it: the run numbers the family's invoice like any other.
TEST_F(Numbering, ADeadProgramsReservationKeepsNoInvoiceFromItsNumber) {
  table::Area& l = a->s.areas->area(kAreaLista);
  ASSERT_OK(l.seek(Value::number(8, 3, 0)));
  l.release_mark(l.recno(), state::kReservedSlot);
  auto b = second("{Enter}{Enter}8{Enter}8{Enter} {Enter}");
  b->s.MOPCION.set_text("2");
  ASSERT_TRUE(runs_to_end(b->s.con, [&] { ENTRADES(b->s); }));
  const std::vector<Row> fa_rows = rows("FA");
  ASSERT_EQ(fa_rows.size(), 6u);
  EXPECT_EQ(fa_rows[4], (Row{8, 1, fa("   4", kDate, "OTROS SERVICIOS               ", "+-"), "10.00"}));
  EXPECT_EQ(counter_text(), "   4" + kDate);
}

TEST_F(Numbering, NothingPreparedInTheRangeChangesNothing) {
  // Families 9 to 9: only an issued invoice; bounds that are no family.
  auto b = second("{Enter}{Enter}9{Enter}9{Enter} {Enter}");
  b->s.MOPCION.set_text("2");
  std::string said;
  ASSERT_TRUE(runs_to_end(b->s.con, [&] {
    ENTRADES(b->s);
    said = b->s.con.text(23, 4, 53);
  }));
  EXPECT_EQ(said, "¡ NO HAY FACTURACION AUTOMATICA !, Pulse un tecla ..."_cp);
  EXPECT_EQ(counter_text(), "   3" "10-05-17");
  EXPECT_EQ(rows("FA").at(0).texto.substr(0, 4), "   0");
}

TEST_F(Numbering, BoundsThatAreNoFamilyAreNamedAndStillCoverTheFamiliesBetween) {
  auto b = second("{Enter}{Enter}4{Enter}{F9}6{Enter}{F10} {Enter}");
  std::string lower, upper;
  b->s.con.bind(console::kF9, [&] { lower = b->s.con.text(12, 35, 15); });
  b->s.con.bind(console::kF10, [&] { upper = b->s.con.text(13, 35, 15); });
  b->s.MOPCION.set_text("2");
  ASSERT_TRUE(runs_to_end(b->s.con, [&] { ENTRADES(b->s); }));
  EXPECT_EQ(lower, "LIMITE INFERIOR");
  EXPECT_EQ(upper, "LIMITE SUPERIOR");
  EXPECT_EQ(counter_text(), "   4" + kDate);
  EXPECT_EQ(rows("FA").at(1).texto.substr(0, 4), "   0");
}

}  // namespace
}  // namespace tv::test
