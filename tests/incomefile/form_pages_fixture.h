// The office of the form-page tests: families written into a started office
// about to write a return file, and the employee whose pages 1 to 3 the
// tests and tools/demo-office read.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "expected_record.h"
#include "incomefile/incomefile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/office_root.h"

namespace tv::test {

class FormPages : public ReturnFileOffice {
 protected:
  // An element of the family: its amounts VALORk by number.
  void element(int family, int declanum, std::string section, int number, std::string texto,
               std::map<int, Decimal> amounts) {
    add_record(s(), kAreaRenta,
               {{"RENTANUM", num(family)}, {"DECLANUM", num(declanum)}, {"APARTADO", txt(section)},
                {"ELEMENTO", num(number)}, {"TEXTO", txt(texto)}});
    table::Area& a = s().areas->area(kAreaRenta);
    ASSERT_OK(a.lock_record());
    for (const auto& [k, v] : amounts) ASSERT_OK(a.put(amount_field(k), Value::number(v)));
    a.unlock();
  }

  // A family of one declarant who files alone.
  void single(int family) {
    add_person(s(), family, 0, "SOLO " + std::to_string(family), {{"ELEDECLAR", txt("I")}});
    add_person(s(), family, 1, "SOLO " + std::to_string(family), {{"TIPDECLAR", txt("O")}});
  }

  // VALORk = base + k for k = 1..35, with the given exceptions.
  static std::map<int, Decimal> amounts(int base, std::map<int, Decimal> but = {}) {
    std::map<int, Decimal> out;
    for (int k = 1; k <= 35; ++k) out[k] = Decimal(base + k);
    for (const auto& [k, v] : but) out[k] = v;
    return out;
  }

  // The records of the pages flagged, written by the file writer with only
  // `pages` built: what stands between the auxiliary record and the close
  // of the envelope.
  std::string written(const std::map<std::string, IncomePageFunction>& pages) {
    for (const auto& [name, f] : pages) {
      const std::string n = name.substr(name.find_first_of("0123456789"));
      if (name != "IMPR1B") s().A_PAGINA[std::stoi(n)] = 1;
    }
    auto lookup = [&pages](std::string_view name) -> IncomePageFunction {
      auto it = pages.find(std::string(name));
      return it == pages.end() ? nullptr : it->second;
    };
    EXPECT_TRUE(bridge::write_income_file(s(), lookup)) << rtrim(s().con.text(23, 0, 80));
    std::string path = bridge::income_file_dos_path(static_cast<int>(s().MNUMERO.as_number().to_long()),
                                                    s().MDECLAR.as_text());
    const std::string bytes = read_bytes(dir.path() / "AEAT" / "100" / path.substr(10));
    EXPECT_TRUE(bytes.starts_with(kHead));
    EXPECT_TRUE(bytes.ends_with(kTail));
    if (bytes.size() < kHead.size() + kTail.size()) return {};
    return bytes.substr(kHead.size(), bytes.size() - kHead.size() - kTail.size());
  }

};

inline Value day(int y, int m, int d) { return Value::date(*Date::from_ymd(y, m, d)); }

// A single employee in Madrid: two work elements, a savings account and a
// rented flat whose landlord has a NIF.
class Employee : public FormPages {
 protected:
  void SetUp() override {
    FormPages::SetUp();
    add_person(s(), 21, 0, "GARCIA LOPEZ, ANA",
               {{"ELEDECLAR", txt("I")}, {"DECLADNI", txt("12345678Z")}, {"CODIGVIA", txt("CL")},
                {"NOMBRVIA", txt("MAYOR")}, {"NUMERVIA", txt("12")}, {"PISOVIA", txt("3")}, {"PUERTVIA", txt("B")},
                {"CODIGPOS", txt("28013")}, {"MUNIC", txt("MADRID")}, {"PROVI", txt("MADRID")},
                {"COMUNIDAD", num(13)}, {"DECLAASI", txt("2")}});
    add_person(s(), 21, 1, "GARCIA LOPEZ, ANA",
               {{"TIPDECLAR", txt("O")}, {"DECLADNI", txt("12345678Z")}, {"DECLASEX", txt("2")},
                {"DECLANAC", day(1980, 5, 17)}, {"DECLACAM", txt("+")}, {"CUOTA", num(250)}, {"COMUNIDAD", num(13)}});
    element(21, 1, "A ", 1, "EMPRESA UNO", amounts(1000, {{12, Decimal(400)}, {13, Decimal(100)}}));
    element(21, 1, "A ", 2, "EMPRESA DOS", amounts(2000, {{12, Decimal(250)}, {13, Decimal(150)}}));
    element(21, 1, "C1", 1, "CUENTA AHORRO", amounts(3000));
    element(21, 1, "B ", 1, "  1234567AB1234C0001XY" + std::string(38, ' ') + "B12345678",
            amounts(4000, {{4, Decimal(100)}, {5, Decimal(1)}, {6, Decimal(3)}, {7, Decimal(1)}, {21, Decimal(1)},
                           {23, Decimal()}, {3, Decimal(365)}, {20, Decimal(50)}}));
    s().A_LIQUI[143] = Decimal();
    declaration(21, "1", "1");
  }
};

inline void set_field(Session& s, int family, int declanum, std::string_view name, const Value& v) {
  table::Area& a = s.areas->area(kAreaLista);
  ASSERT_OK(a.locate([&](const table::Area& r) {
    return r.number("RENTANUM") == Decimal(family) && r.number("DECLANUM") == Decimal(declanum);
  }));
  ASSERT_TRUE(a.found());
  ASSERT_OK(a.lock_record());
  ASSERT_OK(a.put(name, v));
  a.unlock();
}

}  // namespace tv::test
