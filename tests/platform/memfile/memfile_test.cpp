#include "platform/memfile/memfile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "support/tempdir.h"

namespace tv {
namespace {

// Bytes from hex pairs; blanks and line breaks between them are ignored.
std::string hex(std::string_view h) {
  std::string out;
  int hi = -1;
  for (char c : h) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) continue;
    if (hi < 0) {
      hi = d;
    } else {
      out += static_cast<char>(hi * 16 + d);
      hi = -1;
    }
  }
  return out;
}

const std::string kZero14 = std::string(14, '\0');
const std::string kNotepad = "C:\\WINDOWS\\NOTEPAD" + std::string(21, ' ');

Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

MemStore settings() {
  MemStore s;
  s.set("MMEMCOLOR", Value::text("-"));
  s.set("MMEMDIRWIN", Value::text(kNotepad));
  s.set("MMEMDIA", Value::date(Date()));
  s.set("MMEMFECHA", Value::date(ymd(2016, 12, 31)));
  s.set("mmemiva", Value::number(Decimal("21.5"), 5, 1));
  s.set("MMEMPAGINA", Value::number(72, 2, 0));
  s.set("MMEMPRUEBAX", Value::logical(true));
  s.set("MMEMNADA", Value());
  s.set("MNUMERO", Value::number(41, 3, 0));
  return s;
}

// Records in descending name order. Doubles little-endian: 72.0 is
// 0x4052000000000000, 21.5 is 0x4035800000000000, Julian day 2457754
// (31-12-2016) is 0x4142C04D00000000, the empty date 0.
const std::string kSettingsFile =
    hex("4D 4D 45 4D 50 52 55 45 42 41 00 CC 00 00 00 00 01 00") + kZero14 + hex("01") +
    hex("4D 4D 45 4D 50 41 47 49 4E 41 00 CE 00 00 00 00 02 00") + kZero14 +
    hex("00 00 00 00 00 00 52 40") +
    hex("4D 4D 45 4D 49 56 41 00 00 00 00 CE 00 00 00 00 05 01") + kZero14 +
    hex("00 00 00 00 00 80 35 40") +
    hex("4D 4D 45 4D 46 45 43 48 41 00 00 C4 00 00 00 00 01 00") + kZero14 +
    hex("00 00 00 00 4D C0 42 41") +
    hex("4D 4D 45 4D 44 49 52 57 49 4E 00 C3 00 00 00 00 28 00") + kZero14 + kNotepad + hex("00") +
    hex("4D 4D 45 4D 44 49 41 00 00 00 00 C4 00 00 00 00 01 00") + kZero14 +
    hex("00 00 00 00 00 00 00 00") +
    hex("4D 4D 45 4D 43 4F 4C 4F 52 00 00 C3 00 00 00 00 02 00") + kZero14 + hex("2D 00") +
    hex("1A");

