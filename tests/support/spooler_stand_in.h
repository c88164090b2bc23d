// Stand-ins for the system spooler's lp and lpstat, put first in PATH for
// one test: lp records its arguments and the job it reads (args1, job1,
// args2, ... in bin()), and refuses every job for the queue "rota"; lpstat
// knows the queues "oficina" (the default) and "rota", which accept jobs, and
// "parada", which does not.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tv::test {

inline constexpr const char* kStandInLp = R"(#!/bin/sh
dir=$(dirname "$0")
n=$(ls "$dir" | grep -c '^job')
n=$((n + 1))
for a; do printf '%s\n' "$a"; done > "$dir/args$n"
cat > "$dir/job$n"
for a; do
  if [ "$a" = rota ]; then echo "lp: The printer or class does not exist." >&2; exit 1; fi
done
exit 0
)";

inline constexpr const char* kStandInLpstat = R"(#!/bin/sh
case "$1 $2" in
  "-d ") echo "system default destination: oficina" ;;
  "-a oficina") echo "oficina accepting requests since Mon 15 May 2017 09:00:00 AM CEST" ;;
  "-a rota") echo "rota accepting requests since Mon 15 May 2017 09:00:00 AM CEST" ;;
  "-a parada") printf 'parada not accepting requests since Mon 15 May 2017 -\n\tParada por mantenimiento\n' ;;
  *) echo "lpstat: Invalid destination name in list \"$2\"." >&2; exit 1 ;;
esac
)";

class SpoolerStandIn {
 public:
  explicit SpoolerStandIn(const std::filesystem::path& bin) : bin_(bin) {
    std::filesystem::create_directories(bin_);
    tool("lp", kStandInLp);
    tool("lpstat", kStandInLpstat);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    ::setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
  }
  ~SpoolerStandIn() { ::setenv("PATH", old_path_.c_str(), 1); }
  SpoolerStandIn(const SpoolerStandIn&) = delete;
  SpoolerStandIn& operator=(const SpoolerStandIn&) = delete;

  // Only the stand-ins are left to be found.
  void alone() { ::setenv("PATH", bin_.c_str(), 1); }
  void remove(const std::string& name) { std::filesystem::remove(bin_ / name); }

  // What lp was given as its n-th job: its arguments one a line, and the bytes.
  std::string args(int n) const { return read(bin_ / ("args" + std::to_string(n))); }
  std::string job(int n) const { return read(bin_ / ("job" + std::to_string(n))); }
  bool sent(int n) const { return std::filesystem::exists(bin_ / ("job" + std::to_string(n))); }

 private:
  void tool(const std::string& name, const char* script) {
    const auto p = bin_ / name;
    std::ofstream(p) << script;
    ::chmod(p.c_str(), 0755);
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path bin_;
  std::string old_path_;
};

}  // namespace tv::test
