#include <gtest/gtest.h>

#include <fstream>

#include "platform/table/table.h"
#include "table_fixture.h"

namespace tv::table::test {
namespace {

class TransferTest : public TableTest {
 protected:
  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir_.path() / name, std::ios::binary);
    out << bytes;
  }
  Area& target() { return areas_.area(5); }
};

// Last year's table: fields in another order, one the new table lacks
// (VIEJO), widths that differ, and a deleted record.
TEST_F(TransferTest, AppendFromMatchesFieldsByNameAndLeavesDeletedRecords) {
  ASSERT_OK(create_table(dir_.path(), "LISTA15",
                         {{"VIEJO", 'C', 3, 0},
                          {"DECLANOM", 'C', 8, 0},
                          {"RENTANUM", 'N', 3, 0},
                          {"CUOTA", 'N', 9, 3},
                          {"PERIODO", 'D', 8, 0},
                          {"PAGADO", 'L', 1, 0},
                          {"DIAS", 'C', 3, 0}},
                         kToday));
  Area& old = areas_.area(1);
  ASSERT_OK(old.use_exclusive("LISTA15"));
  const Date end = *Date::from_ymd(2015, 12, 31);
  for (int fam : {1, 2, 3}) {
    ASSERT_OK(old.append_blank());
    ASSERT_OK(old.put("VIEJO", Value::text("zzz")));
    ASSERT_OK(old.put("DECLANOM", Value::text("NOMBRE " + std::to_string(fam))));
    ASSERT_OK(old.put("RENTANUM", Value::number(fam)));
    ASSERT_OK(old.put("CUOTA", Value::number(Decimal("1182.755"))));
    ASSERT_OK(old.put("PERIODO", Value::date(end)));
    ASSERT_OK(old.put("PAGADO", Value::logical(true)));
    ASSERT_OK(old.put("DIAS", Value::text("365")));
  }
  ASSERT_OK(old.go(2));
  ASSERT_OK(old.delete_record());
  old.close();

  ASSERT_OK(create_table(dir_.path(), "LISTA16",
                         {{"RENTANUM", 'N', 3, 0},
                          {"DECLANOM", 'C', 12, 0},
                          {"CUOTA", 'N', 12, 2},
                          {"PERIODO", 'D', 8, 0},
                          {"PAGADO", 'L', 1, 0},
                          {"DIAS", 'N', 3, 0},
                          {"NUEVO", 'C', 2, 0}},
                         kToday));
  ASSERT_OK(target().use_exclusive("LISTA16"));
  ASSERT_OK(target().create_index("LISTA16", "RENTANUM"));
  ASSERT_OK(target().append_from("lista15"));
  EXPECT_EQ(target().reccount(), 2u);
  ASSERT_OK(target().seek(Value::number(3)));
  ASSERT_TRUE(target().found());
  EXPECT_EQ(target().recno(), 2u);
  EXPECT_EQ(target().text("DECLANOM"), "NOMBRE 3    ");
  EXPECT_EQ(target().number("CUOTA"), Decimal("1182.76"));  // 1182.755 at two decimals
  EXPECT_EQ(target().date("PERIODO"), end);
  EXPECT_TRUE(target().logical("PAGADO"));
  EXPECT_EQ(target().number("DIAS"), Decimal(365));  // text read as a number
  EXPECT_EQ(target().text("NUEVO"), "  ");
  ASSERT_OK(target().seek(Value::number(2)));
  EXPECT_FALSE(target().found());
}

TEST_F(TransferTest, AppendFromRefusesAValueThatDoesNotFitAndAppendsNothing) {
  ASSERT_OK(create_table(dir_.path(), "ORIGEN", {{"IMPORTE", 'N', 8, 2}}, kToday));
  Area& src = areas_.area(1);
  ASSERT_OK(src.use_exclusive("ORIGEN"));
  for (const char* v : {"12.5", "99999.99"}) {
    ASSERT_OK(src.append_blank());
    ASSERT_OK(src.put("IMPORTE", Value::number(Decimal(v))));
  }
  src.close();
  ASSERT_OK(create_table(dir_.path(), "DESTINO", {{"IMPORTE", 'N', 6, 2}}, kToday));
  ASSERT_OK(target().use_exclusive("DESTINO"));
  Status s = target().append_from("ORIGEN");
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("ORIGEN.DBF, record 2, field IMPORTE"), std::string::npos) << s.message();
  EXPECT_EQ(target().reccount(), 0u);
}

// The activity file layout: each line holds the fields in order at their
// widths, ended by CR LF; a short line leaves the rest blank, characters
// past the record are not read, 0x1A ends the file.
TEST_F(TransferTest, AppendFromTextReadsFixedWidthLines) {
  ASSERT_OK(create_table(dir_.path(), "EMPDS16",
                         {{"RENTANUM", 'N', 3, 0},
                          {"EPIGRAFE", 'C', 6, 0},
                          {"RENDIM", 'N', 10, 2},
                          {"ALTA", 'D', 8, 0},
                          {"ACTIVA", 'L', 1, 0}},
                         kToday));
  ASSERT_OK(target().use_exclusive("EMPDS16"));
  write_file("EMPDS16.TXT",
             " 12721.2 -1234.5   20160301y\r\n"
             "  7653   \r\n"
             "998123456      0.0520161231F and more\r\n"
             "\x1a"
             "  1NEVER READ\r\n");
  ASSERT_OK(target().append_from_text("EMPDS16"));
  ASSERT_EQ(target().reccount(), 3u);
  ASSERT_OK(target().go(1));
  EXPECT_EQ(target().number("RENTANUM"), Decimal(12));
  EXPECT_EQ(target().text("EPIGRAFE"), "721.2 ");
  EXPECT_EQ(target().number("RENDIM"), Decimal("-1234.5"));
  EXPECT_EQ(target().date("ALTA"), *Date::from_ymd(2016, 3, 1));
  EXPECT_TRUE(target().logical("ACTIVA"));
  ASSERT_OK(target().go(2));
  EXPECT_EQ(target().number("RENTANUM"), Decimal(7));
  EXPECT_EQ(target().text("EPIGRAFE"), "653   ");
  EXPECT_EQ(target().number("RENDIM"), Decimal(0));
  EXPECT_TRUE(target().date("ALTA").empty());
  ASSERT_OK(target().go(3));
  EXPECT_EQ(target().text("EPIGRAFE"), "123456");
  EXPECT_EQ(target().number("RENDIM"), Decimal("0.05"));
  EXPECT_FALSE(target().logical("ACTIVA"));
}

TEST_F(TransferTest, AppendFromTextRefusesABadLineAndAppendsNothing) {
  ASSERT_OK(create_table(dir_.path(), "AGREM16", {{"CODIGO", 'N', 3, 0}, {"ALTA", 'D', 8, 0}}, kToday));
  ASSERT_OK(target().use_exclusive("AGREM16"));
  write_file("AGREM16.TXT", "  120160101\r\n  220161301\r\n");
  Status s = target().append_from_text("AGREM16");
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("AGREM16.TXT, line 2, field ALTA"), std::string::npos) << s.message();
  EXPECT_EQ(target().reccount(), 0u);
  EXPECT_FALSE(target().append_from_text("FALTA").ok());
}

}  // namespace
}  // namespace tv::table::test
