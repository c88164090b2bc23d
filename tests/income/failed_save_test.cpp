// A save that the disk refuses: the write error is shown on row 23, the
// element prompt says the element was not saved, and the section's totals,
// its numbering and the family's state codes stay as they were.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "income_fixture.h"
#include "platform/text/text.h"

namespace tv::test {
namespace {

// Every write to a file of the process refused, as a full disk refuses it:
// a file-size limit of 0 makes each write fail with EFBIG, with SIGXFSZ
// ignored. F10 during a read fills the disk, F9 frees it.
class FullDisk {
 public:
  ~FullDisk() { free(); }
  void fill() {
    if (full_) return;
    getrlimit(RLIMIT_FSIZE, &kept_);
    kept_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = kept_;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    full_ = true;
  }
  void free() {
    if (!full_) return;
    setrlimit(RLIMIT_FSIZE, &kept_);
    std::signal(SIGXFSZ, kept_handler_);
    full_ = false;
  }
  void bind_keys(Session& s) {
    s.con.bind(console::kF10, [this] { fill(); });
    s.con.bind(console::kF9, [this] { free(); });
  }

 private:
  bool full_ = false;
  rlimit kept_{};
  void (*kept_handler_)(int) = SIG_DFL;
};

class FailedSave : public IncomeFamily {
 protected:
  // ENTRAREN with the keys F10 and F9 filling and freeing the disk.
  ::testing::AssertionResult run_on_disk(std::string_view keys) {
    Session& s = open(keys);
    disk.bind_keys(s);
    const ::testing::AssertionResult done = runs_to_end(con(), [&] { ENTRAREN(s); });
    disk.free();
    return done;
  }

  FullDisk disk;
};

// Element 1 revised: money income 20,000.00 raised to 25,000.00.
constexpr std::string_view kRevise = "1{Enter}+{Enter}{Enter}{Enter}{Enter}25000{Enter}{PgDn}{PgDn}{PgDn}";

TEST_F(FailedSave, ARevisionTheDiskRefusesChangesNeitherTheRecordNorTheTotalsNorTheState) {
  ASSERT_TRUE(run(script({kOpenA, new_element("EMPRESA UNO", "1500", "20000", "", ""), kLeaveAll})));
  set_family_field("ELEDECLAR", "I");
  set_family_field("PATIMPRES", "- ");

  // The error waits for a key on row 23.
  EXPECT_FALSE(run_on_disk(script({kOpenA, kRevise, "{F10} "})));
  EXPECT_TRUE(text_at(con(), 23, 4, "¡ ERROR DE ESCRITURA EN RENTA16.DBF !"));
  EXPECT_NE(con().text(23, 4, 75).find("RENTA16"), std::string::npos) << screen_dump(con());

  // Then the summary as before the revision, and the prompt's note.
  EXPECT_FALSE(run_on_disk(script({kOpenA, kRevise, "{F10} {Enter}{F9}"})));
  EXPECT_TRUE(text_at(con(), 5, 12, "RESUMEN DE TODOS"));
  EXPECT_TRUE(text_at(con(), 8, 51, "   1,500.00"));
  EXPECT_TRUE(text_at(con(), 8, 67, "  20,000.00"));
  EXPECT_TRUE(text_at(con(), 21, 67, "  20,000.00"));
  EXPECT_TRUE(text_at(con(), 23, 22, "(.) Buscar /(-) Salir /(+) Alta ¡ NO GRABADO !"));

  // Leaving the section after the failure leaves the family's state codes.
  ASSERT_TRUE(run_on_disk(script({kOpenA, kRevise, "{F10} {Enter}{F9}", kLeaveAll})));
  EXPECT_EQ(family_field("ELEDECLAR"), "I");
  EXPECT_EQ(family_field("PATIMPRES"), "- ");
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].amounts[4], Decimal(20000));
  EXPECT_EQ(stored[0].texto, padr("EMPRESA UNO", 70));
}

TEST_F(FailedSave, ADeletionTheDiskRefusesKeepsTheElementAndTheTotals) {
  ASSERT_TRUE(run(script({kOpenA, new_element("EMPRESA UNO", "1500", "20000", "", ""), kLeaveAll})));
  // The description blanked, the emptied element shown, " " to delete.
  std::string blank_description = "1{Enter}+";
  for (int i = 0; i < 11; ++i) blank_description += "{Del}";
  blank_description += "{Enter}";
  EXPECT_FALSE(run_on_disk(script({kOpenA, blank_description, "{F10} {Enter}{F9}"})));
  EXPECT_TRUE(text_at(con(), 5, 12, "RESUMEN DE TODOS"));
  EXPECT_TRUE(text_at(con(), 8, 67, "  20,000.00"));
  EXPECT_TRUE(text_at(con(), 23, 22, "(.) Buscar /(-) Salir /(+) Alta ¡ NO GRABADO !"));
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].texto, padr("EMPRESA UNO", 70));
  EXPECT_EQ(stored[0].amounts[4], Decimal(20000));

  // The same keys on a disk with room delete it.
  EXPECT_FALSE(run_on_disk(script({kOpenA, blank_description, " "})));
  EXPECT_TRUE(text_at(con(), 8, 67, "       0.00"));
  EXPECT_TRUE(elements().empty());
}

TEST_F(FailedSave, ANewElementTheDiskRefusesLeavesNoRecordAndItsNumberFree) {
  const std::string refused = element_keys("EMPRESA UNO", "1500", "20000", "300", "400") + "{F10} {Enter}{F9}";
  EXPECT_FALSE(run_on_disk(script({kOpenA, refused})));
  EXPECT_TRUE(text_at(con(), 5, 12, "NINGUNO"));
  EXPECT_TRUE(text_at(con(), 8, 67, "       0.00"));
  EXPECT_TRUE(text_at(con(), 20, 67, "       0.00"));
  EXPECT_TRUE(text_at(con(), 23, 22, "(.) Buscar /(-) Salir /(+) Alta ¡ NO GRABADO !"));
  EXPECT_TRUE(elements().empty());

  // In the same visit the next element takes number 1, and the totals are
  // its own.
  EXPECT_FALSE(run_on_disk(script({kOpenA, refused, new_element("EMPRESA DOS", "100", "5000", "", "")})));
  EXPECT_TRUE(text_at(con(), 8, 51, "     100.00"));
  EXPECT_TRUE(text_at(con(), 8, 67, "   5,000.00"));
  EXPECT_TRUE(text_at(con(), 20, 67, "       0.00"));
  EXPECT_TRUE(text_at(con(), 23, 22, "(.) Buscar /(-) Salir /(+) Alta        "));  // the note gone
  const std::vector<StoredElement> stored = elements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].elemento, 1);
  EXPECT_EQ(stored[0].texto, padr("EMPRESA DOS", 70));
}

}  // namespace
}  // namespace tv::test
