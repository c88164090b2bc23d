#include "platform/table/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "table_fixture.h"

namespace tv::table::test {
namespace {

std::string padl3(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - s.size(), ' ') + s;
}

class AreaTest : public TableTest {
 protected:
  // CODIGO N3, NOMBRE C10, ALTA D, ACTIVO L: five records, 2 and 5 deleted.
  void make_small(bool exclusive = true) {
    ASSERT_OK(create_table(dir_.path(), "PERSONAS",
                           {{"CODIGO", 'N', 3, 0}, {"NOMBRE", 'C', 10, 0}, {"ALTA", 'D', 8, 0}, {"ACTIVO", 'L', 1, 0}},
                           kToday));
    ASSERT_OK(a().use("PERSONAS", "", exclusive));
    for (int i = 1; i <= 5; ++i) {
      ASSERT_OK(a().append_blank());
      ASSERT_OK(a().put("CODIGO", Value::number(i * 10)));
      ASSERT_OK(a().put("NOMBRE", Value::text("P" + std::to_string(i))));
    }
    ASSERT_OK(a().go(2));
    ASSERT_OK(a().lock_record());
    ASSERT_OK(a().delete_record());
    ASSERT_OK(a().go(5));
    ASSERT_OK(a().lock_record());
    ASSERT_OK(a().delete_record());
    a().unlock();
  }
  Area& a() { return areas_.area(1); }
  std::vector<std::uint32_t> visible() {
    std::vector<std::uint32_t> out;
    EXPECT_OK(a().go_top());
    while (!a().eof()) {
      out.push_back(a().recno());
      EXPECT_OK(a().skip());
    }
    return out;
  }
};

TEST_F(AreaTest, FieldsRoundTripByNameAndPosition) {
  make_small();
  const Date d = *Date::from_ymd(2016, 12, 31);
  ASSERT_OK(a().go(3));
  ASSERT_OK(a().put(3, Value::date(d)));
  ASSERT_OK(a().put("activo", Value::logical(true)));
  ASSERT_OK(a().put("NOMBRE", Value::text("MU\xa5OZ GARCIA")));  // cut to 10 bytes
  a().close();

  ASSERT_OK(a().use_shared("personas"));
  ASSERT_OK(a().go(3));
  EXPECT_EQ(a().number("CODIGO"), Decimal(30));
  EXPECT_EQ(a().get(1).width(), 3);
  EXPECT_EQ(a().text("NOMBRE"), "MU\xa5OZ GARC");
  EXPECT_EQ(a().date("ALTA"), d);
  EXPECT_TRUE(a().logical("ACTIVO"));
  EXPECT_EQ(a().get(4), Value::logical(true));
  EXPECT_EQ(a().field_pos("alta"), 3);
  EXPECT_EQ(a().field_count(), 4);

  EXPECT_FALSE(a().get("NADA").defined());
  EXPECT_NE(a().error().find("NADA"), std::string::npos) << a().error();
  EXPECT_FALSE(a().get(5).defined());
  EXPECT_FALSE(a().put("CODIGO", Value::text("x")).ok());
  EXPECT_FALSE(a().put(0, Value::number(1)).ok());
}

// number() reads an N field without making a Value: the same figure and the
// same message as get().as_number() in every case. Record 3's CODIGO holds
// "***", as a field that overflowed in another program.
TEST_F(AreaTest, NumbersByPositionOrNameAreWhatGetGives) {
  make_small();
  a().close();
  {
    // Header 32 + 4 * 32 + 1 = 161 bytes, records of 23: CODIGO of record 3
    // starts at 161 + 2 * 23 + 1.
    std::fstream f(dir_.path() / "PERSONAS.DBF", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(208);
    f.write("***", 3);
  }
  ASSERT_OK(a().use_shared("PERSONAS"));
  struct Case {
    std::uint32_t recno;
    int pos;  // 0: by name
    const char* name;
    Decimal want;
    const char* error;  // what the message names, "" for none
  };
  const Case cases[] = {
      {1, 1, "", Decimal(10), ""},         {4, 0, "codigo", Decimal(40), ""},
      {3, 1, "", Decimal(0), "CODIGO"},    {3, 0, "CODIGO", Decimal(0), "record 3"},
      {1, 2, "", Decimal(0), ""},          {1, 0, "NOMBRE", Decimal(0), ""},
      {1, 9, "", Decimal(0), "number 9"},  {1, 0, "NADA", Decimal(0), "NADA"},
      {1, -1, "", Decimal(0), "number -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.recno) + " " + std::to_string(c.pos) + c.name);
    ASSERT_OK(a().go(c.recno));
    const Value v = c.pos != 0 ? a().get(c.pos) : a().get(c.name);
    const std::string get_error = a().error();
    const Decimal n = c.pos != 0 ? a().number(c.pos) : a().number(c.name);
    EXPECT_EQ(n, c.want);
    EXPECT_EQ(n, v.as_number());
    if (*c.error) {
      EXPECT_NE(a().error().find(c.error), std::string::npos) << a().error();
      EXPECT_EQ(a().error(), get_error);
    }
  }
  a().close();
  EXPECT_EQ(a().number(1), Decimal(0));
  EXPECT_NE(a().error().find("no table"), std::string::npos) << a().error();
}

// The texts an N field may hold, written and left by other programs: the
// engine's own form ("  -12.50") and every other form read the same by
// number() as by get().
TEST_F(AreaTest, NumbersReadTheSameInEveryFormTheFieldMayHold) {
  struct Case {
    int pos;
    const char* text;
    Decimal want;
    bool valid;
  };
  const Case cases[] = {
      {1, "   12.50", Decimal("12.5"), true},
      {1, "  -12.05", Decimal("-12.05"), true},
      {1, "   -0.00", Decimal(0), true},
      {1, "        ", Decimal(0), true},
      {1, "12345.67", Decimal("12345.67"), true},
      {1, "   12.5 ", Decimal("12.5"), true},
      {1, "   +3.25", Decimal("3.25"), true},
      {1, "     .50", Decimal("0.5"), true},
      {1, "    12.5", Decimal("12.5"), true},
      {1, "     125", Decimal(125), true},
      {1, "  12 .50", Decimal(0), false},
      {1, "   12,50", Decimal(0), false},
      {1, "  1-2.50", Decimal(0), false},
      {1, "   12.5x", Decimal(0), false},
      {1, "********", Decimal(0), false},
      {2, "                123", Decimal(123), true},
      {2, "-999999999999999999", Decimal("-999999999999999999"), true},
      {2, "9999999999999999999", Decimal("9999999999999999999"), true},
      {2, "              12.75", Decimal("12.75"), true},
      {2, "             1 2345", Decimal(0), false},
      // Amounts whose sign, digits and point lie in the field's last eight
      // bytes, and their neighbours that reach before them.
      {3, "        1234.56", Decimal("1234.56"), true},
      {3, "       12345.67", Decimal("12345.67"), true},
      {3, "      123456.78", Decimal("123456.78"), true},
      {3, "       -1234.56", Decimal("-1234.56"), true},
      {3, "      -12345.67", Decimal("-12345.67"), true},
      {3, "          -0.00", Decimal(0), true},
      {3, "               ", Decimal(0), true},
      {3, "              5", Decimal(5), true},
      {3, "            .50", Decimal("0.5"), true},
      {3, "        123.456", Decimal("123.456"), true},
      {3, "        12a4.56", Decimal(0), false},
      {3, "        12 4.56", Decimal(0), false},
      {3, "   7    1234.56", Decimal(0), false},
      {4, "    12345678", Decimal(12345678), true},
      {4, "   123456789", Decimal(123456789), true},
      {4, "       -1234", Decimal(-1234), true},
      {4, "      12 345", Decimal(0), false},
      {5, "        0.123456", Decimal("0.123456"), true},
      {5, "       -0.123456", Decimal("-0.123456"), true},
  };
  const int count = static_cast<int>(std::size(cases));
  ASSERT_OK(create_table(dir_.path(), "IMPORTES",
                         {{"IMPORTE", 'N', 8, 2},
                          {"GRANDE", 'N', 19, 0},
                          {"MEDIO", 'N', 15, 2},
                          {"ENTERO", 'N', 12, 0},
                          {"FINO", 'N', 16, 6}},
                         kToday));
  ASSERT_OK(a().use_exclusive("IMPORTES"));
  for (int i = 0; i < count; ++i) ASSERT_OK(a().append_blank());
  a().close();
  {
    // Header 32 + 5 * 32 + 1 = 193 bytes, records of 1 + 8 + 19 + 15 + 12
    // + 16 = 71, the fields at bytes 1, 9, 28, 43 and 55 of a record.
    const int offset[] = {0, 1, 9, 28, 43, 55};
    std::fstream f(dir_.path() / "IMPORTES.DBF", std::ios::in | std::ios::out | std::ios::binary);
    for (int i = 0; i < count; ++i) {
      f.seekp(193 + 71 * i + offset[cases[i].pos]);
      f.write(cases[i].text, static_cast<std::streamsize>(std::strlen(cases[i].text)));
    }
  }
  ASSERT_OK(a().use_shared("IMPORTES"));
  for (int i = 0; i < count; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    ASSERT_OK(a().go(static_cast<std::uint32_t>(i + 1)));
    const std::uint64_t invalid_before = a().invalid_reads();
    const Value v = a().get(c.pos);
    const std::string get_error = a().error();
    const Decimal n = a().number(c.pos);
    EXPECT_EQ(n, c.want);
    EXPECT_EQ(n, v.as_number());
    EXPECT_EQ(a().error(), get_error);
    // Both reads count an amount that is no number; a sound one counts nothing.
    EXPECT_EQ(a().invalid_reads() - invalid_before, c.valid ? 0U : 2U);
    if (!c.valid) {
      EXPECT_NE(a().error().find("record " + std::to_string(i + 1)), std::string::npos) << a().error();
      EXPECT_EQ(a().last_invalid_field(), c.pos);
    }
  }
}

TEST_F(AreaTest, ReplaceWritesSeveralFieldsOrNone) {
  make_small();
  ASSERT_OK(a().create_index("PERSONAS", "NOMBRE"));
  ASSERT_OK(a().go(1));
  Status s = a().replace({{"NOMBRE", Value::text("ZETA")}, {"CODIGO", Value::number(1000)}});
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("CODIGO"), std::string::npos) << s.message();
  EXPECT_FALSE(a().replace({{"NOMBRE", Value::text("ZETA")}, {"NADA", Value::number(1)}}).ok());
  ASSERT_OK(a().seek("ZETA"));
  EXPECT_FALSE(a().found()) << "nothing was written";

  ASSERT_OK(a().go(1));
  ASSERT_OK(a().replace({{"NOMBRE", Value::text("ZETA")}, {"CODIGO", Value::number(999)}}));
  ASSERT_OK(a().seek("ZETA"));
  ASSERT_TRUE(a().found());
  EXPECT_EQ(a().recno(), 1u);
  EXPECT_EQ(a().number("CODIGO"), Decimal(999));
}

TEST_F(AreaTest, SharedWritesNeedTheRecordLock) {
  make_small(false);
  ASSERT_OK(a().go(1));
  Status s = a().put("CODIGO", Value::number(99));
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("locked"), std::string::npos) << s.message();
  EXPECT_EQ(a().number("CODIGO"), Decimal(10));
  ASSERT_OK(a().lock_record());
  ASSERT_OK(a().put("CODIGO", Value::number(99)));
  ASSERT_OK(a().go(2));
  EXPECT_FALSE(a().put("CODIGO", Value::number(98)).ok()) << "the lock was on record 1";
  ASSERT_OK(a().lock_file());
  EXPECT_OK(a().put("CODIGO", Value::number(98)));
}

TEST_F(AreaTest, PhysicalNavigationHidesDeletedRecordsWhileAsked) {
  make_small();
  EXPECT_EQ(visible(), (std::vector<std::uint32_t>{1, 3, 4}));
  EXPECT_EQ(a().recno(), 6u);
  EXPECT_EQ(a().text("NOMBRE"), std::string(10, ' ')) << "the end reads as a blank record";

  ASSERT_OK(a().skip(-1));  // from the end back to the last visible record
  EXPECT_EQ(a().recno(), 4u);
  ASSERT_OK(a().go_top());
  ASSERT_OK(a().skip(-1));
  EXPECT_TRUE(a().bof());
  EXPECT_FALSE(a().eof());
  EXPECT_EQ(a().recno(), 1u);
  ASSERT_OK(a().go_bottom());
  EXPECT_EQ(a().recno(), 4u);
  ASSERT_OK(a().skip(5));
  EXPECT_TRUE(a().eof());

  ASSERT_OK(a().go(2));  // a record reached by number is shown, deleted or not
  EXPECT_TRUE(a().deleted());
  EXPECT_EQ(a().number("CODIGO"), Decimal(20));
  ASSERT_OK(a().go(9));
  EXPECT_TRUE(a().eof());
  EXPECT_EQ(a().recno(), 6u);

  areas_.set_deleted_hidden(false);
  ASSERT_OK(a().go_bottom());
  EXPECT_EQ(a().recno(), 5u);
  ASSERT_OK(a().go_top());
  ASSERT_OK(a().skip());
  EXPECT_EQ(a().recno(), 2u);
  ASSERT_OK(a().lock_record());
  ASSERT_OK(a().recall());
  areas_.set_deleted_hidden(true);
  ASSERT_OK(a().go_top());
  ASSERT_OK(a().skip());
  EXPECT_EQ(a().recno(), 2u);
}

TEST_F(AreaTest, EmptyAndAllDeletedTablesAreAtTheEnd) {
  ASSERT_OK(create_table(dir_.path(), "VACIA", {{"A", 'C', 1, 0}}, kToday));
  ASSERT_OK(a().use_exclusive("VACIA"));
  EXPECT_TRUE(a().eof());
  EXPECT_TRUE(a().bof());
  EXPECT_EQ(a().recno(), 1u);
  EXPECT_EQ(a().reccount(), 0u);
  ASSERT_OK(a().append_blank());
  ASSERT_OK(a().delete_record());
  ASSERT_OK(a().go_top());
  EXPECT_TRUE(a().eof());
  EXPECT_TRUE(a().bof());
  ASSERT_OK(a().go_bottom());
  EXPECT_TRUE(a().eof());
  EXPECT_EQ(a().recno(), 2u);
}

TEST_F(AreaTest, LocateAndContinueInTheCurrentOrder) {
  make_small();
  auto tens = [](const Area& x) { return x.number("CODIGO") >= Decimal(20); };
  ASSERT_OK(a().locate(tens));
  EXPECT_TRUE(a().found());
  EXPECT_EQ(a().recno(), 3u);  // 2 is deleted
  ASSERT_OK(a().continue_locate());
  EXPECT_EQ(a().recno(), 4u);
  ASSERT_OK(a().continue_locate());
  EXPECT_FALSE(a().found());
  EXPECT_TRUE(a().eof());
}

TEST_F(AreaTest, NumericKeySeeksExactAndSoft) {
  make_small();
  ASSERT_OK(a().create_index("PERSONAS", "CODIGO"));
  ASSERT_OK(a().seek(Value::number(30)));
  EXPECT_TRUE(a().found());
  EXPECT_EQ(a().recno(), 3u);
  ASSERT_OK(a().seek(Value::number(20)));  // deleted, so hidden
  EXPECT_FALSE(a().found());
  EXPECT_TRUE(a().eof());
  ASSERT_OK(a().seek(Value::number(20), true));
  EXPECT_FALSE(a().found());
  EXPECT_EQ(a().recno(), 3u);
  ASSERT_OK(a().seek(" 4"));  // the beginning of " 40"
  EXPECT_TRUE(a().found());
  EXPECT_EQ(a().recno(), 4u);
  ASSERT_OK(a().seek(Value::number(999), true));
  EXPECT_TRUE(a().eof());
  ASSERT_OK(a().set_order(0));
  EXPECT_FALSE(a().seek(" 40").ok());
  EXPECT_FALSE(a().set_order(2).ok());
}

TEST_F(AreaTest, EqualKeysStandInRecordNumberOrder) {
  ASSERT_OK(create_table(dir_.path(), "LISTA", {{"RENTANUM", 'N', 3, 0}, {"DECLANUM", 'N', 1, 0}}, kToday));
  ASSERT_OK(a().use_exclusive("LISTA"));
  ASSERT_OK(a().create_index("LISTA", "RENTANUM"));
  for (int fam : {7, 3, 7, 3, 7}) {
    ASSERT_OK(a().append_blank());
    ASSERT_OK(a().put("RENTANUM", Value::number(fam)));
  }
  // Record 1 leaves family 7 and comes back: it stands first again.
  ASSERT_OK(a().go(1));
  ASSERT_OK(a().put("RENTANUM", Value::number(9)));
  ASSERT_OK(a().put("RENTANUM", Value::number(7)));
  EXPECT_EQ(visible(), (std::vector<std::uint32_t>{2, 4, 1, 3, 5}));
  ASSERT_OK(a().seek(Value::number(7)));
  EXPECT_EQ(a().recno(), 1u);
}

TEST_F(AreaTest, LongRecordsReachedByPosition) {
  std::vector<Field> fields;
  for (int i = 1; i <= 256; ++i) fields.push_back({"F" + std::to_string(i), i == 241 ? 'N' : 'C', 3, 0});
  ASSERT_OK(create_table(dir_.path(), "LISTA16", fields, kToday));
  ASSERT_OK(a().use_exclusive("LISTA16"));
  EXPECT_EQ(a().field_count(), 256);
  ASSERT_OK(a().append_blank());
  ASSERT_OK(a().put(241, Value::number(724)));
  ASSERT_OK(a().put(256, Value::text("END")));
  ASSERT_OK(a().put("F33", Value::text("+")));
  a().close();
  ASSERT_OK(a().use_shared("LISTA16"));
  EXPECT_EQ(a().get(241).as_number(), Decimal(724));
  EXPECT_EQ(a().text("F256"), "END");
  EXPECT_EQ(a().get(33).as_text(), "+  ");
}

TEST_F(AreaTest, NamesAreFoundInAnyCaseAndCreatedInUpperCase) {
  ASSERT_OK(create_table(dir_.path(), "nuevo", {{"A", 'C', 1, 0}}, kToday));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "NUEVO.DBF"));
  std::filesystem::rename(dir_.path() / "NUEVO.DBF", dir_.path() / "Nuevo.dbf");
  ASSERT_OK(a().use_shared("NUEVO", "otro"));
  EXPECT_EQ(a().alias(), "OTRO");
  ASSERT_OK(areas_.select("Otro"));
  EXPECT_EQ(&areas_.current(), &a());
  EXPECT_FALSE(areas_.area(2).use_shared("NUEVO", "OTRO").ok()) << "the alias is taken";
  EXPECT_FALSE(areas_.select(0).ok());
  EXPECT_FALSE(areas_.select(WorkAreas::kAreas + 1).ok());
  EXPECT_FALSE(areas_.area(0).use_shared("NUEVO").ok());
}

