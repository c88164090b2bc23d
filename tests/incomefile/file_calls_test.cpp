// What the income print run costs a data folder on a file server, counted as
// tests/support/run_calls.h says.
#include <gtest/gtest.h>

#include <string>

#include "incomefile/incomefile.h"
#include "support/run_calls.h"

namespace tv::test {
namespace {

class IncomeRunCalls : public RunCalls<bridge::PrintBatch, bridge::count_income_batch, bridge::prepare_income_batch,
                                       bridge::mark_income_batch> {
 protected:
  // A couple with a finished joint return and a job each.
  void family(int number) override {
    add_person(s(), number, 0, "FAMILIA " + std::to_string(number),
               {{"ELEDECLAR", txt("C")}, {"TIPDECLAR", txt("O")}, {"RENIMPRES", txt("  ")}, {"CARACTER", txt("  ")}});
    for (int p = 1; p <= 2; ++p) {
      add_person(s(), number, p, "PERSONA " + std::to_string(p), {{"TIPDECLAR", txt("O")}});
      add_record(s(), kAreaRenta,
                 {{"RENTANUM", num(number)}, {"DECLANUM", num(p)}, {"APARTADO", txt("A ")}, {"ELEMENTO", num(1)},
                  {"TEXTO", txt("EMPRESA SA")}, {"VALOR4", Value::number(Decimal("20000.00"), 15, 2)},
                  {"VALOR2", Value::number(Decimal("3000.00"), 15, 2)}});
    }
  }
};

// Two writes a family (its reservation; the printed mark, which gives the
// reservation back), each under its record's lock, the marks of the batch
// under one hold of the update lock, and the reads of its computation
// under one hold of each table's lock.
TEST_F(IncomeRunCalls, EachFamilyOfTheIncomePrintRunAddsAtMostTwelveLockCalls) {
  expect_each_family_adds_at_most(12);
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(field(f, 0, "RENIMPRES"), "- ") << f;
    EXPECT_EQ(field(f, 0, "CARACTER"), "  ") << f;
  }
}

}  // namespace
}  // namespace tv::test
