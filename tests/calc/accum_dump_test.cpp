// calc-dump on hand-made data directories. Each folder of fixtures/dump/ holds
// tables.txt (the records of the directory) and one CODES.expected or
// CODES-joint.expected per computation: the lines calc-dump prints of the
// accumulation of those codes, derived by hand in the file's comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "calc-dump/dump.h"
#include "calc/accum_fixture.h"
#include "calc/calc.h"
#include "shell/shell.h"

namespace tv {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(TALVEROS_TEST_DATA) / "fixtures" / "dump";

std::string expected_lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') out += line + "\n";
  }
  return out;
}

struct Computation {
  std::string fixture;
  int family;
  std::string codes;
  bool joint;
};

void PrintTo(const Computation& c, std::ostream* os) {
  *os << c.fixture << " " << c.codes << (c.joint ? " --joint" : "");
}

std::filesystem::path expected_file(const Computation& c) {
  return kFixtures / c.fixture / (c.codes + (c.joint ? "-joint" : "") + ".expected");
}

class Dump : public ::testing::TestWithParam<Computation> {};

// The directory opened and the results printed as calc-dump does, the
// computation stopped after the accumulation.
TEST_P(Dump, PrintsTheAccumulation) {
  const Computation& c = GetParam();
  test::DataDir dir;
  dir.load(kFixtures / c.fixture / "tables.txt");
  Session s;
  ASSERT_EQ(calc_dump_open(s, dir.path(), c.family), "");
  s.MOBLDEC = "-";
  s.MCLADEC = "O";
  ASSERT_TRUE(F_ZANCALRE(s, c.codes, kAreaRenta));
  std::ostringstream out;
  calc_dump_print(s, out);
  EXPECT_EQ(out.str(), expected_lines(expected_file(c)));
}

// The family of a fixture: the RENTANUM of its first LISTA16 record.
int family_of(const std::filesystem::path& tables) {
  std::ifstream in(tables);
  const std::string key = "|RENTANUM=";
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("LISTA16|")) continue;
    const std::size_t at = line.find(key);
    if (at != std::string::npos) return std::stoi(line.substr(at + key.size()));
  }
  return 0;
}

// Every CODES.expected and CODES-joint.expected under fixtures/dump/, so a
// case is run as soon as its folder holds it.
std::vector<Computation> computations() {
  std::vector<Computation> all;
  for (const auto& folder : std::filesystem::directory_iterator(kFixtures)) {
    if (!folder.is_directory()) continue;
    const int family = family_of(folder.path() / "tables.txt");
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      if (file.path().extension() != ".expected") continue;
      std::string codes = file.path().stem().string();
      const bool joint = codes.ends_with("-joint");
      if (joint) codes.resize(codes.size() - std::string_view("-joint").size());
      all.push_back({folder.path().filename().string(), family, codes, joint});
    }
  }
  std::sort(all.begin(), all.end(), [](const Computation& a, const Computation& b) {
    return std::tie(a.fixture, a.codes, a.joint) < std::tie(b.fixture, b.codes, b.joint);
  });
  return all;
}

INSTANTIATE_TEST_SUITE_P(Accumulation, Dump, ::testing::ValuesIn(computations()), [](const auto& info) {
  return info.param.fixture + "_" + info.param.codes + (info.param.joint ? "_joint" : "");
});

// A folder the scan would pass over for want of its tables or a family
// would leave its expected files unread.
TEST(DumpFixtures, EveryFolderHoldsItsTablesAndAFamily) {
  for (const auto& folder : std::filesystem::directory_iterator(kFixtures)) {
    if (!folder.is_directory()) continue;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "tables.txt")) << folder.path();
    EXPECT_GT(family_of(folder.path() / "tables.txt"), 0) << folder.path();
  }
}

int run(std::vector<std::string> args, std::string& out, std::string& err) {
  std::ostringstream o, e;
  const int status = calc_dump(args, o, e);
  out = o.str();
  err = e.str();
  return status;
}

