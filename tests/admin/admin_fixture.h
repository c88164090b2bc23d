// An office beside last year's folder: RENTA16/ from the shipped files, and
// renta15/ holding last year's LISTA15 and RENTA15 with last year's
// structures (a field dropped, one added, widths of their own), written
// here field by field.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "admin/admin.h"
#include "platform/table/table.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "shipped/shipped.h"
#include "support/screen.h"
#include "support/tempdir.h"

namespace tv::test {

inline std::vector<table::Field> shipped_fields(const std::string& name) {
  std::ifstream in(kDataSources / "tables" / (name + ".txt"));
  std::stringstream text;
  text << in.rdbuf();
  std::vector<table::Field> fields;
  std::string error;
  EXPECT_TRUE(shipped::parse_fields(text.str(), fields, error)) << error;
  return fields;
}

// Last year's family table: this year's fields but DECLAANO, a field of its
// own at the end, and a wider name.
inline std::vector<table::Field> last_year_family_fields() {
  std::vector<table::Field> out;
  for (table::Field f : shipped_fields("LISTA16")) {
    if (f.name == "DECLAANO") continue;
    if (f.name == "DECLANOM") f.length = 40;
    out.push_back(f);
  }
  out.push_back({"VIEJO15", 'C', 4, 0, 0});
  return out;
}

// Last year's element table: narrower amounts.
inline std::vector<table::Field> last_year_element_fields() {
  std::vector<table::Field> out = shipped_fields("RENTA16");
  for (table::Field& f : out)
    if (f.type == 'N' && f.length == 15) f.length = 13;
  return out;
}

// A second program of the office, started in a child process while the
// test's user waits at a question: it claims the folder, prepares its files
// and shares the folder as every start does, says through a pipe whether it
// got in, and stays in until it leaves (killed: the system drops its locks).
class Newcomer {
 public:
  // A start that is not in by then counts as held off.
  static constexpr int kDeadlineMs = 15000;

  explicit Newcomer(const std::filesystem::path& office) {
    int said[2];
    if (::pipe(said) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(said[0]);
      User u(office);
      const bool in = shell_claim_folder(u.s) && shell_configure(u.s) && shell_prepare_files(u.s);
      if (in) shell_share_folder(u.s);
      const char word = in ? 'I' : 'F';
      if (::write(said[1], &word, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(said[1]);
    pollfd p{said[0], POLLIN, 0};
    char word = 0;
    if (pid_ > 0 && ::poll(&p, 1, kDeadlineMs) == 1 && ::read(said[0], &word, 1) == 1) in_ = word == 'I';
    ::close(said[0]);
  }
  ~Newcomer() { leave(); }
  Newcomer(const Newcomer&) = delete;
  Newcomer& operator=(const Newcomer&) = delete;

  bool in() const { return in_; }
  void leave() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool in_ = false;
};

class Office : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(office());
    std::filesystem::create_directories(last());
    ship_into(office());
    User setup(office());
    ASSERT_TRUE(shell_configure(setup.s));
    ASSERT_TRUE(shell_prepare_files(setup.s));
    add_families(setup.s);
    setup.s.areas->close_all();
  }

  // This year's families before the test.
  virtual void add_families(Session& s) {
    add_person(s, 1, 0, "ACTUAL DE ESTE ANO", {{"ELEDECLAR", txt(" ")}});
    add_person(s, 1, 1, "ACTUAL DE ESTE ANO");
  }

  std::filesystem::path office() const { return root.path() / "RENTA16"; }
  std::filesystem::path last() const { return root.path() / "renta15"; }

  // A user of the office with its files prepared, typing `script`.
  Session& start(std::string_view script = "") {
    users.push_back(std::make_unique<User>(office(), script));
    Session& s = users.back()->s;
    EXPECT_TRUE(shell_claim_folder(s));
    EXPECT_TRUE(shell_configure(s));
    EXPECT_TRUE(shell_prepare_files(s));
    shell_share_folder(s);
    s.MPANTAMENU = s.con.save_screen();
    return s;
  }
  console::HeadlessConsole& con(std::size_t user = 0) { return *users.at(user)->console; }
  // F10 on the first user's keyboard starts a second program, F9 ends it,
  // whatever the first user is waiting for.
  void bind_newcomer() {
    con().bind(console::kF10, [this] { newcomer = std::make_unique<Newcomer>(office()); });
    con().bind(console::kF9, [this] { newcomer->leave(); });
  }

  TempDir root;
  std::vector<std::unique_ptr<User>> users;
  std::unique_ptr<Newcomer> newcomer;
};

}  // namespace tv::test
