// Start-up step 7 on fixture folders: the first run, a delivered structure
// with its backups, a delivery onto the current structure, a family table of
// the previous structure, a missing index, and steps that fail.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "records_fixture.h"
#include "support/screen.h"

namespace tv::test {
namespace {

std::vector<table::Field> shipped_fields(const char* table) {
  std::string text, error;
  EXPECT_TRUE(files::read_all(kDataSources / "tables" / (std::string(table) + ".txt"), text, &error)) << error;
  std::vector<table::Field> fields;
  EXPECT_TRUE(shipped::parse_fields(text, fields, error)) << error;
  return fields;
}

void add(table::Area& a, Fields fields) {
  ASSERT_OK(a.append_blank());
  for (const auto& [name, value] : fields) ASSERT_OK(a.put(name, value));
}

class Prepare : public ::testing::Test {
 protected:
  void SetUp() override { ship_into(dir_.path()); }

  fs::path at(const std::string& name) const { return dir_.path() / name; }
  bool exists(const std::string& name) const { return files::file_exists(at(name)); }
  std::string content(const std::string& name) const {
    std::string out;
    files::read_all(at(name), out);
    return out;
  }
  void write(const std::string& name, const std::string& text) { ASSERT_TRUE(files::write_atomically(at(name), text)); }
  void copy(const std::string& from, const std::string& to) { ASSERT_TRUE(files::copy(at(from), at(to), false)); }

  // A table of these fields, filled by `fill` while open exclusively in
  // area 1 of a work-area set of its own.
  void make_table(const std::string& name, const std::vector<table::Field>& fields,
                  const std::function<void(table::Area&)>& fill) {
    ASSERT_OK(table::create_table(dir_.path(), name, fields, kToday));
    table::WorkAreas areas(dir_.path(), kToday);
    table::Area& a = areas.area(1);
    ASSERT_OK(a.use_exclusive(name, "T"));
    fill(a);
  }

  // A user who starts the program: configuration, then the preparation.
  PrepareOutcome start(User& u) {
    EXPECT_TRUE(shell_configure(u.s));
    return prepare_data_files(u.s);
  }

