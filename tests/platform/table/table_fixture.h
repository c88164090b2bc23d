// Shared by the work-area tests: a data folder, the day the tests run on,
// and the element table's shape with its three index orders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/table/table.h"
#include "support/tempdir.h"

namespace tv::table::test {

inline const Clock kToday(*Date::from_ymd(2017, 5, 15));

inline ::testing::AssertionResult is_ok(const Status& s) {
  if (s.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (s.is_busy() ? "busy: " : "error: ") << s.message();
}
#define ASSERT_OK(expr) ASSERT_TRUE(::tv::table::test::is_ok(expr))
#define EXPECT_OK(expr) EXPECT_TRUE(::tv::table::test::is_ok(expr))

// The element table: eight named fields, two unnamed ones at positions 9
// and 10, and VALOR1..VALOR52 at 11..62 (amount n is field 10 + n).
inline std::vector<Field> renta_fields() {
  std::vector<Field> f = {{"RENTANUM", 'N', 3, 0},  {"DECLANUM", 'N', 1, 0}, {"APARTADO", 'C', 2, 0},
                          {"ELEMENTO", 'N', 3, 0},  {"CLAVE", 'C', 2, 0},    {"TEXTO", 'C', 70, 0},
                          {"VALOR", 'N', 14, 2},    {"VALORANT", 'N', 14, 2}, {"RESERVA1", 'C', 1, 0},
                          {"RESERVA2", 'C', 1, 0}};
  for (int n = 1; n <= 52; ++n) f.push_back({"VALOR" + std::to_string(n), 'N', 14, 2});
  return f;
}

inline const char* const kRentaKeys[3] = {"str(RENTANUM,3)+str(DECLANUM,1)+APARTADO",
                                          "str(RENTANUM,3)+APARTADO+str(DECLANUM,1)",
                                          "str(RENTANUM,3)+str(DECLANUM,1)+CLAVE"};
inline const std::vector<std::string> kRentaIndexes = {"RENTA16.NDX", "IMPRE16.NDX", "PATRI16.NDX"};

class TableTest : public ::testing::Test {
 protected:
  void make_renta(WorkAreas& w) {
    ASSERT_OK(create_table(dir_.path(), "RENTA16", renta_fields(), kToday));
    Area& a = w.area(3);
    ASSERT_OK(a.use_exclusive("RENTA16"));
    for (int i = 0; i < 3; ++i) ASSERT_OK(a.create_index(kRentaIndexes[i], kRentaKeys[i]));
    a.close();
  }

  tv::test::TempDir dir_;
  WorkAreas areas_{dir_.path(), kToday};
};

}  // namespace tv::table::test
