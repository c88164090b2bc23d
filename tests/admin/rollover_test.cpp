// The year roll-over from last year's folder: what is carried and what is
// reset, record by record; names refused; a failure half-way that leaves
// both years' tables as they were; the screen, and the refusal while a
// second user is in the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "admin_fixture.h"
#include "platform/files/files.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;
using Row = std::vector<table::FieldValue>;

Value amount(const char* text) { return Value::number(Decimal(text), 13, 2); }

class RollOver : public Office {
 protected:
  void SetUp() override {
    Office::SetUp();
    write_last_year();
  }

  // Families 5 (a couple, last closed jointly and printed), 7 (deleted last
  // year) and 345; their elements of every kind.
  void write_last_year() {
    ASSERT_OK(table::create_table(last(), "LISTA15", last_year_family_fields()));
    ASSERT_OK(table::create_table(last(), "RENTA15", last_year_element_fields()));
    // Copied from a DOS disk: names in lower case.
    fs::rename(last() / "LISTA15.DBF", last() / "lista15.dbf");
    table::WorkAreas areas(last());
    table::Area& l = areas.area(1);
    ASSERT_OK(l.use_exclusive("LISTA15.DBF"));
    const Row family5 = {{"RENTANUM", num(5)},        {"DECLANUM", num(0)},
                         {"DECLANOM", txt("ALVAREZ GIL, PEDRO")},
                         {"DECLADNI", txt("12345678Z")}, {"CONYUCLA", txt("+")},
                         {"CARACTER", txt("R ")},      {"ELEDECLAR", txt("C")},
                         {"RENIMPRES", txt("+O")},     {"PATIMPRES", txt("- ")},
                         {"REVISADO", txt("+")},       {"TIPDECLAR", txt("O")},
                         {"OBLDEC", txt("+")},         {"CUOTA", amount("1234.56")},
                         {"BASEGEN", amount("20000.00")}, {"BASAHORRO", amount("15.00")},
                         {"NUMERICO", num(3)},         {"DIAS", num(365)},
                         {"MUNIC", txt("SORIA")},      {"VIEJO15", txt("XXXX")}};
    ASSERT_OK(l.append_record(family5));
    ASSERT_OK(l.append_record(Row{{"RENTANUM", num(5)}, {"DECLANUM", num(1)},
                                  {"DECLANOM", txt("ALVAREZ GIL, PEDRO")}, {"RENIMPRES", txt("+O")},
                                  {"RETENCION", amount("900.00")}}));
    ASSERT_OK(l.append_record(Row{{"RENTANUM", num(5)}, {"DECLANUM", num(2)},
                                  {"DECLANOM", txt("MARIN SOTO, LUISA")}, {"PATIMPRES", txt("+ ")}}));
    ASSERT_OK(l.append_record(Row{{"RENTANUM", num(7)}, {"DECLANUM", num(0)}, {"DECLANOM", txt("BORRADA, ANA")}}));
    ASSERT_OK(l.delete_record());
    ASSERT_OK(l.append_record(Row{{"RENTANUM", num(7)}, {"DECLANUM", num(1)}, {"DECLANOM", txt("BORRADA, ANA")}}));
    ASSERT_OK(l.delete_record());
    ASSERT_OK(l.append_record(Row{{"RENTANUM", num(345)}, {"DECLANUM", num(0)}, {"DECLANOM", txt("ZAPATA RUIZ, EVA")},
                                  {"ELEDECLAR", txt("I")}, {"CARACTER", txt("I ")}}));
    ASSERT_OK(l.append_record(Row{{"RENTANUM", num(345)}, {"DECLANUM", num(1)}, {"DECLANOM", txt("ZAPATA RUIZ, EVA")}}));
    l.close();

    table::Area& r = areas.area(2);
    ASSERT_OK(r.use_exclusive("RENTA15.DBF"));
    // a: a free wealth item with a value.
    ASSERT_OK(r.append_record(Row{{"RENTANUM", num(5)}, {"DECLANUM", num(1)}, {"CLAVE", txt("D ")},
                                  {"TEXTO", txt("CUENTA AHORRO")}, {"VALOR", amount("1000.00")}}));
    // b: a wealth item without a value.
    ASSERT_OK(r.append_record(Row{{"RENTANUM", num(5)}, {"DECLANUM", num(1)}, {"CLAVE", txt("D ")},
                                  {"VALOR", amount("0")}}));
    // c: a real-estate element carrying its wealth item.
    Row estate = {{"RENTANUM", num(5)},   {"DECLANUM", num(0)}, {"APARTADO", txt("B ")}, {"ELEMENTO", num(1)},
                  {"CLAVE", txt("A ")},   {"TEXTO", txt("CALLE MAYOR 1, SORIA")},
                  {"VALOR", amount("90000.00")}, {"VALORANT", amount("88000.00")}};
    static const std::vector<std::string> names = [] {
      std::vector<std::string> n;
      for (int k = 1; k <= 52; ++k) n.push_back("VALOR" + std::to_string(k));
      return n;
    }();
    for (int k = 1; k <= 52; ++k) estate.emplace_back(names[k - 1], Value::number(k * 100, 13, 2));
    ASSERT_OK(r.append_record(estate));
    // d: a bank account.
    ASSERT_OK(r.append_record(Row{{"RENTANUM", num(5)}, {"DECLANUM", num(1)}, {"CLAVE", txt("BA")},
                                  {"TEXTO", txt("ES7620770024003102575766")}}));
    // e: an invoice line with a value.
    ASSERT_OK(r.append_record(Row{{"RENTANUM", num(5)}, {"DECLANUM", num(0)}, {"CLAVE", txt("FA")},
                                  {"VALOR", amount("50.00")}}));
    // f: a wealth item riding on a movable-capital element.
    ASSERT_OK(r.append_record(Row{{"RENTANUM", num(5)}, {"DECLANUM", num(2)}, {"APARTADO", txt("C1")},
                                  {"ELEMENTO", num(2)}, {"CLAVE", txt("D ")}, {"VALOR", amount("2000.00")},
                                  {"VALOR1", amount("30.00")}, {"VALOR31", amount("7.00")}}));
    // g: a work-income element.
    ASSERT_OK(r.append_record(Row{{"RENTANUM", num(5)}, {"DECLANUM", num(1)}, {"APARTADO", txt("A ")},
                                  {"ELEMENTO", num(1)}, {"VALOR1", amount("20000.00")}}));
    // h: a deleted wealth item.
    ASSERT_OK(r.append_record(Row{{"RENTANUM", num(345)}, {"DECLANUM", num(1)}, {"CLAVE", txt("D ")},
                                  {"VALOR", amount("5.00")}}));
    ASSERT_OK(r.delete_record());
    r.close();
  }
};

