// Option 1 of the main menu on fixture families: the family menu, its
// guards in their order with their messages, the reservation held while the
// family is open and released on leaving it, and the break key, a hang-up
// and SIGTERM, which release it too before the program ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/files/files.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/screen.h"
#include "support/tempdir.h"

namespace tv::test {
namespace {

class FamilyLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ship_into(dir.path());
    ASSERT_TRUE(files::read_all(dir.path() / "RENMEMOR.RES", shipped_settings));
    User setup(dir.path());
    ASSERT_TRUE(shell_configure(setup.s));
    ASSERT_TRUE(shell_prepare_files(setup.s));
    // Income unfinished, wealth unfinished.
    add_person(setup.s, 12, 0, "GARCIA PEREZ, ANA", {{"ELEDECLAR", txt(" ")}, {"PATIMPRES", txt("  ")}});
    add_person(setup.s, 12, 1, "GARCIA PEREZ, ANA");
    // Neither activated.
    add_person(setup.s, 13, 0, "LOPEZ RUIZ, JUAN", {{"ELEDECLAR", txt("0")}, {"PATIMPRES", txt("0 ")}});
    // Income not activated, wealth unfinished.
    add_person(setup.s, 14, 0, "MARTIN SOL, EVA", {{"ELEDECLAR", txt("0")}, {"PATIMPRES", txt("  ")}});
    // Income finished, wealth finished.
    add_person(setup.s, 15, 0, "RUIZ GIL, LUIS", {{"ELEDECLAR", txt("I")}, {"PATIMPRES", txt("- ")}});
    setup.s.areas->close_all();
  }

  // ZAN with `script`; false when it waits for a key the script lacks. The
  // user before it, stopped in the middle, has left every family free.
  bool run(std::string_view script) {
    user.reset();
    free_families();
    user = std::make_unique<User>(dir.path(), script);
    try {
      ZAN(user->s);
      return true;
    } catch (const console::ScriptError&) {
      return false;
    }
  }
  console::HeadlessConsole& con() { return *user->console; }

  // The reservation mark of a family record, read from the file as another
  // user would.
  std::string caracter(int family) {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    EXPECT_TRUE(a.use_shared("LISTA16").ok());
    a.locate([family](const table::Area& r) {
      return r.number("RENTANUM") == Decimal(family) && r.number("DECLANUM").is_zero();
    });
    EXPECT_TRUE(a.found());
    return a.text("CARACTER");
  }

  void free_families() {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    ASSERT_TRUE(a.use_shared("LISTA16").ok());
    for (a.go_top(); !a.eof(); a.skip()) {
      ASSERT_TRUE(a.lock_record().ok());
      ASSERT_TRUE(a.put("CARACTER", txt("  ")).ok());
    }
    a.unlock();
  }

  std::string settings_file() {
    std::string bytes;
    EXPECT_TRUE(files::read_all(dir.path() / "RENMEMOR.MEM", bytes));
    return bytes;
  }

  TempDir dir;
  std::string shipped_settings;
  std::unique_ptr<User> user;
};

TEST_F(FamilyLoop, TheFamilyMenuOfTheFamilyChosenAndReserved) {
  ASSERT_FALSE(run("x112{Enter}"));
  EXPECT_TRUE(row_is(con(), 1, "    Familia    :  12 GARCIA PEREZ, ANA"));
  EXPECT_TRUE(text_at(con(), 3, 25, " 1.- PREPARAR DECLARACIONES "));  // (79 - 28) / 2
  const char* lines[] = {"[1] Datos de Carátula",      "[2] Datos de Renta",
                         "[3] Datos de Patrimonio",    "[4] Acabar Declaraciones",
                         "[5] Visualizar Renta",       "[6] Visualizar Patrimonio",
                         "[7] Visualizar Estadística", "[8] Impresión/Preparación Directa"};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(text_at(con(), 5 + 2 * i, 18, lines[i]));
  EXPECT_TRUE(text_at(con(), 23, 0, "║   ¿ OPCION ?    [ ]  [-] Salir    "));
  EXPECT_EQ(caracter(12), "R ");
}

