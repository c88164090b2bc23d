#include "platform/launch/launch.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "support/tempdir.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Every program these tests start ends at once; the alarm ends the test
// program if one does not.
class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override { ::alarm(30); }
  void TearDown() override { ::alarm(0); }

  // Records the handover, so a test can see it wraps the run.
  TerminalHandover recorder() {
    return {[this] { steps_ += "suspend "; }, [this] { steps_ += "resume"; }};
  }

  test::TempDir dir_;
  std::string steps_;
};

TEST(CommandWords, SplitsOnBlanksAndFallsBackFromWindowsPaths) {
  struct Case {
    std::string command;
    std::vector<std::string> words;
  } cases[] = {
      {"less", {"less"}},
      {"  view   -R  +G  ", {"view", "-R", "+G"}},
      {"C:\\WINDOWS\\NOTEPAD" + std::string(21, ' '), {std::string(kDefaultViewer)}},
      {"c:notepad", {std::string(kDefaultViewer)}},
      {"\\UTIL\\VER.EXE /P", {std::string(kDefaultViewer)}},
      {std::string(39, ' '), {std::string(kDefaultViewer)}},
      {"", {std::string(kDefaultViewer)}},
      {"visor\xA4", {"visor\xC3\xB1"}},  // CP850 ñ becomes UTF-8 for the system
  };
  for (const auto& c : cases) EXPECT_EQ(command_words(c.command), c.words) << c.command;
}

TEST(CommandWords, WindowsPathsAreDriveLettersOrBackslashes) {
  EXPECT_TRUE(is_windows_program("C:\\WINDOWS\\NOTEPAD"));
  EXPECT_TRUE(is_windows_program("d:visor"));
  EXPECT_TRUE(is_windows_program("\\VISOR"));
  EXPECT_FALSE(is_windows_program("/usr/bin/less"));
  EXPECT_FALSE(is_windows_program("less"));
  EXPECT_FALSE(is_windows_program("1:x"));
}

TEST_F(LaunchTest, ExitCodesOfTrueAndFalseWithAFile) {
  LaunchResult ok = run_on_file("/bin/true", dir_.path() / "VISRENTA.TXT", recorder());
  EXPECT_TRUE(ok.started);
  EXPECT_EQ(ok.exit_code, 0);
  EXPECT_TRUE(ok.succeeded());
  EXPECT_EQ(steps_, "suspend resume");
  LaunchResult failed = run_on_file("  /bin/false  ", dir_.path() / "VISRENTA.TXT");
  EXPECT_TRUE(failed.started);
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_FALSE(failed.succeeded());
  EXPECT_TRUE(failed.message.empty());
}

TEST_F(LaunchTest, TheConsoleIsSuspendedAndDrawnAgain) {
  console::HeadlessConsole screen;
  screen.write(5, 10, "RESUMEN");
  ASSERT_TRUE(run_on_file("true", dir_.path() / "F.TXT", handover_of(screen)).succeeded());
  EXPECT_EQ(screen.suspends(), 1);
  EXPECT_EQ(screen.text(5, 10, 7), "RESUMEN");
}

TEST_F(LaunchTest, AFileNameWithBlanksIsOneArgument) {
  fs::path file = dir_.path() / "CARTA DE ENERO.TXT";
  ASSERT_TRUE(run_on_file("touch", file).succeeded());
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(LaunchTest, NoShellInterpretsTheCommand) {
  // Through a shell ";" would end the command and "$(...)" and "`...`"
  // would run touch on DOS and TRES; here each word is a name that touch
  // creates as it is, in the data directory the program runs in.
  fs::path cwd = fs::current_path();
  fs::current_path(dir_.path());
  LaunchResult r = run_on_file("touch ;UNO $(touch${IFS}DOS) `touch${IFS}TRES` >CUATRO", "F.TXT");
  fs::current_path(cwd);
  ASSERT_TRUE(r.succeeded());
  for (const char* name : {";UNO", "$(touch${IFS}DOS)", "`touch${IFS}TRES`", ">CUATRO", "F.TXT"})
    EXPECT_TRUE(fs::exists(dir_.path() / name)) << name;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), {}), 5);
}

TEST_F(LaunchTest, AProgramThatCannotStartIsAMessage) {
  for (std::string command : {std::string("/nonexistent/visor"), std::string("visor-que-no-existe -x"),
                              dir_.path().string()}) {
    steps_.clear();
    LaunchResult r = run_on_file(command, dir_.path() / "F.TXT", recorder());
    EXPECT_FALSE(r.started) << command;
    EXPECT_FALSE(r.succeeded()) << command;
    EXPECT_EQ(r.message.rfind("\xAD NO SE PUEDE EJECUTAR ", 0), 0u) << r.message;
    EXPECT_FALSE(r.detail.empty()) << command;
    // The terminal is taken back all the same.
    EXPECT_EQ(steps_, "suspend resume") << command;
  }
}

// Leaving the viewer with Ctrl+C sends SIGINT to the terminal's whole
// group: TALVEROS must live through it, and have its own handling back after.
TEST_F(LaunchTest, AnInterruptWhileTheProgramRunsDoesNotEndTheCaller) {
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  LaunchResult r = run_program({"kill", "-INT", std::to_string(::getpid())});
  EXPECT_TRUE(r.succeeded());
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace tv
