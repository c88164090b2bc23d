// A data folder with the shipped files and the resident tables open, for
// the cover's scenario tests, and the records read back as another user.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/tempdir.h"

namespace tv::test {

class CoverData : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A new data folder, as an office's first run has it.
  void fresh() {
    user.reset();
    folder = std::make_unique<TempDir>();
    ship_into(folder->path());
    user = make_user("");
  }
  const fs::path& dir() const { return folder->path(); }
  std::unique_ptr<User> make_user(std::string_view script) {
    auto u = std::make_unique<User>(dir(), script);
    EXPECT_TRUE(shell_configure(u->s));
    EXPECT_TRUE(shell_prepare_files(u->s));
    u->s.mem.set("MMEMAVISO", Value::text(std::string(1, console::kBell)));
    u->s.mem.set("MMEMCONFIR", Value::text("+"));
    u->s.engine.set_confirm(true);
    u->s.MPANTAMENU = u->s.con.save_screen();
    return u;
  }
  Session& s() { return user->s; }

  // The LISTA16 record of `family` and person `declanum` (0 the family
  // record), read by another user; `deleted` tells whether it is deleted.
  struct Record {
    bool found = false;
    bool deleted = false;
    std::uint32_t recno = 0;
    std::vector<Value> fields;  // by position, 1-based
    std::vector<std::string> names;
    const Value& at(int pos) const { return fields.at(pos - 1); }
    const Value& operator[](std::string_view name) const {
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return fields[i];
      throw std::out_of_range(std::string(name));
    }
  };
  Record record(int family, int declanum) {
    table::WorkAreas other(dir(), kToday);
    other.set_deleted_hidden(false);
    table::Area& a = other.area(1);
    EXPECT_TRUE(a.use_shared("LISTA16").ok());
    Record r;
    a.locate([&](const table::Area& x) {
      return x.number("RENTANUM") == Decimal(family) && x.number("DECLANUM") == Decimal(declanum);
    });
    if (!a.found()) return r;
    r.found = true;
    r.deleted = a.deleted();
    r.recno = a.recno();
    for (int pos = 1; pos <= a.field_count(); ++pos) {
      r.fields.push_back(a.get(pos));
      r.names.push_back(a.schema().fields.at(pos - 1).name);
    }
    return r;
  }
  std::unique_ptr<TempDir> folder;
  std::unique_ptr<User> user;
};

}  // namespace tv::test
