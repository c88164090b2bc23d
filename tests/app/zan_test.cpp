// The program as a user meets it: ZAN on a fresh data folder with the
// shipped files, driven by a key script through the headless console. A
// script that runs out leaves the program waiting at a prompt, whose screen
// is then checked.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/files/files.h"
#include "platform/memfile/memfile.h"
#include "platform/text/text.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/screen.h"
#include "support/tempdir.h"

namespace tv::test {
namespace {

std::string rep(std::string_view utf8, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += utf8;
  return out;
}

// A 25x80 screen written by hand, as CP850 rows.
class Screen {
 public:
  Screen() { rows_.fill(std::string(80, ' ')); }
  Screen& put(int row, int col, std::string_view utf8) {
    const std::string text = utf8_to_cp850(utf8);
    rows_[static_cast<std::size_t>(row)].replace(static_cast<std::size_t>(col), text.size(), text);
    return *this;
  }
  // Every row the same as the console shows, each reported alone.
  ::testing::AssertionResult matches(const console::Console& con) const {
    for (int r = 0; r < 25; ++r)
      if (auto ok = row_is(con, r, cp850_to_utf8(rows_[static_cast<std::size_t>(r)])); !ok) return ok;
    return ::testing::AssertionSuccess();
  }

 private:
  std::array<std::string, 25> rows_;
};

// The main background: the shaded band of rows 2-4 and the frames of rows
// 22-24 and 2-24, each frame's corners on the rows where its sides meet
// the other frame turned into sides.
Screen main_background() {
  Screen s;
  s.put(2, 0, "╔" + rep("═", 78) + "╗");
  s.put(3, 0, "║" + rep("░", 78) + "║");
  s.put(4, 0, "║" + rep("═", 78) + "║");
  for (int r = 5; r <= 21; ++r) s.put(r, 0, "║").put(r, 79, "║");
  s.put(22, 0, "║" + rep("═", 78) + "║");
  s.put(23, 0, "║").put(23, 79, "║");
  s.put(24, 0, "╚" + rep("═", 78) + "╝");
  return s;
}

Screen main_menu() {
  Screen s = main_background();
  s.put(3, 29, " MENU DE TALVEROS-16 ");  // (1 + 78 - 21) / 2
  s.put(8, 18, "[1] Preparar Declaraciones");
  s.put(10, 18, "[2] Imprimir Rentas");
  s.put(12, 18, "[3] Imprimir Patrimonios");
  s.put(14, 18, "[4] Listados Informativos");
  s.put(16, 18, "[5] Mantenimiento de Ficheros");
  s.put(18, 18, "[6] Utilidades Despacho");
  s.put(23, 4, "¿ OPCION ?    [ ]  [-] Salir");
  return s;
}

// The name in block letters, "#" solid and "." shaded, three shaded columns
// before it and four after, from column 1.
constexpr std::string_view kBanner[] = {
    //  T          A          L          V          E          R          O          S
    "...########...####...##.......##....##.########.#######...######...#######....",
    "...########..##..##..##.......##....##.##.......##....##.##....##.##..........",
    "......##....##....##.##.......##....##.##.......##....##.##....##.##..........",
    "......##....##....##.##.......##....##.######...#######..##....##..######.....",
    "......##....########.##........##..##..##.......##..##...##....##.......##....",
    "......##....##....##.########...####...##.......##...##..##....##.......##....",
    "......##....##....##.########....##....########.##....##..######..#######.....",
};

std::string shaded(std::string_view pattern) {
  std::string out;
  for (char c : pattern) out += c == '#' ? "█" : c == '.' ? "░" : std::string(1, c);
  return out;
}

Screen title_screen() {
  Screen s;
  s.put(2, 0, "╔" + rep("═", 78) + "╗");
  for (int r = 3; r <= 21; ++r) s.put(r, 0, "║" + rep("░", 78) + "║");
  for (int r = 0; r < 7; ++r) s.put(7 + r, 1, shaded(kBanner[r]));
  // " Renta y Patrimonio 2016 - Versión 16.00 " is 41 wide: (78 - 41) / 2.
  s.put(15, 19, " Renta y Patrimonio 2016 - Versión 16.00 ");
  s.put(18, 21, rep(" ", 38)).put(19, 21, rep(" ", 38)).put(20, 21, rep(" ", 38));
  s.put(18, 25, "Programa de Renta y Patrimonio");
  s.put(19, 21, "TALVEROS para despachos").put(19, 47, "Ejerc. 2016");
  s.put(20, 22, "IRPF (modelo 100) e IP (modelo 714)");
  s.put(22, 0, "║" + rep("═", 78) + "║");
  s.put(23, 0, "║").put(23, 79, "║");
  s.put(24, 0, "╚" + rep("═", 78) + "╝");
  return s;
}

class Zan : public ::testing::Test {
 protected:
  void SetUp() override { ship_into(dir.path()); }

