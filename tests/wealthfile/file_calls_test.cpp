// What the wealth print run costs a data folder on a file server, where
// every lock call is a round trip: counted by the file layer, so the
// figures are exact. The run's own cost (the batch list, the first reads,
// the reference table) does not grow with the office; what each family
// adds is what the budget bounds.
#include <gtest/gtest.h>

#include <string>

#include "platform/table/file.h"
#include "support/office_root.h"
#include "wealthfile/print_run.h"

namespace tv::test {
namespace {

class WealthRunCalls : public OfficeUnderRoot {
 protected:
  // A family of one declarant with a finished wealth return, a flat and
  // an account.
  void family(int number) {
    add_person(s(), number, 0, "FAMILIA " + std::to_string(number), {{"PATIMPRES", txt("- ")}, {"CARACTER", txt("  ")}});
    add_person(s(), number, 1, "PERSONA " + std::to_string(number), {{"PATIMPRES", txt("  ")}, {"DECLADNI", txt("1234567L")}});
    for (const char* clave : {"A ", "C1"}) {
      add_record(s(), kAreaRenta,
                 {{"RENTANUM", num(number)}, {"DECLANUM", num(1)}, {"APARTADO", txt("  ")}, {"CLAVE", txt(clave)},
                  {"TEXTO", txt("UV1234567VK4713S0001ABCALLE MAYOR 12")}, {"VALOR", Value::number(Decimal("10000.35"), 15, 2)}});
    }
  }

  // The lock calls of a whole run by a new user: counted, prepared, and
  // marked not printed, so that the next run finds every return again.
  std::uint64_t run_locks(int families) {
    s().areas->commit_all();
    User u(data(), "{Enter}{Enter}{Enter}{Enter}");
    EXPECT_TRUE(shell_configure(u.s) && shell_prepare_files(u.s));
    const table::IoCounts before = table::io_counts();
    wealthfile::WealthBatch b;
    b.quantity = wealthfile::count_wealth_batch(u.s, b);
    EXPECT_EQ(b.quantity, families);
    EXPECT_TRUE(wealthfile::prepare_wealth_batch(u.s, b));
    EXPECT_TRUE(b.refused.empty());
    wealthfile::mark_wealth_batch(u.s, b, false);
    return (table::io_counts() - before).locks;
  }
};

// Three writes a family (its reservation, the printed mark on the
// declarant, the reservation given back), each under its record's lock,
// the marks of the batch under one hold of the update lock, and the reads
// of its computation under one hold of each table's lock.
TEST_F(WealthRunCalls, EachFamilyOfTheWealthPrintRunAddsAtMostTwelveLockCalls) {
  for (int f = 1; f <= 2; ++f) family(f);
  const std::uint64_t two = run_locks(2);
  for (int f = 3; f <= 6; ++f) family(f);
  const std::uint64_t six = run_locks(6);
  EXPECT_LE(six - two, 4u * 12u) << "two families " << two << ", six " << six;
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(field(f, 1, "PATIMPRES"), "- ") << f;
    EXPECT_EQ(field(f, 0, "CARACTER"), "  ") << f;
  }
}

}  // namespace
}  // namespace tv::test