TEST_F(AreaTest, ZapEmptiesTableAndIndexAndCopyStructureMakesAnEmptyTwin) {
  make_small();
  ASSERT_OK(a().create_index("PERSONAS", "NOMBRE"));
  ASSERT_OK(a().copy_structure("COPIA"));
  ASSERT_OK(a().zap());
  EXPECT_EQ(a().reccount(), 0u);
  EXPECT_TRUE(a().eof());
  ASSERT_OK(a().seek("P1"));
  EXPECT_FALSE(a().found());
  ASSERT_OK(a().append_blank());
  ASSERT_OK(a().put("NOMBRE", Value::text("Z")));
  ASSERT_OK(a().seek("Z"));
  EXPECT_EQ(a().recno(), 1u);

  Area& b = areas_.area(2);
  ASSERT_OK(b.use_shared("COPIA"));
  EXPECT_EQ(b.reccount(), 0u);
  ASSERT_EQ(b.field_count(), 4);
  EXPECT_EQ(b.schema().fields[2].type, 'D');
  EXPECT_EQ(b.schema().fields[0].length, 3);
  EXPECT_FALSE(b.zap().ok()) << "a shared table is never emptied";
}

// The header counts four records, the index holds an entry for record 5
// too and keeps no count that would tell so at its open: a step onto it is
// damage, which the step mends by rebuilding the
// index from the records before it goes on, in a read run as outside one
// and in an exclusive open; row 23 is told which index was rebuilt.
TEST_F(AreaTest, AnIndexEntryPastTheEndIsRebuiltByTheStepThatMeetsIt) {
  make_small();
  ASSERT_OK(a().create_index("CODIGOS", "CODIGO"));
  a().close();
  {
    // The table cut to four records, its index left with five entries.
    std::string table;
    ASSERT_TRUE(files::read_all(dir_.path() / "PERSONAS.DBF", table));
    const auto u16 = [&](std::size_t at) {
      return static_cast<unsigned char>(table[at]) | static_cast<unsigned char>(table[at + 1]) << 8;
    };
    table.resize(static_cast<std::size_t>(u16(8) + 4 * u16(10)));
    table += '\x1a';
    table.replace(4, 4, std::string("\x04\x00\x00\x00", 4));
    ASSERT_TRUE(files::write_atomically(dir_.path() / "PERSONAS.DBF", table));
  }
  std::string damaged;
  ASSERT_TRUE(files::read_all(dir_.path() / "CODIGOS.NDX", damaged));
  // As an index of another program, which keeps no count of its entries:
  // the open cannot tell five entries over four records, the step must.
  damaged[279] = 0;
  enum class Mode { Shared, InRun, Exclusive };
  for (Mode mode : {Mode::Shared, Mode::InRun, Mode::Exclusive}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ASSERT_TRUE(files::write_atomically(dir_.path() / "CODIGOS.NDX", damaged));
    ASSERT_OK(a().use("PERSONAS", "", mode == Mode::Exclusive));
    ASSERT_OK(a().set_index({"CODIGOS"}));
    std::optional<ReadRun> run;
    if (mode == Mode::InRun) run.emplace(a());
    ASSERT_OK(a().go_top());
    ASSERT_OK(a().skip());
    ASSERT_OK(a().skip());
    ASSERT_EQ(a().recno(), 4u);
    EXPECT_EQ(areas_.take_notice(), "");
    ASSERT_OK(a().skip());
    EXPECT_TRUE(a().eof());
    EXPECT_EQ(areas_.take_notice(), "INDICE REGENERADO (ESTABA DAÑADO): CODIGOS.NDX"_cp);
    EXPECT_EQ(areas_.take_notice(), "");
    ASSERT_OK(a().go_bottom());
    EXPECT_EQ(a().recno(), 4u);
    ASSERT_OK(a().skip(-1));
    EXPECT_EQ(a().recno(), 3u);
    ASSERT_OK(a().seek(Value::number(50)));
    EXPECT_FALSE(a().found());
    run.reset();
    a().close();
  }
}

