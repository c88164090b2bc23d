// The activity import broken at each of its changes in turn: killed there,
// or with every change from there refused as a full disk refuses it. Each
// activity table is afterwards whole: its old records byte for byte, or
// exactly the records of its text file; never empty, never cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "admin_fixture.h"
#include "platform/files/files.h"
#include "support/step_faults.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// A record of an activity table as its bytes hold it: the number, the text
// and the first amount of VALOR1.
struct Activity {
  std::string numero, texto, valor1;
  bool operator==(const Activity&) const = default;
};

// The records of a whole table, read from its bytes; a table that is not
// whole (a count its size does not hold, no end byte) fails the test.
std::vector<Activity> records_of(const std::string& b, const std::string& what) {
  std::vector<Activity> out;
  auto u = [&](std::size_t at) { return std::size_t(static_cast<unsigned char>(b.at(at))); };
  if (b.size() < 32) {
    ADD_FAILURE() << what << ": " << b.size() << " bytes";
    return out;
  }
  const std::size_t count = u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24, header = u(8) | u(9) << 8,
                    length = u(10) | u(11) << 8;
  EXPECT_EQ(b.size(), header + count * length + 1) << what;
  EXPECT_EQ(b.back(), '\x1A') << what;
  for (std::size_t r = 0; r < count && header + (r + 1) * length <= b.size(); ++r) {
    const std::string rec = b.substr(header + r * length, length);
    EXPECT_EQ(rec[0], ' ') << what;
    out.push_back({rec.substr(1, 4), rtrim(rec.substr(5, 60)), rec.substr(65, 13)});
  }
  return out;
}

const std::string kBlank13(13, ' ');

class ImportSteps : public Office {
 protected:
  void SetUp() override {
    Office::SetUp();
    {
      table::WorkAreas w(office(), kToday);
      ASSERT_OK(w.area(1).use_exclusive("EMPDN16.DBF"));
      for (const char* n : {"   1", "   2"})
        ASSERT_OK(w.area(1).append_record(std::vector<table::FieldValue>{{"NUMERO", txt(n)}, {"TEXTO", txt("VIEJO")}}));
      ASSERT_OK(w.area(2).use_exclusive("EMPDS16.DBF"));
      ASSERT_OK(w.area(2).append_record(std::vector<table::FieldValue>{{"NUMERO", txt("   5")}}));
    }
    std::ofstream(office() / "EMPDN16.TXT", std::ios::binary)
        << "  12" << padr("TALLER NUEVO", 60) << padl("1234.56", 13) << "\r\n"
        << "  13ALMACEN\r\n\x1A";
    std::ofstream(office() / "EMPDS16.TXT", std::ios::binary) << "  44TIENDA\r\n";
    old_dn = FolderCopy::read(office() / "EMPDN16.DBF");
    old_ds = FolderCopy::read(office() / "EMPDS16.DBF");
    before = FolderCopy(office());
  }

  // The records each text file brings, written out from its lines.
  const std::vector<Activity> new_dn{{"  12", "TALLER NUEVO", padl("1234.56", 13)}, {"  13", "ALMACEN", kBlank13}};
  const std::vector<Activity> new_ds{{"  44", "TIENDA", kBlank13}};

  // Both tables hold their old bytes (true) or both exactly the records of
  // their text files (false): never one imported without the other, never
  // a table cut short.
  bool both_old() {
    const std::string dn = FolderCopy::read(office() / "EMPDN16.DBF"), ds = FolderCopy::read(office() / "EMPDS16.DBF");
    const bool dn_old = dn == old_dn, ds_old = ds == old_ds;
    EXPECT_EQ(dn_old, ds_old) << "one table imported without the other";
    if (!dn_old) {
      EXPECT_EQ(records_of(dn, "EMPDN16"), new_dn);
    }
    if (!ds_old) {
      EXPECT_EQ(records_of(ds, "EMPDS16"), new_ds);
    }
    return dn_old && ds_old;
  }

  // Nothing of the import left beside the tables.
  void expect_nothing_left() {
    EXPECT_EQ(temporaries_in(office()), 0);
    for (const char* name : {"IMPORTA.JOU", "EMPDN16.NEW", "EMPDN16.OLD", "EMPDS16.NEW", "EMPDS16.OLD"})
      EXPECT_FALSE(fs::exists(office() / name)) << name;
  }

  admin::Outcome import(Session& s) {
    std::string skipped;
    const admin::Outcome r = admin::import_activity_files(s, skipped);
    EXPECT_EQ(skipped, "");
    return r;
  }

  std::string old_dn, old_ds;
  FolderCopy before;
};

