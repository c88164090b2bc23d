// A started office for the tests of the return files: a data directory
// RENTA16 under a folder that stands for the drive root (the files go to
// AEAT beside it), with the shipped files, one user, the settings read and
// the tables open.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/records_fixture.h"
#include "shell/shell.h"
#include "support/bytes.h"
#include "support/tempdir.h"

namespace tv::test {

// A_LIQUI[n] = n + n/100, so that two cells never look alike.
inline void distinct_cells(Session& s) {
  for (int n = 1; n <= 220; ++n) s.A_LIQUI[n] = Decimal(n) + Decimal(n) / Decimal(100);
}

class OfficeUnderRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(data());
    ship_into(data());
    user = std::make_unique<User>(data());
    ASSERT_TRUE(shell_configure(s()));
    ASSERT_TRUE(shell_prepare_files(s()));
  }

  Session& s() { return user->s; }
  std::filesystem::path data() const { return dir.path() / "RENTA16"; }

  // A menu entry run in the headless console with `script` typed, over
  // the screen it is started from; false when the script ran out.
  bool run_entry(void (*entry)(Session&), std::string_view script) {
    user->console->type(script);
    s().MPANTAMENU = s().con.save_screen();
    try {
      entry(s());
      return true;
    } catch (const console::ScriptError&) {
      return false;
    }
  }

  // A field of the LISTA16 record of `declanum` in `family`.
  std::string field(int family, int declanum, std::string_view name) {
    table::Area& a = s().areas->area(kAreaLista);
    a.locate([&](const table::Area& r) {
      return r.number("RENTANUM") == Decimal(family) && r.number("DECLANUM") == Decimal(declanum);
    });
    EXPECT_TRUE(a.found()) << family << "/" << declanum;
    return a.text(name);
  }

  TempDir dir;
  std::unique_ptr<User> user;
};


// The office about to write a return file (output mode "6") of a return
// whose cells are distinct.
class ReturnFileOffice : public OfficeUnderRoot {
 protected:
  void SetUp() override {
    OfficeUnderRoot::SetUp();
    if (HasFatalFailure()) return;
    s().MOPCION.set_text("6");
    distinct_cells(s());
  }

  // The return of `declaration` of `family`, whose declarant codes are
  // `codes`, about to be written: MREGISLIS on its family record.
  void declaration(int family, std::string declaration, std::string codes) {
    table::Area& a = s().areas->area(kAreaLista);
    ASSERT_OK(a.locate([&](const table::Area& r) {
      return r.number("RENTANUM") == Decimal(family) && r.number("DECLANUM").is_zero();
    }));
    ASSERT_TRUE(a.found());
    s().MNUMERO.set_number(family);
    s().MREGISLIS = a.recno();
    s().MDECLAR.set_text(declaration);
    s().MMENUDECLA = codes;
    s().MMENUVAL = codes.starts_with('0') ? codes.substr(1) : codes;
    s().MMENUVIS = declaration == "0" ? codes : declaration;
    s().MCLASE = "O";
    s().MCANTIDAD = 1;
    s().MCANTIDEC = 0;
  }
};

}  // namespace tv::test
