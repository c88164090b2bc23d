// The configuration of start-up step 3: built-in values, the shipped file on
// the first run, the restore of RENMEMOR.MEM, the forced values, and the
// save that brings the settings back at the next start.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "records_fixture.h"
#include "support/screen.h"

namespace tv::test {
namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

std::string zeros(int n) { return std::string(static_cast<std::size_t>(n), '\0'); }

void write_file(const fs::path& p, const std::string& content) {
  std::string error;
  ASSERT_TRUE(files::write_atomically(p, content, &error)) << error;
}

TEST(Configuration, FirstRunTakesTheShippedFileOverTheBuiltInValues) {
  TempDir dir;
  ship_into(dir.path());
  User u(dir.path());
  ASSERT_TRUE(shell_configure(u.s));
  EXPECT_TRUE(files::file_exists(dir.path() / "RENMEMOR.MEM"));
  EXPECT_FALSE(files::file_exists(dir.path() / "RENMEMOR.RES"));
  const struct {
    const char* name;
    Value value;
  } expected[] = {
      {"MMEMDIRWIN", Value::text("talveros-ver" + std::string(27, ' '))},  // built in, not in the file
      {"MMEMLENGU", Value::text("E")},
      {"MMEMDOS", Value::text("+")},
      {"MMEMHACI", Value::text(" ")},
      {"MMEMCOLOR", Value::text("+")},  // the file's value over the built-in "-"
      {"MMEMIVA", Value::number(21, 2, 0)},
      {"MMEMCONFIR", Value::text("-")},
      {"MMEMDIRANT", Value::text("RENTA15 ")},
  };
  for (const auto& e : expected) EXPECT_EQ(u.s.mem.get(e.name), e.value) << e.name;
  EXPECT_FALSE(u.s.engine.confirm());
  EXPECT_EQ(setting_text(u.s, "MMEMAVISO"), "\x07");
}

TEST(Configuration, NoColourOnAConsoleWithoutColours) {
  TempDir dir;
  ship_into(dir.path());
  console::HeadlessOptions mono;
  mono.color = false;
  User u(dir.path(), "", mono);
  ASSERT_TRUE(shell_configure(u.s));
  EXPECT_EQ(setting_text(u.s, "MMEMCOLOR"), "-");
}

TEST(Configuration, SavedSettingsComeBackAtTheNextStart) {
  TempDir dir;
  ship_into(dir.path());
  {
    User first(dir.path());
    ASSERT_TRUE(shell_configure(first.s));
    first.s.mem.set("MMEMIVA", Value::number(10, 2, 0));
    first.s.mem.set("MMEMLINEA1", Value::text(padr("ASESORES", 30)));
    first.s.mem.set("MMEMCONFIR", Value::text("+"));
    first.s.mem.set("MMEMDIRANT", Value::text("VIEJO   "));
    first.s.mem.set("MMEMOTRA", Value::text("viaja"));
    first.s.mem.set("OTRA", Value::text("no viaja"));
    ASSERT_TRUE(shell_save_settings(first.s));
  }
  User next(dir.path());
  ASSERT_TRUE(shell_configure(next.s));
  EXPECT_EQ(next.s.mem.get("MMEMIVA"), Value::number(10, 2, 0));
  EXPECT_EQ(setting_text(next.s, "MMEMLINEA1"), padr("ASESORES", 30));
  EXPECT_TRUE(next.s.engine.confirm());
  EXPECT_EQ(setting_text(next.s, "MMEMDIRANT"), "RENTA15 ");
  EXPECT_EQ(setting_text(next.s, "MMEMOTRA"), "viaja");
  EXPECT_FALSE(next.s.mem.exists("OTRA"));
}

TEST(Configuration, LowerCaseNamesRestoreTheUpperCaseSettings) {
  TempDir dir;
  // "mmemiva" N 2.0 holding 7, then the end byte.
  write_file(dir.path() / "RENMEMOR.MEM", "mmemiva" + zeros(4) + bytes({0xCE}) + zeros(4) + bytes({2, 0}) +
                                              zeros(14) + bytes({0, 0, 0, 0, 0, 0, 0x1C, 0x40, 0x1A}));
  User u(dir.path());
  ASSERT_TRUE(shell_configure(u.s));
  EXPECT_EQ(u.s.mem.get("MMEMIVA"), Value::number(7, 2, 0));
}

TEST(Configuration, AFileWithOnlyTheEndByteLeavesEverySettingAtItsFirstValue) {
  TempDir dir;
  write_file(dir.path() / "RENMEMOR.MEM", "\x1A");
  User u(dir.path());
  ASSERT_TRUE(shell_configure(u.s));
  EXPECT_EQ(setting_text(u.s, "MMEMCOLOR"), "-");
  EXPECT_EQ(setting_text(u.s, "MMEMDIRWIN"), padr("talveros-ver", 39));
  // Settings that only the file gives are there, empty, for every screen.
  EXPECT_EQ(u.s.mem.get("MMEMIVA"), Value::number(0, 2, 0));
  EXPECT_EQ(u.s.mem.get("MMEMAVISO"), Value::text(""));
  EXPECT_EQ(u.s.mem.get("MMEMLUGAR"), Value::text(std::string(30, ' ')));
  EXPECT_EQ(u.s.mem.get("MMEMFECHA"), Value::date(Date()));
}

TEST(Configuration, WithoutAnyConfigurationFileTheStartStops) {
  TempDir dir;
  User u(dir.path());
  EXPECT_FALSE(shell_configure(u.s));
  EXPECT_TRUE(text_at(u.s.con, 23, 4, "¡ FALTA RENMEMOR.MEM: REPÓNGALO DE SU COPIA O COPIE RENMEMOR.RES !"));
  EXPECT_EQ(u.s.run_end.status, EXIT_FAILURE);
  EXPECT_FALSE(files::file_exists(dir.path() / "RENMEMOR.MEM"));
}

TEST(Configuration, AFailedSaveIsShownAndReported) {
  TempDir dir;
  ship_into(dir.path());
  User u(dir.path(), "x");
  ASSERT_TRUE(shell_configure(u.s));
  fs::remove_all(dir.path());
  EXPECT_FALSE(shell_save_settings(u.s));
  EXPECT_EQ(u.console->keys_left(), 0u);
  EXPECT_EQ(u.s.con.text(23, 4, 1), "\xAD");  // the "¡" of the message
}

}  // namespace
}  // namespace tv::test