  TempDir dir_;
};

TEST_F(Prepare, FirstRunInstallsTheShippedTablesAndOpensThemWithNewIndexes) {
  User u(dir_.path());
  PrepareOutcome r = start(u);
  ASSERT_TRUE(r.ok) << r.detail;
  for (const char* f : {"LISTA16.DBF", "RENTA16.DBF", "LISTA16.NDX", "RENTA16.NDX", "IMPRE16.NDX", "PATRI16.NDX",
                        "RENTEXTO.NDX"}) {
    EXPECT_TRUE(exists(f)) << f;
  }
  EXPECT_FALSE(exists("LISTA16.RES"));
  EXPECT_FALSE(exists("RENTA16.RES"));
  const struct {
    int area;
    const char* alias;
    int orders;
  } areas[] = {{2, "TEXTO", 1}, {3, "RENTA16", 3}, {4, "RENTABLA", 0}, {5, "LISTA16", 1}};
  for (const auto& a : areas) {
    EXPECT_EQ(u.s.areas->area(a.area).alias(), a.alias);
    EXPECT_EQ(u.s.areas->area(a.area).order_count(), a.orders) << a.alias;
  }
  EXPECT_EQ(u.s.areas->selected(), kAreaLista);
  EXPECT_EQ(u.s.areas->area(kAreaLista).reccount(), 0u);
  EXPECT_EQ(u.s.areas->area(kAreaRenta).order(), kOrderDeclarant);
}

TEST_F(Prepare, ParametersArraysAndPageListsAreSet) {
  write("agrem16.txt", "");
  User u(dir_.path());
  u.s.A_LIQUI[220] = 5;
  u.s.A_PLAN.reset(2);
  u.s.patri.MTOTBIE = 3;
  u.s.MCOMUNIDAD = 9;
  u.s.MNUMERO.set_number(12);
  ASSERT_TRUE(shell_configure(u.s));
  u.s.mem.set("MMEM1BLO1", Value::text("de otro"));
  ASSERT_TRUE(prepare_data_files(u.s).ok);
  EXPECT_EQ(u.s.A_LIQUI[220], Decimal());
  EXPECT_EQ(u.s.A_PLAN.size(), 0u);
  EXPECT_EQ(u.s.patri.MTOTBIE, Decimal());
  EXPECT_EQ(u.s.MCOMUNIDAD, 0);
  EXPECT_EQ(u.s.MNUMERO.as_number(), Decimal());
  EXPECT_EQ(u.s.MRENPERINI, *Date::from_ymd(2015, 12, 31));
  EXPECT_EQ(u.s.MRENPERFIN, *Date::from_ymd(2016, 12, 31));
  EXPECT_EQ(u.s.MPATOBLBIE, Decimal(2000000));
  EXPECT_EQ(u.s.MPATDEDGEN, Decimal(700000));
  EXPECT_EQ(u.s.MFECHA, Value::date(*Date::from_ymd(2017, 5, 15)));
  EXPECT_EQ(u.s.MLONG.as_number(), Decimal(66));
  EXPECT_EQ(u.s.MCURSOR.as_number(), Decimal(1));
  EXPECT_EQ(u.s.MPART, Decimal(1));
  EXPECT_EQ(u.s.MDECLAEXT, " ");
  EXPECT_EQ(setting_text(u.s, "MMEM1BLO1"), "1 2 3 4 5 6 7 8 9 1011121314D S ");
  EXPECT_EQ(setting_text(u.s, "MMEM3BLO2"), "");
  EXPECT_EQ(setting_text(u.s, "MMEM2PAT2"), "D ");
  EXPECT_EQ(setting_text(u.s, "MMEMIMPOR"), "+");
}

TEST_F(Prepare, NoActivityFileMeansNothingToImport) {
  User u(dir_.path());
  ASSERT_TRUE(start(u).ok);
  EXPECT_EQ(setting_text(u.s, "MMEMIMPOR"), "-");
}

// Families of a table whose structure is about to change: another field
// order, a field the new structure lacks, and a deleted record.
void old_families(table::Area& a) {
  add(a, {{"RENTANUM", num(12)}, {"DECLANUM", num(0)}, {"DECLANOM", txt("GARCIA PEREZ ANA")},
                   {"HIJO1CLA", txt("+")}, {"VIEJO", txt("fuera")}, {"COMUNIDAD", num(8)}});
  add(a, {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"DECLANOM", txt("GARCIA PEREZ ANA")}});
  add(a, {{"RENTANUM", num(13)}, {"DECLANUM", num(0)}, {"DECLANOM", txt("BORRADA")}});
  ASSERT_OK(a.delete_record());
  add(a, {{"RENTANUM", num(14)}, {"DECLANUM", num(0)}, {"DECLANOM", txt("LOPEZ RUIZ JUAN")}});
}

std::vector<table::Field> old_structure() {
  std::vector<table::Field> fields = {{"VIEJO", 'C', 5, 0}};
  for (const table::Field& f : shipped_fields("LISTA16"))
    if (f.name != "LIBRE") fields.push_back(f);
  std::swap(fields[1], fields[14]);
  return fields;
}

TEST_F(Prepare, DeliveredStructureRotatesTheBackupsAndCarriesTheFamilies) {
  make_table("LISTA16.DBF", old_structure(), old_families);
  copy("RENTA16.RES", "RENTA16.DBF");
  write("LISTA16.DB1", "first backup");
  write("LISTA16.DB2", "second backup");
  write("LISTA16.DB3", "oldest backup");
  write("LISTA16.PAI", "");
  write("LISTA16.NDX", "an index of the old table");
  const std::string old_table = content("LISTA16.DBF");

  User u(dir_.path());
  PrepareOutcome r = start(u);
  ASSERT_TRUE(r.ok) << r.detail;
  EXPECT_EQ(content("LISTA16.DB3"), "second backup");
  EXPECT_EQ(content("LISTA16.DB2"), "first backup");
  EXPECT_EQ(content("LISTA16.DB1"), old_table);
  for (const char* gone : {"LISTA16.PAI", "LISTA16.RES", "LISTA16.TMP"}) EXPECT_FALSE(exists(gone)) << gone;

  table::Area& lista = u.s.areas->area(kAreaLista);
  EXPECT_EQ(lista.field_count(), kListaFields);
  EXPECT_EQ(lista.reccount(), 3u);
  ASSERT_OK(lista.seek(Value::number(12)));
  ASSERT_TRUE(lista.found());
  EXPECT_EQ(lista.text("DECLANOM"), padr("GARCIA PEREZ ANA", 35));
  EXPECT_EQ(lista.get(child_slot_field(1, ChildSlot::CLA)).as_text(), "+");
  EXPECT_EQ(lista.number("COMUNIDAD"), Decimal(8));
  ASSERT_OK(lista.seek(Value::number(13)));
  EXPECT_FALSE(lista.found());
  ASSERT_OK(lista.seek(Value::number(14)));
  EXPECT_TRUE(lista.found());
}

TEST_F(Prepare, DeliveryOntoTheCurrentStructureOnlyErasesTheShippedTables) {
  copy("LISTA16.RES", "LISTA16.DBF");
  copy("RENTA16.RES", "RENTA16.DBF");
  {
    User first(dir_.path());
    ASSERT_TRUE(shell_configure(first.s));
    ASSERT_OK(first.s.areas->area(kAreaLista).use_shared("LISTA16.DBF"));
    add_person(first.s, 12, 0, "GARCIA PEREZ ANA");
  }
  ship_into(dir_.path());  // a new delivery: fresh .RES files
  const std::string lista = content("LISTA16.DBF"), renta = content("RENTA16.DBF");
  User u(dir_.path());
  ASSERT_TRUE(start(u).ok);
  EXPECT_FALSE(exists("LISTA16.RES"));
  EXPECT_FALSE(exists("RENTA16.RES"));
  EXPECT_EQ(content("LISTA16.DBF"), lista);
  EXPECT_EQ(content("RENTA16.DBF"), renta);
  EXPECT_FALSE(exists("LISTA16.PDF"));
}

TEST_F(Prepare, PreviousStructureIsSetAsideWithItsIndexes) {
  std::vector<table::Field> fields = shipped_fields("LISTA16");
  fields.pop_back();  // 255 fields
  make_table("LISTA16.DBF", fields, [](table::Area& a) {
    add(a, {{"RENTANUM", num(12)}, {"DECLANUM", num(0)}, {"DECLANOM", txt("GARCIA PEREZ ANA")}});
    ASSERT_OK(a.create_index("LISTA16.NDX", "RENTANUM"));
  });
  make_table("RENTA16.DBF", shipped_fields("RENTA16"), [](table::Area& a) {
    add(a, {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("A ")}, {"ELEMENTO", num(1)}});
    for (const IndexFile& ix : kRentaIndexes) ASSERT_OK(a.create_index(ix.file, ix.key));
  });
  write("LISTA16.PDF", "set aside last year");
  const std::string lista = content("LISTA16.DBF"), renta = content("RENTA16.DBF");

