// A figure of the law is written once, in shell/tax2016.h, with its name
// and article. This test reads every other source file and names each
// figure written there instead: a _dec literal, a Decimal("...") or a
// "0.nn" string. Comments are skipped; the figures that are no law (the
// widest amounts a picture shows) are allowed by name below.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The source with its comments blanked out, strings and lines kept.
std::string without_comments(std::string_view src) {
  std::string out(src);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '"' || out[i] == '\'') {
      const char quote = out[i];
      for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i)
        if (out[i] == '\\') ++i;
    } else if (out.compare(i, 2, "//") == 0) {
      for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      for (; i < out.size() && out.compare(i, 2, "*/") != 0; ++i)
        if (out[i] != '\n') out[i] = ' ';
      if (i < out.size()) out[i] = out[i + 1] = ' ';
      ++i;
    }
  }
  return out;
}

struct Finding {
  int line;
  std::string figure;  // as written: 0.15_dec, Decimal("0.15"), "0.15"
};

std::vector<Finding> figures_in(std::string_view src) {
  const std::string text = without_comments(src);
  static const std::regex figure(R"re((?:^|[^\w.])(\d[\d.']*_dec)\b|(Decimal\s*\(\s*")|("0\.\d+"))re");
  std::vector<Finding> found;
  std::istringstream lines(text);
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    ++n;
    for (std::sregex_iterator it(line.begin(), line.end(), figure), end; it != end; ++it) {
      const std::smatch& m = *it;
      found.push_back({n, m[1].matched ? m[1].str() : m[2].matched ? m[2].str() : m[3].str()});
    }
  }
  return found;
}

// Figures that are no law, each where it stands.
struct Allowed {
  std::string_view file, figure, why;
};
constexpr Allowed kAllowed[] = {
    {"platform/decimal/decimal.h", "0.50_dec", "halving an amount to cents"},
    {"wealth/pages.cpp", "99999999.99_dec", "the widest amount without the thousands commas"},
    {"wealth/pages.cpp", "9999999.99_dec", "the widest amount with the thousands commas"},
    {"wealth/rows.cpp", "9999999.99_dec", "the widest amount with the thousands commas"},
    {"page/page.cpp", "9999999.99_dec", "the widest amount with the thousands commas"},
    {"office/invoice_entry.cpp", "9999999.99_dec", "the widest amount with the thousands commas"},
    // The correction indices of the farming activities and of a new
    // activity by modules, as the return writes them, not yet rows of
    // tax2016.h.
    {"views/pages_activity.cpp", "\"0.80\"", "a farming correction index"},
    {"views/pages_activity.cpp", "\"0.95\"", "a farming correction index"},
    {"incomefile/page_5_6.cpp", "\"0.80\"", "a farming correction index"},
    {"incomefile/page_5_6.cpp", "\"0.95\"", "a farming correction index"},
    {"income/rentabla.cpp", "\"0.80\"", "the index of a new activity"},
    {"income/rentabla.cpp", "\"0.90\"", "the index of a new activity"},
    {"income/rentabla.cpp", "\"0.60\"", "the index of a new activity"},
    {"income/rentabla.cpp", "\"0.70\"", "the index of a new activity"},
};

bool allowed(const std::string& file, const std::string& figure) {
  for (const Allowed& a : kAllowed)
    if (file == a.file && figure == a.figure) return true;
  return false;
}

TEST(LawLiterals, TheScanFindsEachWayOfWritingAFigureOutsideComments) {
  const struct {
    const char* source;
    std::vector<std::string> figures;
  } cases[] = {
      {"x = 0.15_dec * y;", {"0.15_dec"}},
      {"x = min(a, 9040.00_dec) + 1_dec;", {"9040.00_dec", "1_dec"}},
      {"x = Decimal(\"0.15\") + Decimal( \"12\");", {"Decimal(\"", "Decimal( \""}},
      {"f(base, \"0.20\"); g(\"10.20\", \"0.2x\", \"1.00\");", {"\"0.20\""}},
      {"// 0.15_dec and \"0.20\"\n/* Decimal(\"1\")\n 0.10_dec */ f(a);", {}},
      {"f(\"// not a comment\", 0.25_dec);", {"0.25_dec"}},
      {"x = kRate; y = a_dec; z = Decimal(7);", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<std::string> figures;
    for (const Finding& f : figures_in(c.source)) figures.push_back(f.figure);
    EXPECT_EQ(figures, c.figures);
  }
  ASSERT_EQ(figures_in("a;\n\nf(\"0.15\");").size(), 1u);
  EXPECT_EQ(figures_in("a;\n\nf(\"0.15\");")[0].line, 3);
}

TEST(LawLiterals, NoFigureOfTheLawStandsOutsideItsTable) {
  const fs::path root = TALVEROS_SOURCE_DIR;
  ASSERT_TRUE(fs::exists(root / "shell" / "tax2016.h")) << root;
  std::ostringstream report;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string file = fs::relative(entry.path(), root).generic_string();
    if (file == "shell/tax2016.h") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Finding& f : figures_in(text))
      if (!allowed(file, f.figure)) report << file << ":" << f.line << ": " << f.figure << "\n";
  }
  EXPECT_EQ(report.str(), "") << "a figure of the law is a named row of shell/tax2016.h";
}

}  // namespace