TEST_F(AreaTest, IndexProblemsNameTheIndexFile) {
  make_small();
  Status s = a().set_index({"FALTA"});
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("FALTA.NDX"), std::string::npos) << s.message();
  EXPECT_EQ(a().order_count(), 0);

  {
    std::ofstream out(dir_.path() / "ROTO.NDX", std::ios::binary);
    out << std::string(2048, '\x55');
  }
  s = a().set_index({"ROTO"});
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("ROTO.NDX"), std::string::npos) << s.message();
  EXPECT_EQ(a().order_count(), 0);
}

// The element table with three orders against a sorted reference, through
// appends, key changes and deletions.
class RentaTest : public TableTest {
 protected:
  struct Row {
    int fam, decl;
    std::string apartado, clave;
    bool deleted = false;
  };
  std::string key(const Row& r, int order) const {
    const std::string f = padl3(r.fam), d = std::to_string(r.decl);
    return order == 1 ? f + d + r.apartado : order == 2 ? f + r.apartado + d : f + d + r.clave;
  }
  // Record numbers in the order's sequence, hiding deleted ones when asked.
  std::vector<std::uint32_t> expected(int order, bool hide) const {
    std::vector<std::pair<std::string, std::uint32_t>> v;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (!hide || !rows_[i].deleted) v.emplace_back(key(rows_[i], order), static_cast<std::uint32_t>(i + 1));
    }
    std::sort(v.begin(), v.end());
    std::vector<std::uint32_t> out;
    for (auto& e : v) out.push_back(e.second);
    return out;
  }
  std::vector<std::uint32_t> scan_forward(Area& a) {
    std::vector<std::uint32_t> out;
    EXPECT_OK(a.go_top());
    while (!a.eof()) {
      out.push_back(a.recno());
      EXPECT_OK(a.skip());
    }
    return out;
  }
  std::vector<std::uint32_t> scan_backward(Area& a) {
    std::vector<std::uint32_t> out;
    EXPECT_OK(a.go_bottom());
    while (!a.eof() && !a.bof()) {
      out.push_back(a.recno());
      EXPECT_OK(a.skip(-1));
    }
    std::reverse(out.begin(), out.end());
    return out;
  }
  void write(Area& a, const Row& r) {
    ASSERT_OK(a.put("RENTANUM", Value::number(r.fam)));
    ASSERT_OK(a.put("DECLANUM", Value::number(r.decl)));
    ASSERT_OK(a.put("APARTADO", Value::text(r.apartado)));
    ASSERT_OK(a.put("CLAVE", Value::text(r.clave)));
  }
  Row random_row() {
    static const char* const kApartados[] = {"A ", "B ", "C1", "  ", "M9"};
    static const char* const kClaves[] = {"  ", "BA", "FA", "a ", "c1"};
    return {static_cast<int>(rng_() % 25) + 1, static_cast<int>(rng_() % 9), kApartados[rng_() % 5],
            kClaves[rng_() % 5]};
  }
  void check_all(Area& a) {
    for (bool hide : {true, false}) {
      areas_.set_deleted_hidden(hide);
      for (int order = 0; order <= 3; ++order) {
        SCOPED_TRACE("order " + std::to_string(order) + (hide ? " hiding deleted" : " showing deleted"));
        ASSERT_OK(a.set_order(order));
        std::vector<std::uint32_t> want;
        if (order == 0) {
          for (std::size_t i = 0; i < rows_.size(); ++i)
            if (!hide || !rows_[i].deleted) want.push_back(static_cast<std::uint32_t>(i + 1));
        } else {
          want = expected(order, hide);
        }
        EXPECT_EQ(scan_forward(a), want);
        EXPECT_EQ(scan_backward(a), want);
      }
    }
    areas_.set_deleted_hidden(true);
    ASSERT_OK(a.set_order(1));
  }

  std::vector<Row> rows_;
  std::mt19937 rng_{20170515};
};

