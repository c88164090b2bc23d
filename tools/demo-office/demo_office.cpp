// demo-office DIR: the office of the form-page tests with its employee
// (family 21, pages 1 to 3 of the income return file) copied into DIR, to
// try menu 2 by hand with ./run DIR. It builds with the tests, whose
// fixture it runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "form_pages_fixture.h"

namespace tv::test {
namespace {

std::filesystem::path target;

TEST_F(Employee, CopiedIntoTheFolderGiven) {
  set_field(s(), 21, 1, "RENIMPRES", txt("  "));
  s().areas->close_all();
  std::filesystem::copy(data(), target,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo-office DIR\n");
    return 2;
  }
  tv::test::target = argv[1];
  return RUN_ALL_TESTS();
}
