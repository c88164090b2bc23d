// The element engine of the income screens: the working state ENTRAREN
// hands down to the section screens, the functions every screen calls to
// load, read, delete and save an element, and the declaration a section
// screen is made of.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "income/sections.h"
#include "platform/decimal/decimal.h"
#include "platform/value/value.h"
#include "shell/shell.h"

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
  // Dates a screen edits that the element keeps as day offsets among its
  // amounts or as text in TEXTO; entries 1 and 2.
  std::array<Value, 3> A_FECHA{Value::date(Date()), Value::date(Date()), Value::date(Date())};
  // The page on screen of a section edited on two pages, 1 otherwise.
  int page = 1;
  bool list_open = false;  // the element list's window is on the stack
  bool pick_open = false;  // a field's pick list is on the window stack
  bool escaped = false;    // a read of the element ended with Esc
  // A free wealth item of the declarant taken over by the element: its
  // record, turned into the element (or deleted) only when the element is
  // saved; 0 for none.
  std::uint32_t free_item = 0;
  // The amounts of the element that could not be read when it was loaded
  // (shown as 0.00), and the words row 23 named the first with: the
  // element is not saved while one of them still holds that 0.
  std::vector<int> damaged;
  std::string damaged_words;
  // The activity screens' tables of the element open: the module method's
  // threshold and amounts per unit, the farming lines' coefficients.
  std::vector<Decimal> A_BASE, A_COEF;
  // What the last confirmation did: only a save that wrote moves the
  // totals, and one the table refused is told at the element prompt.
  enum class Saved { No, Yes, Failed };
  Saved saved = Saved::No;

  // The amounts the page on screen reads and writes.
  int amounts() const { return section->amounts_of(page); }
  Decimal amount(int i) const { return A_ELEMENTO.at(i).as_number(); }
  void set_amount(int i, const Decimal& d) { A_ELEMENTO.at(i).set_number(d); }
  std::string subfield(int i) const { return A_TEXTOELE.at(i).as_text(); }
};

// The element prompt's answer for Insert: a new element imported.
inline constexpr int kImportAnswer = 9999;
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

// A write the table refused: its Spanish message on row 23 until a key.
void show_write_error(Session& s, const table::Status& status);

// An amount or a sub-field written at a place of the screen with a picture.
void show_amount(Session& s, int row, int col, const Decimal& d);

// One field of a section screen.
struct FieldDecl {
  enum class Kind { Text, Amount, Date };
  Kind kind;
  int n;  // sub-field, amount or A_FECHA entry
  int row, col;
  std::string_view picture;  // empty: kAmountPicture for an amount
  int help_mode;             // of F_WHEN
  std::string_view help;
  std::string_view allowed;        // codes a one-character sub-field takes
  std::optional<Decimal> at_most;  // highest amount the field takes
  bool description = false;        // blanking it deletes the element
  bool nif = false;                // a NIF, completed with its check letter
  // Declared only when this answers true for the element as it stands
  // after the groups before it.
  bool (*offered)(const ElementCycle&) = nullptr;
  // Run on entering the field, after its help line (a pick list opened).
  bool (*when)(Session&, ElementCycle&) = nullptr;
  // The field's own check, before the screen's recomputation; false keeps
  // the cursor in the field.
  bool (*check)(Session&, ElementCycle&) = nullptr;
  // A check of the value typed beyond `allowed` and `at_most`; false keeps
  // the cursor in the field.
  bool (*accept)(Session&, ElementCycle&, const FieldDecl&) = nullptr;
  // An amount whose check leaves "+" bound to the calculator: for the rest
  // of the read "+" does nothing on a text field instead of typing itself.
  bool keeps_calculator = false;
};

// The name a field's variable goes by (READVAR): "A_ELEMENTO[12]".
std::string field_name(const FieldDecl& f);

// Derived amounts after leaving the named field; with the empty name
// (outside a read) only the totals are shown again. Its answer is the
// field's check: false keeps the cursor in the field.
using Recompute = bool (*)(Session&, ElementCycle&, std::string_view field);

// The second page of a section edited on two pages: drawn from its own
// template, loaded again from the record, shown first in the display pass
// and confirmed and saved on its own.
struct PageDecl {
  std::span<const std::span<const FieldDecl>> groups;
  Recompute recompute;
  // What the page shows of the element besides its fields, at every pass.
  void (*shown)(Session&, ElementCycle&) = nullptr;
};

// A section screen as data: its fields in the groups read together, and
// the code of its own rules.
struct ScreenDecl {
  std::string_view stored;
  std::span<const std::span<const FieldDecl>> groups;
  Recompute recompute;
  // The section's totals from A_SUM, on the section screen.
  void (*summary)(Session&, ElementCycle&);
  // Opening defaults, once the element is loaded.
  void (*loaded)(Session&, ElementCycle&) = nullptr;
  int number_col = 12;  // of the element number on row 5
  // Sections edited on two pages: page 1 is the fields above, on the
  // section's first page template.
  const PageDecl* page2 = nullptr;
  // The screen's own walk over the fields of its first page, in place of
  // the groups: boxes between groups, fields of their own kind.
  void (*fields)(Session&, ElementCycle&, const ScreenDecl&) = nullptr;
  // Steps 3 to 5 of an element when the screen lays out its fields itself
  // (fields that depend on the values read); true once the element is done
  // with. nullptr: the groups above.
  bool (*pass)(Session&, ElementCycle&, const ScreenDecl&) = nullptr;
};

// A field declared with its help and checks; a group of them declared and
// read (F_GRUPO).
void declare_field(Session& s, ElementCycle& c, const ScreenDecl& screen, const FieldDecl& f);
void declare_group(Session& s, ElementCycle& c, const ScreenDecl& screen, std::span<const FieldDecl> group);
// The amount a field name stands for ("A_ELEMENTO[14]" is 14); 0 for any
// other name, and outside a read.
int amount_left(std::string_view field);
// Amount picture and calculator help of an amount field: the helpers of the
// screens' field tables.
FieldDecl amount_field(int n, int row, int col);

// MTEXTO cut into A_TEXTOELE by the layout of the page on screen.
void cut_element_text(ElementCycle& c);

// The cycle of one screen call: the summary in the first pass, otherwise
// the element loaded, shown, read and saved, and the totals moved by it;
// a section edited on two pages runs the second page on the element once
// the first has left it in the table.
void run_screen(Session& s, ElementCycle& c, const ScreenDecl& screen);

// The screens by name; nullptr for a name with no screen.
using ScreenFn = void (*)(Session&, ElementCycle&);
ScreenFn find_screen(std::string_view name);

void DATOSA(Session& s, ElementCycle& c);
void DATOSB(Session& s, ElementCycle& c);
void DATOSC1(Session& s, ElementCycle& c);
void DATOSC2(Session& s, ElementCycle& c);
void DATOSH(Session& s, ElementCycle& c);
// The transitional reduction of a gain on an asset acquired before 1995
// ("F3", from its dates, class and values): the part of the gain after
// subtractions that may be reduced, which also sets amount 20 (the years
// held up to 1994), and the reduction of that part.
Decimal F_REDUCIR(ElementCycle& c, Decimal gain);
Decimal F_REDUCI2(const ElementCycle& c, const Decimal& reducible);

// The wealth link of an element of a linked section, at the start of every
// pass over its fields (wealth_link.cpp).
bool F_PATRI(Session& s, ElementCycle& c);
void DATOSD(Session& s, ElementCycle& c);
void DATOSD6(Session& s, ElementCycle& c);
void DATOSE(Session& s, ElementCycle& c);

}  // namespace tv