  // ZAN with `script`: true when the program ended, false when it waits for
  // a key the script does not have.
  bool run(std::string_view script) {
    user = std::make_unique<User>(dir.path(), script);
    try {
      ZAN(user->s);
      return true;
    } catch (const console::ScriptError&) {
      return false;
    }
  }
  Session& s() { return user->s; }
  console::HeadlessConsole& con() { return *user->console; }
  std::string settings_file() {
    std::string bytes;
    EXPECT_TRUE(files::read_all(dir.path() / "RENMEMOR.MEM", bytes));
    return bytes;
  }

  TempDir dir;
  std::unique_ptr<User> user;
};

TEST_F(Zan, TitleThenPressAnyKey) {
  ASSERT_FALSE(run(""));
  Screen expected = title_screen();
  expected.put(23, 4, "Pulse cualquier tecla para continuar . . .");
  EXPECT_TRUE(expected.matches(con()));
  EXPECT_EQ(con().cell(10, 10).attr, (console::Attr{1, 7}));  // title colour
  EXPECT_EQ(con().cell(19, 30).attr, (console::Attr{4, 7}));  // the identification box
  EXPECT_EQ(con().cursor_shape(), 1);
  EXPECT_EQ(con().beeps(), 1);
}

TEST_F(Zan, MainMenuAfterAnyKeyRefusingOtherKeys) {
  ASSERT_FALSE(run("x"));
  EXPECT_TRUE(main_menu().matches(con()));
  const int beeps = con().beeps();
  ASSERT_FALSE(run("x70+"));
  EXPECT_TRUE(main_menu().put(23, 19, "+").matches(con()));
  EXPECT_EQ(con().beeps(), beeps + 3);  // "7", "0" and "+", each refused
}

struct SubMenuCase {
  const char* keys;
  std::string_view title;
  int title_col;
  std::vector<std::pair<int, std::string_view>> lines;
};

TEST_F(Zan, EachSubMenuWithItsLines) {
  const SubMenuCase cases[] = {
      {"x4",
       " 4.- LISTADOS INFORMATIVOS ",
       26,
       {{6, "[1] De Declaraciones Inacabadas"},
        {8, "[2] De Rentas Pendientes de Imprimir"},
        {10, "[3] Sin uso"},
        {12, "[4] De Rentas Impresas"},
        {14, "[5] Sin uso"},
        {16, "[6] Total de Declarantes"},
        {18, "[7] De Partidas Pendientes de Aplicar"},
        {20, "[8] Para Solicitud de Datos 2017"}}},
      {"x5",
       " 5.- MANTENIMIENTO DE FICHEROS ",
       24,
       {{8, "[1] Restaurar Indices"},
        {10, "[2] Recuperar Cabeceras de 2015"},
        {12, "[3] Eliminar una Declaración"},
        {14, "[4] Configuraciones"}}},
      {"x6",
       " 6.- UTILIDADES DESPACHO ",
       27,
       {{8, "[1] Modificar Cabecera Impresos"},
        {10, "[2] Facturación Automática"},
        {12, "[3] Editar Circulares"},
        {14, "[4] Listado de Facturas"},
        {16, "[5] Imprimir Facturas"},
        {18, "[6] Imprimir Circulares"},
        {20, "[7] Imprimir Etiquetas"}}},
  };
  for (const SubMenuCase& c : cases) {
    ASSERT_FALSE(run(c.keys)) << c.keys;
    Screen expected = main_background();
    expected.put(3, c.title_col, c.title);
    for (const auto& [row, text] : c.lines) expected.put(row, 18, text);
    expected.put(23, 4, "¿ OPCION ?    [ ]  [-] Salir");
    EXPECT_TRUE(expected.matches(con())) << c.keys;
  }
}

TEST_F(Zan, SubMenusRefuseTheCodesTheyDoNotOffer) {
  struct Case {
    const char* keys;
    int refused;
  };
  // Menu 4 lists "[3] Sin uso" and "[5] Sin uso" but takes neither; menu 5
  // has no "5" without activity files; menu 6 ends at 7.
  const Case cases[] = {{"x4359", 3}, {"x58", 1}, {"x55", 1}, {"x689", 2}};
  for (const Case& c : cases) {
    ASSERT_FALSE(run(c.keys)) << c.keys;
    EXPECT_TRUE(text_at(con(), 23, 4, "¿ OPCION ?")) << c.keys;
    EXPECT_EQ(con().beeps(), 3 + c.refused) << c.keys;  // start-up, main menu, sub-menu
  }
}

TEST_F(Zan, MaintenanceOffersImportWhenAnActivityFileIsThere) {
  std::string error;
  ASSERT_TRUE(files::write_atomically(dir.path() / "EMPDN16.TXT", "", &error)) << error;
  ASSERT_FALSE(run("x5"));
  EXPECT_TRUE(text_at(con(), 16, 18, "[5] Importar Ficheros"));
  ASSERT_FALSE(run("x55"));  // taken: the import's warning and its confirmation
  EXPECT_TRUE(text_at(con(), 3, 27, " 5.5.- IMPORTAR FICHEROS "));
  EXPECT_TRUE(text_at(con(), 23, 4, "¿ CONTINUAR ? [ ]  [+] Sí / [-] Salir"));
}

// Every menu option has its entry function now; a name that the registry
// does not hold still gives the message, and a key goes back to the caller.
TEST_F(Zan, AnEntryFunctionNotBuiltGivesItsMessageAndTheCallerGoesOn) {
  User u(dir.path(), "x");
  EXPECT_FALSE(shell_call(u.s, "ENTRANADA"));
  EXPECT_TRUE(text_at(*u.console, 23, 4, " ¡ OPCION NO DISPONIBLE !"));
  EXPECT_THROW(u.console->read_key(), console::ScriptError);  // the "x" was read
}

TEST_F(Zan, ExitQuestionOverTheTitle) {
  ASSERT_FALSE(run("x-"));
  Screen expected = title_screen();
  expected.put(3, 0, "║" + rep("░", 78) + "║").put(4, 0, "║" + rep("═", 78) + "║");
  expected.put(3, 29, " SALIR DEL PROGRAMA ");  // (79 - 20) / 2
  expected.put(23, 4, "¿ SEGURO ?    [ ]  [+] Sí / [-] Volver al Menú");
  EXPECT_TRUE(expected.matches(con()));
}

TEST_F(Zan, MinusAtTheExitSavesNothingPlusSavesAndEnds) {
  const std::string shipped = [&] {
    std::string bytes;
    EXPECT_TRUE(files::read_all(dir.path() / "RENMEMOR.RES", bytes));
    return bytes;
  }();
  ASSERT_FALSE(run("x--"));
  EXPECT_TRUE(main_menu().matches(con()));
  EXPECT_EQ(settings_file(), shipped);  // as the first run moved it into place

  ASSERT_TRUE(run("x-+"));
  EXPECT_TRUE(text_at(con(), 23, 0, "║   Salida de TALVEROS-16. Gracias por su utilización   "));
  EXPECT_NE(settings_file(), shipped);
  MemStore saved;
  ASSERT_TRUE(saved.restore(dir.path() / "RENMEMOR.MEM").ok());
  EXPECT_EQ(saved.get("MMEMIMPOR"), Value::text("-"));  // set at start-up, saved at the exit
  EXPECT_EQ(saved.get("MMEMDIRANT"), Value::text("RENTA15 "));
  EXPECT_FALSE(s().areas->area(kAreaLista).used());
  EXPECT_FALSE(s().areas->area(kAreaTexto).used());
}

TEST_F(Zan, InsAtTheStartTypesTheDistributorLineAndSavesIt) {
  ASSERT_FALSE(run("{Ins}Despacho Uno{Enter}"));
  EXPECT_TRUE(main_menu().matches(con()));
  MemStore saved;
  ASSERT_TRUE(saved.restore(dir.path() / "RENMEMOR.MEM").ok());
  EXPECT_EQ(saved.get("MMEMDISTRI"), Value::text(padr("Despacho Uno", 38)));
  ASSERT_FALSE(run("x-"));
  EXPECT_TRUE(text_at(con(), 21, 21, "Despacho Uno"));
}

}  // namespace
}  // namespace tv::test
