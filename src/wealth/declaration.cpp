// The wealth declaration data ("DC" of the wealth menu): the income bases
// and quota of the joint limit, the figures the limit leaves out, tax paid
// abroad, the bases abroad and in Ceuta and Melilla, the assets for the
// rate only, an earlier payment and the assets with a regional bonus.
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "shell/shell.h"
#include "wealth/entry.h"

namespace tv {
namespace {

constexpr std::string_view kAmount = "99,999,999.99";

// The amounts in the order of the screen: position and LISTA16 field. The
// first two are the income base and quota, fields only while the family's
// income return is not finished.
struct DcField {
  int row, col;
  std::string_view name;   // working variable
  std::string_view field;  // LISTA16
};
constexpr DcField kFields[] = {
    {8, 65, "MBASEIMP", "PATGENER"},   {9, 65, "MCUOTAREN", "PATCUOTR"},  {10, 65, "MPATDIVIR", "PATDIVIR"},
    {11, 44, "MBASAHORRO", "BASAHORRO"}, {11, 65, "MCUOAHORRO", "CUOAHORRO"}, {13, 65, "MCUOTAEXT", "CUOTAEXT"},
    {14, 65, "MBASEEXT", "BASEEXT"},   {15, 65, "MBASENO", "BASENO"},     {16, 65, "MBASECEU", "BASECEU"},
    {17, 65, "MBIENEXTR", "BIENEXTR"}, {18, 65, "MCUOTAEFE", "CUOTAEFE"}, {20, 65, "MBIENCAT", "BIENCAT"},
    {21, 65, "MBIENVAL", "BIENVAL"},
};

struct IncomeState {
  std::string_view code, shown;
};
constexpr IncomeState kIncomeStates[] = {
    {"0", "SIN DATOS"}, {" ", "PENDIENTE"}, {"I", "INDIVIDUAL"}, {"C", "CONJUNTA"}, {"S", "SEPARADA"},
};

std::string_view state_text(std::string_view eledeclar) {
  for (const IncomeState& st : kIncomeStates)
    if (st.code == eledeclar) return st.shown;
  return "";
}

bool income_open(const DeclarationData& d) { return d.MELEDECLAR == "0" || d.MELEDECLAR == " "; }

Value amount(const Decimal& d) { return Value::number(d, 13, 2); }

// The declarant's record: the one the declarant prompt left current.
void load(Session& s, DeclarationData& d, std::uint32_t declarant) {
  table::Area& a = s.areas->area(kAreaLista);
  records_ui::forget_damaged_amounts(s);
  d.damaged.clear();
  auto read = [&](std::size_t i, std::string_view field) {
    const std::uint64_t invalid = a.invalid_reads();
    d.amounts[i] = amount(a.number(field));
    if (a.invalid_reads() != invalid) d.damaged.push_back(i);
  };
  a.go(s.MREGISLIS);
  d.MELEDECLAR = padr(a.text("ELEDECLAR"), 1);
  read(0, "PATGENER");
  read(1, "PATCUOTR");
  a.go(declarant);
  d.MREVISADO = Value::text(padr(a.text("REVISADO"), 1));
  d.MPAIS = Value::number(a.number("PAIS"), 3, 0);
  const std::size_t first = d.MELEDECLAR == "C" ? 2 : 0;
  for (std::size_t i = first; i < std::size(kFields); ++i) read(i, kFields[i].field);
  d.damaged_words = s.areas->take_damaged();
}

}  // namespace

void F_PATRIDC(Session& s, DeclarationData& d) {
  const std::uint32_t declarant = s.areas->area(kAreaLista).recno();
  if (s.MPASA == "+") load(s, d, declarant);
  s.areas->area(kAreaLista).go(declarant);
  s.con.write(5, 65, std::string(state_text(d.MELEDECLAR)));
  const bool base_is_field = income_open(d);
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const DcField& f = kFields[i];
    if (i < 2 && !base_is_field) {
      s.con.write(f.row, f.col, entry::transform(d.amounts[i], std::string(kAmount), s.engine.date_format()));
      continue;
    }
    F_GET(s, f.row, f.col, d.amounts[i], std::string(f.name), std::string(kAmount),
          [&s] { return F_WHEN(s, 4, ""); },
          [&s] {
            s.con.unbind('+');
            const Value v = s.engine.read_value();
            if (v.as_number() < 0) {
              shell_beep(s);
              return false;
            }
            return true;
          });
  }
  if (s.MPASA == "+") {
    s.engine.display();
    // An amount shown as 0.00 because it could not be read is named.
    if (!d.damaged_words.empty()) records_ui::show_and_wait(s, d.damaged_words);
  } else {
    s.engine.read();
    s.con.unbind('+');
  }
}

bool damaged_amount_left(Session& s, const DeclarationData& d) {
  const std::size_t first = income_open(d) ? 0 : 2;
  for (std::size_t i : d.damaged) {
    if (i < first || !d.amounts[i].as_number().is_zero()) continue;
    records_ui::show_and_wait(s, d.damaged_words);
    return true;
  }
  return false;
}

bool save_declaration_data(Session& s, const DeclarationData& d) {
  const int kept = s.areas->selected();
  s.areas->select(kAreaLista);
  table::Area& a = s.areas->current();
  bool ok = RECLOCK(s, 0);
  for (std::size_t i = income_open(d) ? 0 : 2; ok && i < std::size(kFields); ++i) {
    if (const table::Status st = a.put(kFields[i].field, Value::number(d.amounts[i].as_number())); !st) {
      show_wealth_write_error(s, st.message());
      ok = false;
    }
  }
  if (ok) {
    for (const auto& [field, value] : {std::pair<std::string_view, const Value*>{"REVISADO", &d.MREVISADO},
                                       std::pair<std::string_view, const Value*>{"PAIS", &d.MPAIS}}) {
      if (const table::Status st = a.put(field, *value); !st) {
        show_wealth_write_error(s, st.message());
        ok = false;
        break;
      }
    }
  }
  a.unlock();
  s.areas->select(kept);
  return ok;
}

}  // namespace tv
