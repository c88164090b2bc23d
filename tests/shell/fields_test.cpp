// The field-entry helpers in reads on the headless console: help lines and
// armed keys of F_WHEN, the skip key, blank key fields, command keys turned
// into codes, and Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text.h"
#include "shell/shell.h"
#include "support/screen.h"
#include "toolkit_fixture.h"

namespace tv {
namespace {

using test::headless_session;
using test::keys;
using test::row_is;
using test::runs_to_end;
using test::text_at;

TEST(When, EachModeShowsItsHelpAndArmsItsKeys) {
  struct Case {
    int mode;
    const char* text;
    const char* row23;  // from column 4
    bool skip, calculator;
  };
  const Case cases[] = {
      {0, "no se muestra", "", false, false},
      {1, " Nombre del cónyuge", " Nombre del cónyuge", false, false},
      {1, " [.] Salto", " [.] Salto", true, false},
      {2, "", "En blanco no hay. [.] Salto", true, false},
      {2, " / Otro", "En blanco no hay. [.] Salto / Otro", true, false},
      {3, "", "Dato obligatorio", false, false},
      {3, " [.] Salto", "Dato obligatorio [.] Salto", true, false},
      {4, " / Importe", "(+) Calculadora / Importe", false, true},
      {5, "", "[ ] Borra Línea /[+] Avanza /[-] Retrocede /[.] Acaba Pantalla", false, false},
      {6, "no se muestra", "", false, false},
  };
  for (const Case& c : cases) {
    auto s = headless_session();
    s->con.write(23, 0, std::string(80, '*'));
    EXPECT_TRUE(F_WHEN(*s, c.mode, utf8_to_cp850(c.text))) << c.mode;
    EXPECT_TRUE(row_is(s->con, 23,
                       std::string("*   ") + c.row23 + std::string(78 - 3 - utf8_to_cp850(c.row23).size(), ' ') + "*"))
        << c.mode << c.text;
    EXPECT_EQ(s->con.binding('.') != nullptr, c.skip) << c.mode << c.text;
    EXPECT_EQ(s->con.binding('+') != nullptr, c.calculator) << c.mode << c.text;
    if (!*c.row23) {
      EXPECT_EQ(s->con.row() * 100 + s->con.col(), 2301) << c.mode;
    }
  }
}

// A help too long for row 23 stops at column 78, so that the frame at
// column 79 stays, and the next field's help leaves nothing of it behind.
TEST(When, ALongHelpStopsAtTheFrame) {
  const std::string help = utf8_to_cp850("En blanco anula. Si Familia Numerosa : Nº Identificación/ Nombre/ Descripción");
  ASSERT_EQ(help.size(), 77u);
  for (int mode : {1, 3, 4}) {
    auto s = headless_session();
    s->con.write(23, 0, "║"_cp + std::string(78, ' ') + "║"_cp);
    F_WHEN(*s, mode, help);
    EXPECT_TRUE(text_at(s->con, 23, 79, "║")) << mode;
    if (mode == 1) {
      EXPECT_EQ(s->con.text(23, 4, 75), help.substr(0, 75));
    }
    F_WHEN(*s, 1, "Válido [1]/[2]"_cp);
    EXPECT_TRUE(row_is(s->con, 23, "║   Válido [1]/[2]" + std::string(61, ' ') + "║")) << mode;
  }
}

class Fields : public ::testing::Test {
 protected:
  void read(const char* script) {
    keys(*s).type(script);
    ASSERT_TRUE(runs_to_end(s->con, [&] { s->engine.read(); }));
    EXPECT_EQ(keys(*s).keys_left(), 0u);
  }
  entry::Check entered(std::string what) {
    return [this, what] {
      log.push_back(what);
      return true;
    };
  }

