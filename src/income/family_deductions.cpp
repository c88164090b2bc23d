// The family deductions (section "J4"): maternity, large family, disabled
// descendant or ascendant and ascendant with two children, one element per
// right of a declarant for a period, with what was received in advance.
#include <span>
#include <string>

#include "income/deduction_screens.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace fields;

constexpr int kNumberCol = 11;
constexpr int kKind = 2;           // sub-field of the kind, position 31
constexpr int kDisabledNif = 3;    // positions 32-40
constexpr int kPeriodStart = 17;   // amounts holding the period as days
constexpr int kPeriodEnd = 18;     // after the first day of the tax year
constexpr int kDifferenceRow = 11;

struct FamilyKind {
  char code;
  std::string_view label;
};
constexpr FamilyKind kKinds[] = {
    {'1', "MATERNIDAD         "}, {'2', "F.NUMEROSA GENERAL "}, {'3', "F.NUMEROSA ESPECIAL"},
    {'4', "DESCENDIENTE       "}, {'5', "ASCENDIENTE        "}, {'6', "ASCENDIENTE 2 HIJOS"},
};

// The pick list of the kind, with ditto marks under the lines they repeat.
constexpr std::string_view kPickList[] = {
    "1 Por maternidad               ",
    "2 Familia Numerosa General",
    "3    \"       \"     Especial",
    "4 Descendiente discapacitado",
    "5 Ascendiente       \"       ",
    "6 Ascendiente con 2 hijos",
};

// Kinds "4" and "5" name the person with the disability.
bool names_disabled(std::string_view kind) { return kind == "4" || kind == "5"; }
bool offers_disabled_nif(const ElementCycle& c) { return names_disabled(c.subfield(kKind)); }

bool F_MOSTFAMI(Session& s, ElementCycle& c) {
  if (c.pick_open) return true;
  F_ABRECUAD(s, 9, 44, 22, 78, " CLAVE DE DEDUCCION ");
  for (int i = 0; i < 6; ++i) s.con.write(12 + i, 46, kPickList[i]);
  c.pick_open = true;
  return true;
}

const FieldDecl kKindGroup[] = {
    description(5, 16, "En blanco anula. Si Familia Numerosa : Nº Identificación/ Nombre/ Descripción"_cp),
    {Kind::Text, kKind, 5, 55, "#", kTextHelp, "Válido [1]/[2]/[3]/[4]/[5]/[6]"_cp, "123456", std::nullopt, false,
     false, nullptr, F_MOSTFAMI},
};
const FieldDecl kDisabledGroup[] = {
    {Kind::Text, kDisabledNif, 6, 55, "@!", kTextHelp, "NIF del Discapacitado", "", std::nullopt, false, true,
     offers_disabled_nif},
};
const FieldDecl kAmountGroup[] = {
    amount(1, 8, 67),
    amount(2, 9, 67),
    amount(3, 10, 67),
    date(1, 13, 36, "Formato dd-mm-aa"),
    date(2, 13, 54, "Formato dd-mm-aa"),
    amount(5, 14, 60, "", "99"),
    amount(6, 15, 60, "", "99"),
    nif(4, 16, 53, "NIF del cedente 1º"_cp),
    nif(5, 17, 53, "NIF del cedente 2º"_cp),
    nif(6, 18, 53, "NIF del beneficiario"),
};
const std::span<const FieldDecl> kGroups[] = {kKindGroup, kDisabledGroup, kAmountGroup};

Date first_day(const Session& s) { return s.MRENPERINI + 1; }

// The kind's label, and the disabled person's NIF line for kinds "4" and
// "5" (with the NIF itself when only shown).
bool F_VARIFAMI(Session& s, ElementCycle& c, bool editing) {
  const std::string kind = c.subfield(kKind);
  s.con.write(5, 58, family_kind_label(kind));
  if (names_disabled(kind))
    s.con.write(6, 48, "NIF   [" + (editing ? std::string(9, ' ') : padr(c.subfield(kDisabledNif), 9)) + "]");
  else
    s.con.clear_box(6, 48, 6, 78);
  return true;
}

void show_difference(Session& s, const Decimal& d) { show_amount(s, kDifferenceRow, 67, d); }

// Amounts 1 to 3 and the dates: the deduction less what was received in
// advance, and the period kept as day offsets. A period without its dates
// cannot be stored as days.
bool F_FAMIL(Session& s, ElementCycle& c, std::string_view field) {
  if (field.starts_with("A_FECHA[")) {
    if (c.A_FECHA[1].as_date().empty() || c.A_FECHA[2].as_date().empty()) {
      shell_beep(s);
      return false;
    }
    c.set_amount(kPeriodStart, Decimal(c.A_FECHA[1].as_date() - first_day(s)));
    c.set_amount(kPeriodEnd, Decimal(c.A_FECHA[2].as_date() - first_day(s)));
  }
  show_difference(s, c.amount(1) - c.amount(2) - c.amount(3));
  return true;
}

bool recompute(Session& s, ElementCycle& c, std::string_view field) {
  if (field == "A_TEXTOELE[2]") {
    if (c.pick_open) {
      F_CIERCUAD(s);
      c.pick_open = false;
    }
    F_VARIFAMI(s, c, true);
    shell_clear_prompt(s);
    return true;
  }
  const int n = amount_of(field);
  if (field.empty()) F_VARIFAMI(s, c, false);
  if (field.empty() || (n >= 1 && n <= 3) || field.starts_with("A_FECHA[")) return F_FAMIL(s, c, field);
  return true;
}

// The period of the element as dates; a new element's starts and ends on
// the first day of the tax year.
void loaded(Session& s, ElementCycle& c) {
  c.A_FECHA[1].set_date(first_day(s) + c.amount(kPeriodStart).to_long());
  c.A_FECHA[2].set_date(first_day(s) + c.amount(kPeriodEnd).to_long());
}

void summary(Session& s, ElementCycle& c) {
  summary_words(s, kNumberCol);
  for (int i = 1; i <= 3; ++i) show_amount(s, 7 + i, 67, c.A_SUM.at(static_cast<std::size_t>(i)));
  show_difference(s, c.A_SUM.at(1) - c.A_SUM.at(2) - c.A_SUM.at(3));
}

const ScreenDecl kScreen = {"J4", kGroups, recompute, summary, loaded, kNumberCol};

}  // namespace

std::string family_kind_label(std::string_view kind) {
  for (const FamilyKind& k : kKinds)
    if (kind.size() == 1 && kind[0] == k.code) return std::string(k.label);
  return std::string(19, ' ');
}

void DATOSJ4(Session& s, ElementCycle& c) { run_screen(s, c, kScreen); }

}  // namespace tv
