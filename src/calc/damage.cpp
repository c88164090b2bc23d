// A damaged amount (an N field of RENTA16 or LISTA16 whose text is no
// number) reads as 0; a computation that met one must not pass that 0 off
// as the declaration's figure, so it says where the damage lies.
#include <string>

#include "calc/calc.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

std::string whole(const table::Area& a, std::string_view field) {
  return std::to_string(a.number(field).to_long());
}

}  // namespace

const std::string& damaged_amount_prefix() { return "IMPORTE DAÑADO: "_cp; }

std::string damaged_amount_message(const table::Area& a) {
  const int pos = a.last_invalid_field();
  const std::string field = pos >= 1 && pos <= a.field_count()
                                ? a.schema().fields[static_cast<std::size_t>(pos - 1)].name
                                : std::string("?");
  std::string where = "FAMILIA " + whole(a, "RENTANUM") + " DECLARANTE " + whole(a, "DECLANUM");
  if (a.field_pos("ELEMENTO") > 0)
    where += " APARTADO " + alltrim(a.text("APARTADO")) + " ELEMENTO " + whole(a, "ELEMENTO");
  else
    where += " " + a.alias();
  return damaged_amount_prefix() + where + " " + field;
}

bool note_damaged_amount(Session& s, const table::Area& a, std::uint64_t invalid_before) {
  if (a.invalid_reads() == invalid_before) return false;
  if (s.damaged_amount.empty()) s.damaged_amount = damaged_amount_message(a);
  return true;
}

}  // namespace tv
