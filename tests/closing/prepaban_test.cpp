// The bank account of each return through the screen: a new account, an
// old record without check digits, deleting by blanks, Esc.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/app.h"
#include "closing_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

class Prepaban : public ClosingData {
 protected:
  void SetUp() override {
    ClosingData::SetUp();
    add_person(data(), 12, 0, "GARCIA LOPEZ ANA", {{"ELEDECLAR", txt("I")}});
    add_person(data(), 12, 1, "GARCIA LOPEZ ANA");
  }

  void bank_record(int declarant, std::string texto) {
    add_record(data(), kAreaRenta,
               {{"RENTANUM", num(12)}, {"DECLANUM", num(declarant)}, {"CLAVE", txt("BA")},
                {"TEXTO", txt(std::move(texto))}});
  }

  // The TEXTO of the "BA" records of family 12 as the file holds them, by
  // declarant; nothing when there is none.
  std::optional<std::string> account(int declarant, int* count = nullptr) {
    table::WorkAreas areas(office());
    table::Area& a = areas.area(1);
    EXPECT_TRUE(a.use_shared(kRentaTable));
    std::optional<std::string> found;
    int n = 0;
    for (a.go_top(); !a.eof(); a.skip(1)) {
      if (a.number("RENTANUM") != Decimal(12) || a.text("CLAVE") != "BA") continue;
      if (a.number("DECLANUM") != Decimal(declarant)) continue;
      ++n;
      EXPECT_EQ(a.text("APARTADO"), "  ");
      EXPECT_TRUE(a.number("VALOR1").is_zero());
      found = a.text("TEXTO");
    }
    if (count) *count = n;
    return found;
  }

  ::testing::AssertionResult bank(std::string_view script) { return run(PREPABAN, script, 12, "1"); }
};

const std::string kAccount = "9121000418450200051332";

TEST_F(Prepaban, ANewAccountIsStoredUnderTheCodeChosenAndTheJointCodeIsOffered) {
  ASSERT_TRUE(bank("0" + kAccount + " -"));
  EXPECT_EQ(account(0), padr(kAccount, 70));
  EXPECT_EQ(account(1), std::nullopt);
  EXPECT_TRUE(text_at(con(), 3, 13, " 1.4.- ACABAR DECLARACIONES : DOMICILIACION BANCARIA "));
  EXPECT_TRUE(text_at(con(), 10, 10, "IBAN Cuenta Bancaria: ES"));
  EXPECT_TRUE(text_at(con(), 18, 10, "3.- El programa de la AEAT en PDF controla la validez del IBAN."));
}

TEST_F(Prepaban, AStoredAccountIsShownThenRevisedInPlace) {
  bank_record(1, kAccount);
  ASSERT_TRUE(bank("1+{Enter}{Enter}9999{Enter}{Enter}{Enter}{Enter} -"));
  int count = 0;
  EXPECT_EQ(account(1, &count), padr("9121009999450200051332", 70));
  EXPECT_EQ(count, 1);
}

// An old record holds the 20-digit domestic account with the check digits
// blank: it is shown as stored, the two places blank, and nothing changes
// until the user types them and confirms.
TEST_F(Prepaban, AnOldAccountWithoutCheckDigitsIsNotShifted) {
  bank_record(1, "  21000418450200051332");
  EXPECT_FALSE(bank("1"));
  EXPECT_TRUE(text_at(con(), 10, 34, "   2100 0418 4502 0005 1332"));
  EXPECT_EQ(account(1), padr("  21000418450200051332", 70));

  ASSERT_TRUE(bank("1{Esc}-"));
  EXPECT_EQ(account(1), padr("  21000418450200051332", 70));

  ASSERT_TRUE(bank("191{Enter}{Enter}{Enter}{Enter}{Enter} -"));
  EXPECT_EQ(account(1), padr(kAccount, 70));
}

TEST_F(Prepaban, BlanksOverAnAccountDeleteItAndABlankNewOneWritesNothing) {
  bank_record(1, kAccount);
  ASSERT_TRUE(bank("1+" + std::string(22, ' ') + " -"));
  EXPECT_EQ(account(1), std::nullopt);
  ASSERT_TRUE(bank("0{Enter}{Enter}{Enter}{Enter}{Enter}{Enter} -"));
  EXPECT_EQ(account(0), std::nullopt);
}

TEST_F(Prepaban, EscDuringEntryDiscardsTheChanges) {
  ASSERT_TRUE(bank("091{Esc}-"));
  EXPECT_EQ(account(0), std::nullopt);
  bank_record(1, kAccount);
  ASSERT_TRUE(bank("1+55{Esc}-"));
  EXPECT_EQ(account(1), padr(kAccount, 70));
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// Closing goes from the bank account screen straight to the invoice one:
// nothing of the first may show on the second.
TEST_F(Prepaban, TheInvoiceScreenAfterTheBankOneShowsItsOwnTitleAndABlankAnswer) {
  Session& s = open("-{F9}-", 12, "1");
  std::string title, prompt;
  s.con.bind(console::kF9, [&] {
    title = screen_row(con(), 3);
    prompt = screen_row(con(), 23);
  });
  install_entry_functions(s);  // as the program start does, for the call by name
  ASSERT_TRUE(runs_to_end(con(), [&] {
    PREPABAN(s);
    shell_call(s, "PREPAFAC");
  }));
  EXPECT_NE(title.find(" FACTURA DE LA DECLARACION "), std::string::npos) << title;
  EXPECT_EQ(title.find("BANCARIA"), std::string::npos) << title;
  EXPECT_EQ(title.find("ACABAR"), std::string::npos) << title;
  EXPECT_NE(prompt.find("DECLARANTE?  [ ]"), std::string::npos) << prompt;
}

}  // namespace
}  // namespace tv::test
