// The element engine of the income screens: the working state ENTRAREN
// hands down to the section screens, the functions every screen calls to
// load, read, delete and save an element, and the declaration a section
// screen is made of.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "income/sections.h"
#include "platform/decimal/decimal.h"
#include "platform/value/value.h"
#include "shell/session.h"

namespace tv {

// What ENTRAREN creates for the section being entered and every screen
// reads and writes. MPASA, MREGIS, MDECLAR and MPANTAENTR live in the
// Session, shared with the shell's prompts.
struct ElementCycle {
  const IncomeSection* section = nullptr;
  std::string MAPARTADO;
  std::string MPROCE;
  std::string MAMBITO;
  std::uint32_t MREGISELE = 0;
  int MNUEVOELE = 0;
  Value MELEMENTO = Value::number(0, 4, 0);
  std::string MELIMINA = "-";
  std::string MGUARDA = "-";
  std::string MCLAVE = "  ";
  std::string MTEXTO = std::string(kTextoWidth, ' ');
  Decimal MVALOR, MVALORANT;
  // Entry i is amount i; entry 0 is not used.
  std::vector<Value> A_ELEMENTO;
  std::vector<Decimal> A_ELEANTE;
  std::vector<Decimal> A_SUM;
  std::vector<Value> A_TEXTOELE;  // entry i is sub-field i
  bool list_open = false;         // the element list's window is on the stack
  // What the last confirmation did: only a save that wrote moves the
  // totals, and one the table refused is told at the element prompt.
  enum class Saved { No, Yes, Failed };
  Saved saved = Saved::No;

  Decimal amount(int i) const { return A_ELEMENTO.at(i).as_number(); }
  void set_amount(int i, const Decimal& d) { A_ELEMENTO.at(i).set_number(d); }
  std::string subfield(int i) const { return A_TEXTOELE.at(i).as_text(); }
};

// Highest element number the element prompt can choose.
inline constexpr int kHighestElement = 998;
// Picture of every amount of the section screens.
inline constexpr std::string_view kAmountPicture = "9999,999.99";

// Whether the current record of `a` is an element of the cycle's ambit.
bool in_ambit(const table::Area& a, const ElementCycle& c);
// MREGIS: the first element of the ambit in index order, or 0.
void seek_ambit(Session& s, const ElementCycle& c);

bool F_SUMAS(Session& s, ElementCycle& c, int n);
bool F_INICIELE(Session& s, ElementCycle& c, int offset, int n);
bool F_GRUPO(Session& s, ElementCycle& c);
bool F_ELIMINA(Session& s, ElementCycle& c);
bool F_FINALELE(Session& s, ElementCycle& c, int offset, int n);
bool LOCAELEM(Session& s, ElementCycle& c, std::string& message);
// The element prompt: leaves its answer in MELEMENTO and, for an element
// chosen, its record in MREGISELE. F_ELEMIMPO also offers Insert (9999), a
// new element of an activity section filled from the import tables.
bool F_ELEMENTO(Session& s, ElementCycle& c);
bool F_ELEMIMPO(Session& s, ElementCycle& c);
// F_ELEMIMPO in the activity sections while activity files wait to be
// imported (MMEMIMPOR "+"), F_ELEMENTO everywhere else.
bool ask_element(Session& s, ElementCycle& c);

// A write the table refused: "¡ ERROR: ... !" on row 23 until a key.
void show_write_error(Session& s, const table::Status& status);

// An amount or a sub-field written at a place of the screen with a picture.
void show_amount(Session& s, int row, int col, const Decimal& d);

// One field of a section screen.
struct FieldDecl {
  enum class Kind { Text, Amount };
  Kind kind;
  int n;  // sub-field or amount number
  int row, col;
  std::string_view picture;  // empty: kAmountPicture for an amount
  int help_mode;             // of F_WHEN
  std::string_view help;
  std::string_view allowed;        // codes a one-character sub-field takes
  std::optional<Decimal> at_most;  // highest amount the field takes
  bool description = false;        // blanking it deletes the element
};

// The name a field's variable goes by (READVAR): "A_ELEMENTO[12]".
std::string field_name(const FieldDecl& f);

// A section screen as data: its fields in the groups read together, and
// the code of its own rules.
struct ScreenDecl {
  std::string_view stored;
  std::span<const std::span<const FieldDecl>> groups;
  // Derived amounts after leaving the named field; with the empty name
  // (outside a read) only the totals are shown again.
  bool (*recompute)(Session&, ElementCycle&, std::string_view field);
  // The section's totals from A_SUM, on the section screen.
  void (*summary)(Session&, ElementCycle&);
};

// The cycle of one screen call: the summary in the first pass, otherwise
// the element loaded, shown, read and saved, and the totals moved by it.
void run_screen(Session& s, ElementCycle& c, const ScreenDecl& screen);

// The screens by name; nullptr for a name with no screen.
using ScreenFn = void (*)(Session&, ElementCycle&);
ScreenFn find_screen(std::string_view name);

void DATOSA(Session& s, ElementCycle& c);

}  // namespace tv
