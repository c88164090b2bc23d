// Automatic invoicing and the invoice entry after closing, broken at every
// change to a file: killed just before it, or with every change from it on
// refused as on a full disk. Whatever the step, the next user finds every
// index in step with its table, no number on two invoices, and a counter at
// or above every number written; and the next run numbers what was left
// with numbers never given before.
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "office_fixture.h"
#include "support/power_cut_office.h"
#include "support/step_faults.h"

namespace tv::test {
namespace {

// A prepared line of 10-05-17 with VAT and no withholding.
std::string fa(const char* number4, const char* concept30) {
  return invoice_text(number4, "10-05-17", concept30, "+-");
}

int number_of(const std::string& texto) {
  const std::string digits = alltrim(texto.substr(0, 4));
  return digits.empty() ? 0 : std::stoi(digits);
}

class InvoiceFaults : public Office {
 protected:
  void SetUp() override {
    Office::SetUp();
    invoiced_families();
    family(9, "ROMERO GIL, JUAN");
    family(11, "SANZ MORA, PILAR");
    line(5, 1, fa("   0", "DECLARACION IRPF INDIVIDUAL   "), "60.00");
    line(5, 1, fa("   0", "GANANCIAS PATRIMONIALES       "), "20.00");
    line(7, 1, fa("   0", "DECLARACION DE PATRIMONIO     "), "90.00");
    line(7, 2, fa("   0", "DECLARACION IRPF CONJUNTA     "), "80.00");
    line(9, 1, fa("   0", "OTROS SERVICIOS               "), "10.00");
    set_invoice_counter("   3" "10-05-17");
    keep();
  }

  // 6.2 from the proposed number, today, every family.
  void number_all() {
    auto b = second("{Enter}{Enter}{Enter}{Enter} {Enter}{Enter}{Enter}");
    b->s.MOPCION.set_text("2");
    ENTRADES(b->s);
  }

  // What must hold after any step: returns the numbers in use.
  std::map<int, std::pair<int, int>> check_office(const std::string& step) {
    SCOPED_TRACE(step);
    auto c = second("");
    expect_indexes_agree(c->s, kAreaLista, "LISTA16");
    expect_indexes_agree(c->s, kAreaRenta, "RENTA16");
    expect_indexes_agree(c->s, kAreaTexto, "RENTEXTO");
    std::map<int, std::pair<int, int>> owner;  // number -> family, code
    int highest = 0;
    for (const Row& r : rows("FA")) {
      const int n = number_of(r.texto);
      if (n == 0) continue;
      highest = std::max(highest, n);
      const auto [it, fresh] = owner.emplace(n, std::make_pair(r.family, r.code));
      EXPECT_TRUE(fresh || it->second == std::make_pair(r.family, r.code))
          << "number " << n << " on families " << it->second.first << " and " << r.family;
    }
    EXPECT_GE(number_of(counter_text()), highest);
    return owner;
  }

  // After the fault and a whole run: every invoice numbered once, its lines
  // alike, the counter at the last, and no number of before given again.
  void check_after_rerun(const std::map<int, std::pair<int, int>>& before, const std::string& step) {
    const int counter_before = number_of(counter_text());
    number_all();
    SCOPED_TRACE(step);
    const auto after = check_office(step);
    std::map<std::pair<int, int>, std::set<int>> numbers;
    for (const Row& r : rows("FA")) numbers[{r.family, r.code}].insert(number_of(r.texto));
    EXPECT_GE(numbers.size(), 4u);
    for (const auto& [invoice, set] : numbers) {
      EXPECT_EQ(set.size(), 1u) << invoice.first << "/" << invoice.second;
      const int n = *set.begin();
      EXPECT_GT(n, 3);
      const auto old = before.find(n);
      // A number standing before the rerun stays with its invoice; any
      // other is above the counter the rerun found.
      if (old != before.end())
        EXPECT_EQ(old->second, invoice);
      else
        EXPECT_GT(n, counter_before);
    }
    EXPECT_EQ(number_of(counter_text()), after.empty() ? 3 : after.rbegin()->first);
  }

  // `op` killed before each of its changes in turn, then with the changes
  // from each on refused, the office checked and the run done again after
  // each; how many steps the fault came in.
  int every_change(const std::function<void()>& op) {
    int steps = 0;
    for (Fault::Kind kind : {Fault::Die, Fault::Fail}) {
      for (int n = 1;; ++n) {
        const bool hit = run_faulted({kind, n}, op);
        const std::string step =
            (kind == Fault::Die ? "killed before change " : "changes failing from ") + std::to_string(n);
        check_after_rerun(check_office(step), step);
        if (!hit) break;
        ++steps;
        reset();
      }
    }
    return steps;
  }

  // The office as SetUp left it, to start each step from.
  void keep() {
    a->s.areas->commit_all();
    kept = FolderCopy(dir.path());
  }
  void reset() {
    a.reset();
    kept.put_back();
    a = std::make_unique<User>(dir.path());
    ASSERT_TRUE(shell_configure(a->s));
    ASSERT_TRUE(shell_prepare_files(a->s));
  }
  FolderCopy kept;
};

TEST_F(InvoiceFaults, AutomaticInvoicingBrokenAtAnyWriteNeverGivesANumberTwice) {
  // A write of the counter for each of the four invoices, at least.
  EXPECT_GE(every_change([&] { number_all(); }), 2 * 4);
}

TEST_F(InvoiceFaults, TheInvoiceEntryBrokenAtAnyWriteNeverGivesItsNumberAgain) {
  // Family 11 closes with a new invoice at the proposed number 4: payment
  // terms, concept 1 of the table, stored, and the screen left.
  const std::string keys = "1{Enter}{Enter}CONTADO{Enter}1{Enter}{Enter}{Enter}{Enter}{Enter}- -{Enter}{Enter}{Enter}";
  EXPECT_GT(every_change([&] {
              auto b = second(keys);
              open_family(b->s, 11);
              PREPAFAC(b->s);
            }),
            2 * 2);
}

// The same two operations against a power cut at any write: every state
// the cut leaves opens whole, each invoice's lines and the counter all old
// or all new, and all new once the run or the screen has ended.
TEST_F(InvoiceFaults, TheInvoiceEntryAndAutomaticInvoicingAreWholeAfterACutAtAnyWrite) {
  const std::string keys = "1{Enter}{Enter}CONTADO{Enter}1{Enter}{Enter}{Enter}{Enter}{Enter}- -{Enter}{Enter}{Enter}";
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"invoice entry",
       [&] {
         auto b = second(keys);
         open_family(b->s, 11);
         try {
           PREPAFAC(b->s);
         } catch (const console::ScriptError&) {
         }
       }},
      {"automatic invoicing", [&] { number_all(); }},
  };
  for (const auto& [what, op] : ops) {
    SCOPED_TRACE(what);
    reset();
    a.reset();
    PowerCuts cuts(dir.path());
    cuts.record(op);
    ASSERT_GE(cuts.commits(), 1u);
    // Every third cut: the runs are long, the invoices alike.
    const int states =
        cuts.for_each_state(3, [&](std::size_t cut, int) { expect_office_starts_whole(cuts, cut); }, 3);
    EXPECT_GT(states, 10);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace tv::test
