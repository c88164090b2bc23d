// The RENTA16 rows as another user reads them from the file: every field an
// income element or a wealth item uses, up to amount 30.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/decimal/decimal.h"
#include "platform/table/table.h"
#include "shell/records_fixture.h"

namespace tv::test {

struct Row {
  std::uint32_t recno = 0;
  bool deleted = false;
  int family = 0, declarant = 0, elemento = 0;
  std::string apartado, clave, texto;
  Decimal valor, valorant;
  std::vector<Decimal> v;  // entry i is VALORi, i = 1..30
};

// Every row in physical order, deleted ones included (flagged).
inline std::vector<Row> renta_rows(const std::filesystem::path& dir) {
  table::WorkAreas other(dir, kToday);
  other.set_deleted_hidden(false);
  table::Area& a = other.area(1);
  EXPECT_TRUE(a.use_shared("RENTA16").ok());
  std::vector<Row> out;
  for (a.go_top(); !a.eof(); a.skip()) {
    Row r{a.recno(), a.deleted(), static_cast<int>(a.number("RENTANUM").to_long()),
          static_cast<int>(a.number("DECLANUM").to_long()), static_cast<int>(a.number("ELEMENTO").to_long()),
          a.text("APARTADO"), a.text("CLAVE"), a.text("TEXTO"), a.number("VALOR"), a.number("VALORANT"), {Decimal()}};
    for (int i = 1; i <= 30; ++i) r.v.push_back(a.get(10 + i).as_number());
    out.push_back(r);
  }
  return out;
}

// The live rows only.
inline std::vector<Row> live_rows(const std::filesystem::path& dir) {
  std::vector<Row> out;
  for (Row& r : renta_rows(dir))
    if (!r.deleted) out.push_back(r);
  return out;
}

}  // namespace tv::test
