#include "platform/table/dbf.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/table/fault_file.h"

namespace tv::table {
namespace {

// "03 75 0a" -> the three bytes; spaces and line breaks are ignored.
std::string hex(std::string_view digits) {
  std::string out, pair;
  for (char c : digits) {
    if (c == ' ' || c == '\n') continue;
    pair += c;
    if (pair.size() == 2) {
      out += static_cast<char>(std::stoi(pair, nullptr, 16));
      pair.clear();
    }
  }
  return out;
}

// A 32-byte field descriptor: the name NUL-padded to 11 bytes, the type,
// four unused bytes, length, decimals, fourteen zero bytes.
std::string descriptor(std::string name, char type, int length, int decimals) {
  name.resize(11, '\0');
  return name + type + std::string(4, '\0') + static_cast<char>(length) + static_cast<char>(decimals) +
         std::string(14, '\0');
}

const Clock kMay15(*Date::from_ymd(2017, 5, 15));

Schema schema_of(std::vector<Field> fields) {
  Schema s;
  std::string error;
  EXPECT_TRUE(make_schema(std::move(fields), s, &error)) << error;
  return s;
}

Schema small_schema() {
  return schema_of({{"nombre", 'C', 5, 0}, {"IMPORTE", 'N', 7, 2}, {"FECHA", 'D', 8, 0}, {"PAGADO", 'L', 1, 0}});
}

class DbfTest : public ::testing::Test {
 protected:
  std::unique_ptr<Dbf> create(const Schema& s) {
    std::string error;
    auto dbf = Dbf::create(store_.open("T.DBF", OpenMode::CreateNew, nullptr), s, kMay15, &error);
    EXPECT_NE(dbf, nullptr) << error;
    return dbf;
  }
  std::unique_ptr<Dbf> open(bool repair, std::string* error, std::string* notice = nullptr) {
    IoError io;
    auto file = store_.open("T.DBF", OpenMode::ReadWrite, &io);
    EXPECT_NE(file, nullptr) << io.message;
    return Dbf::open(std::move(file), repair, kMay15, notice, error);
  }
  MemStore store_;
};

TEST_F(DbfTest, CreatedTableMatchesTheLayoutByteForByte) {
  Schema s = small_schema();
  auto dbf = create(s);
  std::string rec = blank_record(s), error;
  ASSERT_TRUE(encode_field(s.fields[0], Value::text("ANA"), rec, &error)) << error;
  ASSERT_TRUE(encode_field(s.fields[1], Value::number(Decimal("12.5")), rec, &error)) << error;
  ASSERT_TRUE(encode_field(s.fields[2], Value::date(*Date::from_ymd(2017, 5, 15)), rec, &error));
  ASSERT_TRUE(encode_field(s.fields[3], Value::logical(true), rec, &error));
  ASSERT_TRUE(dbf->append(rec, &error)) << error;

  // version; 2017-05-15 as 117, 5, 15; one record; header 32 + 4 * 32 + 1 =
  // 161 bytes; record 1 + 5 + 7 + 8 + 1 = 22 bytes; code page 0x02 at 29.
  const std::string expected = hex("03 75 05 0f 01 00 00 00 a1 00 16 00 00 00 00 00"
                                   "00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00") +
                               descriptor("NOMBRE", 'C', 5, 0) + descriptor("IMPORTE", 'N', 7, 2) +
                               descriptor("FECHA", 'D', 8, 0) + descriptor("PAGADO", 'L', 1, 0) + "\x0d" +
                               " ANA    12.5020170515T" + "\x1a";
  EXPECT_EQ(store_.contents("T.DBF"), expected);
}

TEST_F(DbfTest, ReadsAHandWrittenTable) {
  // Two fields (CODIGO C3, SALDO N8,2), header 32 + 64 + 1 = 97 = 0x61 plus
  // one padding byte after the terminator (0x62), record 12 bytes, two
  // records of which the second is deleted, no end mark.
  store_.put("T.DBF", hex("03 74 0c 1f 02 00 00 00 62 00 0c 00") + std::string(17, '\0') + "\x02" +
                          std::string(2, '\0') + descriptor("CODIGO", 'C', 3, 0) +
                          descriptor("SALDO", 'N', 8, 2) + std::string("\x0d\x00", 2) + " A1 -1182.75" +
                          "*B2      .50");
  std::string error;
  auto dbf = open(false, &error);
  ASSERT_NE(dbf, nullptr) << error;
  EXPECT_EQ(dbf->count(), 2u);
  ASSERT_EQ(dbf->schema().fields.size(), 2u);
  EXPECT_EQ(dbf->schema().fields[1].offset, 4);

  std::string rec;
  Value v;
  ASSERT_TRUE(dbf->read(1, rec, &error)) << error;
  EXPECT_EQ(rec[0], ' ');
  ASSERT_TRUE(decode_field(dbf->schema().fields[0], rec, v));
  EXPECT_EQ(v.as_text(), "A1 ");
  ASSERT_TRUE(decode_field(dbf->schema().fields[1], rec, v));
  EXPECT_EQ(v.as_number(), Decimal("-1182.75"));
  EXPECT_EQ(v.width(), 8);
  EXPECT_EQ(v.decimals(), 2);
  ASSERT_TRUE(dbf->read(2, rec, &error)) << error;
  EXPECT_EQ(rec[0], '*');
  ASSERT_TRUE(decode_field(dbf->schema().fields[1], rec, v));
  EXPECT_EQ(v.as_number(), Decimal("0.5"));
}

struct Encoding {
  Field field;
  Value value;
  const char* text;  // what the record holds; nullptr when refused
};

TEST(FieldCodecTest, EveryTypeAndWidthEncodesAndReadsBack) {
  const Date d = *Date::from_ymd(2016, 12, 31);
  const Encoding cases[] = {
      {{"C", 'C', 1, 0}, Value::text("x"), "x"},
      {{"C", 'C', 5, 0}, Value::text("AB"), "AB   "},
      {{"C", 'C', 5, 0}, Value::text("ABCDEFG"), "ABCDE"},
      {{"C", 'C', 4, 0}, Value::text("\xa4\x41\xa5"), "\xa4\x41\xa5 "},  // CP850 bytes kept as they are
      {{"N", 'N', 1, 0}, Value::number(7), "7"},
      {{"N", 'N', 3, 0}, Value::number(998), "998"},
      {{"N", 'N', 3, 0}, Value::number(1000), nullptr},
      {{"N", 'N', 3, 0}, Value::number(-12), "-12"},
      {{"N", 'N', 10, 2}, Value::number(Decimal("-1182.75")), "  -1182.75"},
      {{"N", 'N', 10, 2}, Value::number(Decimal("0.005")), "      0.01"},
      {{"N", 'N', 10, 2}, Value::number(Decimal("-0.005")), "     -0.01"},
      {{"N", 'N', 6, 2}, Value::number(Decimal("1000")), nullptr},
      {{"N", 'N', 20, 2}, Value::number(Decimal("123456789012345.67")), "  123456789012345.67"},
      {{"N", 'N', 4, 1}, Value::number(Decimal("3.25")), " 3.3"},
      {{"D", 'D', 8, 0}, Value::date(d), "20161231"},
      {{"D", 'D', 8, 0}, Value::date(Date()), "        "},
      {{"L", 'L', 1, 0}, Value::logical(true), "T"},
      {{"L", 'L', 1, 0}, Value::logical(false), "F"},
      {{"C", 'C', 3, 0}, Value::number(3), nullptr},
      {{"N", 'N', 3, 0}, Value::text("3"), nullptr},
      {{"D", 'D', 8, 0}, Value(), nullptr},
  };
  for (const Encoding& c : cases) {
    Schema s = schema_of({c.field});
    std::string rec = blank_record(s), error;
    const bool ok = encode_field(s.fields[0], c.value, rec, &error);
    SCOPED_TRACE(std::string(1, c.field.type) + std::to_string(c.field.length) + " " + rec);
    if (!c.text) {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find("field"), std::string::npos) << error;
      EXPECT_EQ(rec, blank_record(s));
      continue;
    }
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(rec, std::string(" ") + c.text);
    Value back;
    ASSERT_TRUE(decode_field(s.fields[0], rec, back));
    if (c.field.type == 'N') {
      EXPECT_EQ(back.as_number(), round(c.value.as_number(), c.field.decimals));
    } else if (c.field.type == 'C') {
      EXPECT_EQ(back.as_text(), std::string(c.text));
    } else {
      EXPECT_EQ(back, c.value);
    }
  }
}

TEST(FieldCodecTest, ReadsTheTextsOtherProgramsLeave) {
  struct Read {
    Field field;
    const char* text;
    Value value;
    bool valid;
  };
  const Read cases[] = {
      {{"N", 'N', 5, 2}, "     ", Value::number(0), true},
      {{"N", 'N', 5, 2}, "-0.50", Value::number(Decimal("-0.5")), true},
      {{"N", 'N', 5, 0}, "*****", Value::number(0), false},
      {{"N", 'N', 5, 0}, "1 2  ", Value::number(0), false},
      {{"N", 'N', 5, 2}, "-0.00", Value::number(0), true},
      {{"N", 'N', 14, 2}, "              ", Value::number(0), true},
      {{"N", 'N', 14, 2}, "**************", Value::number(0), false},
      {{"N", 'N', 14, 2}, "      12,50   ", Value::number(0), false},
      {{"N", 'N', 14, 2}, "     1-2.00   ", Value::number(0), false},
      {{"N", 'N', 14, 2}, "      +12.50  ", Value::number(Decimal("12.5")), true},
      {{"N", 'N', 20, 0}, "  999999999999999999", Value::number(Decimal("999999999999999999")), true},
      {{"N", 'N', 20, 0}, " 9999999999999999999", Value::number(Decimal("9999999999999999999")), true},
      {{"N", 'N', 20, 0}, "99999999999999999999", Value::number(Decimal("99999999999999999999")), true},
      {{"N", 'N', 20, 2}, "-9999999999999999.99", Value::number(Decimal("-9999999999999999.99")), true},
      {{"N", 'N', 20, 12}, "      0.123456789015", Value::number(Decimal("0.1234567890")), true},
      {{"D", 'D', 8, 0}, "20170231", Value::date(Date()), false},
      {{"D", 'D', 8, 0}, "        ", Value::date(Date()), true},
      {{"L", 'L', 1, 0}, " ", Value::logical(false), true},
      {{"L", 'L', 1, 0}, "?", Value::logical(false), true},
      {{"L", 'L', 1, 0}, "y", Value::logical(true), true},
      {{"L", 'L', 1, 0}, "X", Value::logical(false), false},
  };
  for (const Read& c : cases) {
    Schema s = schema_of({c.field});
    Value v;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decode_field(s.fields[0], std::string(" ") + c.text, v), c.valid);
    EXPECT_EQ(v, c.value);
  }
}

