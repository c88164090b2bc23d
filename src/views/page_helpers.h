// What the page functions read: amounts and texts of the loaded columns,
// the section totals, the persons of the reduction lists. Private to the
// views.
#pragma once

#include <string>

#include "platform/decimal/decimal.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "shell/shell.h"

namespace tv::views {

// Amount n of column k.
inline Decimal a(Session& s, int k, int n) { return s.list_amounts(k)[static_cast<std::size_t>(n)]; }
// Positions p to q of column k's element text.
inline std::string tx(Session& s, int k, int p, int q) {
  return substr(s.A_TEXTO[static_cast<std::size_t>(k)], p, q - p + 1);
}
inline const std::string& label(Session& s, int k) { return s.A_DECLA[static_cast<std::size_t>(k)]; }
inline bool filled(Session& s, int k) { return !is_blank(s.A_DECLA[static_cast<std::size_t>(k)]); }

// Amount n summed over columns 1 to `columns` and the summary array `summary`.
inline Decimal total(Session& s, int columns, int summary, int n) {
  Decimal t;
  for (int k = 1; k <= columns; ++k) t += a(s, k, n);
  return t + a(s, summary, n);
}

// The amount of a person's position of a per-person array; 0 for no person.
inline Decimal at_person(const PersonCells<>& v, int pos) {
  return pos >= 1 && static_cast<std::size_t>(pos) <= v.size() ? v[static_cast<std::size_t>(pos)] : Decimal();
}

inline bool section(Session& s, int flag) { return !s.A_APARTADO[static_cast<std::size_t>(flag)].is_zero(); }
inline const Decimal& cell(Session& s, int n) { return s.A_LIQUI[static_cast<std::size_t>(n)]; }
inline Decimal positive(const Decimal& d) { return d.sign() > 0 ? d : Decimal(); }
inline bool first_sheet(Session& s) { return s.MPAGACTU == 1; }

// The LISTA16 record of the return being viewed, current in work area 5:
// the family record for the joint return, else the person's own.
table::Area& view_record(Session& s);
// The family record, current in work area 5.
table::Area& family_record(Session& s);

}  // namespace tv::views