TEST_F(RentaTest, ThreeOrdersFollowAppendsKeyChangesAndDeletes) {
  make_renta(areas_);
  Area& a = areas_.area(3);
  ASSERT_OK(a.use_exclusive("RENTA16", "RENTA16"));
  ASSERT_OK(a.set_index(kRentaIndexes));
  ASSERT_EQ(a.order_count(), 3);
  for (int i = 0; i < 400; ++i) {
    rows_.push_back(random_row());
    ASSERT_OK(a.append_blank());
    write(a, rows_.back());
  }
  check_all(a);

  for (int i = 0; i < 120; ++i) {
    const std::uint32_t r = static_cast<std::uint32_t>(rng_() % rows_.size()) + 1;
    ASSERT_OK(a.go(r));
    Row changed = random_row();
    changed.deleted = rows_[r - 1].deleted;
    rows_[r - 1] = changed;
    write(a, changed);
    if (i % 3 == 0) {
      rows_[r - 1].deleted = !rows_[r - 1].deleted;
      ASSERT_OK(rows_[r - 1].deleted ? a.delete_record() : a.recall());
    }
  }
  check_all(a);

  // The elements of a family are the records whose key begins with its
  // number in three characters, in each order.
  for (int order = 1; order <= 3; ++order) {
    ASSERT_OK(a.set_order(order));
    for (int fam = 1; fam <= 26; ++fam) {
      std::set<std::uint32_t> want, got;
      for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].fam == fam && !rows_[i].deleted) want.insert(static_cast<std::uint32_t>(i + 1));
      ASSERT_OK(a.seek(padl3(fam)));
      EXPECT_EQ(a.found(), !want.empty()) << fam;
      while (a.found() && !a.eof() && a.number("RENTANUM") == Decimal(fam)) {
        got.insert(a.recno());
        ASSERT_OK(a.skip());
      }
      EXPECT_EQ(got, want) << "family " << fam << " order " << order;
    }
  }
  ASSERT_OK(a.set_order(1));
  a.close();

  // The indexes on disk hold the same, and a rebuild gives the same again.
  ASSERT_OK(a.use_shared("RENTA16"));
  ASSERT_OK(a.set_index(kRentaIndexes));
  check_all(a);
  a.close();
  ASSERT_OK(a.use_exclusive("RENTA16"));
  ASSERT_OK(a.set_index(kRentaIndexes));
  ASSERT_OK(a.reindex());
  check_all(a);
}

TEST_F(RentaTest, AmountsAreFieldsTenPlusN) {
  make_renta(areas_);
  Area& a = areas_.area(3);
  ASSERT_OK(a.use_exclusive("RENTA16"));
  ASSERT_EQ(a.field_count(), 62);
  ASSERT_OK(a.append_blank());
  for (int n = 1; n <= 52; ++n) ASSERT_OK(a.put(10 + n, Value::number(Decimal(n) + Decimal("0.25"))));
  EXPECT_EQ(a.number("VALOR1"), Decimal("1.25"));
  EXPECT_EQ(a.number("VALOR52"), Decimal("52.25"));
  EXPECT_EQ(a.schema().fields[61].name, "VALOR52");
}

}  // namespace
}  // namespace tv::table::test
