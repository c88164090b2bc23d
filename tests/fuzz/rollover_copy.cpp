// Last year's tables as the roll-over reads them, by field name: the input
// is LISTA15.DBF, then after the separator "|DBF|" RENTA15.DBF (the shipped
// empty element table when there is none). Each input starts from the same
// office, prepared from the shipped files; the roll-over runs to its end or
// refuses, and either way the office opens again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "admin/admin.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "shell/records.h"
#include "shell/shell.h"
#include "shipped/shipped.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

constexpr std::string_view kSeparator = "|DBF|";

const fs::path& root() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "tv-fuzz-rollover-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}
fs::path office() { return root() / "RENTA16"; }
fs::path last() { return root() / "RENTA15"; }

std::unique_ptr<tv::Session> user() {
  auto s = std::make_unique<tv::Session>(std::make_unique<tv::console::HeadlessConsole>(),
                                         tv::Clock(*tv::Date::from_ymd(2017, 5, 15)));
  tv::use_data_dir(*s, office());
  if (!tv::shell_claim_folder(*s) || !tv::shell_configure(*s) || !tv::shell_prepare_files(*s)) return nullptr;
  tv::shell_share_folder(*s);
  return s;
}

Files read_folder(const fs::path& dir) {
  Files out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) tv::files::read_all(e.path(), out[e.path().filename().string()]);
  return out;
}

void write_folder(const fs::path& dir, const Files& files) {
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  for (const auto& [name, bytes] : files) tv::files::write_atomically(dir / name, bytes);
}

// The office once prepared, and the shipped element table.
const Files& prepared() {
  static const Files files = [] {
    fs::create_directories(office());
    std::string error;
    if (!tv::shipped::write_shipped(TALVEROS_DATA_SOURCES, office(), error)) std::abort();
    if (!user()) std::abort();
    return read_folder(office());
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find(kSeparator);
  const std::string renta = cut == std::string_view::npos ? prepared().at("RENTA16.DBF")
                                                          : std::string(input.substr(cut + kSeparator.size()));
  write_folder(office(), prepared());
  write_folder(last(), {{"LISTA15.DBF", std::string(input.substr(0, cut))}, {"RENTA15.DBF", renta}});
  {
    std::unique_ptr<tv::Session> s = user();
    if (!s || !tv::admin::office_alone(*s)) std::abort();
    tv::admin::roll_over(*s, "RENTA15");
  }
  // Whatever happened, the next start finds an office it can open.
  if (!user()) std::abort();
  return 0;
}