TEST_F(RollOver, CarriesFamiliesAndResetsTheirStates) {
  Session& s = start();
  ASSERT_TRUE(admin::office_alone(s));
  const admin::Outcome r = admin::roll_over(s, "RENTA15");
  ASSERT_TRUE(r.ok) << r.detail;
  admin::share_office(s);

  table::Area& l = s.areas->area(kAreaLista);
  ASSERT_OK(l.set_order(0));
  ASSERT_EQ(l.reccount(), 5u);  // the deleted family is not carried
  struct Expected {
    int family, declarant;
    const char* name;
  };
  const Expected order[] = {{5, 0, "ALVAREZ GIL, PEDRO"}, {5, 1, "ALVAREZ GIL, PEDRO"}, {5, 2, "MARIN SOTO, LUISA"},
                            {345, 0, "ZAPATA RUIZ, EVA"}, {345, 1, "ZAPATA RUIZ, EVA"}};
  std::uint32_t rec = 1;
  for (const Expected& e : order) {
    SCOPED_TRACE(rec);
    ASSERT_OK(l.go(rec++));
    EXPECT_EQ(l.number("RENTANUM"), Decimal(e.family));
    EXPECT_EQ(l.number("DECLANUM"), Decimal(e.declarant));
    EXPECT_EQ(l.text("DECLANOM"), padr(e.name, 35));
    EXPECT_EQ(l.text("ELEDECLAR"), "0");
    EXPECT_EQ(l.text("RENIMPRES"), "  ");
    EXPECT_EQ(l.text("PATIMPRES"), "0 ");
    EXPECT_EQ(l.text("REVISADO"), " ");
    EXPECT_EQ(l.text("CARACTER"), "  ");
    EXPECT_EQ(l.date("PERIODO"), *Date::from_ymd(2016, 12, 31));
    EXPECT_EQ(l.number("DIAS"), Decimal(366));
    for (const char* zeroed : {"CUOTA", "BASEGEN", "RETENCION", "BASAHORRO", "NUMERICO"})
      EXPECT_TRUE(l.number(zeroed).is_zero()) << zeroed;
  }
  // Cover data is carried; the states not in the reset list are kept.
  ASSERT_OK(l.go(1));
  EXPECT_EQ(l.text("DECLADNI"), "12345678Z ");
  EXPECT_EQ(l.text("CONYUCLA"), "+");
  EXPECT_EQ(l.text("MUNIC"), padr("SORIA", 18));
  EXPECT_EQ(l.text("OBLDEC"), "+");
  EXPECT_EQ(l.text("TIPDECLAR"), "O");
  EXPECT_TRUE(l.number("DECLAANO").is_zero());  // not in last year's table

  // The next new family follows the highest carried.
  table::Area& t = s.areas->area(kAreaTexto);
  ASSERT_OK(t.go(kCounterRecord));
  EXPECT_EQ(substr(t.text("TEXTO"), kCounterColumn, kCounterWidth), "345");
  // This year's tables kept.
  EXPECT_TRUE(files::file_exists(office() / "LISTA16.AN1"));
  EXPECT_TRUE(files::file_exists(office() / "RENTA16.AN1"));
  EXPECT_FALSE(files::file_exists(office() / "LISTA16.NEW"));
  // The index is the new table's: a seek finds the carried family.
  l.set_order(1);
  ASSERT_OK(l.seek(Value::number(345, 3, 0)));
  EXPECT_TRUE(l.found());
  ASSERT_OK(l.seek(Value::number(1, 3, 0)));
  EXPECT_FALSE(l.found());
}