TEST(DumpCommand, RefusesAWrongCommandLine) {
  std::string out, err;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"."}, {".", "1"}, {".", "x", "1"}, {".", "0", "1"}, {".", "999", "1"}, {".", "1", "0"},
           {".", "1", "012"}, {".", "1", ""}, {".", "1", "1", "--join"}, {".", "1", "1", "--joint", "x"}}) {
    EXPECT_EQ(run(args, out, err), 2) << args.size();
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("usage: calc-dump DIR FAMILY CODES [--joint | --wealth]"), std::string::npos);
  }
}

TEST(DumpCommand, NamesWhatItCannotOpen) {
  test::DataDir dir;
  dir.load(kFixtures / "single_employee" / "tables.txt");
  std::string out, err;
  EXPECT_EQ(run({dir.path().string(), "7", "1"}, out, err), 1);
  EXPECT_EQ(err, "calc-dump: family 7 is not in LISTA16\n");
  EXPECT_EQ(out, "");

  test::TempDir empty;
  EXPECT_EQ(run({empty.path().string(), "1", "1"}, out, err), 1);
  EXPECT_NE(err.find("RENTEXTO"), std::string::npos) << err;
}

// The whole command on a fixture: it computes (accumulation and
// liquidation) and prints, starting with the work income.
TEST(DumpCommand, PrintsAComputation) {
  test::DataDir dir;
  dir.load(kFixtures / "single_employee" / "tables.txt");
  std::string out, err;
  ASSERT_EQ(run({dir.path().string(), "1", "1"}, out, err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(out.substr(0, out.find('\n')), "A_LIQUI[1] 24000.00");
  EXPECT_NE(out.find("\nMOBLDEC +\n"), std::string::npos);
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> folder_bytes(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// A family whose returns were finished and printed: the computation stores
// closing's first pass, which marks a return unprinted, and opening creates
// the missing indexes; the command does both on a copy, so the folder it
// was given keeps every byte and no file is added.
TEST(DumpCommand, ChangesNothingInTheFolderItReads) {
  test::DataDir dir;
  dir.family(1, {{"ELEDECLAR", "I"}, {"RENIMPRES", "+O"}, {"TIPDECLAR", "O"}});
  dir.person(1, 1, {{"ELEDECLAR", "I"}, {"RENIMPRES", "+O"}, {"TIPDECLAR", "O"}});
  dir.element(1, 1, "A ", {{"TEXTO", "TALLERES DEL NORTE SA"}, {"TEXTO@31", "1"}, {"VALOR4", "24000.00"}});
  const auto before = folder_bytes(dir.path());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {dir.path().string(), "1", "1"}, {dir.path().string(), "1", "1", "--wealth"}}) {
    std::string out, err;
    ASSERT_EQ(run(args, out, err), 0) << err;
    EXPECT_EQ(folder_bytes(dir.path()), before) << args.back();
  }
}

// --joint is the couple's joint return for the liquidation too: only there
// does the couple get the joint-return reduction of 3400.00 in [42].
TEST(DumpCommand, JointReturnOfTheCouple) {
  test::DataDir dir;
  dir.load(kFixtures / "couple_common" / "tables.txt");
  std::string joint, separate, err;
  ASSERT_EQ(run({dir.path().string(), "2", "12", "--joint"}, joint, err), 0) << err;
  ASSERT_EQ(run({dir.path().string(), "2", "1"}, separate, err), 0) << err;
  EXPECT_NE(joint.find("\nA_LIQUI[42] 3400.00\n"), std::string::npos) << joint;
  EXPECT_EQ(separate.find("A_LIQUI[42] "), std::string::npos) << separate;
  EXPECT_NE(joint.find("\nA_LIQUI[101] 4800.30\n"), std::string::npos);
  EXPECT_NE(separate.find("\nA_LIQUI[101] 2400.15\n"), std::string::npos);
}

}  // namespace
}  // namespace tv
