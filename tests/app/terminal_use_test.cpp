// The program and its viewer started as a user starts them, on a terminal
// or without one: a start that has no terminal to draw its 25x80 screen on
// (cron, ssh without -t, TERM=dumb, a terminal in another character set
// than UTF-8) ends at once with the reason in Spanish and a non-zero
// status, and touches nothing in the data folder; a real terminal still
// gets the program. The viewer says how to go back, and goes back on the
// program's own leave key.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/data_fixture.h"
#include "support/pty_child.h"
#include "support/tempdir.h"

namespace tv::test {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kProgram = {TALVEROS_PROGRAM};
const std::string kViewer = std::string(TALVEROS_SOURCE_DIR) + "/../tools/viewer/talveros-ver";

// A listing as the program writes it for the viewer: Windows-1252, CR LF.
void write_listing(const fs::path& file) {
  std::ofstream(file, std::ios::binary) << "LISTADO DE RENTAS IMPRESAS\r\n  1 GARC\xcd" "A PE\xd1" "A, MAR\xcd" "A\r\n";
}

// The files of a folder by name.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Far less than the run-away start took (it never ended), far more than a
// refusal needs on a loaded machine.
constexpr auto kPromptly = 15s;

TEST(TerminalStart, WithoutATerminalTheProgramEndsAtOnceAndSaysWhy) {
  TempDir dir;
  ship_into(dir.path());
  const auto before = names_in(dir.path());
  Child c = Child::without_terminal(kProgram, {{"TERM", "xterm"}}, dir.path().string());
  ASSERT_TRUE(c.started());
  const int status = c.wait_exit(kPromptly);
  ASSERT_NE(status, -1) << "still running: " << c.output();
  EXPECT_NE(status, 0);
  EXPECT_NE(c.read_until({}).find("la entrada o la salida estándar no es un terminal"), std::string::npos)
      << c.output();
  EXPECT_EQ(names_in(dir.path()), before);
}

// Terminals that cannot show the screen: each refused with its reason.
TEST(TerminalStart, ATerminalThatCannotShowTheScreenIsRefused) {
  const struct {
    EnvChanges env;
    const char* reason;
  } cases[] = {
      {{{"TERM", "dumb"}}, "el terminal dumb no puede situar el cursor"},
      {{{"TERM", "no-such-terminal"}}, "tipo de terminal desconocido (TERM=no-such-terminal)"},
      {{{"TERM", ""}}, "tipo de terminal desconocido (TERM=)"},
  };
  for (const auto& k : cases) {
    TempDir dir;
    ship_into(dir.path());
    const auto before = names_in(dir.path());
    Child c = Child::on_pty(kProgram, k.env, dir.path().string());
    ASSERT_TRUE(c.started());
    const int status = c.wait_exit(kPromptly);
    ASSERT_NE(status, -1) << k.reason << ": still running";
    EXPECT_NE(status, 0) << k.reason;
    EXPECT_NE(c.output().find(k.reason), std::string::npos) << c.output();
    EXPECT_EQ(names_in(dir.path()), before) << k.reason;
  }
}

// The same start on xterm comes to the first key prompt, and the usual
// way out ends it with status 0: the checks above refuse only what they
// should. A locale that names no character set is taken as UTF-8.
TEST(TerminalStart, ARealTerminalGetsTheProgram) {
  for (const EnvChanges& env : {EnvChanges{{"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
                                EnvChanges{{"LANG", ""}, {"LC_ALL", ""}, {"LC_CTYPE", ""}}}) {
    TempDir dir;
    ship_into(dir.path());
    EnvChanges all = env;
    all.emplace_back("TERM", "xterm");
    Child c = Child::on_pty(kProgram, all, dir.path().string());
    ASSERT_TRUE(c.started());
    // Curses sends only what changed: the "P" of "PROCESANDO" stays.
    ASSERT_NE(c.read_until("cualquier tecla").find("cualquier tecla"), std::string::npos) << c.output();
    c.type(" ");
    c.read_until("OPCION");
    c.type("-");
    c.read_until("SEGURO");
    c.type("+");
    EXPECT_EQ(c.wait_exit(kPromptly), 0) << c.output();
  }
}

// The page in UTF-8 with the prompt below it; "q", as less has it, and
// "-", as every screen of the program has it, both go back.
TEST(Viewer, SaysHowToGoBackAndGoesBackOnTheLeaveKey) {
  TempDir dir;
  write_listing(dir.path() / "LISIMPRE.TXT");
  for (const char* key : {"q", "-"}) {
    Child c = Child::on_pty({"sh", kViewer, (dir.path() / "LISIMPRE.TXT").string()},
                            {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LESS", ""}, {"LESSKEYIN", ""},
                             {"TMPDIR", dir.path().string()}});
    ASSERT_TRUE(c.started());
    const std::string shown = c.read_until("q: volver a TALVEROS");
    EXPECT_NE(shown.find("(FIN)  q: volver a TALVEROS"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  1 GARCÍA PEÑA, MARÍA"), std::string::npos) << shown;
    c.type(key);
    EXPECT_EQ(c.wait_exit(kPromptly), 0) << key << ": " << c.output();
    // Its key file is gone with it.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"LISIMPRE.TXT"}) << key;
  }
}

// A Spanish locale in ISO-8859-1, made for these tests with localedef in
// a folder of their own.
class Latin1Terminal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::string cmd =
        "localedef -i es_ES -f ISO-8859-1 " + (dir_->path() / "es_ES.ISO-8859-1").string() + " >/dev/null 2>&1";
    made_ = std::system(cmd.c_str()) == 0 && fs::exists(dir_->path() / "es_ES.ISO-8859-1" / "LC_CTYPE");
  }
  static void TearDownTestSuite() { delete dir_; }
  void SetUp() override {
    if (!made_) GTEST_SKIP() << "localedef cannot make es_ES.ISO-8859-1 here";
  }
  static EnvChanges locale(const std::string& lang) {
    return {{"LOCPATH", dir_->path().string()}, {"LANG", lang}, {"LC_ALL", ""}, {"LC_CTYPE", ""}, {"TERM", "xterm"}};
  }
  static inline TempDir* dir_ = nullptr;
  static inline bool made_ = false;
};

// Its accents would come out as two wrong characters each, its boxes as
// three: the program says it wants UTF-8 instead.
TEST_F(Latin1Terminal, IsRefusedNamingUtf8) {
  TempDir dir;
  ship_into(dir.path());
  Child c = Child::on_pty(kProgram, locale("es_ES.ISO-8859-1"), dir.path().string());
  ASSERT_TRUE(c.started());
  const int status = c.wait_exit(kPromptly);
  ASSERT_NE(status, -1) << "still running";
  EXPECT_NE(status, 0);
  EXPECT_NE(c.output().find("el terminal usa el juego de caracteres ISO-8859-1 (LC_CTYPE=es_ES.ISO-8859-1); "
                            "TALVEROS necesita un terminal UTF-8, por ejemplo con LANG=es_ES.UTF-8"),
            std::string::npos)
      << c.output();
}

TEST_F(Latin1Terminal, TheViewerRefusesItNamingUtf8) {
  TempDir dir;
  write_listing(dir.path() / "LISIMPRE.TXT");
  Child c = Child::on_pty({"sh", kViewer, (dir.path() / "LISIMPRE.TXT").string()}, locale("es_ES.ISO-8859-1"));
  ASSERT_TRUE(c.started());
  EXPECT_EQ(c.wait_exit(kPromptly), 1) << c.output();
  EXPECT_NE(c.output().find("talveros-ver: el terminal usa el juego de caracteres ISO-8859-1; TALVEROS necesita un "
                            "terminal UTF-8, por ejemplo con LANG=es_ES.UTF-8"),
            std::string::npos)
      << c.output();
}

}  // namespace
}  // namespace tv::test