TEST_F(RollOver, CarriesWealthItemsBankAccountsAndRealEstate) {
  Session& s = start();
  ASSERT_TRUE(admin::office_alone(s));
  ASSERT_TRUE(admin::roll_over(s, "RENTA15").ok);
  table::Area& r = s.areas->area(kAreaRenta);
  ASSERT_OK(r.set_order(0));
  ASSERT_EQ(r.reccount(), 4u);  // a, c, d and f

  // a: last year's value as last year's, none yet this year.
  ASSERT_OK(r.go(1));
  EXPECT_EQ(r.text("CLAVE"), "D ");
  EXPECT_EQ(r.number("VALORANT"), Decimal("1000.00"));
  EXPECT_TRUE(r.number("VALOR").is_zero());
  EXPECT_EQ(rtrim(r.text("TEXTO")), "CUENTA AHORRO");

  // c: the property keeps its text and cadastral amounts.
  ASSERT_OK(r.go(2));
  EXPECT_EQ(r.text("APARTADO"), "B ");
  EXPECT_EQ(rtrim(r.text("TEXTO")), "CALLE MAYOR 1, SORIA");
  EXPECT_EQ(r.number("VALORANT"), Decimal("90000.00"));
  EXPECT_TRUE(r.number("VALOR").is_zero());
  for (int k = 1; k <= 52; ++k) {
    const bool kept = (k >= 2 && k <= 7) || k == 20 || k == 21 || k > 30;
    EXPECT_EQ(r.number("VALOR" + std::to_string(k)), kept ? Decimal(k * 100) : Decimal(0)) << "VALOR" << k;
  }

  // d: the bank account, without a value.
  ASSERT_OK(r.go(3));
  EXPECT_EQ(r.text("CLAVE"), "BA");
  EXPECT_EQ(rtrim(r.text("TEXTO")), "ES7620770024003102575766");

  // f: a free wealth item now; its amounts of 1 to 30 gone, 31 kept.
  ASSERT_OK(r.go(4));
  EXPECT_EQ(r.text("APARTADO"), "  ");
  EXPECT_EQ(r.text("CLAVE"), "D ");
  EXPECT_EQ(r.number("VALORANT"), Decimal("2000.00"));
  EXPECT_TRUE(r.number("VALOR1").is_zero());
  EXPECT_EQ(r.number("VALOR31"), Decimal("7.00"));
  EXPECT_EQ(r.number("DECLANUM"), Decimal(2));

  // The three orders are the new table's.
  ASSERT_OK(r.set_order(kOrderWealth));
  ASSERT_OK(r.seek(family_prefix(5) + "1BA"));
  EXPECT_TRUE(r.found());
  EXPECT_EQ(r.recno(), 3u);
}

TEST_F(RollOver, RefusesNamesThatAreNoPlainFolder) {
  Session& s = start();
  for (const char* name : {"", "..", "../RENTA15", "RENTA15/..", "A:RENTA", "RENTA 15", "/tmp"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(admin::valid_folder_name(name));
    const admin::Outcome r = admin::roll_over(s, name);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, " ¡ NOMBRE NO VALIDO !"_cp);
  }
  EXPECT_TRUE(admin::valid_folder_name("RENTA_15-B"));
}

// A table of last year that cannot be read stops the roll-over before
// anything of this year is touched.
TEST_F(RollOver, DamagedElementTableChangesNothing) {
  // The element table's header promises more records than the file holds.
  fs::resize_file(last() / "RENTA15.DBF", fs::file_size(last() / "RENTA15.DBF") - 700);
  Session& s = start();
  ASSERT_TRUE(admin::office_alone(s));
  const admin::Outcome r = admin::roll_over(s, "RENTA15");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("RENTA15.DBF"), std::string::npos) << r.message;
  table::Area& l = s.areas->area(kAreaLista);
  ASSERT_TRUE(l.used());
  ASSERT_OK(l.go_top());
  EXPECT_EQ(l.number("RENTANUM"), Decimal(1));
  EXPECT_EQ(l.reccount(), 2u);
  for (const char* left : {"LISTA16.NEW", "RENTA16.NEW", "LISTA16.AN1", "RENTA16.AN1"})
    EXPECT_FALSE(files::file_exists(office() / left)) << left;
}

