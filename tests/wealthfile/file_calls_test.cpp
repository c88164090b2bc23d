// What the wealth print run costs a data folder on a file server, counted as
// tests/support/run_calls.h says.
#include <gtest/gtest.h>

#include <string>

#include "support/run_calls.h"
#include "wealthfile/print_run.h"

namespace tv::test {
namespace {

class WealthRunCalls : public RunCalls<wealthfile::WealthBatch, wealthfile::count_wealth_batch,
                                       wealthfile::prepare_wealth_batch, wealthfile::mark_wealth_batch> {
 protected:
  // A family of one declarant with a finished wealth return, a flat and
  // an account.
  void family(int number) override {
    add_person(s(), number, 0, "FAMILIA " + std::to_string(number), {{"PATIMPRES", txt("- ")}, {"CARACTER", txt("  ")}});
    add_person(s(), number, 1, "PERSONA " + std::to_string(number), {{"PATIMPRES", txt("  ")}, {"DECLADNI", txt("1234567L")}});
    for (const char* clave : {"A ", "C1"}) {
      add_record(s(), kAreaRenta,
                 {{"RENTANUM", num(number)}, {"DECLANUM", num(1)}, {"APARTADO", txt("  ")}, {"CLAVE", txt(clave)},
                  {"TEXTO", txt("UV1234567VK4713S0001ABCALLE MAYOR 12")}, {"VALOR", Value::number(Decimal("10000.35"), 15, 2)}});
    }
  }
};

// Three writes a family (its reservation, the printed mark on the
// declarant, the reservation given back), each under its record's lock,
// the marks of the batch under one hold of the update lock, and the reads
// of its computation under one hold of each table's lock.
TEST_F(WealthRunCalls, EachFamilyOfTheWealthPrintRunAddsAtMostTwelveLockCalls) {
  expect_each_family_adds_at_most(12);
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(field(f, 1, "PATIMPRES"), "- ") << f;
    EXPECT_EQ(field(f, 0, "CARACTER"), "  ") << f;
  }
}

}  // namespace
}  // namespace tv::test
