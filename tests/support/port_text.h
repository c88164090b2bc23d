// Printer output written out by hand in a text file, so that a test can
// compare what reached the port with it byte for byte while a reader still
// sees the rows:
//   - each line of the file is taken as it stands, without its line end
//     (the printer's own line ends are written out, as {CR}{LF});
//   - the control codes are named in braces: {ESC} {SI} {SO} {DC2} {DC4}
//     {CAN} {CR} {LF} {FF}; any other byte is {xNN}, in hexadecimal;
//   - a line starting with "#" is a comment: how the rows were worked out.
// A line may not end in a blank, which an editor could strip unseen: blanks
// at the end of a row stand before a code.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>

#include "support/bytes.h"

namespace tv::test {

// The bytes `text` stands for; a fault of the notation is a test failure.
inline std::string port_bytes(const std::string& text) {
  static const std::map<std::string, char> kCodes = {{"ESC", '\x1b'}, {"SI", '\x0f'}, {"SO", '\x0e'},
                                                     {"DC2", '\x12'}, {"DC4", '\x14'}, {"CAN", '\x18'},
                                                     {"CR", '\r'},    {"LF", '\n'},    {"FF", '\f'}};
  std::string out, line;
  std::istringstream in(text);
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.starts_with('#')) continue;
    if (!line.empty() && line.back() == ' ') ADD_FAILURE() << "line " << number << " ends in a blank";
    for (std::size_t at = 0; at < line.size(); ++at) {
      if (line[at] != '{') {
        out += line[at];
        continue;
      }
      const std::size_t end = line.find('}', at);
      const std::string name = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      if (const auto code = kCodes.find(name); code != kCodes.end()) {
        out += code->second;
      } else if (name.size() == 3 && name[0] == 'x' && std::isxdigit(static_cast<unsigned char>(name[1])) &&
                 std::isxdigit(static_cast<unsigned char>(name[2]))) {
        out += static_cast<char>(std::stoi(name.substr(1), nullptr, 16));
      } else {
        ADD_FAILURE() << "line " << number << ": no code {" << name << "}";
      }
      at = end == std::string::npos ? line.size() : end;
    }
  }
  return out;
}

// The bytes a file of the test folder's expected/ stands for.
inline std::string expected_port(const std::string& name) { return port_bytes(expected_bytes(name)); }

}  // namespace tv::test