// A field's text ends where the next field's begins, digits or not.
TEST(FieldCodecTest, ANumberFieldReadsOnlyItsOwnBytes) {
  Schema s = schema_of({{"A", 'N', 3, 0}, {"B", 'N', 4, 1}, {"C", 'C', 2, 0}});
  const std::string rec = "  12-1.5xy";
  Value a, b, c;
  ASSERT_TRUE(decode_field(s.fields[0], rec, a));
  ASSERT_TRUE(decode_field(s.fields[1], rec, b));
  ASSERT_TRUE(decode_field(s.fields[2], rec, c));
  EXPECT_EQ(a, Value::number(Decimal(12)));
  EXPECT_EQ(b, Value::number(Decimal("-1.5")));
  EXPECT_EQ(c, Value::text("xy"));
}

TEST(FieldIndexTest, FindsWhatTheSchemaFindsInAnyCase) {
  std::vector<Field> fields;
  for (int i = 1; i <= 300; ++i) fields.push_back({"F" + std::to_string(i), 'C', 1, 0});
  fields.push_back({"VALOR_1", 'N', 5, 0});
  const Schema s = schema_of(fields);
  const FieldIndex names(s);
  for (std::size_t i = 0; i < s.fields.size(); ++i) {
    std::string lower = s.fields[i].name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(names.find(lower), i) << lower;
  }
  for (const char* absent : {"F301", "F0", "", "F1 ", "VALOR1", "VALOR_10", "f3000000000"}) {
    EXPECT_EQ(names.find(absent), s.find(absent)) << absent;
    EXPECT_FALSE(names.find(absent)) << absent;
  }
  EXPECT_FALSE(FieldIndex().find("F1"));
}

