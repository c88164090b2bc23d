// A damaged amount (an N field of RENTA16 or LISTA16 whose text is no
// number) reads as 0; a computation that met one must not pass that 0 off
// as the declaration's figure, so it says where the damage lies.
#include <string>

#include "calc/calc.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

const std::string& damaged_amount_prefix() { return records_ui::damaged_amount_prefix(); }

std::string damaged_amount_message(const table::Area& a) {
  return records_ui::damaged_amount_words(a, a.last_invalid_field());
}

bool note_damaged_amount(Session& s, const table::Area& a, std::uint64_t invalid_before) {
  if (a.invalid_reads() == invalid_before) return false;
  if (s.damaged_amount.empty()) s.damaged_amount = damaged_amount_message(a);
  return true;
}

}  // namespace tv
