// Pages 5 and 6 of form 100: the activities in objective estimation, by
// modules (with the module names of each heading from RENTABLA) and
// farming (with the yield coefficient of each product line).
#include <array>

#include "incomefile/form_pages.h"
// The RENTABLA look-ups the activity screens use, so that the form reads
// the module and farming tables exactly as the screens did.
#include "income/income.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using namespace layout;

constexpr int kModules = 7;
constexpr int kModuleName = 15;  // the name of a module in RENTABLA
constexpr int kFarmLines = 16;

Number sheet1_total(int k) { return first_sheet(column_total(3, k)); }

// ---------------------------------------------------------------------------
// Page 5
// ---------------------------------------------------------------------------

// The names of the modules of each slot's heading, those with an amount per
// unit, one after another.
struct ModuleNames {
  mutable std::array<std::string, 3> of_slot;
};

bool look_up_module_names(C c) {
  const ModuleNames& names = c.page_data<ModuleNames>();
  table::Area& tabla = c.s.areas->area(kAreaTabla);
  for (int k = 1; k <= 2; ++k) {
    std::string& joined = names.of_slot[static_cast<std::size_t>(k)];
    joined.clear();
    if (c.s.A_DECLA[k] == "0" || !tabla.used()) continue;
    const std::optional<ModuleRecord> record =
        find_modules(tabla, module_heading_key(substr(c.s.A_TEXTO[k], 28, 6)));
    if (!record) continue;
    for (int m = 0; m < kModules; ++m)
      if (!record->per_unit[static_cast<std::size_t>(m)].is_zero())
        joined += padr(record->names[static_cast<std::size_t>(m)], kModuleName);
  }
  c.s.areas->select(kAreaRenta);
  return true;
}

std::string module_name(C c) {
  const std::string& joined = c.page_data<ModuleNames>().of_slot[static_cast<std::size_t>(c.slot)];
  return substr(padr(joined, kModules * kModuleName), kModuleName * (c.index - 1) + 1, kModuleName - 1);
}

std::string module_heading(C c) {
  if (c.T(28, 30) == "453") return "453";
  return c.T(28, 30) + (alltrim(c.T(28, 33)).size() > 4 ? "." + std::string(1, c.T(32)) : "");
}

Decimal module_yield(C c) {
  Decimal y;
  for (int k = 11; k <= 17; ++k) y += c.V(k);
  return y;
}
Decimal yield_less_reductions(C c) { return module_yield(c) - c.V(19) - c.V(20); }

// The yield after the indices without the 1.30 increase; a stored yield
// above it carries the increase.
Decimal yield_without_increase(C c) {
  return round(round(yield_less_reductions(c) * c.V(18) * c.V(8) * c.V(9), 2) * c.V(10), 2);
}

const Items kModuleActivity = {
    person_code(),
    text(5, module_heading),
    code(1, [](C c) { return c.T(60) == '+' ? "1" : "0"; }),
    repeat(kModules, {text(24, module_name),
                      whole(9, [](C c) { return c.V(c.index) * Decimal(100); }),
                      whole(11, [](C c) { return c.V(10 + c.index) * Decimal(100); })}),
    amount(module_yield),
    amount(V(19)),
    amount(V(20)),
    amount(yield_less_reductions),
    whole(4, x100(V(18))),
    whole(4, x100(V(8))),
    whole(4, x100(V(9))),
    code(4, [](C c) {
      const Decimal p = yield_without_increase(c);
      return !p.is_zero() && p < c.V(22) ? "0130" : "0000";
    }),
    whole(4, x100(V(10))),
    amount(V(22)), amount(V(21)), amount(V(31)), amount(V(23)), amount(V(27)),
    amount([](C c) { return c.V(22) - c.V(21) - c.V(31) - c.V(23) + c.V(27); }),
    amount(V(26)),
    amount([](C c) { return c.V(30) + c.V(24); }),
};

const PageLayout kPage5{
    "IMPRRO5",
    1622,
    [](Session& s) { return form::sheets(s, "D4", 2); },
    {
        sheets_field(1),
        action([](C c) { return form::imprlin(c.s, "D4", 2); }),
        action(look_up_module_names),
        slots(2, kModuleActivity),
        action([](C c) { return form::visulin(c.s, "D4", 1); }),
        amount(first_sheet([](C c) { return c.L(20) + c.column(3, 24); })),
        amount(sheet1_total(24)),
        amount(first_sheet(L(20))),
        blanks(600),
    }};

// ---------------------------------------------------------------------------
// Page 6
// ---------------------------------------------------------------------------

