// Whole files as bytes, for the tests that compare what the program wrote
// with what they expect byte for byte, and the files written by hand under
// a test folder's expected/.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace tv::test {

// Bytes written out one by one, for files built by hand in a test.
inline std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}
inline std::string zeros(int n) { return std::string(static_cast<std::size_t>(n), '\0'); }

// The whole file; "" and a test failure when it cannot be read.
inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << p;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file `name` of the test folder's expected/.
inline std::string expected_bytes(const std::string& name) {
  return read_bytes(std::filesystem::path(TALVEROS_TEST_DATA) / "expected" / name);
}

}  // namespace tv::test
