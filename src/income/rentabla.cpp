// The module and farming tables of RENTABLA as the objective-estimation
// screens read them, and the small rules those screens share.
#include <string>

#include "platform/table/table.h"
#include "income/activity.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

// Fields of a key-"3" record: module m's name is field 3 + m, its amount
// per unit field 10 + m. Of a key-"7" record: the coefficient in field 11,
// the one of transformed products in field 12.
constexpr int kModules = 7;
constexpr int kFirstNameField = 4;
constexpr int kFirstAmountField = 11;
constexpr int kCoefficientField = 11;
constexpr int kTransformedField = 12;

bool of_kind(const table::Area& a, std::string_view clave) { return !a.eof() && rtrim(a.text("CLAVE")) == clave; }

}  // namespace

std::string module_heading_key(std::string_view heading) {
  std::string key = padr(left(alltrim(heading), 6), 6);
  for (std::string_view grouped : {"314", "315", "463", "468"})
    if (key.starts_with(grouped)) return std::string(grouped) + ".";
  return key;
}

std::optional<ModuleRecord> find_modules(table::Area& tabla, std::string_view key) {
  if (is_blank(key)) return std::nullopt;
  tabla.locate([](const table::Area& a) { return of_kind(a, "3"); });
  const table::ReadRun reading(tabla);
  for (; of_kind(tabla, "3"); tabla.skip()) {
    if (!tabla.text("IAE").starts_with(key)) continue;
    ModuleRecord r{tabla.text("IAE"), tabla.number("EXCESO"), {}, {}};
    for (int m = 0; m < kModules; ++m) {
      r.names[m] = tabla.text(kFirstNameField + m);
      r.per_unit[m] = tabla.number(kFirstAmountField + m);
    }
    return r;
  }
  return std::nullopt;
}

std::vector<Decimal> module_base(const ModuleRecord& r) {
  std::vector<Decimal> base = {r.threshold};
  for (const Decimal& d : r.per_unit)
    if (!d.is_zero()) base.push_back(d);
  return base;
}

FarmCoefficients farm_coefficients(table::Area& tabla, bool transformed) {
  FarmCoefficients out;
  out.coef.assign(kFarmLinesHeld + 1, Decimal());
  int n = 0;
  const table::ReadRun reading(tabla);
  for (tabla.go_top(); !tabla.eof(); tabla.skip()) {
    if (!of_kind(tabla, "7")) continue;
    if (n == kFarmLinesHeld) {
      out.more = true;
      break;
    }
    out.coef[++n] = tabla.number(transformed ? kTransformedField : kCoefficientField);
  }
  return out;
}

// The reduction for small net activity income, art. 32.2.3 of the
// income-tax law: whole up to the lower bound, less the slope times the
// excess up to the upper one, nothing above.
Decimal reduction_32_2_3(const Decimal& sum) {
  using namespace tax2016;
  if (sum > kSmallActivityNoneAbove || sum <= Decimal(0)) return Decimal();
  if (sum <= kSmallActivityFullUpTo) return kSmallActivityReduction;
  return kSmallActivityReduction - round((sum - kSmallActivityFullUpTo) * kSmallActivitySlope, 2);
}

bool valid_new_activity_index(const Decimal& index) {
  for (const char* v : {"1", "0.80", "0.90", "0.60", "0.70"})
    if (index == Decimal(v)) return true;
  return false;
}

}  // namespace tv
