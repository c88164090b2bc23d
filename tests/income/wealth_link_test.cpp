// The wealth link of the income screens through the income menu: a property
// and a deposit linked to new wealth items, revised and unlinked; a free
// item of the wealth data taken over by an element, and discarded with it;
// the rows of RENTA16 and the family's wealth state after each step.
#include <gtest/gtest.h>

#include <string>

#include "income_fixture.h"
#include "platform/text/text.h"
#include "rows.h"

namespace tv::test {
namespace {

class WealthLink : public IncomeFamily {
 protected:
  std::vector<Row> rows() { return live_rows(dir.path()); }

  // A row of the wealth data or of another kind, written as another user.
  void add_row(std::string_view apartado, int elemento, std::string_view clave, std::string_view texto,
               const char* valor, const char* valorant = "0") {
    Session& s = open();
    add_record(s, kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt(std::string(apartado))},
                {"ELEMENTO", num(elemento)}, {"CLAVE", txt(std::string(clave))}, {"TEXTO", txt(std::string(texto))},
                {"VALOR", Value::number(Decimal(std::string_view(valor)), 15, 2)},
                {"VALORANT", Value::number(Decimal(std::string_view(valorant)), 15, 2)}});
    s.areas->close_all();
    user.reset();
  }
};

constexpr std::string_view kOpenB = "C{Enter}1";
constexpr std::string_view kOpenC1 = "B11";

