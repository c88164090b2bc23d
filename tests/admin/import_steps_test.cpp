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

  // Each table holds its old bytes or its new records whole. True when
  // EMPDN16 is new.
  bool expect_old_or_new() {
    bool dn_new = false;
    for (auto [name, old, fresh] : {std::tuple{"EMPDN16.DBF", &old_dn, &new_dn}, std::tuple{"EMPDS16.DBF", &old_ds, &new_ds}}) {
      const std::string now = FolderCopy::read(office() / name);
      if (now == *old) continue;
      EXPECT_EQ(records_of(now, name), *fresh) << name;
      if (std::string(name) == "EMPDN16.DBF") dn_new = true;
    }
    return dn_new;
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

TEST_F(ImportSteps, KilledAtEachChangeEveryTableIsOldOrNewWhole) {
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
    Session& s = start();
    (expect_old_or_new() ? replaced : old_kept) += 1;
    // The next import finishes the work and clears what the killed one
    // left beside the tables.
    ASSERT_TRUE(admin::office_alone(s));
    const admin::Outcome r = import(s);
    EXPECT_TRUE(r.ok) << r.detail;
    EXPECT_EQ(records_of(FolderCopy::read(office() / "EMPDN16.DBF"), "EMPDN16"), new_dn);
    EXPECT_EQ(records_of(FolderCopy::read(office() / "EMPDS16.DBF"), "EMPDS16"), new_ds);
    EXPECT_EQ(temporaries_in(office()), 0);
    users.clear();
    before.put_back();
    if (!hit) break;
  }
  EXPECT_GT(old_kept, 5);
  EXPECT_GT(replaced, 1);
}

TEST_F(ImportSteps, AFullDiskAtEachChangeKeepsTheTableItCouldNotLoad) {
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
    const bool dn_new = expect_old_or_new();
    EXPECT_EQ(temporaries_in(office()), 0);
    if (changes < n) {
      ASSERT_TRUE(r.ok) << r.detail;
      EXPECT_TRUE(dn_new);
      EXPECT_NE(FolderCopy::read(office() / "EMPDS16.DBF"), old_ds);
      break;
    }
    ++refused;
    ASSERT_FALSE(r.ok);
    // The first table refused is named, and is as it was.
    const char* table = dn_new ? "EMPDS16" : "EMPDN16";
    EXPECT_EQ(cp850_to_utf8(r.message), "¡ NO SE PUEDE IMPORTAR " + std::string(table) + ".TXT: " + table +
                                            ".DBF QUEDA COMO ESTABA !");
    EXPECT_EQ(FolderCopy::read(office() / (std::string(table) + ".DBF")), dn_new ? old_ds : old_dn);
    before.put_back();
  }
  EXPECT_GT(refused, 5);
}

// Through the menu: EMPDN16 cannot be written, EMPDS16 can. Row 23 names
// the table that kept its records; the other is loaded.
TEST_F(ImportSteps, TheMenuSaysWhichTableKeptItsRecords) {
  Session& s = start("+x");
  s.MOPCION.set_text("5");
  files::set_change_hook([](const fs::path& p, files::Change change) {
    return change != files::Change::Write || !p.filename().string().starts_with(".EMPDN16");
  });
  ASSERT_TRUE(runs_to_end(con(), [&] { ENTRAMAN(s); }));
  files::set_change_hook({});
  EXPECT_TRUE(text_at(con(), 23, 4, "¡ NO SE PUEDE IMPORTAR EMPDN16.TXT: EMPDN16.DBF QUEDA COMO ESTABA !"));
  users.clear();
  EXPECT_EQ(FolderCopy::read(office() / "EMPDN16.DBF"), old_dn);
  EXPECT_EQ(records_of(FolderCopy::read(office() / "EMPDS16.DBF"), "EMPDS16"), new_ds);
  EXPECT_EQ(temporaries_in(office()), 0);
}

}  // namespace
}  // namespace tv::test