TEST_F(ImportSteps, KilledAtEachChangeTheNextStartFindsBothTablesOldOrBothNew) {
  int old_kept = 0, replaced = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed before change " + std::to_string(n));
    const bool hit = run_faulted({Fault::Die, n}, [&] {
      User u(office());
      if (!shell_claim_folder(u.s) || !shell_configure(u.s) || !shell_prepare_files(u.s)) return;
      shell_share_folder(u.s);
      if (!admin::office_alone(u.s)) return;
      import(u.s);
    });
    users.clear();
    // The next start, alone in the office, settles what the kill left.
    Session& s = start();
    (both_old() ? old_kept : replaced) += 1;
    expect_nothing_left();
    ASSERT_TRUE(admin::office_alone(s));
    const admin::Outcome r = import(s);
    EXPECT_TRUE(r.ok) << r.detail;
    EXPECT_FALSE(both_old());
    expect_nothing_left();
    users.clear();
    before.put_back();
    if (!hit) break;
  }
  EXPECT_GT(old_kept, 5);
  EXPECT_GT(replaced, 0);
}

// A kill that leaves the renames half done, found by the next import
// rather than by a start: it settles them before its own work.
TEST_F(ImportSteps, TheNextImportSettlesWhatAKilledOneLeft) {
  int renamed = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed before change " + std::to_string(n));
    const bool hit = run_faulted({Fault::Die, n}, [&] {
      User u(office());
      if (!shell_claim_folder(u.s) || !shell_configure(u.s) || !shell_prepare_files(u.s)) return;
      shell_share_folder(u.s);
      if (!admin::office_alone(u.s)) return;
      import(u.s);
    });
    if (fs::exists(office() / "IMPORTA.JOU") && !fs::exists(office() / "EMPDN16.DBF")) {
      ++renamed;
      // A program that has not been through the start's checks.
      User u(office());
      const admin::Outcome r = import(u.s);
      EXPECT_TRUE(r.ok) << r.detail;
      EXPECT_FALSE(both_old());
      expect_nothing_left();
    }
    before.put_back();
    if (!hit) break;
  }
  EXPECT_GT(renamed, 0);
}

TEST_F(ImportSteps, AChangeRefusedAnywhereLeavesBothTablesAsTheyWere) {
  int refused = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("change " + std::to_string(n) + " refused");
    Session& s = start();
    ASSERT_TRUE(admin::office_alone(s));
    int changes = 0;
    files::set_change_hook([&](const fs::path&, files::Change) { return ++changes != n; });
    const admin::Outcome r = import(s);
    files::set_change_hook({});
    users.clear();
    if (changes < n) {
      ASSERT_TRUE(r.ok) << r.detail;
      EXPECT_FALSE(both_old());
      expect_nothing_left();
      break;
    }
    if (r.ok) {
      // Only the removal of an old table set aside failed, after both new
      // ones were in place: the next start removes it.
      EXPECT_FALSE(both_old());
      start();
      expect_nothing_left();
      users.clear();
      before.put_back();
      continue;
    }
    ++refused;
    EXPECT_TRUE(both_old());
    EXPECT_TRUE(cp850_to_utf8(r.message).ends_with("LAS TABLAS QUEDAN COMO ESTABAN !")) << cp850_to_utf8(r.message);
    expect_nothing_left();
    before.put_back();
  }
  EXPECT_GT(refused, 5);
}

// A full disk from some change on (only removals still possible): the old
// tables are whole at once, or, when not even the renames could be put
// back, after the next start.
TEST_F(ImportSteps, AFullDiskFromAnyChangeLeavesBothTablesAsTheyWere) {
  int refused = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("changes failing from " + std::to_string(n));
    Session& s = start();
    ASSERT_TRUE(admin::office_alone(s));
    int changes = 0;
    files::set_change_hook([&](const fs::path&, files::Change change) {
      return ++changes < n || change == files::Change::Erase;
    });
    const admin::Outcome r = import(s);
    files::set_change_hook({});
    users.clear();
    if (changes < n) {
      ASSERT_TRUE(r.ok) << r.detail;
      EXPECT_FALSE(both_old());
      expect_nothing_left();
      break;
    }
    start();
    if (r.ok) {
      // Only what follows the renames was refused: both tables are new.
      EXPECT_FALSE(both_old());
    } else {
      ++refused;
      EXPECT_TRUE(cp850_to_utf8(r.message).ends_with("LAS TABLAS QUEDAN COMO ESTABAN !")) << cp850_to_utf8(r.message);
      EXPECT_TRUE(both_old());
    }
    expect_nothing_left();
    users.clear();
    before.put_back();
  }
  EXPECT_GT(refused, 5);
}

// Through the menu: EMPDN16 cannot be written, EMPDS16 could be. Row 23
// names the text file that could not be loaded, and neither table changes.
TEST_F(ImportSteps, TheMenuSaysTheTablesKeptTheirRecords) {
  Session& s = start("+x");
  s.MOPCION.set_text("5");
  files::set_change_hook([](const fs::path& p, files::Change change) {
    return change != files::Change::Write || p.filename().string() != "EMPDN16.NEW";
  });
  ASSERT_TRUE(runs_to_end(con(), [&] { ENTRAMAN(s); }));
  files::set_change_hook({});
  EXPECT_TRUE(text_at(con(), 23, 4, "¡ NO SE PUEDE IMPORTAR EMPDN16.TXT: LAS TABLAS QUEDAN COMO ESTABAN !"));
  users.clear();
  EXPECT_TRUE(both_old());
  expect_nothing_left();
}

}  // namespace
}  // namespace tv::test