// Row `r` holds `text` somewhere (a centred title).
::testing::AssertionResult row_has(const Console& con, int r, std::string_view text) {
  if (screen_row(con, r).find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << r << " lacks \"" << text << "\"\n" << screen_dump(con);
}

Decimal dec(const char* text) { return Decimal(std::string_view(text)); }

const std::string kRef = padr("1234567AB1234C", 20);
const std::string kSituation = padr("CALLE MAYOR 1 MADRID", 37);

TEST_F(WealthLink, ARentedFlatLinkedToANewItemRevisedAndUnlinked) {
  // Class "A ": ownership, use, reference, situation and the value.
  const std::string link = "+A{Enter}PV1234567AB1234C{Enter}CALLE MAYOR 1 MADRID{Enter}150000{Enter}";
  EXPECT_FALSE(run(script({kOpenB, "+A{Enter}"})));
  EXPECT_TRUE(row_has(con(), 5, " ELEMENTO :   1/ A.- BIENES INMUEBLES DE NATURALEZA URBANA "));
  EXPECT_TRUE(text_at(con(), 9, 1, "│C│U│REFERENCIA CATASTRAL│ SITUACION DEL INMUEBLE"));
  EXPECT_TRUE(text_at(con(), 23, 4, "Blanco borra. /[P] P.Dominio /[N] Nuda P. /[M] Multiprop."));
  // The property's screen then has no description fields: rent 9,000.00.
  ASSERT_TRUE(run(script({kOpenB, link, " ", "{PgDn}{Enter}9000{Enter}{Enter}{Enter}{PgDn}{PgDn} ", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  const std::string item = "PV" + kRef + kSituation + " " + space(10);
  EXPECT_EQ(stored[0].apartado, "B ");
  EXPECT_EQ(stored[0].clave, "A ");
  EXPECT_EQ(stored[0].texto, item);
  EXPECT_EQ(stored[0].valor, Decimal(150000));
  EXPECT_EQ(stored[0].v[9], Decimal(9000));
  EXPECT_EQ(stored[0].v[19], Decimal(9000));
  EXPECT_EQ(stored[0].v[21], Decimal(1));  // urban
  EXPECT_EQ(family_field("PATIMPRES"), "  ");

  // Shown: the letter and the item's text on row 5.
  EXPECT_FALSE(run(script({kOpenB, "1{Enter}"})));
  EXPECT_TRUE(text_at(con(), 5, 15, "A  PV1234567AB1234C"));

  // Revised: the value raised through the class's window, then use key 7
  // with the entity's tax ID, which the linked property keeps at 61-70.
  ASSERT_TRUE(run(script({kOpenB, "1{Enter}+", "{Enter}{Enter}{Enter}{Enter}{Enter}160000{Enter} ",
                          "{Enter}{Enter}{Enter}{Enter}7B12345674{Enter}{Enter}{Enter}{PgDn}{PgDn}{PgDn} ", kLeaveAll})));
  stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].valor, Decimal(160000));
  EXPECT_EQ(stored[0].texto, "PV" + kRef + kSituation + " " + "B12345674 ");
  EXPECT_EQ(stored[0].v[5], Decimal(7));

  // Unlinked: the class blanked; the item's text stays as the description,
  // split by the property's own layout, and "P " goes back to 1-2.
  ASSERT_TRUE(run(script({kOpenB, "1{Enter}+", "{Del}{Enter}", "{Enter}{Enter}{PgDn}{PgDn}{PgDn}{PgDn} ", kLeaveAll})));
  stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].clave, "  ");
  EXPECT_EQ(stored[0].texto, "P " + kRef + kSituation + " " + "B12345674 ");
}

TEST_F(WealthLink, ARusticItemMakesThePropertyRustic) {
  ASSERT_TRUE(run(script({kOpenB, "+B{Enter}P", "9876543AB0001C{Enter}VILLANUEVA{Enter}TOLEDO{Enter}12.5{Enter}3{Enter}",
                          "80000{Enter} ", "{PgDn}{PgDn}{PgDn}{PgDn} ", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].clave, "B ");
  EXPECT_EQ(stored[0].v[21], Decimal(2));
  EXPECT_EQ(stored[0].texto, padr("P" + padr("9876543AB0001C", 20) + padr("VILLANUEVA", 11) + padr("TOLEDO", 11) +
                                      padr("12.5", 6) + padr("3", 6),
                                  70));
}

TEST_F(WealthLink, ADepositLinkedWithItsWithholdingByInsert) {
  ASSERT_TRUE(run(script({kOpenC1, "+E{Enter}BANCO CENTRAL{Enter}ES76207700240031025{Enter}25000{Enter} ",
                          "{Ins}1234.56{PgDn}{PgDn} ", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].apartado, "C1");
  EXPECT_EQ(stored[0].clave, "D ");  // form letter "E "
  EXPECT_EQ(stored[0].texto, padr(padr("BANCO CENTRAL", 38) + "ES76207700240031025", 70));
  EXPECT_EQ(stored[0].valor, Decimal(25000));
  EXPECT_EQ(stored[0].v[1], dec("234.57"));
  EXPECT_EQ(stored[0].v[8], dec("1234.56"));

  // A revision keeps the item's text as it is.
  ASSERT_TRUE(run(script({kOpenC1, "1{Enter}+{Esc}", kLeaveAll})));
  EXPECT_FALSE(run(script({kOpenC1, "1{Enter}"})));
  EXPECT_TRUE(text_at(con(), 5, 15, "E  BANCO CENTRAL"));
}

TEST_F(WealthLink, WholeNumbersOfAnAnnuityAreWrittenAsTheWealthEntryWritesThem) {
  // Class "J " (stored "H "): entity, kind, the annuity rounded to a whole
  // number in 42-51; an annuity of 0 is ten blanks.
  struct Case {
    const char *typed;
    const char* stored;
  };
  const Case cases[] = {{"1234.56", "      1235"}, {"{Enter}", "          "}};
  int n = 0;
  for (const Case& k : cases) {
    ASSERT_TRUE(run(script({kOpenC1, "+J{Enter}ASEGURADORA{Enter}V", k.typed, "30000{Enter} ", "{PgDn}{PgDn} ",
                            kLeaveAll})));
    const Row r = rows().at(static_cast<std::size_t>(n++));
    EXPECT_EQ(r.clave, "H ");
    EXPECT_EQ(r.texto, padr(padr("ASEGURADORA", 40) + "V" + k.stored, 70)) << k.typed;
  }
}

TEST_F(WealthLink, TheClassTableAndAClassWithAColumnHeader) {
  EXPECT_FALSE(run(script({kOpenC1, "+."})));
  EXPECT_TRUE(text_at(con(), 7, 24, " TABLA DE CLAVES DE PATRIMONIO "));
  EXPECT_TRUE(text_at(con(), 9, 3, "[A ] Inmuebles urbanos"));
  EXPECT_TRUE(text_at(con(), 9, 40, "[H1] Participaciones negoc. exentas"));
  EXPECT_TRUE(text_at(con(), 20, 40, "[DE] Deudas"));
  EXPECT_TRUE(text_at(con(), 5, 15, "  "));
  // "G1" (stored "F1"): block "e", its header, one description field.
  EXPECT_FALSE(run(script({kOpenC1, "+.G1"})));
  EXPECT_TRUE(text_at(con(), 9, 8, "DESCRIPCION"));
  EXPECT_TRUE(row_has(con(), 5, " ELEMENTO :   1/ G1.- PARTICIP. EN SOCIEDADES Y FONDOS INVERS. NEGOCIABLES "));
  EXPECT_TRUE(text_at(con(), 23, 4, "Blanco borra."));
  // A code that is no class is refused and stays.
  EXPECT_FALSE(run(script({kOpenC1, "+ZZ"})));
  EXPECT_TRUE(text_at(con(), 23, 4, "[  ] Sin Patrimonio /[. ] Busca Tabla /[+ ] Asignación Patrimonio Libre"));
}

TEST_F(WealthLink, EscAtTheClassLeavesTheElementUnchanged) {
  ASSERT_TRUE(run(script({kOpenC1, "+{Enter}CUENTA{Enter}{PgDn}{PgDn} ", kLeaveAll})));
  ASSERT_TRUE(run(script({kOpenC1, "1{Enter}+{Esc}", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].clave, "  ");
  EXPECT_EQ(stored[0].texto, padr("CUENTA", 70));
}

// A free item of the declarant (record 1), its bank account row (record 2)
// and another declarant's free item would not be offered.
class FreeItems : public WealthLink {
 protected:
  void SetUp() override {
    WealthLink::SetUp();
    add_row("  ", 0, "D ", padr("CAJA RURAL", 38) + "ES0012", "5000", "4000");
    add_row("  ", 0, "BA", "2100 0418 45 0200051332", "0");
  }
};

TEST_F(FreeItems, AFreeItemTakenOverAndTheElementDiscardedWritesNothing) {
  // "+" at the class: the free items; record 2, the bank account, is refused.
  EXPECT_FALSE(run(script({kOpenC1, "++2{Enter}"})));
  EXPECT_TRUE(row_has(con(), 5, " ELEMENTO :   1/ ASIGNACION DE PATRIMONIO LIBRE "));
  EXPECT_TRUE(text_at(con(), 9, 1, "    1 CAJA RURAL"));
  EXPECT_TRUE(text_at(con(), 9, 67, "    5,000.00"));
  EXPECT_TRUE(text_at(con(), 10, 1, "     "));
  EXPECT_TRUE(text_at(con(), 21, 4, "¿ REGISTRO ?     0  (.) Buscar /(-) Salir ¡ NO VALIDO !"));

  // Record 1 taken: the class field shows "E "; Esc there ends the link and
  // the element's confirmation "-" discards it.
  ASSERT_TRUE(run(script({kOpenC1, "++1{Enter}{Esc}-", kLeaveAll})));
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].apartado, "  ");
  EXPECT_EQ(stored[0].elemento, 0);
  EXPECT_EQ(stored[0].clave, "D ");
  EXPECT_EQ(family_field("PATIMPRES"), "0 ");

  // Taken and confirmed (Enter at the class keeps "E "; its window
  // confirmed as it is): the free row becomes element 1 of "C1".
  ASSERT_TRUE(run(script({kOpenC1, "++1{Enter}{Enter}{PgDn} ", "{PgDn}{PgDn} ", kLeaveAll})));
  stored = rows();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].recno, 1u);
  EXPECT_EQ(stored[0].apartado, "C1");
  EXPECT_EQ(stored[0].elemento, 1);
  EXPECT_EQ(stored[0].clave, "D ");
  EXPECT_EQ(stored[0].texto, padr(padr("CAJA RURAL", 38) + "ES0012", 70));
  EXPECT_EQ(stored[0].valor, Decimal(5000));
  EXPECT_EQ(stored[0].valorant, Decimal(4000));
  EXPECT_EQ(family_field("PATIMPRES"), "  ");
}

TEST_F(FreeItems, AnExistingElementTakesTheItemAndTheFreeRowGoes) {
  ASSERT_TRUE(run(script({kOpenC1, "+{Enter}CUENTA{Enter}{PgDn}{PgDn} ", kLeaveAll})));
  ASSERT_TRUE(run(script({kOpenC1, "1{Enter}+", "+1{Enter}{Enter}{PgDn} ", "{PgDn}{PgDn} ", kLeaveAll})));
  const std::vector<Row> all = renta_rows(dir.path());
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[0].deleted);
  const Row& element = all[2];
  EXPECT_FALSE(element.deleted);
  EXPECT_EQ(element.apartado, "C1");
  EXPECT_EQ(element.clave, "D ");
  EXPECT_EQ(element.valor, Decimal(5000));
  EXPECT_EQ(element.valorant, Decimal(4000));
  EXPECT_EQ(element.texto, padr(padr("CAJA RURAL", 38) + "ES0012", 70));
}

TEST_F(FreeItems, InsertAtTheValueRecallsLastYearsValue) {
  // The free item's previous-year value 4,000.00 comes with it; Insert at
  // the value field offers it; Esc in that window leaves the typed value.
  ASSERT_TRUE(run(script({kOpenC1, "++1{Enter}{Enter}{Enter}{Enter}{Ins}{Enter}{Enter} ", "{PgDn}{PgDn} ", kLeaveAll})));
  EXPECT_EQ(rows().at(0).valor, Decimal(4000));
  ASSERT_TRUE(run(script({kOpenC1, "1{Enter}+{Enter}{Enter}{Enter}777{Ins}{Esc}{Enter} ", "{PgDn}{PgDn} ", kLeaveAll})));
  EXPECT_EQ(rows().at(0).valor, Decimal(777));
}

}  // namespace
}  // namespace tv::test
