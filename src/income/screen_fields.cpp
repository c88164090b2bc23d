#include "income/screen_fields.h"

#include <string>

#include "income/element.h"

namespace tv::fields {

int amount_of(std::string_view field) {
  constexpr std::string_view kPrefix = "A_ELEMENTO[";
  if (!field.starts_with(kPrefix)) return 0;
  return std::stoi(std::string(field.substr(kPrefix.size())));
}

Decimal sum(const std::vector<Decimal>& a, int first, int last) {
  Decimal total;
  for (int i = first; i <= last; ++i) total += a.at(static_cast<std::size_t>(i));
  return total;
}

Decimal sum(const ElementCycle& c, int first, int last) {
  Decimal total;
  for (int i = first; i <= last; ++i) total += c.amount(i);
  return total;
}

void summary_words(Session& s, int col) { s.con.write(5, col, s.MREGIS == 0 ? "NINGUNO" : "RESUMEN DE TODOS"); }

}  // namespace tv::fields
