#include "platform/files/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tv::files {
namespace {

namespace fs = std::filesystem;

TEST(PrivateFolderTest, MadeOnFirstUseForThisUserAloneAndRemovedWithItsFiles) {
  fs::path folder;
  {
    PrivateFolder f;
    EXPECT_TRUE(f.path().empty());
    const fs::path file = f.file("VISRENTA.TXT");
    ASSERT_FALSE(file.empty());
    folder = f.path();
    EXPECT_EQ(file, folder / "VISRENTA.TXT");
    EXPECT_EQ(f.file("VISRENTA.TXT"), file) << "one folder for the program's whole run";
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::ofstream(file) << "x";
  }
  EXPECT_FALSE(fs::exists(folder));
}

TEST(PrivateFolderTest, TwoUsersOfOneProgramNeverShareAFolder) {
  PrivateFolder a, b;
  EXPECT_NE(a.file("VISRENTA.TXT"), b.file("VISRENTA.TXT"));
}

TEST(PrivateFolderTest, AProgramThatEndsThroughExitLeavesNoFolderBehind) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    static PrivateFolder* leaked = new PrivateFolder;  // never destroyed, as on the break key
    const std::string p = leaked->file("X").parent_path().string();
    [[maybe_unused]] ssize_t n = ::write(fds[1], p.data(), p.size());
    std::exit(0);
  }
  ::close(fds[1]);
  char buf[512];
  const ssize_t n = ::read(fds[0], buf, sizeof buf);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_GT(n, 0);
  EXPECT_FALSE(fs::exists(fs::path(std::string(buf, static_cast<std::size_t>(n)))));
}

}  // namespace
}  // namespace tv::files
