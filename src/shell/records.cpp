#include "shell/records.h"

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace tv {

std::string family_prefix(int family) { return padl(std::to_string(family), 3); }

namespace state {

bool income_finished(std::string_view eledeclar) {
  return eledeclar == kIncomeIndividual || eledeclar == kIncomeSeparate || eledeclar == kIncomeJoint;
}

// The leading number of the text, read as a number is read from text:
// blanks, then an optional sign and digits; anything else ends it.
bool archived(std::string_view renimpres) {
  std::size_t i = renimpres.find_first_not_of(' ');
  if (i == std::string_view::npos || renimpres[i] == '-') return false;
  if (renimpres[i] == '+') ++i;
  bool positive = false;
  for (; i < renimpres.size() && renimpres[i] >= '0' && renimpres[i] <= '9'; ++i) positive |= renimpres[i] != '0';
  return positive;
}

}  // namespace state

bool marks_held(table::Area& lista) {
  const std::string caracter = padr(lista.text("CARACTER"), 2);
  if (caracter == state::kFree) return false;
  const std::uint32_t recno = lista.recno();
  auto held = [&](char mark, std::size_t pos) {
    if (mark == ' ') return false;
    if (pos == 0 && mark == state::kReserved.front()) return lista.mark_held(recno, state::kReservedSlot);
    if (pos == 0 && mark == state::kIncomeBatchMark) return lista.batch_mark_held(state::kIncomeBatchSlot);
    if (pos == 1 && mark == state::kWealthBatchMark) return lista.batch_mark_held(state::kWealthBatchSlot);
    return true;
  };
  return held(caracter[0], 0) || held(caracter[1], 1);
}

bool reserved_by_a_user(table::Area& lista) {
  return lista.text("CARACTER").starts_with(state::kReserved.front()) &&
         lista.mark_held(lista.recno(), state::kReservedSlot);
}

}  // namespace tv