  User u(dir_.path());
  PrepareOutcome r = start(u);
  ASSERT_TRUE(r.ok) << r.detail;
  EXPECT_EQ(content("LISTA16.PDF"), lista);
  EXPECT_EQ(content("RENTA16.PDF"), renta);
  EXPECT_FALSE(exists("LISTA16.RES"));
  EXPECT_FALSE(exists("RENTA16.RES"));
  // Fresh indexes of the empty tables: nothing of the old ones is found.
  table::Area& lista_area = u.s.areas->area(kAreaLista);
  EXPECT_EQ(lista_area.field_count(), kListaFields);
  EXPECT_EQ(lista_area.reccount(), 0u);
  ASSERT_OK(lista_area.seek(Value::number(12)));
  EXPECT_FALSE(lista_area.found());
  table::Area& renta_area = u.s.areas->area(kAreaRenta);
  for (int order = 1; order <= 3; ++order) {
    ASSERT_OK(renta_area.set_order(order));
    ASSERT_OK(renta_area.seek(family_prefix(12)));
    EXPECT_FALSE(renta_area.found()) << order;
  }
}

TEST_F(Prepare, AMissingIndexAloneIsBuiltAgain) {
  {
    User first(dir_.path());
    ASSERT_TRUE(start(first).ok);
    add_record(first.s, kAreaRenta, {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("B ")}});
  }
  const std::string renta_ndx = content("RENTA16.NDX"), patri_ndx = content("PATRI16.NDX");
  ASSERT_TRUE(files::erase(at("IMPRE16.NDX")));
  User u(dir_.path());
  ASSERT_TRUE(start(u).ok);
  EXPECT_TRUE(exists("IMPRE16.NDX"));
  EXPECT_EQ(content("RENTA16.NDX"), renta_ndx);
  EXPECT_EQ(content("PATRI16.NDX"), patri_ndx);
  table::Area& renta = u.s.areas->area(kAreaRenta);
  ASSERT_OK(renta.set_order(kOrderSection));
  ASSERT_OK(renta.seek(family_prefix(12) + "B 1"));
  EXPECT_TRUE(renta.found());
}

