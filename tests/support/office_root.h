// A started office for the tests of the return files: a data directory
// RENTA16 under a folder that stands for the drive root (the files go to
// AEAT beside it), with the shipped files, one user, the settings read and
// the tables open.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/tempdir.h"

namespace tv::test {

inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OfficeUnderRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(data());
    ship_into(data());
    user = std::make_unique<User>(data());
    ASSERT_TRUE(shell_configure(s()));
    ASSERT_TRUE(shell_prepare_files(s()));
  }

  Session& s() { return user->s; }
  std::filesystem::path data() const { return dir.path() / "RENTA16"; }

  TempDir dir;
  std::unique_ptr<User> user;
};

// A_LIQUI[n] = n + n/100, so that two cells never look alike.
inline void distinct_cells(Session& s) {
  for (int n = 1; n <= 220; ++n) s.A_LIQUI[n] = Decimal(n) + Decimal(n) / Decimal(100);
}

}  // namespace tv::test
