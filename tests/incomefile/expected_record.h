// The expected records of the form pages, written out by hand in
// expected/forms one field a line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace tv::test {

// What every income return file begins and ends with: the envelope and the
// auxiliary record ("<AUX>", 70 blanks, "1.00", 4 blanks, the developer's
// identification, 213 blanks, "</AUX>"), and the close of the envelope.
inline const std::string kHead = "<T100020160A0000><AUX>" + std::string(70, ' ') + "1.00" + std::string(4, ' ') +
                                 "B00000000" + std::string(213, ' ') + "</AUX>";
inline const std::string kTail = "</T100020160A0000>\r\n";

// The bytes between the first and the last "|" of each line of the file
// that begins with "|", where "{N*c}" stands for N characters c and
// "{xHH}" for the byte HH.
inline std::string expected_record(std::string_view name) {
  std::ifstream in(std::filesystem::path(TALVEROS_TEST_DATA) / "expected" / "forms" / (std::string(name) + ".txt"));
  EXPECT_TRUE(in) << name;
  std::string out, line;
  while (std::getline(in, line)) {
    if (!line.starts_with('|')) continue;
    const std::string field = line.substr(1, line.rfind('|') - 1);
    for (std::size_t i = 0; i < field.size(); ++i) {
      if (field[i] != '{') {
        out += field[i];
        continue;
      }
      const std::size_t end = field.find('}', i);
      const std::string run = field.substr(i + 1, end - i - 1);
      if (run.starts_with('x')) out += static_cast<char>(std::stoi(run.substr(1), nullptr, 16));
      else out += std::string(std::stoul(run.substr(0, run.find('*'))), run.back());
      i = end;
    }
  }
  return out;
}

}  // namespace tv::test
