// calc-dump on hand-made data directories. Each folder of fixtures/dump/ holds
// tables.txt (the records of the directory) and one CODES.expected or
// CODES-joint.expected per computation: the lines calc-dump prints of the
// accumulation of those codes, derived by hand in the file's comments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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

INSTANTIATE_TEST_SUITE_P(Accumulation, Dump,
                         ::testing::Values(Computation{"single_employee", 1, "1", false},
                                           Computation{"couple_common", 2, "1", false},
                                           Computation{"couple_common", 2, "2", false},
                                           Computation{"couple_common", 2, "12", true},
                                           Computation{"savings", 3, "1", false}));

// Every expected file of the fixtures is run above.
TEST(DumpFixtures, AllExpectedFilesRun) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kFixtures)) {
    files += entry.path().extension() == ".expected";
  }
  EXPECT_EQ(files, 5);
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
  // The indexes the directory lacked were created, as at start-up.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "RENTA16.NDX"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "LISTA16.NDX"));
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
