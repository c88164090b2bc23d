// An office is a Linux group: two users of the group, each in a session of
// their own with the usual umask 022, work on one data folder that the
// starter prepared, each making a family that the other then opens; a user
// outside the group is told which folder to ask for. The users are numbers
// that no other account has (the kernel needs no entry in /etc/passwd), so
// nothing is left behind; the test needs root, as CI has.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/bytes.h"
#include "support/screen.h"
#include "support/tempdir.h"

namespace tv::test {
namespace {

constexpr gid_t kOffice = 47000;
constexpr uid_t kAna = 47001, kLuis = 47002, kOutsider = 47003;

const fs::path kTools = fs::path(TALVEROS_SOURCE_DIR) / ".." / "tools";

// `body` in a child process as `uid`, whose own group has its number, a
// member of the office's group or not, with a session's umask; its exit
// code (100 when it did not end by itself).
int as_user(uid_t uid, bool member, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    const gid_t groups[] = {static_cast<gid_t>(uid), kOffice};
    if (setgroups(member ? 2 : 1, groups) != 0 || setgid(static_cast<gid_t>(uid)) != 0 || setuid(uid) != 0) _exit(99);
    umask(022);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// A script of tools/ with its arguments, its standard error into `err`.
int tool(std::string_view script, const std::vector<std::string>& args, const fs::path& err) {
  const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0 || dup2(fd, 2) < 0) return 98;
  const std::string path = (kTools / script).string();
  std::vector<char*> argv{const_cast<char*>("bash"), const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv("/bin/bash", argv.data());
  return 97;
}

// A new family on cover screen 1 (a couple of Madrid), saved, and the
// program left: the family menu, the family prompt, the main menu and
// "¿ SEGURO ?".
constexpr std::string_view kNewFamily =
    "x1+"
    "150616{Enter}"
    "{Enter}12345678{Enter}{Enter}GARCIA LOPEZ ANA{Enter}{Enter}{Enter}12{Enter}G{Enter}"
    "2{Enter}03041970{Enter}{Enter}{Enter}"
    "CL{Enter}MAYOR{Enter}5{Enter}{Enter}2{Enter}A{Enter}{Enter}28001{Enter}MADRID{Enter}MADRID{Enter}"
    "{Enter}4{Enter}"
    "+{Enter}11111111H{Enter}RUIZ SOL LUIS{Enter}1{Enter}{Enter}13{Enter}"
    "1{Enter}15081968{Enter}FR {Enter}+{Enter}"
    " + "
    "---+";

class OfficeGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as the office's users";
    // The drive root as the README has the administrator make it: the
    // office's group, writable by it, setgid.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_TRUE(fs::create_directory(root()));
    ASSERT_EQ(::chown(root().c_str(), 0, kOffice), 0);
    ASSERT_EQ(::chmod(root().c_str(), 02775), 0);
    ASSERT_TRUE(fs::create_directory(shipped()));
    ship_into(shipped());
    ASSERT_EQ(::chmod(shipped().c_str(), 0755), 0);
    // The users' standard error, which they may write but not make here.
    ASSERT_TRUE(files::write_atomically(err(), ""));
    ASSERT_EQ(::chmod(err().c_str(), 0666), 0);
  }

  fs::path root() const { return dir.path() / "despacho"; }
  fs::path data() const { return root() / "RENTA16"; }
  fs::path shipped() const { return dir.path() / "shipped"; }
  fs::path err() const { return dir.path() / "err.txt"; }

  // What ./run and the starter do before the program starts, as `uid`.
  int start_folder(uid_t uid, bool member) {
    return as_user(uid, member, [&] {
      const int pid = fork();
      if (pid == 0) _exit(tool("office-folder.sh", {data().string()}, err()));
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
      return tool("ship-into.sh", {shipped().string(), data().string()}, err());
    });
  }

  // ZAN as `uid` with `script`, with the umask main() gives the program:
  // 0 when it ended with status 0; when the script ran out first, 20 if
  // `check` holds for the screen it stopped on, else 21.
  int run_as(uid_t uid, bool member, std::string_view script,
             const std::function<bool(const User&)>& check = [](const User&) { return false; }) {
    return as_user(uid, member, [&] {
      umask(002);
      User u(data(), script);
      try {
        ZAN(u.s);
      } catch (const console::ScriptError&) {
        return check(u) ? 20 : 21;
      }
      return u.s.run_end.status == 0 ? 0 : 11;
    });
  }

  TempDir dir;
};

// Row 1 of the family menu of family `n`, "GARCIA LOPEZ ANA".
std::function<bool(const User&)> family_shown(int n) {
  return [n](const User& u) {
    return text_at(*u.console, 1, 4, "Familia    :   " + std::to_string(n) + " GARCIA LOPEZ ANA");
  };
}

TEST_F(OfficeGroup, TwoUsersOfTheGroupEachMakeAFamilyAndOpenTheOthers) {
  ASSERT_EQ(start_folder(kAna, true), 0) << read_bytes(err());
  ASSERT_EQ(run_as(kAna, true, kNewFamily), 0);
  // Luis starts as his own ./run would, makes family 2 and opens Ana's.
  ASSERT_EQ(start_folder(kLuis, true), 0) << read_bytes(err());
  EXPECT_EQ(run_as(kLuis, true, kNewFamily), 0);
  EXPECT_EQ(run_as(kLuis, true, "x11{Enter}", family_shown(1)), 20);
  EXPECT_EQ(run_as(kAna, true, "x12{Enter}", family_shown(2)), 20);

  // Every folder and file of the office is the group's, and the group's
  // to write.
  for (const fs::path& folder : {data(), root() / "AEAT", root() / "AEAT" / "100", root() / "AEAT" / "714"}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_gid, kOffice) << folder;
    EXPECT_EQ(st.st_mode & 07777, 02775u) << folder;
  }
  for (const auto& entry : fs::directory_iterator(data())) {
    struct stat st {};
    ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, kOffice) << entry.path();
    EXPECT_EQ(st.st_mode & 0777, 0664u) << entry.path();
  }
}

TEST_F(OfficeGroup, AUserOutsideTheGroupIsToldWhichFolderAndWhatToAskFor) {
  ASSERT_EQ(start_folder(kAna, true), 0) << read_bytes(err());
  const std::string folder = data().lexically_normal().string();
  const std::string advice = "añada al grupo " + std::to_string(kOffice);

  EXPECT_EQ(start_folder(kOutsider, false), 1);
  const std::string said = read_bytes(err());
  EXPECT_NE(said.find(folder), std::string::npos) << said;
  EXPECT_NE(said.find(advice), std::string::npos) << said;

  // The program itself, started without the starter, says the same.
  const int code = as_user(kOutsider, false, [&] {
    User u(data(), "x");
    try {
      ZAN(u.s);
    } catch (const console::ScriptError&) {
      return 1;
    }
    if (u.s.run_end.status == 0) return 2;
    if (!text_at(u.s.con, 23, 4, "¡ NO SE PUEDE ESCRIBIR EN LA CARPETA DE DATOS: REVISE SUS PERMISOS !")) return 3;
    const std::string failure = cp850_to_utf8(u.s.run_end.failure);
    return failure.find(folder) != std::string::npos && failure.find(advice) != std::string::npos ? 0 : 4;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tv::test
