// A return of family 40 written through the file writer, for the tests that
// compare the form pages with the records written out by hand in
// expected/forms.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "incomefile/incomefile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "expected_record.h"
#include "support/office_root.h"

namespace tv::test {


// A single declarant of family 40 (declaration 1) with its cells A_LIQUI[n]
// = n + n/100; the result and the earlier-return cell are set by each test.
class Family40Return : public ReturnFileOffice {
 protected:
  void SetUp() override {
    ReturnFileOffice::SetUp();
    if (HasFatalFailure()) return;
    s().A_LIQUI[143] = Decimal();
    add_person(s(), 40, 0, "MARTIN ORTEGA, LUIS", {{"ELEDECLAR", txt("I")}});
    add_person(s(), 40, 1, "MARTIN ORTEGA, LUIS", {{"TIPDECLAR", txt("O")}});
    declaration(40, "1", "1");
  }

  void set_field(int declanum, std::string_view name, const Value& v) {
    table::Area& a = s().areas->area(kAreaLista);
    ASSERT_OK(a.locate([&](const table::Area& r) {
      return r.number("RENTANUM") == Decimal(40) && r.number("DECLANUM") == Decimal(declanum);
    }));
    ASSERT_TRUE(a.found());
    ASSERT_OK(a.lock_record());
    ASSERT_OK(a.put(name, v));
    a.unlock();
  }

  void bank_account(std::string account) {
    add_record(s(), kAreaRenta,
               {{"RENTANUM", num(40)}, {"DECLANUM", num(1)}, {"CLAVE", txt("BA")}, {"TEXTO", txt(account)}});
  }

  // What stands between the auxiliary record and the close of the envelope
  // with only `pages` flagged (the payment document is always written) and
  // the pages of the file writer's table.
  std::string written(std::initializer_list<int> pages) {
    s().A_PAGINA.fill(Decimal());
    for (int p : pages) s().A_PAGINA[static_cast<std::size_t>(p)] = 1;
    auto lookup = [](std::string_view name) { return find_income_page(name); };
    EXPECT_TRUE(bridge::write_income_file(s(), lookup)) << rtrim(s().con.text(23, 0, 80));
    const std::string bytes = read_bytes(dir.path() / "AEAT" / "100" / "100040_1.REN");
    EXPECT_TRUE(bytes.starts_with(kHead));
    EXPECT_TRUE(bytes.ends_with(kTail));
    if (bytes.size() < kHead.size() + kTail.size()) return {};
    return bytes.substr(kHead.size(), bytes.size() - kHead.size() - kTail.size());
  }

  std::string document() {
    const std::string all = written({});
    EXPECT_TRUE(all.starts_with("<T10027000> ")) << all.substr(0, 40);
    EXPECT_TRUE(all.ends_with("</T10027000>"));
    EXPECT_EQ(all.size(), 12u + 785u + 12u);
    return all.size() < 24 ? std::string() : all.substr(12, all.size() - 24);
  }

  // An element of declarant `declanum` with its amounts.
  void element(int declanum, std::string_view section, int number, const std::string& texto,
               const std::map<int, Decimal>& amounts) {
    add_record(s(), kAreaRenta,
               {{"RENTANUM", num(40)}, {"DECLANUM", num(declanum)}, {"APARTADO", txt(std::string(section))},
                {"ELEMENTO", num(number)}, {"TEXTO", txt(texto)}});
    table::Area& a = s().areas->area(kAreaRenta);
    ASSERT_OK(a.lock_record());
    for (const auto& [k, v] : amounts) ASSERT_OK(a.put(amount_field(k), Value::number(v)));
    a.unlock();
  }

};

}  // namespace tv::test
