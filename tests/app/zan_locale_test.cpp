// A Spanish office runs with LANG=es_ES.UTF-8, whose C library writes and
// reads numbers with a decimal comma: the start, the settings saved and
// read again, are the same there as under C.UTF-8, down to the bytes of
// the settings file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/text/text.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/bytes.h"
#include "support/locale.h"
#include "support/screen.h"
#include "support/tempdir.h"

namespace tv::test {
namespace {

// The eight bytes of the double of a numeric record of a settings file,
// found by its name at the start of a 32-byte header.
std::string double_of(const std::string& mem, std::string_view name) {
  auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(mem[i])); };
  for (std::size_t at = 0; at + 32 <= mem.size();) {
    if (mem.compare(at, name.size(), name) == 0 && mem[at + name.size()] == '\0') return mem.substr(at + 32, 8);
    // The value after the header: a text as long as bytes 16-17 say, a
    // logical one byte, a number or a date eight.
    const std::size_t type = byte(at + 11);
    at += 32 + (type == 0xC3 ? byte(at + 16) + 256 * byte(at + 17) : type == 0xCC ? 1 : 8);
  }
  return {};
}

// IEEE-754 doubles, little-endian: 66 = 1.03125 x 2^6 and 72 = 1.125 x 2^6,
// exponent 1023 + 6 = 0x405.
const std::string k66("\x00\x00\x00\x00\x00\x80\x50\x40", 8);
const std::string k72("\x00\x00\x00\x00\x00\x00\x52\x40", 8);

class UnderLocale : public ::testing::TestWithParam<const char*> {
 protected:
  UnderLocale() : locale(GetParam()) {}

  // ZAN for a new user with `script`; true when the program ended.
  bool run(std::string_view script) {
    user = std::make_unique<User>(dir.path(), script);
    try {
      ZAN(user->s);
      return true;
    } catch (const console::ScriptError&) {
      return false;
    }
  }
  std::string mem() const { return read_bytes(dir.path() / "RENMEMOR.MEM"); }

  ScopedLocale locale;
  TempDir dir;
  std::unique_ptr<User> user;
};

TEST_P(UnderLocale, TheSettingsAreReadWholeAndSavedAsTheyWere) {
  ASSERT_TRUE(locale.ok()) << GetParam();
  if (std::string_view(GetParam()) == kSpanishLocale) {
    ASSERT_EQ(c_decimal_point(), ",");
  }
  ship_into(dir.path());

  // The office's first start and its exit: no settings file said to be
  // damaged, no key waited for beyond the script.
  ASSERT_TRUE(run("x-+")) << screen_dump(user->s.con);
  EXPECT_EQ(user->s.run_end.status, 0);
  EXPECT_TRUE(user->s.run_end.details.empty());
  EXPECT_EQ(setting_number(user->s, "MMEMPAGINA"), Decimal(66));
  EXPECT_EQ(double_of(mem(), "MMEMPAGINA"), k66);

  // Page length 72 saved, as the configuration screen saves it, and found
  // again by the next start.
  user = std::make_unique<User>(dir.path());
  ASSERT_TRUE(shell_configure(user->s));
  user->s.mem.set("MMEMPAGINA", Value::number(Decimal(72), 2, 0));
  ASSERT_TRUE(shell_save_settings(user->s));
  EXPECT_EQ(double_of(mem(), "MMEMPAGINA"), k72);
  const std::string saved = mem();

  ASSERT_TRUE(run("x-+")) << screen_dump(user->s.con);
  EXPECT_EQ(user->s.run_end.status, 0);
  EXPECT_TRUE(user->s.run_end.details.empty());
  EXPECT_EQ(user->s.MLONG.as_number(), Decimal(72));
  EXPECT_EQ(mem(), saved);
}

INSTANTIATE_TEST_SUITE_P(Locales, UnderLocale, ::testing::Values(kPlainLocale, kSpanishLocale),
                         [](const auto& info) { return std::string(info.param) == kSpanishLocale ? "Spanish" : "Plain"; });

}  // namespace
}  // namespace tv::test
