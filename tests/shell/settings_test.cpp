// The table of the settings' names: every MMEM* variable the program has
// after its start is one of them, and the office's header lines are
// reached by their number.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "records_fixture.h"
#include "shell/settings.h"

namespace tv::test {
namespace {

TEST(Settings, EachNameOnceAsTheFileWritesIt) {
  std::set<std::string_view> names;
  for (std::string_view n : kSettingNames) {
    EXPECT_TRUE(n.starts_with("MMEM")) << n;
    EXPECT_LE(n.size(), 10u) << n;  // a name of the file has at most 10 characters
    EXPECT_TRUE(names.insert(n).second) << n;
  }
}

TEST(Settings, TheStartLeavesNoSettingOutsideTheTable) {
  TempDir dir;
  ship_into(dir.path());
  User u(dir.path());
  ASSERT_TRUE(shell_configure(u.s));
  const std::set<std::string_view> table(std::begin(kSettingNames), std::end(kSettingNames));
  for (const std::string& name : u.s.mem.names()) {
    if (!name.starts_with("MMEM")) continue;
    EXPECT_TRUE(table.count(name)) << name;
  }
}

TEST(Settings, TheHeaderLinesByTheirNumber) {
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(header_line_setting(n).text(), "MMEMLINEA" + std::to_string(n));
  static_assert(SettingName("MMEMIMPWIN").text() == "MMEMIMPWIN");
}

}  // namespace
}  // namespace tv::test
