// The structures of the four resident tables as data/ ships them: the
// fields of LISTA16 reached by number stand exactly at their positions, the
// fields reached by name are all there, and RENTA16, RENTEXTO and RENTABLA
// have the layout their readers count on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_fixture.h"
#include "platform/files/files.h"
#include "platform/table/schema.h"
#include "shell/records.h"

namespace tv::test {
namespace {

std::vector<table::Field> fields_of(const std::string& table) {
  std::string text, error;
  EXPECT_TRUE(files::read_all(kDataSources / "tables" / (table + ".txt"), text, &error)) << error;
  std::vector<table::Field> fields;
  EXPECT_TRUE(shipped::parse_fields(text, fields, error)) << error;
  return fields;
}

struct Expected {
  int position;
  const char* name;
  char type;
  int length;
};

::testing::AssertionResult stands_at(const std::vector<table::Field>& fields, const Expected& e) {
  if (e.position < 1 || e.position > static_cast<int>(fields.size())) {
    return ::testing::AssertionFailure() << "no field " << e.position;
  }
  const table::Field& f = fields[static_cast<std::size_t>(e.position - 1)];
  if (f.name == e.name && f.type == e.type && f.length == e.length) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "field " << e.position << " is " << f.name << " " << f.type << f.length
                                       << ", expected " << e.name << " " << e.type << e.length;
}

// The child slots, relative slots and person blocks, field by field, from
// the layout: each slot's fields in their order with their types.
TEST(ListaStructure, FieldsReachedByNumberStandAtTheirPositions) {
  const std::vector<table::Field> f = fields_of("LISTA16");
  ASSERT_GE(f.size(), 256u);
  const Expected child_slot[] = {{0, "CLA", 'C', 1}, {0, "DNI", 'C', 10}, {0, "NOM", 'C', 35}, {0, "PAR", 'C', 5},
                                 {0, "FAM", 'C', 1}, {0, "DIS", 'C', 1},  {0, "CON", 'C', 1},  {0, "CEU", 'C', 1}};
  for (int n = 1; n <= 6; ++n)
    for (int k = 0; k < 8; ++k) {
      const std::string name = "HIJO" + std::to_string(n) + child_slot[k].name;
      EXPECT_TRUE(stands_at(f, {child_slot_field(n, static_cast<ChildSlot>(k)), name.c_str(), child_slot[k].type,
                                child_slot[k].length}));
    }
  const Expected relative_slot[] = {{0, "DNI", 'C', 10}, {0, "NOM", 'C', 35}, {0, "PAR", 'C', 5}, {0, "FAM", 'C', 1},
                                    {0, "DIS", 'C', 1},  {0, "CON", 'C', 1},  {0, "RED", 'N', 1}};
  for (int n = 1; n <= 4; ++n)
    for (int k = 0; k < 7; ++k) {
      const std::string name = "OTRO" + std::to_string(n) + relative_slot[k].name;
      EXPECT_TRUE(stands_at(f, {relative_slot_field(n, static_cast<RelativeSlot>(k)), name.c_str(),
                                relative_slot[k].type, relative_slot[k].length}));
    }
  // Person blocks: sex, birth, old country code, change of address, then
  // four flags; the children's add adoption and death.
  const char block_types[] = {'C', 'D', 'N', 'C', 'C', 'C', 'C', 'C', 'D', 'D'};
  const int block_lengths[] = {1, 8, 3, 1, 1, 1, 1, 1, 8, 8};
  for (int k = 0; k < 8; ++k) {
    const table::Field& own = f[static_cast<std::size_t>(own_person_field(static_cast<PersonBlock>(k)) - 1)];
    const table::Field& partner = f[static_cast<std::size_t>(partner_person_field(static_cast<PersonBlock>(k)) - 1)];
    EXPECT_EQ(own.type, block_types[k]) << own.name;
    EXPECT_EQ(own.length, block_lengths[k]) << own.name;
    EXPECT_EQ(partner.type, block_types[k]) << partner.name;
    EXPECT_EQ(partner.length, block_lengths[k]) << partner.name;
  }
  for (int n = 1; n <= 6; ++n)
    for (int k = 0; k < 10; ++k) {
      const table::Field& c = f[static_cast<std::size_t>(child_person_field(n, static_cast<PersonBlock>(k)) - 1)];
      EXPECT_EQ(c.type, block_types[k]) << c.name;
      EXPECT_EQ(c.length, block_lengths[k]) << c.name;
    }
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(f[static_cast<std::size_t>(relative_person_field(n, RelativeBlock::NAC) - 1)].type, 'D');
    EXPECT_EQ(f[static_cast<std::size_t>(relative_person_field(n, RelativeBlock::NIV) - 1)].length, 1);
  }
  // The positions of the layout itself, written out.
  const Expected fixed[] = {
      {33, "HIJO1CLA", 'C', 1},   {80, "HIJO6CEU", 'C', 1},   {81, "OTRO1DNI", 'C', 10},  {108, "OTRO4RED", 'N', 1},
      {109, "DECLASEX", 'C', 1},  {110, "DECLANAC", 'D', 8},  {111, "DECLAPAI", 'N', 3},  {112, "DECLACAM", 'C', 1},
      {117, "CONYUSEX", 'C', 1},  {118, "CONYUNAC", 'D', 8},  {120, "CONYUCAM", 'C', 1},  {126, "HIJO1NAC", 'D', 8},
      {133, "HIJO1ADO", 'D', 8},  {134, "HIJO1FAL", 'D', 8},  {184, "HIJO6FAL", 'D', 8},  {185, "OTRO1NAC", 'D', 8},
      {200, "OTRO4NIV", 'C', 1},  {241, "DECLAPAIC", 'C', 3}, {242, "CONYUPAIC", 'C', 3}, {248, "HIJO6PAIC", 'C', 3},
  };
  for (const Expected& e : fixed) EXPECT_TRUE(stands_at(f, e));
  for (int p = 1; p <= 8; ++p) EXPECT_EQ(f[static_cast<std::size_t>(country_field(p) - 1)].length, 3);
}

TEST(ListaStructure, FieldsReachedByNameAreOutsideTheNumberedPositions) {
  const std::vector<table::Field> f = fields_of("LISTA16");
  table::Schema schema{f};
  const Expected by_name[] = {
      {0, "RENTANUM", 'N', 3},  {0, "DECLANUM", 'N', 1},   {0, "CARACTER", 'C', 2},  {0, "ELEDECLAR", 'C', 1},
      {0, "RENIMPRES", 'C', 2}, {0, "PATIMPRES", 'C', 2},  {0, "TIPDECLAR", 'C', 1}, {0, "OBLDEC", 'C', 1},
      {0, "PATOBLIG", 'C', 1},  {0, "SUSPENDE", 'C', 1},   {0, "FRACCIONAR", 'C', 1}, {0, "REVISADO", 'C', 1},
      {0, "DECLANOM", 'C', 35}, {0, "DECLACLA", 'C', 1},   {0, "DECLADNI", 'C', 10}, {0, "DECLAEXT", 'C', 1},
      {0, "DECLAASI", 'C', 1},  {0, "DECLAANO", 'N', 4},   {0, "DECLADIS", 'C', 1},  {0, "DECLACEU", 'C', 1},
      {0, "CONYUCLA", 'C', 1},  {0, "CONYUDNI", 'C', 10},  {0, "CONYUNOM", 'C', 35}, {0, "CONYUDIS", 'C', 1},
      {0, "CONYUCEU", 'C', 1},  {0, "CONYUANO", 'N', 4},   {0, "COMUNIDAD", 'N', 2}, {0, "DELEG", 'C', 20},
      {0, "ADMIN", 'C', 20},    {0, "CODIGADM", 'C', 5},   {0, "PERIODO", 'D', 8},   {0, "DIAS", 'N', 3},
      {0, "REGIMMAT", 'C', 1},  {0, "CODIGVIA", 'C', 5},   {0, "NOMBRVIA", 'C', 30}, {0, "NUMERVIA", 'C', 7},
      {0, "ESCALVIA", 'C', 2},  {0, "PISOVIA", 'C', 2},    {0, "PUERTVIA", 'C', 2},  {0, "TELEFONO", 'C', 10},
      {0, "CODIGPOS", 'C', 5},  {0, "MUNIC", 'C', 18},     {0, "PROVI", 'C', 18},    {0, "REPRESDNI", 'C', 10},
      {0, "REPRESNOM", 'C', 35}, {0, "CUSTODNIF", 'C', 10}, {0, "CUSTODNOM", 'C', 35},
  };
  for (const Expected& e : by_name) {
    std::optional<std::size_t> i = schema.find(e.name);
    ASSERT_TRUE(i) << e.name;
    const int pos = static_cast<int>(*i) + 1;
    EXPECT_TRUE(stands_at(f, {pos, e.name, e.type, e.length}));
    EXPECT_FALSE((pos >= 33 && pos <= 200) || (pos >= 241 && pos <= 248)) << e.name << " at " << pos;
  }
  // Stored results and wealth data: numbers with two decimals.
  for (const char* name : {"BASEREN", "BASEGEN", "GANAGEN", "GANAESP", "BASEESP", "ANUHIJOS", "REDULIM", "REDULIQ",
                           "RETENCION", "PENSIEXE", "TIPOMED", "CUOTAREN", "CUOTALIQ", "CUOTA", "PATGENER",
                           "PATCUOTR", "BASEPAT", "CUOTAPAT", "IMPOPAT", "CUOTAEFE", "PATDIVIR", "BASAHORRO",
                           "CUOAHORRO", "CUOTAEXT", "BASEEXT", "BASENO", "BASECEU", "BIENEXTR", "BIENCAT",
                           "BIENVAL"}) {
    std::optional<std::size_t> i = schema.find(name);
    ASSERT_TRUE(i) << name;
    EXPECT_EQ(f[*i].type, 'N') << name;
    EXPECT_EQ(f[*i].decimals, 2) << name;
  }
  EXPECT_TRUE(schema.find("PAIS"));
  EXPECT_TRUE(schema.find("NUMERICO"));
}

TEST(RentaStructure, AmountNIsFieldTenPlusN) {
  const std::vector<table::Field> f = fields_of("RENTA16");
  ASSERT_EQ(f.size(), 62u);
  table::Schema schema{f};
  for (const char* name : {"RENTANUM", "DECLANUM", "APARTADO", "ELEMENTO", "CLAVE", "TEXTO", "VALOR", "VALORANT"}) {
    std::optional<std::size_t> i = schema.find(name);
    ASSERT_TRUE(i) << name;
    EXPECT_LT(*i, 8u) << name;
  }
  EXPECT_TRUE(stands_at(f, {6, "TEXTO", 'C', 70}));
  for (int n = 1; n <= kAmounts; ++n) {
    const table::Field& v = f[static_cast<std::size_t>(amount_field(n) - 1)];
    EXPECT_EQ(v.name, "VALOR" + std::to_string(n));
    EXPECT_EQ(v.type, 'N');
    EXPECT_EQ(v.decimals, 2);
  }
}

TEST(TemplateAndTablesStructure, RentextoAndRentabla) {
  const std::vector<table::Field> texto = fields_of("RENTEXTO");
  ASSERT_EQ(texto.size(), 2u);
  EXPECT_TRUE(stands_at(texto, {1, "CLAVE", 'C', 2}));
  EXPECT_EQ(texto[1].name, "TEXTO");
  EXPECT_GE(texto[1].length, 63);

  const std::vector<table::Field> tabla = fields_of("RENTABLA");
  table::Schema schema{tabla};
  EXPECT_TRUE(stands_at(tabla, {5, "CON2", 'C', 15}));
  for (int m = 1; m <= 7; ++m) {
    EXPECT_EQ(tabla[static_cast<std::size_t>(module_name_field(m) - 1)].length, 15);
    EXPECT_EQ(tabla[static_cast<std::size_t>(module_amount_field(m) - 1)].type, 'N');
  }
  for (const char* name : {"CLAVE", "IAE", "EXCESO"}) {
    std::optional<std::size_t> i = schema.find(name);
    ASSERT_TRUE(i) << name;
    EXPECT_TRUE(*i + 1 < 4 || *i + 1 > 17) << name;
  }
  EXPECT_EQ(tabla[*schema.find("IAE")].length, 6);
}

TEST(StateCodes, ArchivedWhenTheLeadingNumberIsOneOrMore) {
  const struct {
    const char* renimpres;
    bool archived;
  } cases[] = {{"3 ", true}, {" 1", true}, {"12", true}, {"- ", false}, {"+O", false},
               {"+ ", false}, {"  ", false}, {"0 ", false}, {"-3", false}};
  for (const auto& c : cases) EXPECT_EQ(state::archived(c.renimpres), c.archived) << "\"" << c.renimpres << "\"";
}

TEST(StateCodes, FinishedIncomeReturns) {
  for (const char* v : {"I", "S", "C"}) EXPECT_TRUE(state::income_finished(v)) << v;
  for (const char* v : {"0", " ", "X"}) EXPECT_FALSE(state::income_finished(v)) << v;
}

TEST(Keys, EveryKeyOfAFamilyBeginsWithItsNumberInThreeCharacters) {
  EXPECT_EQ(family_prefix(12), " 12");
  EXPECT_EQ(family_prefix(7), "  7");
  EXPECT_EQ(family_prefix(998), "998");
}

}  // namespace
}  // namespace tv::test
