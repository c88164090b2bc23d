// An element amount whose text in RENTA16 is no number ("45O1.00",
// "1.2.3") reads as 0.00: the section's summary and the element's screen
// say so on row 23 with the family, the element and the field, and the
// element is not saved while that amount still holds the 0 it was read as.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "income_fixture.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "support/damage.h"

namespace tv::test {
namespace {

using Kind = FieldDecl::Kind;

const FieldDecl kFields[] = {
    {Kind::Text, 1, 8, 3, "@!", 1, "En blanco anula", "", std::nullopt, true},
    {Kind::Amount, 1, 10, 27, "", 4, "", "", std::nullopt},
};
const std::span<const FieldDecl> kGroups[] = {kFields};
bool no_recompute(Session&, ElementCycle&, std::string_view) { return true; }
void no_summary(Session&, ElementCycle&) {}
const ScreenDecl kScreen = {"A ", kGroups, no_recompute, no_summary};

constexpr std::string_view kElement1 = "IMPORTE DAÑADO: FAMILIA 12 DECLARANTE 1 APARTADO A ELEMENTO 1 VALOR1";

class DamagedElement : public IncomeFamily {
 protected:
  // Element 1 of declarant 1's work income with `text` over its VALOR1,
  // element 2 sound. Returns element 1's record.
  std::uint32_t add_elements(std::string_view text) {
    std::uint32_t recno = 0;
    {
      Session& s = open();
      for (int n : {1, 2}) {
        add_record(s, kAreaRenta,
                   {{"RENTANUM", num(12)}, {"DECLANUM", num(1)}, {"APARTADO", txt("A ")}, {"ELEMENTO", num(n)},
                    {"TEXTO", txt("EMPRESA " + std::to_string(n))}, {"VALOR1", num(100)}, {"VALOR4", num(2000)}});
        if (n == 1) recno = s.areas->area(kAreaRenta).recno();
      }
      s.areas->close_all();
    }
    damage_field(dir.path(), "RENTA16", recno, "VALOR1", text);
    return recno;
  }

  // VALOR1 of record `recno` as its bytes stand.
  std::string stored_valor1(std::uint32_t recno) {
    table::WorkAreas other(dir.path(), kToday);
    table::Area& a = other.area(1);
    EXPECT_TRUE(a.use_shared("RENTA16").ok());
    const table::Field& f = a.schema().fields[static_cast<std::size_t>(a.field_pos("VALOR1") - 1)];
    std::string b;
    EXPECT_TRUE(files::read_all(dir.path() / "RENTA16.DBF", b));
    auto u16 = [&](std::size_t at) {
      return std::size_t(static_cast<unsigned char>(b[at])) | std::size_t(static_cast<unsigned char>(b[at + 1])) << 8;
    };
    return alltrim(b.substr(u16(8) + (recno - 1) * u16(10) + static_cast<std::size_t>(f.offset),
                            static_cast<std::size_t>(f.length)));
  }
};

TEST_F(DamagedElement, TheSummaryNamesIt) {
  const std::uint32_t recno = add_elements("");
  for (const char* text : {"45O1.00", "1.2.3"}) {
    SCOPED_TRACE(text);
    damage_field(dir.path(), "RENTA16", recno, "VALOR1", text);
    EXPECT_FALSE(run(kOpenA));
    EXPECT_TRUE(text_at(con(), 5, 12, "RESUMEN DE TODOS"));
    EXPECT_TRUE(text_at(con(), 23, 4, kElement1));
    // A key, and the element prompt.
    EXPECT_FALSE(run(script({kOpenA, "x"})));
    EXPECT_TRUE(text_at(con(), 23, 4, "¿ ELEMENTO ?"));
  }
}

TEST_F(DamagedElement, AnElementWithOneIsShownNamedAndNotSavedUntilTheAmountIsTyped) {
  const std::uint32_t recno = add_elements("45O1.00");
  struct Case {
    // A key for the summary's message and one for the element's, then the
    // fields and the confirmation.
    const char* keys;
    bool saved;
    const char* valor1;
  };
  const Case cases[] = {
      // The 0.00 it was read as is not stored, nor anything derived from it.
      {"xx{Enter}{Enter} ", false, "45O1.00"},
      // Typed: saved.
      {"xx{Enter}4501{Enter} ", true, "4501.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session& s = open(c.keys);
    ElementCycle e;
    start_cycle(s, e, "A ");
    run_screen(s, e, kScreen);
    s.MPASA = "-";
    e.MREGISELE = recno;
    EXPECT_EQ(runs_to_end(con(), [&] { run_screen(s, e, kScreen); }), c.saved);
    EXPECT_EQ(text_at(con(), 23, 4, kElement1), !c.saved);
    EXPECT_EQ(stored_valor1(recno), c.valor1);
    user.reset();
  }
}

}  // namespace
}  // namespace tv::test
