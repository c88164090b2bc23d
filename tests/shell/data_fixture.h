// The sources of the shipped files and a folder holding them, for the
// tests of the data side of the shell.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/date/date.h"
#include "platform/table/status.h"
#include "shipped/shipped.h"
#include "support/tempdir.h"

namespace tv::test {

namespace fs = std::filesystem;

inline const fs::path kDataSources = fs::path(TALVEROS_TEST_DATA) / ".." / ".." / "data";
inline const Clock kToday(*Date::from_ymd(2017, 5, 15));

inline ::testing::AssertionResult is_ok(const table::Status& s) {
  if (s.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (s.is_busy() ? "busy: " : "error: ") << s.message();
}
#define ASSERT_OK(expr) ASSERT_TRUE(::tv::test::is_ok(expr))
#define EXPECT_OK(expr) EXPECT_TRUE(::tv::test::is_ok(expr))

// The shipped files, as the build writes them, in `dir`.
inline void ship_into(const fs::path& dir) {
  std::string error;
  ASSERT_TRUE(shipped::write_shipped(kDataSources, dir, error)) << error;
}

}  // namespace tv::test