TEST_F(FamilyLoop, GuardsInTheirOrderWithTheirMessages) {
  struct Case {
    const char* family;
    char option;
    std::string_view message;
  };
  const Case cases[] = {
      {"12", '5', " ¡ RENTA INACABADA !"},
      {"12", '6', " ¡ PATRIMONIO INACABADO !"},
      {"13", '5', " ¡ RENTA SIN ACTIVAR !      "},
      {"13", '6', " ¡ PATRIMONIO SIN ACTIVAR ! "},
      {"13", '4', " ¡ SIN ACTIVAR DATOS ECONOMICOS !"},
      {"14", '6', " ¡ PATRIMONIO INACABADO !"},  // "  " is caught before "0"
      {"14", '5', " ¡ RENTA SIN ACTIVAR !      "},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(run(std::string("x1") + c.family + "{Enter}" + c.option)) << c.family << c.option;
    const std::string prompt = "¿ OPCION ?    [ ]  [-] Salir" + std::string(c.message);
    EXPECT_TRUE(row_is(con(), 23, "║   " + prompt + std::string(75 - utf8_to_cp850(prompt).size(), ' ') + "║"))
        << c.family << c.option;
    EXPECT_TRUE(text_at(con(), 1, 4, "Familia    :  " + std::string(c.family))) << c.family << c.option;
  }
  // The message goes with the next prompt only.
  ASSERT_FALSE(run("x112{Enter}58-"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ OPCION ?    [ ]  [-] Salir    "));
}

TEST_F(FamilyLoop, AnOptionNoGuardRefusesCallsItsEntry) {
  struct Case {
    const char* keys;
    const char* mode;  // MOPCION while the entry runs
    const char* prompt;  // what the entry shows on row 23 first
  };
  // Family 14 has its wealth return to finish; family 15 has both finished.
  // Option 4 starts closing family 14 and finds it has no declarant record;
  // option 7 finds no folder of last year and asks for the declarant, its
  // prompt ending with the reminder.
  const Case cases[] = {
      {"x114{Enter}4", "4", " ¡ FALTA EL REGISTRO DEL DECLARANTE 1: NO SE PUEDE ACABAR !"},
      {"x112{Enter}7", "2", "¿DECLARANTE?  [ ]  [.] Buscar /[-] Salir /[+] Por Impresora   SOLO ESTE AÑO"}};
  for (const Case& c : cases) {
    ASSERT_FALSE(run(c.keys)) << c.keys;
    EXPECT_TRUE(text_at(con(), 23, 4, c.prompt)) << c.keys;
    EXPECT_TRUE(text_at(con(), 1, 4, "Familia    : ")) << c.keys;
    EXPECT_EQ(user->s.MOPCION.as_text(), c.mode) << c.keys;
  }
}

TEST_F(FamilyLoop, OptionEightAsksWhichFilesToPrepare) {
  ASSERT_FALSE(run("x112{Enter}8"));
  EXPECT_TRUE(text_at(con(), 23, 4, "DECLARACION   [ ]  [-] Salir / [1] Renta / [2] Patrimonio"));
}

TEST_F(FamilyLoop, OptionFiveOpensTheIncomeResultViewerOnTheScreen) {
  ASSERT_FALSE(run("x115{Enter}5"));
  EXPECT_TRUE(text_at(con(), 3, 21, " 1.5.- VISUALIZAR RENTA POR PANTALLA "));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿DECLARANTE?"));
  EXPECT_EQ(user->s.MOPCION.as_text(), "2");
}

TEST_F(FamilyLoop, OptionThreeOpensTheWealthMenu) {
  ASSERT_FALSE(run("x112{Enter}3"));
  EXPECT_TRUE(text_at(con(), 3, 33, " PATRIMONIO "));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ OPCION ?    [  ]  [. ] Marcar Datos / [- ] Salir"));
  EXPECT_EQ(user->s.MOPCION.as_text(), "3");
}

// A joint return's pages sent to the text file: back at the family menu,
// the prompt carries nothing of the viewer's last description.
TEST_F(FamilyLoop, AfterTheJointPagesGoToTheTextFileTheFamilyPromptIsClean) {
  {
    User setup(dir.path());
    ASSERT_TRUE(shell_configure(setup.s));
    ASSERT_TRUE(shell_prepare_files(setup.s));
    add_person(setup.s, 16, 0, "SOTO VILA, ROSA",
               {{"ELEDECLAR", txt("C")}, {"PATIMPRES", txt("0 ")}, {"TIPDECLAR", txt("O")}});
    add_person(setup.s, 16, 1, "SOTO VILA, ROSA", {{"TIPDECLAR", txt("O")}});
    add_person(setup.s, 16, 2, "PONS MAS, ELOY", {{"TIPDECLAR", txt("O")}});
    setup.s.mem.set("MMEMIMPWIN", txt("+"));
    setup.s.mem.set("MMEMDIRWIN", txt("true"));
    ASSERT_TRUE(shell_save_settings(setup.s));
    setup.s.areas->close_all();
  }
  ASSERT_FALSE(run("x116{Enter}5+00-"));
  EXPECT_TRUE(row_is(con(), 23, "║   ¿ OPCION ?    [ ]  [-] Salir" + std::string(47, ' ') + "║"));
  EXPECT_TRUE(text_at(con(), 3, 25, " 1.- PREPARAR DECLARACIONES "));
}

TEST_F(FamilyLoop, MinusReleasesTheFamilyAndAsksForAnotherThenMinusLeaves) {
  ASSERT_FALSE(run("x112{Enter}-"));
  EXPECT_EQ(caracter(12), "  ");
  // The number field offers the family just left.
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ FAMILIA ?   12  (.) Buscar / (-) Salir / (+) Alta "));
  EXPECT_TRUE(row_is(con(), 1, ""));
  ASSERT_FALSE(run("x112{Enter}--"));
  EXPECT_TRUE(text_at(con(), 3, 29, " MENU DE TALVEROS-16 "));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ OPCION ?    [ ]  [-] Salir    "));
}

TEST_F(FamilyLoop, ANewFamilyAbandonedOnItsCoverGoesBackToTheFamilyPrompt) {
  ASSERT_FALSE(run("x1+{Esc}"));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ FAMILIA ?    0  (.) Buscar / (-) Salir / (+) Alta ")) << screen_dump(con());
  EXPECT_EQ(user->s.MNUMERO.as_number(), Decimal(0));
}

TEST_F(FamilyLoop, AReservedFamilyIsRefusedToASecondUser) {
  ASSERT_FALSE(run("x112{Enter}"));
  User second(dir.path(), "x112{Enter}");
  EXPECT_THROW(ZAN(second.s), console::ScriptError);
  EXPECT_TRUE(text_at(*second.console, 23, 4, "¿ FAMILIA ?   12  (.) Buscar / (-) Salir / (+) Alta  ¡ RESERVADA !"));
}

using FamilyLoopDeathTest = FamilyLoop;

TEST_F(FamilyLoopDeathTest, TheBreakKeyReleasesTheFamilyAndEndsWithoutSaving) {
  EXPECT_EXIT(
      {
        User u(dir.path(), "x112{Enter}{AltC}");
        ZAN(u.s);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(caracter(12), "  ");
  EXPECT_EQ(settings_file(), shipped_settings);
}

TEST_F(FamilyLoopDeathTest, AtTheFamilyPromptTheBreakKeyReleasesNothing) {
  ASSERT_FALSE(run("x113{Enter}"));  // another user has family 13 open
  EXPECT_EXIT(
      {
        User u(dir.path(), "x1{AltC}");
        ZAN(u.s);
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(caracter(13), "R ");
}

TEST_F(FamilyLoopDeathTest, HangUpAndTerminationReleaseTheFamilyAtTheNextKeyWait) {
  for (int sig : {SIGHUP, SIGTERM}) {
    EXPECT_EXIT(
        {
          shell_catch_stop_signals();
          auto keys = std::make_unique<console::HeadlessConsole>("x112{Enter}{F10}");
          Session s(make_stoppable_console(std::move(keys)), kToday);
          use_data_dir(s, dir.path());
          s.con.bind(console::kF10, [sig] { std::raise(sig); });
          ZAN(s);
          std::exit(3);
        },
        ::testing::ExitedWithCode(128 + sig), "")
        << sig;
    EXPECT_EQ(caracter(12), "  ") << sig;
    EXPECT_EQ(settings_file(), shipped_settings) << sig;
  }
}

}  // namespace
}  // namespace tv::test