TEST_F(RollOver, ThroughTheMenuWithTheMarkerFile) {
  { std::ofstream(office() / "RENPUENT.NEG") << "x"; }
  // Enter takes the folder offered, RENTA15; "+" confirms.
  Session& s = start("{Enter}+");
  s.MOPCION.set_text("2");
  ASSERT_TRUE(runs_to_end(con(), [&] { ENTRAMAN(s); }));
  EXPECT_TRUE(text_at(con(), 3, 22, " 5.2.- RECUPERAR CABECERAS DE 2015 "));
  EXPECT_TRUE(text_at(con(), 17, 17, "             \"\\RENTA15\\LISTA15.DBF\" y"));
  EXPECT_TRUE(text_at(con(), 18, 17, "             \"\\RENTA15\\RENTA15.DBF\"."));
  EXPECT_TRUE(text_at(con(), 23, 4, "PROCESANDO . . ."));
  EXPECT_TRUE(files::file_exists(office() / "RENPUENT.POS"));
  EXPECT_FALSE(files::file_exists(office() / "RENPUENT.NEG"));
  EXPECT_EQ(s.areas->area(kAreaLista).reccount(), 5u);
  // The session is shared again: another user can start.
  Session& other = start();
  EXPECT_TRUE(other.session_lock->held());
}

TEST_F(RollOver, MissingFilesAndBlankAnswer) {
  struct Case {
    const char* keys;
    const char* row23;
  };
  const Case cases[] = {
      {"OTRO{Del}{Del}{Del}{Del}{Enter}{Enter}", "¡ NO ESTAN LOS FICHEROS EN EL DIRECTORIO \\OTRO!"},
      {"../X{Del}{Del}{Del}{Del}{Enter}{Enter}", " ¡ NOMBRE NO VALIDO !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    users.clear();
    Session& s = start(c.keys);
    s.MOPCION.set_text("2");
    ASSERT_TRUE(runs_to_end(con(), [&] { ENTRAMAN(s); }));
    EXPECT_TRUE(text_at(con(), 23, 4, c.row23));
    EXPECT_EQ(s.areas->area(kAreaLista).reccount(), 2u);
  }
  // Blanks leave everything as it was.
  users.clear();
  Session& s = start("{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}");
  s.MOPCION.set_text("2");
  ASSERT_TRUE(runs_to_end(con(), [&] { ENTRAMAN(s); }));
  EXPECT_EQ(s.areas->area(kAreaLista).reccount(), 2u);
  EXPECT_FALSE(files::file_exists(office() / "LISTA16.AN1"));
}

TEST_F(RollOver, RefusedWhileAnotherUserIsIn) {
  Session& other = start();
  static_cast<void>(other);
  Session& s = start("{Enter}");
  s.MOPCION.set_text("2");
  ASSERT_TRUE(runs_to_end(con(1), [&] { ENTRAMAN(s); }));
  EXPECT_TRUE(text_at(con(1), 23, 4, "¡ HAY OTRO USUARIO EN RED. NO PUEDE CONTINUAR "));
  EXPECT_EQ(s.areas->area(kAreaLista).reccount(), 2u);
  EXPECT_FALSE(files::file_exists(office() / "LISTA16.AN1"));
}

// A program started while the roll-over waits for the folder or for its
// question comes in at once; the "+" is then refused with the guard's
// message and both years' tables stay as they were. F10 starts it.
TEST_F(RollOver, AUserWhoStartsWhileTheQuestionsWaitComesInAndTheRollOverIsRefused) {
  for (const char* keys : {"{F10}{Enter}+x", "{Enter}{F10}+x"}) {
    SCOPED_TRACE(keys);
    newcomer.reset();
    users.clear();
    Session& s = start(keys);
    bind_newcomer();
    s.MOPCION.set_text("2");
    ASSERT_TRUE(runs_to_end(con(), [&] { ENTRAMAN(s); }));
    ASSERT_TRUE(newcomer && newcomer->in());
    EXPECT_TRUE(text_at(con(), 23, 4, "¡ HAY OTRO USUARIO EN RED. NO PUEDE CONTINUAR "));
    EXPECT_FALSE(s.session_lock->exclusive());
    EXPECT_EQ(s.areas->area(kAreaLista).reccount(), 2u);
    for (const char* left : {"LISTA16.NEW", "RENTA16.NEW", "LISTA16.AN1", "RENTA16.AN1"})
      EXPECT_FALSE(files::file_exists(office() / left)) << left;
  }
}

}  // namespace
}  // namespace tv::test
