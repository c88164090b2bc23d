// A fresh office with fixture families, for the office options' tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "office/office.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/screen.h"

namespace tv::test {

// The TEXTO of an invoice line as invoice entry writes it: the number in
// four, the date, 16 blanks, the concept in 30, its two switches (VAT and
// withholding, "+" or "-") and 10 blanks.
inline std::string invoice_text(const std::string& number4, const std::string& date, const std::string& concept30,
                                const std::string& switches) {
  return number4 + date + std::string(16, ' ') + concept30 + switches + std::string(10, ' ');
}

class Office : public ::testing::Test {
 protected:
  void SetUp() override {
    ship_into(dir.path());
    a = std::make_unique<User>(dir.path());
    ASSERT_TRUE(shell_configure(a->s));
    ASSERT_TRUE(shell_prepare_files(a->s));
  }

  // A second user of the same folder, typing `script`.
  std::unique_ptr<User> second(std::string_view script) {
    auto u = std::make_unique<User>(dir.path(), script);
    EXPECT_TRUE(shell_configure(u->s));
    EXPECT_TRUE(shell_prepare_files(u->s));
    return u;
  }

  // A family of one person who files, with an address.
  void family(int n, std::string name, std::string caracter = "  ") {
    add_person(a->s, n, 0, name,
               {{"CARACTER", txt(caracter)},
                {"CODIGVIA", txt("CL")},
                {"NOMBRVIA", txt("MAYOR")},
                {"NUMERVIA", txt("12")},
                {"PUERTVIA", txt("3A")},
                {"CODIGPOS", txt("28001")},
                {"MUNIC", txt("MADRID")},
                {"PROVI", txt("MADRID")},
                {"DECLADNI", txt("12345678Z")}});
    add_person(a->s, n, 1, name, {{"DECLADNI", txt("12345678Z")}});
  }

  // The families of the invoicing tests: 5, and 7 with a spouse (code 2).
  void invoiced_families() {
    family(5, "GARCIA LOPEZ, ANA");
    family(7, "PEREZ RUIZ, LUIS");
    add_person(a->s, 7, 2, "MARTIN SOL, EVA");
  }

  // The family's globals as the family loop leaves them.
  void open_family(Session& s, int n, std::string codes = "1") {
    table::Area& l = s.areas->area(kAreaLista);
    ASSERT_OK(l.seek(Value::number(n, 3, 0)));
    ASSERT_TRUE(l.found());
    s.MREGISLIS = l.recno();
    s.MNUMERO.set_number(n);
    s.MNOMBRE.set_text(padr(l.text("DECLANOM"), 35));
    s.MMENUDECLA = codes;
    s.areas->select(kAreaLista);
  }

  // An invoice line written as invoice entry writes it.
  void line(int family, int code, std::string text, const char* amount) {
    add_record(a->s, kAreaRenta,
               {{"RENTANUM", num(family)}, {"DECLANUM", num(code)}, {"CLAVE", txt("FA")},
                {"TEXTO", txt(std::move(text))}, {"VALOR", Value::number(Decimal(amount), 12, 2)}});
  }

  // The RENTA16 records of one kind, in physical order: family, code, TEXTO
  // and VALOR.
  struct Row {
    int family, code;
    std::string texto, valor;
    friend bool operator==(const Row&, const Row&) = default;
    friend void PrintTo(const Row& r, std::ostream* os) {
      *os << r.family << "/" << r.code << " \"" << r.texto << "\" " << r.valor;
    }
  };
  std::vector<Row> rows(std::string_view clave) {
    std::vector<Row> out;
    table::Area& r = a->s.areas->area(kAreaRenta);
    const int order = r.order();
    r.set_order(0);
    for (r.go_top(); !r.eof(); r.skip())
      if (r.text("CLAVE") == clave)
        out.push_back({static_cast<int>(r.number("RENTANUM").to_long()), static_cast<int>(r.number("DECLANUM").to_long()),
                       r.text("TEXTO"), r.number("VALOR").to_string(2)});
    r.set_order(order);
    return out;
  }

  // RENTEXTO's invoice counter set to `text`: the last number in four and
  // its date.
  void set_invoice_counter(const std::string& text) {
    table::Area& t = a->s.areas->area(kAreaTexto);
    t.go(office::kInvoiceCounterRecord);
    ASSERT_OK(t.lock_record());
    ASSERT_OK(t.put("TEXTO", txt(text)));
    ASSERT_OK(t.commit());
    t.unlock();
  }

  std::string counter_text() {
    table::Area& t = a->s.areas->area(kAreaTexto);
    t.go(office::kInvoiceCounterRecord);
    return t.text("TEXTO").substr(0, 12);
  }

  TempDir dir;
  std::unique_ptr<User> a;
};

}  // namespace tv::test
