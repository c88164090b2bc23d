// Text inside the program is CP850: a string literal that holds a byte above
// 127 is UTF-8 from the source file (or an escape) that the screens would
// draw as CP850 ("Código" shown as "C├│digo"). Such a literal must be
// written "..."_cp, which converts it, or "..."_utf8 when it goes to the
// terminal as it stands. This test reads every source file and names each
// literal that is neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Finding {
  int line;
  std::string literal;
};

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool high(char c) { return static_cast<unsigned char>(c) > 127; }

// The C++ source read just far enough to find string literals: comments,
// character literals, digit separators and raw strings are stepped over;
// adjacent literals are one literal with the suffix any of them carries.
class LiteralScanner {
 public:
  explicit LiteralScanner(std::string_view src) : s_(src) {}

  std::vector<Finding> run() {
    while (i_ < s_.size()) step();
    close_group();
    return findings_;
  }

 private:
  char at(std::size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

  void advance(std::size_t n = 1) {
    for (; n > 0 && i_ < s_.size(); --n)
      if (s_[i_++] == '\n') ++line_;
  }

  void step() {
    const char c = s_[i_];
    if (c == '/' && at(i_ + 1) == '/') {
      while (i_ < s_.size() && s_[i_] != '\n') advance();
    } else if (c == '/' && at(i_ + 1) == '*') {
      advance(2);
      while (i_ < s_.size() && !(s_[i_] == '*' && at(i_ + 1) == '/')) advance();
      advance(2);
    } else if (c == '"') {
      string_literal();
    } else if (c == '\'') {
      close_group();
      quoted('\'');
    } else if (ident_char(c)) {
      word();
    } else {
      if (!std::isspace(static_cast<unsigned char>(c))) close_group();
      advance();
    }
  }

  // An identifier or a number; a prefix of the literal right after it (u8,
  // L, R, u8R...) makes no difference here but for R.
  void word() {
    close_group();
    const std::size_t start = i_;
    const bool number = std::isdigit(static_cast<unsigned char>(s_[i_]));
    while (i_ < s_.size() && (ident_char(s_[i_]) || (number && s_[i_] == '\'' && ident_char(at(i_ + 1))))) advance();
    const std::string_view w = s_.substr(start, i_ - start);
    if (at(i_) == '"' && !number && (w == "R" || w == "u8R" || w == "uR" || w == "UR" || w == "LR")) raw_literal();
  }

  // The bytes of a literal after its escapes, enough to tell whether any is
  // above 127.
  void string_literal() {
    begin_piece();
    advance();
    while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\n') {
      if (s_[i_] == '\\') {
        escape();
      } else {
        piece_high_ = piece_high_ || high(s_[i_]);
        advance();
      }
    }
    advance();
    end_piece();
  }

  void raw_literal() {
    begin_piece();
    advance();
    const std::size_t open = s_.find('(', i_);
    const std::string close = ")" + std::string(s_.substr(i_, open - i_)) + "\"";
    const std::size_t end = s_.find(close, open);
    const std::size_t stop = end == std::string_view::npos ? s_.size() : end + close.size();
    piece_high_ = std::any_of(s_.begin() + static_cast<long>(i_), s_.begin() + static_cast<long>(stop), high);
    advance(stop - i_);
    end_piece();
  }

  void escape() {
    advance();
    const char e = at(i_);
    if (e == 'x') {
      advance();
      unsigned value = 0;
      while (std::isxdigit(static_cast<unsigned char>(at(i_)))) {
        value = value * 16 + static_cast<unsigned>(std::stoi(std::string(1, s_[i_]), nullptr, 16));
        advance();
      }
      piece_high_ = piece_high_ || value > 127;
    } else if (e >= '0' && e <= '7') {
      unsigned value = 0;
      for (int k = 0; k < 3 && at(i_) >= '0' && at(i_) <= '7'; ++k) {
        value = value * 8 + static_cast<unsigned>(s_[i_] - '0');
        advance();
      }
      piece_high_ = piece_high_ || value > 127;
    } else if (e == 'u' || e == 'U') {
      piece_high_ = true;  // a code point the source names: UTF-8 bytes
      advance();
    } else {
      advance();
    }
  }

  void quoted(char q) {
    advance();
    while (i_ < s_.size() && s_[i_] != q && s_[i_] != '\n') advance(s_[i_] == '\\' ? 2 : 1);
    advance();
  }

  void begin_piece() {
    if (!in_group_) {
      in_group_ = true;
      group_line_ = line_;
      group_start_ = i_;
      group_high_ = false;
      group_suffix_.clear();
    }
    piece_high_ = false;
  }

  // The suffix right after the closing quote.
  void end_piece() {
    group_high_ = group_high_ || piece_high_;
    const std::size_t start = i_;
    while (i_ < s_.size() && ident_char(s_[i_])) advance();
    if (i_ > start) group_suffix_ = std::string(s_.substr(start, i_ - start));
    group_end_ = i_;
  }

  void close_group() {
    if (!in_group_) return;
    in_group_ = false;
    if (group_high_ && group_suffix_ != "_cp" && group_suffix_ != "_utf8")
      findings_.push_back({group_line_, std::string(s_.substr(group_start_, group_end_ - group_start_))});
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int line_ = 1;
  bool in_group_ = false, group_high_ = false, piece_high_ = false;
  int group_line_ = 0;
  std::size_t group_start_ = 0, group_end_ = 0;
  std::string group_suffix_;
  std::vector<Finding> findings_;
};

std::vector<Finding> scan(std::string_view src) { return LiteralScanner(src).run(); }

TEST(SourceLiterals, ScannerFindsOnlyPlainNonAsciiLiterals) {
  struct Case {
    const char* source;
    std::vector<int> lines;  // lines of the literals found
  };
  const Case cases[] = {
      {"f(\"Código\");", {1}},
      {"f(\"Código\"_cp);", {}},
      {"f(\"Amplíela\"_utf8);", {}},
      {"f(\"CATALU\\xa5A\");", {1}},
      {"f(\"\\x1a\\033\\t\");", {}},
      {"f(\"caf\\u00e9\");", {1}},
      {"f(\"\\251\");", {1}},
      // Concatenated pieces take the suffix any of them carries.
      {"f(\"Blanco o \"\n  \"Código\"_cp);", {}},
      {"f(\"Blanco o \"\n  \"Código\");", {1}},
      {"f(\"a\"_cp, \"ñ\");", {1}},
      // Comments, character literals and digit separators hold no literal.
      {"// \"Código\"\n/* \"ñ\" */ f(\"x\");", {}},
      {"char c = '\"'; f(\"é\");", {1}},
      {"const char e = '\\xD1'; g(999'999'999); f(\"año\");", {1}},
      {"f(R\"(a \"Código\" b)\");", {1}},
      {"f(R\"x(ñ)\")x\"_cp); f(\"ü\");", {1}},
      {"f(\"\\\"ñ\");\nf(\"ok\");\nf(\"á\");", {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<int> lines;
    for (const Finding& f : scan(c.source)) lines.push_back(f.line);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(SourceLiterals, EveryNonAsciiLiteralOfTheProgramIsMarked) {
  const fs::path root = TALVEROS_SOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root)) << root;
  std::ostringstream report;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Finding& f : scan(text))
      report << fs::relative(entry.path(), root).string() << ":" << f.line << ": " << f.literal << "\n";
  }
  EXPECT_GT(files, 50);
  EXPECT_EQ(report.str(), "") << "literals with bytes above 127 need _cp (or _utf8 for the terminal)";
}

}  // namespace