TEST_F(Prepare, ElementsWithoutTheirFamilyTableStopTheStartAndStayAsTheyAre) {
  make_table("RENTA16.DBF", shipped_fields("RENTA16"),
             [](table::Area& a) { add(a, {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}}); });
  const std::string renta = content("RENTA16.DBF"), shipped = content("RENTA16.RES");
  User u(dir_.path());
  ASSERT_TRUE(shell_configure(u.s));
  EXPECT_FALSE(shell_prepare_files(u.s));
  EXPECT_TRUE(text_at(u.s.con, 23, 4, "¡ FALTA LISTA16.DBF Y EXISTE RENTA16.DBF !"));
  EXPECT_EQ(content("RENTA16.DBF"), renta);
  EXPECT_EQ(content("RENTA16.RES"), shipped);
  EXPECT_TRUE(exists("LISTA16.RES"));
  EXPECT_FALSE(exists("LISTA16.DBF"));
}

TEST_F(Prepare, AFailedRotationKeepsTheMarkerAndEveryTable) {
  make_table("LISTA16.DBF", old_structure(), old_families);
  copy("RENTA16.RES", "RENTA16.DBF");
  write("LISTA16.DB1", "first backup");
  write("LISTA16.DB2", "second backup");
  fs::create_directory(at("LISTA16.DB3"));  // cannot be erased: it holds a file
  write("LISTA16.DB3/KEEP", "");
  write("LISTA16.PAI", "");
  const std::string lista = content("LISTA16.DBF");

  User u(dir_.path());
  ASSERT_TRUE(shell_configure(u.s));
  EXPECT_FALSE(shell_prepare_files(u.s));
  EXPECT_TRUE(text_at(u.s.con, 23, 4, "¡ NO SE PUEDE BORRAR LISTA16.DB3 !"));
  EXPECT_EQ(content("LISTA16.DBF"), lista);
  EXPECT_EQ(content("LISTA16.DB1"), "first backup");
  EXPECT_EQ(content("LISTA16.DB2"), "second backup");
  for (const char* kept : {"LISTA16.PAI", "LISTA16.RES", "RENTA16.DBF"}) EXPECT_TRUE(exists(kept)) << kept;
  EXPECT_FALSE(exists("LISTA16.TMP"));
}

TEST_F(Prepare, NoStructureChangeWhileAnotherUserHasTheFamilyTableOpen) {
  copy("LISTA16.RES", "LISTA16.DBF");
  copy("RENTA16.RES", "RENTA16.DBF");
  write("LISTA16.PAI", "");
  User other(dir_.path());
  ASSERT_OK(other.s.areas->area(kAreaLista).use_shared("LISTA16.DBF"));
  const std::string lista = content("LISTA16.DBF");
  User u(dir_.path());
  ASSERT_TRUE(shell_configure(u.s));
  EXPECT_FALSE(shell_prepare_files(u.s));
  EXPECT_TRUE(text_at(u.s.con, 23, 4, "¡ HAY OTRO USUARIO EN LA RED: NO SE PUEDE CAMBIAR LISTA16 !"));
  EXPECT_EQ(content("LISTA16.DBF"), lista);
  EXPECT_TRUE(exists("LISTA16.PAI"));
  EXPECT_FALSE(exists("LISTA16.DB1"));
}

