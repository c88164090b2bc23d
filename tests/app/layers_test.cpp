// The layers as the build declares them: a folder of src/ reaches another
// only through the header named after it, and only a folder it stands on
// (the DEPS of its talveros_module in CMakeLists.txt, followed through).
// The link catches a call that runs against the order; this catches the
// include itself, and the private headers, which the link never sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = TALVEROS_SOURCE_DIR;

// The folder a path under src/ belongs to: "platform/table" for a module of
// the platform, its first component otherwise, "" for src/main.cpp.
std::string folder_of(const std::string& path) {
  const std::size_t first = path.find('/');
  if (first == std::string::npos) return "";
  if (path.compare(0, first, "platform") != 0) return path.substr(0, first);
  const std::size_t second = path.find('/', first + 1);
  return second == std::string::npos ? "" : path.substr(0, second);
}

// A folder's public face: the one header named after it.
std::string face_of(const std::string& folder) { return folder + "/" + folder.substr(folder.rfind('/') + 1) + ".h"; }

using Deps = std::map<std::string, std::set<std::string>>;

// The folders each module declares it stands on; outside libraries (names
// with "::" or a variable) are no folders and are left out.
Deps declared_deps(const std::string& cmake) {
  Deps deps;
  const std::regex call(R"(talveros_module\(\s*([A-Za-z_/]+)([^)]*)\))");
  for (std::sregex_iterator it(cmake.begin(), cmake.end(), call), end; it != end; ++it) {
    std::set<std::string>& mine = deps[(*it)[1].str()];
    std::istringstream words((*it)[2].str());
    for (std::string word; words >> word;)
      if (word != "DEPS" && word.find("::") == std::string::npos && word.find('$') == std::string::npos)
        mine.insert(word);
  }
  return deps;
}

Deps project_deps() {
  std::ifstream in(kSource / ".." / "CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  return declared_deps(text.str());
}

bool stands_on(const Deps& deps, const std::string& from, const std::string& to) {
  std::set<std::string> seen;
  std::vector<std::string> open{from};
  while (!open.empty()) {
    const std::string at = open.back();
    open.pop_back();
    if (at == to) return true;
    if (!seen.insert(at).second) continue;
    if (auto it = deps.find(at); it != deps.end()) open.insert(open.end(), it->second.begin(), it->second.end());
  }
  return false;
}

// What is wrong with `file` (a path under src/) including `header`: empty
// when nothing is.
std::string fault(const Deps& deps, const std::string& file, const std::string& header) {
  const std::string from = folder_of(file), to = folder_of(header);
  if (to.empty() || from == to) return "";
  if (header != face_of(to)) return "a private header of " + to + " (its public one is " + face_of(to) + ")";
  if (!from.empty() && !stands_on(deps, from, to)) return "a folder that " + from + " does not stand on";
  return "";
}

struct Include {
  std::string file;
  int line;
  std::string header;
};

std::vector<Include> includes_under(const fs::path& root) {
  std::vector<Include> all;
  const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(e.path());
    int n = 0;
    std::smatch m;
    for (std::string text; std::getline(in, text);) {
      ++n;
      if (std::regex_search(text, m, include))
        all.push_back({fs::relative(e.path(), root).generic_string(), n, m[1].str()});
    }
  }
  return all;
}

TEST(Layers, TheBuildDeclaresEveryFolderAndTheOrderRunsOneWay) {
  const Deps deps = project_deps();
  for (const fs::directory_entry& e : fs::directory_iterator(kSource)) {
    if (!e.is_directory() || e.path().filename() == "platform") continue;
    EXPECT_TRUE(deps.count(e.path().filename().string())) << e.path().filename() << " has no talveros_module";
  }
  for (const auto& [folder, on] : deps)
    for (const std::string& below : on) EXPECT_FALSE(stands_on(deps, below, folder)) << folder << " <-> " << below;
}

TEST(Layers, AnIncludeIsJudgedByTheFolderItReachesAndTheDeclaredOrder) {
  struct Case {
    const char* file;
    const char* header;
    bool wrong;
  } const cases[] = {
      {"calc/accum.cpp", "calc/accum.h", false},             // its own folder
      {"views/page.cpp", "platform/entry/entry.h", false},   // a public face below it
      {"views/page.cpp", "platform/entry/picture.h", true},  // a private header
      {"shell/session.h", "platform/table/schema.h", true},
      {"wealthfile/pages.h", "incomefile/layout.h", true},
      {"wealthfile/pages.h", "formfile/formfile.h", false},
      {"calc/pages.cpp", "wealth/wealth.h", true},  // against the order
      {"wealth/entry.cpp", "income/income.h", true},
      {"shell/call.cpp", "app/app.h", true},
      {"closing/entraaca.cpp", "office/office.h", true},       // only by name, through the table
      {"app/registry.cpp", "wealthfile/wealthfile.h", false},  // the one that knows them all
      {"main.cpp", "app/app.h", false},
      {"income/datosb.cpp", "platform/text/text.h", false},  // through the base layer
  };
  const Deps deps = project_deps();
  for (const Case& c : cases)
    EXPECT_EQ(!fault(deps, c.file, c.header).empty(), c.wrong) << c.file << " including " << c.header;
}

TEST(Layers, NoFolderIncludesAPrivateHeaderOfAnotherOrOneItDoesNotStandOn) {
  const Deps deps = project_deps();
  const std::vector<Include> all = includes_under(kSource);
  ASSERT_TRUE(fs::exists(kSource / "app" / "app.h")) << "the sources were not found under " << kSource;
  std::string faults;
  for (const Include& i : all)
    if (const std::string why = fault(deps, i.file, i.header); !why.empty())
      faults += i.file + ":" + std::to_string(i.line) + ": " + i.header + " is " + why + "\n";
  EXPECT_EQ(faults, "");
}

}  // namespace