TEST(MemMask, MatchesPrefixAllAndSingleCharacters) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"MMEM*", "MMEMCOLOR", true}, {"mmem*", "MMEMCOLOR", true}, {"MMEM*", "MMEM", true},
      {"MMEM*", "MNUMERO", false},  {"MMEM*", "MME", false},       {"*", "MNUMERO", true},
      {"*", "", true},              {"M?EM*", "MMEMIVA", true},    {"MMEMIVA", "mmemiva", true},
      {"MMEMIVA", "MMEMIVAX", false}, {"*IVA", "MMEMIVA", true},   {"*IVA", "MMEMIVAS", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mem_mask_matches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(MemStore, NamesAreUpperCaseAndFoundIgnoringCase) {
  MemStore s;
  s.set("mmemColor", Value::text("+"));
  EXPECT_TRUE(s.exists("MMEMCOLOR"));
  EXPECT_EQ(s.get("MmEmCoLoR").as_text(), "+");
  s.set("MMEMCOLOR", Value::text("-"));
  EXPECT_EQ(s.size(), 1u);
  ASSERT_NE(s.find("mmemcolor"), nullptr);
  s.find("mmemcolor")->set_text("+");
  EXPECT_EQ(s.get("MMEMCOLOR").as_text(), "+");
  EXPECT_FALSE(s.get("MMEMOTRA").defined());
  EXPECT_TRUE(s.erase("mmemcolor"));
  EXPECT_FALSE(s.erase("MMEMCOLOR"));
  EXPECT_TRUE(s.names().empty());
}

TEST(MemSave, WritesMatchingVariablesInDescendingNameOrder) {
  test::TempDir dir;
  auto path = dir.path() / "RENMEMOR.MEM";
  ASSERT_TRUE(settings().save(path, "MMEM*").ok());
  std::string bytes;
  ASSERT_TRUE(files::read_all(path, bytes));
  EXPECT_EQ(bytes, kSettingsFile);
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A save killed before its rename leaves its temporary file: the next save,
// or the next start's restore, removes those of processes that are gone and
// leaves a running one's alone.
TEST(MemSave, TemporaryFilesOfDeadProcessesAreRemovedBySaveAndRestore) {
  for (const bool by_save : {true, false}) {
    SCOPED_TRACE(by_save);
    test::TempDir dir;
    auto path = dir.path() / "RENMEMOR.MEM";
    ASSERT_TRUE(settings().save(path, "MMEM*").ok());
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(waitpid(gone, nullptr, 0), 0);
    const std::string dead = ".RENMEMOR.MEM.tmp" + std::to_string(gone) + "_123456";
    const std::string alive = ".RENMEMOR.MEM.tmp" + std::to_string(getppid()) + "_42";
    const std::string other = ".OTRO.MEM.tmp" + std::to_string(gone) + "_7";
    for (const std::string& name : {dead, alive, other}) ASSERT_TRUE(files::write_atomically(dir.path() / name, "x"));
    if (by_save) {
      ASSERT_TRUE(settings().save(path, "MMEM*").ok());
    } else {
      MemStore s;
      ASSERT_TRUE(s.restore(path).ok());
    }
    EXPECT_FALSE(files::file_exists(dir.path() / dead));
    EXPECT_TRUE(files::file_exists(dir.path() / alive));
    EXPECT_TRUE(files::file_exists(dir.path() / other));
  }
}

TEST(MemSave, ReplacesAnOlderFileWhole) {
  test::TempDir dir;
  auto path = dir.path() / "RENMEMOR.MEM";
  ASSERT_TRUE(files::write_atomically(path, std::string(500, 'x')));
  MemStore s;
  s.set("MMEMCOLOR", Value::text("-"));
  ASSERT_TRUE(s.save(path, "*").ok());
  std::string bytes;
  ASSERT_TRUE(files::read_all(path, bytes));
  EXPECT_EQ(bytes, hex("4D 4D 45 4D 43 4F 4C 4F 52 00 00 C3 00 00 00 00 02 00") + kZero14 + hex("2D 00 1A"));
}

TEST(MemSave, NothingMatchingWritesTheEndByteOnly) {
  EXPECT_EQ(settings().encode("X*"), hex("1A"));
}

TEST(MemSave, TextOfFFFFBytesOrMoreIsCutToFFFE) {
  for (std::size_t n : {0xFFFEu, 0xFFFFu, 70000u}) {
    MemStore s;
    s.set("MMEMLARGO", Value::text(std::string(n, 'a')));
    std::string bytes = s.encode("*");
    ASSERT_EQ(bytes.size(), 32u + 0xFFFF + 1) << n;
    EXPECT_EQ(bytes.substr(16, 2), hex("FF FF")) << n;
    EXPECT_EQ(bytes[32 + 0xFFFE], '\0') << n;
    EXPECT_EQ(bytes.back(), '\x1A') << n;
    MemStore back;
    back.restore_bytes(bytes);
    EXPECT_EQ(back.get("MMEMLARGO").as_text(), std::string(0xFFFE, 'a')) << n;
  }
}

TEST(MemSave, UnwritableFolderIsReportedWithTheFileName) {
  test::TempDir dir;
  MemFileResult r = settings().save(dir.path() / "NOHAY" / "RENMEMOR.MEM", "MMEM*");
  EXPECT_EQ(r.status, MemFileStatus::Unwritable);
  EXPECT_NE(r.message.find("RENMEMOR.MEM"), std::string::npos);
  EXPECT_FALSE(r.detail.empty());
}

TEST(MemRestore, ReadsEveryTypeBackWithWidthAndDecimals) {
  test::TempDir dir;
  auto path = dir.path() / "RENMEMOR.MEM";
  ASSERT_TRUE(files::write_atomically(path, kSettingsFile));
  MemStore s;
  ASSERT_TRUE(s.restore(path).ok());
  EXPECT_EQ(s.names(), (std::vector<std::string>{"MMEMCOLOR", "MMEMDIA", "MMEMDIRWIN", "MMEMFECHA", "MMEMIVA",
                                                 "MMEMPAGINA", "MMEMPRUEBA"}));
  EXPECT_EQ(s.get("MMEMCOLOR"), Value::text("-"));
  EXPECT_EQ(s.get("MMEMDIRWIN").as_text(), kNotepad);
  EXPECT_EQ(s.get("MMEMDIA"), Value::date(Date()));
  EXPECT_EQ(s.get("MMEMFECHA"), Value::date(ymd(2016, 12, 31)));
  EXPECT_EQ(s.get("MMEMPRUEBA"), Value::logical(true));
  Value iva = s.get("MMEMIVA"), pagina = s.get("MMEMPAGINA");
  EXPECT_EQ(iva.as_number(), Decimal("21.5"));
  EXPECT_EQ(iva.width(), 5);
  EXPECT_EQ(iva.decimals(), 1);
  EXPECT_EQ(pagina.as_number(), Decimal(72));
  EXPECT_EQ(pagina.width(), 2);
  EXPECT_EQ(pagina.decimals(), 0);
}

// A file written by hand: a lower-case name, an unknown type 'A' (C1) whose
// header alone is passed, a logical false with the type byte's high bit
// clear, a numeric, and a text of 5 bytes of which only 3 are in the file.
const std::string kOddFile =
    hex("6D 6D 65 6D 63 6F 6C 6F 72 00 00 C3 00 00 00 00 02 00") + kZero14 + hex("2B 00") +
    hex("4D 4D 45 4D 52 41 52 4F 00 00 00 C1 00 00 00 00 02 00") + kZero14 +
    hex("4D 4D 45 4D 53 4F 4C 4F 31 00 00 4C 00 00 00 00 01 00") + kZero14 + hex("00") +
    hex("4D 4D 45 4D 43 55 52 53 4F 52 00 CE 00 00 00 00 01 00") + kZero14 +
    hex("00 00 00 00 00 00 08 40") +
    hex("4D 4D 45 4D 4C 55 47 41 52 00 00 C3 00 00 00 00 05 00") + kZero14 + hex("4D 41 44");

TEST(MemRestore, IsAdditiveSkipsUnknownTypesAndDropsACutText) {
  MemStore s;
  s.set("MMEMCOLOR", Value::text("-"));
  s.set("MMEMLUGAR", Value::text("SEVILLA"));
  s.set("MMEMIVA", Value::number(21, 2, 0));
  s.restore_bytes(kOddFile);
  EXPECT_EQ(s.get("MMEMCOLOR"), Value::text("+"));
  EXPECT_FALSE(s.exists("MMEMRARO"));
  EXPECT_EQ(s.get("MMEMSOLO1"), Value::logical(false));
  EXPECT_EQ(s.get("MMEMCURSOR").as_number(), Decimal(3));
  EXPECT_EQ(s.get("MMEMCURSOR").width(), 1);
  EXPECT_EQ(s.get("MMEMLUGAR"), Value::text("SEVILLA"));
  EXPECT_EQ(s.get("MMEMIVA").as_number(), Decimal(21));
  EXPECT_EQ(s.size(), 5u);
}

TEST(MemRestore, EndByteOrAShortTailStopsTheReading) {
  const std::string color = hex("4D 4D 45 4D 43 4F 4C 4F 52 00 00 C3 00 00 00 00 02 00") + kZero14 + hex("2B 00");
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t restored;
  } cases[] = {
      {"empty file", "", 0},
      {"end byte only", hex("1A"), 0},
      {"records after the end byte", hex("1A") + color, 0},
      {"record then end byte", color + hex("1A"), 1},
      {"record then 31 stray bytes", color + std::string(31, 'M'), 1},
  };
  for (const auto& c : cases) {
    MemStore s;
    s.set("MMEMDOS", Value::text("+"));
    s.restore_bytes(c.bytes);
    EXPECT_EQ(s.size(), 1 + c.restored) << c.what;
    EXPECT_EQ(s.get("MMEMDOS"), Value::text("+")) << c.what;
  }
}

// Doubles that no amount or date can be (not a number, infinite, beyond any
// Decimal, a negative day) drop their record instead of stopping the run.
TEST(MemRestore, DropsNumbersAndDatesNoValueCanHold) {
  const std::string number_head = hex("4D 4D 45 4D 49 56 41 00 00 00 00 CE 00 00 00 00 05 01") + kZero14;
  const std::string date_head = hex("4D 4D 45 4D 46 45 43 48 41 00 00 C4 00 00 00 00 01 00") + kZero14;
  const std::string color = hex("4D 4D 45 4D 43 4F 4C 4F 52 00 00 C3 00 00 00 00 02 00") + kZero14 + hex("2B 00");
  MemStore s;
  s.restore_bytes(number_head + hex("00 00 00 00 00 00 F8 7F") +  // not a number
                  number_head + hex("00 00 00 00 00 00 F0 7F") +  // infinity
                  number_head + hex("00 00 00 00 00 00 F0 47") +  // 2^128
                  date_head + hex("00 00 00 00 00 00 F0 BF") +    // -1
                  color + hex("1A"));
  EXPECT_EQ(s.names(), std::vector<std::string>{"MMEMCOLOR"});
}

TEST(MemRestore, MissingAndUnreadableFilesAreReported) {
  test::TempDir dir;
  MemStore s;
  s.set("MMEMDOS", Value::text("+"));
  MemFileResult missing = s.restore(dir.path() / "RENMEMOR.MEM");
  EXPECT_EQ(missing.status, MemFileStatus::Missing);
  EXPECT_NE(missing.message.find("RENMEMOR.MEM"), std::string::npos);
  std::filesystem::create_directory(dir.path() / "OTRO.MEM");
  EXPECT_EQ(s.restore(dir.path() / "OTRO.MEM").status, MemFileStatus::Unreadable);
  EXPECT_EQ(s.size(), 1u);
}

TEST(MemRestore, SaveAllThenRestoreGivesTheSameVariables) {
  MemStore original = settings();
  MemStore back;
  back.restore_bytes(original.encode("*"));
  // MMEMPRUEBAX comes back under its first ten characters; MMEMNADA, which
  // holds nothing, is not written.
  EXPECT_EQ(back.get("MMEMPRUEBA"), original.get("MMEMPRUEBAX"));
  EXPECT_FALSE(back.exists("MMEMNADA"));
  EXPECT_EQ(back.size(), original.size() - 1);
  for (const std::string& name : back.names()) {
    if (name == "MMEMPRUEBA") continue;
    Value a = back.get(name), b = original.get(name);
    EXPECT_EQ(a, b) << name;
    EXPECT_EQ(a.width(), b.width()) << name;
    EXPECT_EQ(a.decimals(), b.decimals()) << name;
  }
}

}  // namespace
}  // namespace tv
