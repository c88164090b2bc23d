// A folder only the running program uses, for the text files it writes for
// the viewer (VISRENTA.TXT, VISPATRI.TXT, the listings): those files keep
// their fixed names, and two users of one data directory never write over,
// or read, each other's client.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tv::files {

class PrivateFolder {
 public:
  PrivateFolder() = default;
  // Removes the folder and what it holds.
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // The path of `name` in the folder, which is made on first use: a new
  // folder "talveros-XXXXXX" under TMPDIR (else /tmp) that only this user
  // can enter. Empty, with the reason in *error, when it cannot be made.
  std::filesystem::path file(std::string_view name, std::string* error = nullptr);
  // The folder, or empty before the first file() and after remove().
  const std::filesystem::path& path() const { return path_; }
  // Removes the folder now; the next file() makes a new one.
  void remove();

 private:
  std::filesystem::path path_;
};

}  // namespace tv::files
