// The configuration of start-up step 3: built-in values, the shipped file on
// the first run, the restore of RENMEMOR.MEM, the forced values, and the
// save that brings the settings back at the next start.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/files.h"
#include "platform/text/text.h"
#include "records_fixture.h"
#include "support/bytes.h"
#include "support/screen.h"
#include "support/power_cut.h"
#include "support/step_faults.h"

namespace tv::test {
namespace {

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
  EXPECT_EQ(next.s.mem.get("MMEMOTRA"), Value::text("viaja"));  // a variable the program does not use travels too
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


// A settings file the office changed (VAT 10, its own header line), then
// damaged as a cut write, a disk error or a copy of another file leaves it.
class DamagedSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ship_into(dir.path());
    User first(dir.path());
    ASSERT_TRUE(shell_configure(first.s));
    first.s.mem.set("MMEMIVA", Value::number(10, 2, 0));
    first.s.mem.set("MMEMLINEA1", Value::text(padr("ASESORES", 30)));
    first.s.mem.set("MMEMSOLO1", Value::text("+"));
    ASSERT_TRUE(shell_save_settings(first.s));
    ASSERT_TRUE(files::read_all(mem(), good));
  }
  fs::path mem() const { return dir.path() / "RENMEMOR.MEM"; }
  TempDir dir;
  std::string good;
};

