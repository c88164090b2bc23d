// Wealth tax: what the rest of TALVEROS sees of it. The computation leaves
// its results in s.patri (wealth/wealth_state.h).
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "platform/decimal/decimal.h"
#include "shell/shell.h"
#include "wealth/classes.h"

namespace tv {

struct Session;

// ---- Wealth base ---------------------------------------------------------

// Totals the stored wealth items of the persons of `codes` (one declarant
// digit, or the family's persons without "0" when only the class flags are
// wanted) by class into s.patri: A_LIQUIPAT, A_CLAVE, A_PAGINAPA, the
// dwelling and its exempt part, the assets, the base, the allowance, the
// taxable base, MBIENEXTR, MCATALAN, MOBLDEC and the full quota MCUOINT.
// Every row of the person whose CLAVE is not blank is read; the couple's
// common items (declarant 0) count half for declarants 1 and 2 when
// MMENUDECLA begins with "0". Reads MNUMERO, MREGISLIS, MMENUDECLA,
// MDECLAEXT (the family record's DECLAEXT), MPATOBLBIE and MPATDEDGEN;
// `area` is the work area of the element table, left in index order 1.
// Leaves work area 5 selected on the record of the last person of `codes`.
// False for a code string holding anything but "1".."8", or when the items
// cannot be read.
bool F_ZANCALPA(Session& s, std::string_view codes, int area);

// ---- Wealth quota by scales ------------------------------------------------

// The bracket figures of a base: its lower bound, the quota there, the
// excess over the bound, the rate in percent, the quota on the excess
// (rounded to cents) and the whole quota. All 0 for a base of 0 or less.
struct WealthScaleFigures {
  Decimal lower, bound_quota, excess, rate, excess_quota, quota;
};
// The scale of `community` (0 to 17; the state scale for a community
// without one of its own).
WealthScaleFigures wealth_scale(const Decimal& base, int community);
// The full quota of `base`, with `rate_only` assets raising the bracket and
// then taken out again through the average rate, truncated to 4 decimals.
Decimal wealth_quota(const Decimal& base, const Decimal& rate_only, int community);
// MCUOINT from MBASLIQ and MBIENEXTR by the scale of `community`; mode 2
// also writes the bracket figures on the liquidation page. Returns true.
bool F_CUOPATRI(Session& s, int mode, int community);

// ---- Wealth liquidation ------------------------------------------------------

// Right after F_ZANCALPA for one declarant, with that declarant's LISTA16
// record current in work area 5: the quota to pay MCUOING and every figure
// of the liquidation page in s.patri, from the values the wealth
// declaration data and closing stored (on the family record too for a joint
// income return). MOBLDEC becomes "+" when there is a quota to pay. Leaves
// the declarant's record current. The argument is not used (callers pass
// 3). Returns true.
bool F_PATINGRE(Session& s, int area);

// ---- Wealth data entry ------------------------------------------------------

// Option 3 of the family menu: the wealth menu of the current family
// (MNUMERO, MREGISLIS, MMENUDECLA), its classes item by item and the
// wealth declaration data of each declarant. The element table is in index
// order 3 while it runs and back in order 1 after it.
void ENTRAPAT(Session& s);
// The "." key of the wealth menu: "->" beside each class the family holds
// items of, and beside "DC" when any asset class (index 1 to 21) has one.
bool F_MOSTRAPA(Session& s);

// ---- Wealth result views -----------------------------------------------------

// Option 6 of the family menu: a declarant's wealth tax computed and shown
// in ten pages on the screen, on the printer or in VISPATRI.TXT (in a
// folder of this program's own), which is then opened with the viewer.
void ENTVISPA(Session& s);

}  // namespace tv