TEST(SchemaRulesTest, NewFieldListsAreChecked) {
  struct Case {
    std::vector<Field> fields;
    const char* problem;
  };
  const Case cases[] = {
      {{{"1ABC", 'C', 3, 0}}, "invalid field name"},
      {{{"ABCDEFGHIJK", 'C', 3, 0}}, "invalid field name"},
      {{{"A-B", 'C', 3, 0}}, "invalid field name"},
      {{{"A", 'C', 3, 0}, {"a", 'N', 3, 0}}, "twice"},
      {{{"A", 'M', 10, 0}}, "unknown type"},
      {{{"A", 'C', 0, 0}}, "width"},
      {{{"A", 'N', 21, 0}}, "width"},
      {{{"A", 'N', 3, 2}}, "decimals"},
      {{{"A", 'D', 6, 0}}, "date width"},
      {{{"A", 'L', 2, 0}}, "logical width"},
      {{}, "at least one field"},
  };
  for (const Case& c : cases) {
    Schema s;
    std::string error;
    EXPECT_FALSE(make_schema(c.fields, s, &error));
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
  Schema s = schema_of({{"rentanum", 'N', 3, 0}, {"APARTADO", 'C', 2, 0}, {"V_1", 'N', 12, 2}});
  EXPECT_EQ(s.fields[0].name, "RENTANUM");
  EXPECT_EQ(s.fields[2].offset, 6);
  EXPECT_EQ(s.record_length, 18);
}

TEST_F(DbfTest, ThreeHundredFieldsReachedByPosition) {
  std::vector<Field> fields;
  for (int i = 1; i <= 300; ++i) fields.push_back({"F" + std::to_string(i), i % 2 ? 'C' : 'N', 3, 0});
  Schema s = schema_of(fields);
  auto dbf = create(s);
  std::string rec = blank_record(s), error;
  ASSERT_TRUE(encode_field(s.fields[298], Value::text("299"), rec, &error));
  ASSERT_TRUE(encode_field(s.fields[299], Value::number(300), rec, &error));
  ASSERT_TRUE(dbf->append(rec, &error)) << error;
  dbf.reset();

  // 32 + 300 * 32 + 1 = 9633 = 0x25a1 bytes of header; 1 + 900 bytes a record.
  const std::string bytes = store_.contents("T.DBF");
  EXPECT_EQ(bytes.substr(8, 4), hex("a1 25 85 03"));
  EXPECT_EQ(bytes.size(), 9633u + 901u + 1u);
  auto again = open(false, &error);
  ASSERT_NE(again, nullptr) << error;
  ASSERT_EQ(again->schema().fields.size(), 300u);
  ASSERT_TRUE(again->read(1, rec, &error));
  Value v;
  ASSERT_TRUE(decode_field(again->schema().fields[299], rec, v));
  EXPECT_EQ(v.as_number(), Decimal(300));
  ASSERT_TRUE(decode_field(again->schema().fields[298], rec, v));
  EXPECT_EQ(v.as_text(), "299");
}

// The good table of the damage cases: one field A C2, header 65 bytes,
// record 3 bytes, one record.
std::string good_table() {
  return hex("03 75 05 0f 01 00 00 00 41 00 03 00") + std::string(17, '\0') + "\x02" + std::string(2, '\0') +
         descriptor("A", 'C', 2, 0) + "\x0d" + " xy" + "\x1a";
}

std::string with(std::string bytes, std::size_t at, std::string_view put) {
  bytes.replace(at, put.size(), put);
  return bytes;
}

TEST_F(DbfTest, DamagedHeadersAreRefusedWithTheFileNamedAndNothingWritten) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  };
  const std::string good = good_table();
  const Case cases[] = {
      {"empty file", "", "too short"},
      {"cut inside the prefix", good.substr(0, 20), "too short"},
      {"other version", with(good, 0, "\x30"), "version"},
      {"header longer than the file", with(good, 8, hex("00 01")), "longer than the file"},
      {"header length one descriptor short", with(good, 8, hex("21 00")), "no terminator"},
      {"header length past the terminator", with(good, 8, hex("44 00")), "header length"},
      {"record length too long", with(good, 10, hex("04 00")), "record length"},
      {"unknown field type", with(good, 32 + 11, "M"), "unknown type"},
      {"zero-width field", with(good, 32 + 16, std::string(1, '\0')), "width"},
      {"field without a name", with(good, 32, std::string(1, '\0')), "no name"},
      {"terminator missing", with(good, 64, "\x20"), "terminator"},
      {"count beyond the records", with(good, 4, hex("05 00 00 00")), "counts 5 records"},
      {"last record cut short", good.substr(0, good.size() - 2), "counts 1 records but the file holds 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_.put("T.DBF", c.bytes);
    std::string error;
    EXPECT_EQ(open(false, &error), nullptr);
    EXPECT_NE(error.find("T.DBF: damaged table"), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    EXPECT_EQ(store_.contents("T.DBF"), c.bytes);
  }
}

TEST_F(DbfTest, ExclusiveOpenLowersACountBeyondTheRecordsAndSaysSo) {
  // Three records counted, two whole ones and half of the third present.
  std::string bytes = with(good_table(), 4, hex("03 00 00 00"));
  bytes.pop_back();
  bytes += " zw z";
  store_.put("T.DBF", bytes);
  std::string error, notice;
  auto dbf = open(true, &error, &notice);
  ASSERT_NE(dbf, nullptr) << error;
  EXPECT_EQ(dbf->count(), 2u);
  EXPECT_NE(notice.find("T.DBF"), std::string::npos) << notice;
  EXPECT_NE(notice.find("corrected to 2"), std::string::npos) << notice;
  dbf.reset();
  EXPECT_EQ(store_.contents("T.DBF"), with(good_table(), 4, hex("02")).substr(0, 65) + " xy zw\x1a");
}

TEST_F(DbfTest, FullDiskAndReadOnlyFileAreErrorsThatLeaveTheTableAsItWas) {
  Schema s = small_schema();
  auto dbf = create(s);
  std::string error;
  ASSERT_TRUE(dbf->append(blank_record(s), &error));
  const std::string before = store_.contents("T.DBF");

  store_.set_capacity(before.size() + 10);
  EXPECT_FALSE(dbf->append(blank_record(s), &error));
  EXPECT_NE(error.find("No space"), std::string::npos) << error;
  EXPECT_EQ(dbf->count(), 1u);
  EXPECT_EQ(store_.contents("T.DBF"), before);
  store_.set_capacity(std::nullopt);

  store_.set_read_only("T.DBF", true);
  error.clear();
  EXPECT_FALSE(dbf->write(1, std::string(22, '*'), &error));
  EXPECT_NE(error.find("Read-only"), std::string::npos) << error;
  EXPECT_FALSE(dbf->append(blank_record(s), &error));
  EXPECT_EQ(dbf->count(), 1u);
  EXPECT_EQ(store_.contents("T.DBF"), before);
}

TEST_F(DbfTest, ZapKeepsTheHeaderAndDropsTheRecords) {
  Schema s = small_schema();
  auto dbf = create(s);
  std::string error;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(dbf->append(blank_record(s), &error));
  ASSERT_TRUE(dbf->zap(&error)) << error;
  EXPECT_EQ(dbf->count(), 0u);
  const std::string bytes = store_.contents("T.DBF");
  EXPECT_EQ(bytes.size(), 161u + 1u);
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes.back(), '\x1a');
}