TEST_F(DamagedSettings, AreToldPutAsideAndReplacedByTheShippedNotByZeros) {
  std::string dbf;
  ASSERT_TRUE(files::read_all(dir.path() / "RENTEXTO.DBF", dbf));
  // A variable of another program, whole and well formed.
  const std::string other = "OTRAVAR" + zeros(4) + bytes({0xC3}) + zeros(4) + bytes({2, 0}) + zeros(14) + "x" +
                            zeros(1) + bytes({0x1A});
  const struct {
    const char* what;
    std::string bytes;
    bool partial;
  } cases[] = {
      {"emptied", "", false},
      {"garbage", std::string(300, '\x9C'), false},
      {"a table copied over it", dbf.substr(0, 2000), false},
      {"another program's variables", other, false},
      {"cut in the middle of a record", good.substr(0, good.size() / 2), true},
      {"without its end byte", good.substr(0, good.size() - 1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir.path() / "RENMEMOR.ER1");
    write_file(mem(), c.bytes);
    User u(dir.path(), "x");
    ASSERT_TRUE(shell_configure(u.s));
    EXPECT_EQ(u.console->keys_left(), 0u);
    const std::string said = rtrim(u.s.con.text(23, 4, 75));
    if (c.partial) {
      EXPECT_EQ(said, "¡ RENMEMOR.MEM INCOMPLETO: MOVIDO A RENMEMOR.ER1; RESTO DE RENMEMOR.RES !"_cp);
      // Names are saved in descending order: MMEMSOLO1 is the first
      // record, read in any half of the file; a file without its end byte
      // still holds every record whole.
      EXPECT_EQ(setting_text(u.s, "MMEMSOLO1"), "+");
      if (c.bytes.size() + 1 == good.size()) {
        EXPECT_EQ(setting_number(u.s, "MMEMIVA"), Decimal(10));
      }
    } else {
      EXPECT_EQ(said, "¡ RENMEMOR.MEM ILEGIBLE: MOVIDO A RENMEMOR.ER1; SE USA RENMEMOR.RES !"_cp);
      EXPECT_EQ(setting_number(u.s, "MMEMIVA"), Decimal(21));
      EXPECT_EQ(setting_text(u.s, "MMEMSOLO1"), "-");
      EXPECT_FALSE(u.s.mem.exists("OTRAVAR"));
    }
    EXPECT_EQ(setting_number(u.s, "MMEMRET"), Decimal(15));
    EXPECT_EQ(setting_text(u.s, "MMEMCONFIR"), "-");
    std::string aside;
    ASSERT_TRUE(files::read_all(dir.path() / "RENMEMOR.ER1", aside));
    EXPECT_EQ(aside, c.bytes);
    EXPECT_FALSE(files::file_exists(mem()));
    // The next save writes a whole file again, which the next start reads.
    ASSERT_TRUE(shell_save_settings(u.s));
    User next(dir.path());
    ASSERT_TRUE(shell_configure(next.s));
    EXPECT_EQ(next.console->keys_left(), 0u);
    EXPECT_EQ(setting_number(next.s, "MMEMRET"), Decimal(15));
  }
}

TEST_F(DamagedSettings, ThatCannotBePutAsideAreNeverWrittenOver) {
  for (int n = 1; n <= 9; ++n) write_file(dir.path() / ("RENMEMOR.ER" + std::to_string(n)), "kept");
  const std::string damaged(100, '\x9C');
  write_file(mem(), damaged);
  User u(dir.path(), "xy");
  ASSERT_TRUE(shell_configure(u.s));
  EXPECT_EQ(rtrim(u.s.con.text(23, 4, 75)), "¡ RENMEMOR.MEM ILEGIBLE Y NO SE PUEDE APARTAR: NO SE GRABARÁ !"_cp);
  EXPECT_EQ(setting_number(u.s, "MMEMIVA"), Decimal(21));
  EXPECT_FALSE(shell_save_settings(u.s));
  EXPECT_EQ(u.console->keys_left(), 0u);
  std::string now;
  ASSERT_TRUE(files::read_all(mem(), now));
  EXPECT_EQ(now, damaged);
}

// The save broken at every change: the next start reads the settings whole,
// the old ones or the new, without a word.
TEST_F(DamagedSettings, ASaveBrokenAtAnyWriteLeavesTheOldFileOrTheNew) {
  int steps = 0;
  for (Fault::Kind kind : {Fault::Die, Fault::Fail}) {
    for (int n = 1;; ++n) {
      const bool hit = run_faulted({kind, n}, [&] {
        User u(dir.path());
        if (!shell_configure(u.s)) return;
        u.s.mem.set("MMEMIVA", Value::number(18, 2, 0));
        shell_save_settings(u.s);
      });
      SCOPED_TRACE((kind == Fault::Die ? "killed before change " : "changes failing from ") + std::to_string(n));
      User next(dir.path());
      ASSERT_TRUE(shell_configure(next.s));
      const Decimal vat = setting_number(next.s, "MMEMIVA");
      EXPECT_TRUE(vat == Decimal(10) || vat == Decimal(18)) << vat.to_string(2);
      EXPECT_EQ(setting_text(next.s, "MMEMLINEA1"), padr("ASESORES", 30));
      EXPECT_FALSE(hit && vat == Decimal(18) && kind == Fault::Fail);
      write_file(mem(), good);
      if (!hit) break;
      ++steps;
    }
  }
  EXPECT_GE(steps, 2 * 2);  // the bytes, and their rename into place
  EXPECT_EQ(temporaries_in(dir.path()), 0);
}

// The save against a power cut at any write: the next start reads the old
// settings or the new, whole, and the new once the save has returned.
TEST_F(DamagedSettings, ASaveIsWholeAfterACutAtAnyWrite) {
  PowerCuts cuts(dir.path());
  cuts.record([&] {
    User u(dir.path());
    ASSERT_TRUE(shell_configure(u.s));
    u.s.mem.set("MMEMIVA", Value::number(18, 2, 0));
    shell_save_settings(u.s);
  });
  const int states = cuts.for_each_state(4, [&](std::size_t cut, int) {
    User next(dir.path());
    ASSERT_TRUE(shell_configure(next.s));
    const Decimal vat = setting_number(next.s, "MMEMIVA");
    if (cuts.acknowledged(cut)) {
      EXPECT_EQ(vat, Decimal(18));
    } else {
      EXPECT_TRUE(vat == Decimal(10) || vat == Decimal(18)) << vat.to_string(2);
    }
    EXPECT_EQ(setting_text(next.s, "MMEMLINEA1"), padr("ASESORES", 30));
  });
  EXPECT_GT(states, 8);
}

}  // namespace
}  // namespace tv::test