  std::unique_ptr<Session> s = headless_session();
  std::vector<std::string> log;
};

TEST_F(Fields, GetShowsTheFieldAndRunsItsChecks) {
  Value name = Value::text("ANA  ");
  F_GET(*s, 8, 20, name, "MNOMBRE", "@!", entered("when"), entered("valid"));
  EXPECT_TRUE(text_at(s->con, 8, 20, "ANA  "));
  EXPECT_EQ(s->engine.pending(), 1u);
  read("luz{Enter}");
  EXPECT_EQ(name.as_text(), "LUZ  ");
  EXPECT_EQ(log, (std::vector<std::string>{"when", "valid"}));
}

TEST_F(Fields, ModeThreeWithoutSkipTakesTheDotAsACharacter) {
  Value code = Value::text(" ");
  F_GET(
      *s, 10, 10, code, "MCODIGO", "#", [&] { return F_WHEN(*s, 3, ""); }, [&] { return F_NADA(*s, "[.]"); });
  read(".{Enter}");
  EXPECT_EQ(code.as_text(), ".");
  EXPECT_EQ(s->M_SALTO, "-");
}

// A one-key answer of picture "#" takes digits, blank, signs and the point;
// a letter is refused as it is typed and never reaches the field, so the
// next key answers.
TEST_F(Fields, HashFieldsRefuseALetterAtOnce) {
  Value code = Value::text(" ");
  int checked = 0;
  F_GET(*s, 10, 10, code, "MCODIGO", "#", {}, [&] {
    ++checked;
    return F_MENU(*s, code.as_text(), " +-");
  });
  read("aZ+{Enter}");
  EXPECT_EQ(code.as_text(), "+");
  EXPECT_EQ(checked, 1);
}

// A typed text that is no value keeps the cursor in the field, and row 23
// says why; the field's own check is not asked.
TEST_F(Fields, ATextThatIsNoValueIsRefusedWithTheReason) {
  struct Case {
    Value start;
    const char* picture;
    const char* typed;
    const char* row23;
    const char* corrected;
  };
  const Case cases[] = {
      {Value::date(Date()), "", "310216{Enter}", "¡ FECHA INCORRECTA ! Ese día no existe", "{Home}290216{Enter}"},
      {Value::date(Date()), "", "290217{Enter}", "¡ FECHA INCORRECTA ! Ese día no existe", "{Home}280217{Enter}"},
      {Value::date(Date()), "", "311316{Enter}", "¡ FECHA INCORRECTA ! Ese día no existe", "{Home}311216{Enter}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    s = headless_session();
    Value v = c.start;
    int checked = 0;
    F_GET(*s, 10, 10, v, "MDATO", c.picture, {}, [&] {
      ++checked;
      return true;
    });
    keys(*s).type(c.typed);
    EXPECT_THROW(s->engine.read(), console::ScriptError);  // still in the field
    EXPECT_TRUE(text_at(s->con, 23, 4, c.row23));
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(v, c.start);
    F_GET(*s, 10, 10, v, "MDATO", c.picture, {}, [&] {
      ++checked;
      return true;
    });
    read(c.corrected);
    EXPECT_EQ(checked, 1);
    EXPECT_FALSE(v == c.start);
  }
}

TEST_F(Fields, SkipEndsTheReadBeforeTheLaterFields) {
  Value first = Value::text(" "), second = Value::text(" ");
  s->M_SALTO = "-";
  F_GET(
      *s, 10, 10, first, "MPRIMERO", "#", [&] { return F_WHEN(*s, 2, ""); }, [&] { return F_NADA(*s, "[.]"); });
  F_GET(*s, 11, 10, second, "MSEGUNDO", "#", entered("second"), {});
  read(".");
  EXPECT_EQ(s->M_SALTO, "+");
  EXPECT_EQ(first.as_text(), " ");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(s->con.binding('.'), nullptr);
  EXPECT_EQ(s->engine.pending(), 0u);
}

TEST_F(Fields, NadaDisarmsOnlyTheKeysItNames) {
  for (int key : {'.', '+', '-'}) shell_bind(*s, key, F_SALTO);
  F_NADA(*s, "[+] Calculadora");
  EXPECT_EQ(s->con.binding('+'), nullptr);
  EXPECT_NE(s->con.binding('.'), nullptr);
  EXPECT_NE(s->con.binding('-'), nullptr);
  F_NADA(*s, "[.] y [-]");
  EXPECT_EQ(s->con.binding('.'), nullptr);
  EXPECT_EQ(s->con.binding('-'), nullptr);
}

TEST_F(Fields, BlankKeyFieldClearsItsRowAndEndsTheRead) {
  s->con.write(12, 0, std::string(80, 'x'));
  Value key = Value::text("   "), rest = Value::text("     ");
  F_GET(*s, 12, 10, key, "MCLAVE", "@!", {}, [&] { return F_NULO(*s, key, 12, 10, 12, 78); });
  F_GET(*s, 12, 20, rest, "MRESTO", "", entered("rest"), {});
  read("{Enter}");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(row_is(s->con, 12, std::string(10, 'x') + std::string(69, ' ') + "x"));

  key.set_text("AB ");
  F_GET(*s, 12, 10, key, "MCLAVE", "@!", {}, [&] { return F_NULO(*s, key, 12, 10, 12, 78); });
  F_GET(*s, 12, 20, rest, "MRESTO", "", entered("rest"), {});
  read("{Enter}{Enter}");
  EXPECT_EQ(log, std::vector<std::string>{"rest"});
}

TEST_F(Fields, SetMenuTurnsCommandKeysIntoCodes) {
  struct Case {
    const char* key;
    int number;
    const char* text;
  };
  const Case cases[] = {{"+", 999, "+"}, {"-", -1, "-"}, {"{End}", -1, "-"}, {".", 0, "."}, {"{Ins}", 9999, "I"}};
  for (int k : {int{'+'}, int{'-'}, int{'.'}, console::kEnd, console::kIns}) shell_bind(*s, k, F_SETMENU);
  for (const Case& c : cases) {
    Value number = Value::number(5, 3, 0), text = Value::text(" ");
    int valid_calls = 0;
    auto counted = [&] { return ++valid_calls, true; };
    F_GET(*s, 23, 17, number, "MNUMERO", "999", {}, counted);
    read(c.key);
    EXPECT_EQ(number.as_number(), Decimal(c.number)) << c.key;
    F_GET(*s, 23, 19, text, "MDECLAR", "#", {}, counted);
    read(c.key);
    EXPECT_EQ(text.as_text(), c.text) << c.key;
    EXPECT_EQ(valid_calls, 0) << c.key;  // the read ends without the field's check
  }
}

TEST_F(Fields, SetMenuOnPageKeysBeepsAndTheReadGoesOn) {
  for (int k : {console::kPgDn, console::kPgUp}) shell_bind(*s, k, F_SETMENU);
  Value number = Value::number(0, 3, 0);
  F_GET(*s, 23, 17, number, "MNUMERO", "999", {}, {});
  read("{PgDn}{PgUp}12{Enter}");
  EXPECT_EQ(number.as_number(), Decimal(12));
  EXPECT_EQ(keys(*s).beeps(), 2);
}

TEST_F(Fields, EscOfAnEntryScreenGoesBackToTheDisplayPass) {
  Value a = Value::text("  "), b = Value::text("  ");
  s->MPASA = "-";
  shell_bind(*s, console::kEsc, F_ESCAREN);
  F_GET(*s, 5, 5, a, "MA", "", {}, {});
  F_GET(*s, 6, 5, b, "MB", "", entered("b"), {});
  read("x{Esc}");
  EXPECT_EQ(s->MPASA, "+");
  EXPECT_EQ(s->engine.last_key(), console::kEsc);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace tv