TEST_F(DbfTest, ReloadSeesAnotherOpensAppend) {
  Schema s = small_schema();
  auto writer = create(s);
  std::string error;
  auto reader = open(false, &error);
  ASSERT_NE(reader, nullptr) << error;
  ASSERT_TRUE(writer->append(blank_record(s), &error));
  EXPECT_EQ(reader->count(), 0u);
  ASSERT_TRUE(reader->reload_count(&error)) << error;
  EXPECT_EQ(reader->count(), 1u);
}

TEST(MemStoreTest, CrashLosesWhatWasNotSynced) {
  MemStore store;
  IoError e;
  auto f = store.open("A", OpenMode::CreateNew, &e);
  ASSERT_TRUE(f->write(0, "synced", 6, &e));
  ASSERT_TRUE(f->sync(&e));
  ASSERT_TRUE(f->write(0, "SYNCED, then more", 17, &e));
  store.crash();
  EXPECT_EQ(store.contents("A"), "synced");
  char c;
  EXPECT_EQ(f->read(0, &c, 1, &e), -1) << "an open from before the crash is dead";
  auto g = store.open("A", OpenMode::ReadWrite, &e);
  EXPECT_EQ(g->lock(0, 1, LockKind::Exclusive, false, &e), LockResult::Granted);
}

TEST(MemStoreTest, LocksContendBetweenOpensAndSplitOnUnlock) {
  MemStore store;
  IoError e;
  store.put("A", "");
  auto a = store.open("A", OpenMode::ReadWrite, &e);
  auto b = store.open("A", OpenMode::ReadWrite, &e);
  ASSERT_EQ(a->lock(10, 100, LockKind::Exclusive, false, &e), LockResult::Granted);
  a->unlock(50, 1);
  EXPECT_EQ(b->lock(50, 1, LockKind::Exclusive, false, &e), LockResult::Granted);
  EXPECT_EQ(b->lock(49, 1, LockKind::Shared, false, &e), LockResult::Busy);
  EXPECT_EQ(b->lock(51, 1, LockKind::Shared, false, &e), LockResult::Busy);
  a.reset();
  EXPECT_EQ(b->lock(10, 100, LockKind::Exclusive, false, &e), LockResult::Granted);
}

}  // namespace
}  // namespace tv::table