// The coefficient of each product line of each slot: the modified one of
// TEXTO 55 for every line of an activity with coefficients reduced for
// extraordinary causes and no transformed products, else the line's
// RENTABLA coefficient, with or without transformation.
struct FarmCoefficientsOfSlots {
  mutable std::array<std::vector<Decimal>, 3> of_slot;
};

bool look_up_coefficients(C c) {
  const FarmCoefficientsOfSlots& all = c.page_data<FarmCoefficientsOfSlots>();
  table::Area& tabla = c.s.areas->area(kAreaTabla);
  for (int k = 1; k <= 2; ++k) {
    std::vector<Decimal>& coef = all.of_slot[static_cast<std::size_t>(k)];
    const std::string& t = c.s.A_TEXTO[k];
    const bool transformed = substr(t, 33, 1) == "+";
    if (substr(t, 33, 1) == " " && substr(t, 34, 1) == "+") {
      coef.assign(kFarmLinesHeld + 1, form::text_number(substr(t, 55, 5)));
      continue;
    }
    coef = tabla.used() ? farm_coefficients(tabla, transformed).coef : std::vector<Decimal>(kFarmLinesHeld + 1);
  }
  c.s.areas->select(kAreaRenta);
  return true;
}

Decimal coefficient(C c) {
  return c.page_data<FarmCoefficientsOfSlots>().of_slot[static_cast<std::size_t>(c.slot)][static_cast<std::size_t>(c.index)];
}

// An index of the farming method: TEXTO from..from+3 as a number, written
// 0 when it is one of `neutral`.
Item farm_index(int from, std::initializer_list<const char*> neutral) {
  std::vector<Decimal> none;
  for (const char* n : neutral) none.emplace_back(n);
  return whole(4, [from, none](C c) {
    const Decimal index = form::text_number(c.T(from, from + 3));
    for (const Decimal& n : none)
      if (index == n) return Decimal();
    return index * Decimal(100);
  });
}

Decimal farm_difference(C c) { return c.V(20) - c.V(17); }

const Items kFarmActivity = {
    person_code(),
    whole(1, [](C c) { return form::text_number(std::string(1, c.T(28))); }),
    code(1, [](C c) { return c.T(60) == '+' ? "1" : "0"; }),
    repeat(kFarmLines, {whole(11, [](C c) { return c.V(c.index) * Decimal(100); }),
                        text(6, [](C c) { return c.V(c.index).is_zero() ? std::string() : coefficient(c).to_string(3); }),
                        whole(11, [](C c) { return round(c.V(c.index) * coefficient(c), 2) * Decimal(100); })}),
    blanks(28),
    whole(11, [](C c) {
      Decimal income;
      for (int k = 1; k <= kFarmLines; ++k) income += c.V(k);
      return income * Decimal(100);
    }),
    whole(11, x100(V(18))),
    whole(11, x100(V(24))),
    whole(11, x100(V(19))),
    whole(11, [](C c) { return (c.V(18) - c.V(24) - c.V(19)) * Decimal(100); }),
    farm_index(35, {"1"}),
    farm_index(39, {"1"}),
    farm_index(43, {"1"}),
    farm_index(47, {"1"}),
    zeros(4),
    farm_index(20, {"1", "0.80"}),
    farm_index(20, {"1", "0.95"}),
    farm_index(51, {"1"}),
    farm_index(24, {"1"}),
    amount(V(20)),
    amount(V(17)),
    amount(farm_difference),
    amount(V(29)),
    amount(V(22)),
    amount([](C c) { return farm_difference(c) - c.V(29) - c.V(22); }),
    amount(V(26)),
    amount([](C c) { return c.V(30) + c.V(31); }),
};

const PageLayout kPage6{
    "IMPRRO6",
    1988,
    [](Session& s) { return form::sheets(s, "D5", 2); },
    {
        sheets_field(1),
        action([](C c) { return form::imprlin(c.s, "D5", 2); }),
        action(look_up_coefficients),
        slots(2, kFarmActivity),
        action([](C c) { return form::visulin(c.s, "D5", 1); }),
        amount(first_sheet([](C c) { return c.L(22) + c.column(3, 31); })),
        amount(sheet1_total(31)),
        amount(first_sheet(L(22))),
        blanks(600),
    }};

}  // namespace

const PageLayout& form::page_5() { return kPage5; }
const PageLayout& form::page_6() { return kPage6; }

bool IMPRRO5(Session& s) {
  const ModuleNames names;
  const bool written = write_page(s, kPage5, &names);
  s.areas->select(kAreaRenta);
  return written;
}

bool IMPRRO6(Session& s) {
  const FarmCoefficientsOfSlots coefficients;
  const bool written = write_page(s, kPage6, &coefficients);
  s.areas->select(kAreaRenta);
  return written;
}

}  // namespace tv
