// A table whose header count does not match its records, or whose end
// mark is missing, opens with every whole record it holds: the count is
// mended from the file and the table is named on row 23. No open ever cuts
// a record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/table/table.h"
#include "table_fixture.h"

namespace tv::table::test {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Five records of a 1 + 3 + 10 = 14-byte layout after a header of
// 32 + 2 * 32 + 1 = 97 bytes: record n starts at 97 + 14 * (n - 1), the end
// mark of five records is byte 167.
constexpr std::size_t kHeader = 97, kRecord = 14;

class CountMend : public TableTest {
 protected:
  void SetUp() override {
    ASSERT_OK(create_table(dir_.path(), "LISTA16", {{"RENTANUM", 'N', 3, 0}, {"DECLANOM", 'C', 10, 0}}, kToday));
    Area& a = areas_.area(5);
    ASSERT_OK(a.use_exclusive("LISTA16"));
    for (int fam = 1; fam <= 5; ++fam)
      ASSERT_OK(a.append_record(std::vector<FieldValue>{{"RENTANUM", Value::number(fam)},
                                                        {"DECLANOM", Value::text("FAM " + std::to_string(fam))}}));
    a.close();
    good_ = bytes_of(path());
    ASSERT_EQ(good_.size(), kHeader + 5 * kRecord + 1);
    ASSERT_EQ(good_.back(), '\x1a');
  }
  fs::path path() const { return dir_.path() / "LISTA16.DBF"; }
  void put(const std::string& bytes) { std::ofstream(path(), std::ios::binary | std::ios::trunc) << bytes; }
  static std::string with_count(std::string bytes, unsigned char count) {
    bytes[4] = static_cast<char>(count);
    return bytes;
  }
  std::string good_;
};

TEST_F(CountMend, ASharedOpenKeepsEveryWholeRecordAndNamesTheTable) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t count;  // what the table then counts
    std::string after;    // the file afterwards
    const char* notice;
  };
  const std::string records = good_.substr(0, kHeader + 5 * kRecord);
  const Case cases[] = {
      {"the header counts two records too few", with_count(good_, 3), 5, good_,
       "LISTA16.DBF: CABECERA CORREGIDA A 5 REGISTROS (DECIA 3)"},
      {"the end mark is missing", records, 5, good_, "LISTA16.DBF: MARCA DE FIN REPUESTA"},
      {"too few and no end mark", with_count(records, 4), 5, good_,
       "LISTA16.DBF: CABECERA CORREGIDA A 5 REGISTROS (DECIA 4)"},
      {"bytes after the end mark", good_ + "RESTOS", 5, good_ + "RESTOS", ""},
      {"half a record after the last, no end mark", records + "  6FA", 5, good_,
       "LISTA16.DBF: MARCA DE FIN REPUESTA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(c.bytes);
    {
      WorkAreas w(dir_.path(), kToday);
      Area& a = w.area(5);
      ASSERT_OK(a.use_shared("LISTA16"));
      EXPECT_EQ(a.reccount(), c.count);
      ASSERT_OK(a.go(5));
      EXPECT_EQ(a.text("DECLANOM"), "FAM 5     ");
      EXPECT_EQ(w.take_notice(), c.notice);
    }
    // The record count's bytes and the date of the last change (bytes 1-3,
    // which a mend writes as any change does) aside, the file is as given.
    std::string after = bytes_of(path());
    ASSERT_GE(after.size(), 8u);
    std::string expected = c.after;
    expected.replace(1, 3, after.substr(1, 3));
    EXPECT_EQ(after, expected);
  }
}

// A header that counts records the file does not hold means records are
// missing: the table is refused for its backup, byte for byte as it was.
TEST_F(CountMend, ACountAboveTheRecordsRefusesTheTableAndChangesNothing) {
  for (const std::string& bytes : {with_count(good_, 7), with_count(good_.substr(0, kHeader + 4 * kRecord), 5)}) {
    put(bytes);
    {
      WorkAreas w(dir_.path(), kToday);
      const Status st = w.area(5).use_shared("LISTA16");
      EXPECT_FALSE(st.ok());
      EXPECT_NE(st.message().find("LISTA16.DBF"), std::string::npos) << st.message();
    }
    EXPECT_EQ(bytes_of(path()), bytes);
  }
}

}  // namespace
}  // namespace tv::table::test