// The cover's 36 records: the first screen under "1 ", the second under
// another key, stored out of key order among other blocks.
TEST_F(Prepare, EighteenStepsFromTheCoverKeyReachTheSecondScreen) {
  ASSERT_TRUE(files::erase(at("RENTEXTO.DBF")));
  make_table("RENTEXTO.DBF", shipped_fields("RENTEXTO"), [](table::Area& a) {
    for (int i = 1; i <= 16; ++i) add(a, {{"CLAVE", txt(" R")}});
    for (int i = 0; i < 18; ++i) add(a, {{"CLAVE", txt("1a")}, {"TEXTO", txt("SEGUNDA " + std::to_string(i))}});
    for (int i = 0; i < 5; ++i) add(a, {{"CLAVE", txt("2 ")}, {"TEXTO", txt("OTRA")}});
    for (int i = 0; i < 18; ++i) add(a, {{"CLAVE", txt("1 ")}, {"TEXTO", txt("PRIMERA " + std::to_string(i))}});
    add(a, {{"CLAVE", txt("0 ")}, {"TEXTO", txt("MENU")}});
  });
  User u(dir_.path());
  ASSERT_TRUE(start(u).ok);
  table::Area& texto = u.s.areas->area(kAreaTexto);
  ASSERT_OK(texto.seek("1 "));
  ASSERT_TRUE(texto.found());
  EXPECT_EQ(rtrim(texto.text("TEXTO")), "PRIMERA 0");
  ASSERT_OK(texto.skip(17));
  EXPECT_EQ(rtrim(texto.text("TEXTO")), "PRIMERA 17");
  ASSERT_OK(texto.skip(1));
  EXPECT_EQ(rtrim(texto.text("TEXTO")), "SEGUNDA 0");
}

// Elements of families 2, 12, 112 and 120 in every order: the records of
// family 12 are the run whose keys begin with " 12".
TEST_F(Prepare, TheElementsOfAFamilyAreTheKeysBeginningWithItsNumber) {
  User u(dir_.path());
  ASSERT_TRUE(start(u).ok);
  struct Element {
    int family, declarant;
    const char* apartado;
    const char* clave;
  };
  const Element elements[] = {{112, 1, "A ", "  "}, {12, 2, "A ", "  "}, {2, 1, "A ", "  "},  {12, 1, "B ", "  "},
                              {120, 0, "  ", "BA"}, {12, 0, "  ", "a "}, {12, 1, "A ", "BA"}, {12, 2, "C1", "  "}};
  for (const Element& e : elements) {
    add_record(u.s, kAreaRenta,
               {{"RENTANUM", num(e.family)}, {"DECLANUM", num(e.declarant)}, {"APARTADO", txt(e.apartado)},
                {"CLAVE", txt(e.clave)}});
  }
  // The family's records in each order, by their key after the number.
  const std::vector<std::string> expected[3] = {
      {"0  ", "1A ", "1B ", "2A ", "2C1"},  // declarant, section
      {"  0", "A 1", "A 2", "B 1", "C12"},  // section, declarant
      {"0a ", "1  ", "1BA", "2  ", "2  "},  // declarant, class
  };
  table::Area& renta = u.s.areas->area(kAreaRenta);
  for (int order = 1; order <= 3; ++order) {
    ASSERT_OK(renta.set_order(order));
    ASSERT_OK(renta.seek(family_prefix(12)));
    ASSERT_TRUE(renta.found()) << order;
    std::vector<std::string> keys;
    for (; !renta.eof() && renta.number("RENTANUM") == Decimal(12); renta.skip(1)) {
      const std::string d = std::to_string(renta.number("DECLANUM").to_long());
      const std::string a = renta.text("APARTADO"), c = renta.text("CLAVE");
      keys.push_back(order == 1 ? d + a : order == 2 ? a + d : d + c);
    }
    EXPECT_EQ(keys, expected[order - 1]) << "order " << order;
  }
}

}  // namespace
}  // namespace tv::test
