// The rules of the business-activity screens that are no screen: the
// module and farming tables of RENTABLA, the reduction of article 32.2.3,
// the net return of direct estimation, and the reading of an activity
// imported from the office's bookkeeping tables.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <deque>

#include "income/element.h"
#include "platform/decimal/decimal.h"
#include "platform/table/table.h"

namespace tv {

struct Session;
struct ElementCycle;

// ---- RENTABLA ------------------------------------------------------------

// Farming product lines the screen holds, and those it shows.
inline constexpr int kFarmLinesHeld = 17;
inline constexpr int kFarmLinesShown = 16;

// The key an activity heading is looked up by: trimmed, cut or padded to
// six characters; the grouped headings 314, 315, 463 and 468 as their three
// digits and a point.
std::string module_heading_key(std::string_view heading);

// The modules of one heading: names and amounts per unit of modules 1 to 7
// and the threshold of the 1.30 increase.
struct ModuleRecord {
  std::string iae;
  Decimal threshold;
  std::array<std::string, 7> names;
  std::array<Decimal, 7> per_unit;
};
// In the table open in `tabla`, from its first record of key "3", the first
// key-"3" record whose heading begins with `key`; none for an empty key.
// The area's record pointer moves.
std::optional<ModuleRecord> find_modules(table::Area& tabla, std::string_view key);

// A_BASE of a heading: the threshold, then the amounts per unit of the
// modules that have one, in field order.
std::vector<Decimal> module_base(const ModuleRecord& r);

// The coefficients of the product lines: field 12 (transformed products)
// or field 11 of the key-"7" records in file order, the first 17 of them;
// `more` tells whether the table holds further ones, which are not read.
struct FarmCoefficients {
  std::vector<Decimal> coef;  // entry n is line n; kFarmLinesHeld + 1 entries
  bool more = false;
};
FarmCoefficients farm_coefficients(table::Area& tabla, bool transformed);

// ---- Rules of the screens --------------------------------------------------

// The reduction of article 32.2.3 for a sum of net incomes S: 1,620.00 up
// to 8,000.00, falling by 0.405 of the excess to nothing at 12,000.00;
// nothing for S not positive.
Decimal reduction_32_2_3(const Decimal& sum);

// Whether a new-activity index of the module method is one the order
// allows: 1, 0.80, 0.90, 0.60 or 0.70.
bool valid_new_activity_index(const Decimal& index);

// ---- The activity import ---------------------------------------------------

// Amount k (1 to 31) of an import record from its three character fields
// VALOR1 (amounts 1-10), VALOR2 (11-20) and VALOR3 (21-31), 13 characters
// each; a slice that is not a number reads as 0.
Decimal imported_amount(std::string_view valor1, std::string_view valor2, std::string_view valor3, int k);

// The 70-character text of an imported element from the record's 60: the
// heading of "D1", "D2" and "D4" (positions 28-33) left-justified with its
// point after the third character, the rest where the section keeps it;
// position 19 of "D5" blank.
std::string imported_text(std::string_view stored, std::string_view texto);

// The import of Insert at the element prompt: the working copies of a new
// element filled from the section's import table; false when nothing was
// imported (the element then opens empty).
bool F_IMPORTAR(Session& s, ElementCycle& c);

// ---- The frame of the activity screens -------------------------------------

// Fields declared while an element is open; their declarations must stand
// until its save has read them, and a deque keeps them in place.
using FieldStore = std::deque<FieldDecl>;

// What a method adds to the frame of DATOSD: the fields of row 5 read as
// one group, then its own fields (false when the element cannot be shown:
// it is then left without saving).
struct ActivityMethod {
  const ScreenDecl* screen;
  void (*row5)(Session&, ElementCycle&, const ScreenDecl&, FieldStore&);
  bool (*fields)(Session&, ElementCycle&, const ScreenDecl&, FieldStore&);
};
const ActivityMethod& module_method();
const ActivityMethod& farming_method();

// A field added to the store and declared.
void declare_kept(Session& s, ElementCycle& c, const ScreenDecl& screen, FieldStore& keep, const FieldDecl& f);
// The reduction of article 32.2.3, amount n at `row`, column 68: its own
// help, "+" for the calculator and Insert for the reduction from a sum of
// incomes.
void declare_reduction(Session& s, ElementCycle& c, const ScreenDecl& screen, int n, int row);
// The cash criterion of row 5 at `col`, " " or "+".
FieldDecl cash_criterion(int n, int col);
// An amount at a place of the screen with a picture.
void show_at(Session& s, int row, int col, const Decimal& d, std::string_view picture = kAmountPicture);
// An amount shown in its field: its variable set, and the field redrawn.
void show_in_field(Session& s, ElementCycle& c, int n, int row, int col, std::string_view picture = kAmountPicture);

}  // namespace tv
