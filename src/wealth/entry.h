// The wealth data entry's working state, handed from ENTRAPAT to the row
// editor and the declaration data screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/value/value.h"
#include "wealth/classes.h"

namespace tv {

struct Session;

// One row of the item editor: an item as its layout cuts it.
struct ItemRow {
  std::uint32_t regi = 0;       // A_REGI: its record, 0 for a row not yet stored
  std::array<Value, 6> var{};   // A_VAR1..A_VAR6
  Value valo = Value::number(Decimal(), 13, 2);  // A_VALO
  Decimal valor_an;             // A_VALOR_AN
  std::string clav = "  ";      // A_CLAV
  int elem = 0;                 // A_ELEM
  std::string apar = "  ";      // A_APAR
  std::string stored_texto;     // TEXTO as read, for the positions a linked item leaves to its element
  bool valo_damaged = false;    // VALOR's text in the file was no number: read as 0
};

// The class being edited for one declarant.
struct ItemEditor {
  const WealthClass* cls = nullptr;
  int family = 0;
  char declarant = '1';
  std::vector<ItemRow> rows;  // entry i - 1 is row i
  int M_POS = 1, M_NUM = 1;
  int M_LEN() const { return static_cast<int>(rows.size()); }
  console::Console::Area M_LINPATRI;  // an empty screen row
  console::Console::Area M_LINPIEPA;  // the footer row 19
  Decimal MTOTAL;
  // The first amount of the rows read that could not be read, in the
  // words of row 23; empty when all could.
  std::string damaged_words;
};

// What ENTRAPAT keeps for the declaration data of one declarant.
struct DeclarationData {
  std::string MELEDECLAR = " ";
  std::array<Value, 13> amounts{};  // in the order of the screen
  Value MREVISADO = Value::text(" ");
  Value MPAIS = Value::number(Decimal(), 3, 0);
  // The amounts (by their place in `amounts`) whose text in the file was
  // no number, with the words of row 23 that name the first.
  std::vector<std::size_t> damaged;
  std::string damaged_words;
};

// Item editor (rows.cpp).
void F_BUSCAPAT(Session& s, ItemEditor& e);
void F_SAYPATRI(Session& s, const ItemEditor& e, int first_row, int last_row, int first_index, int last_index);
// The editing pass over the rows; false when Esc ended it.
bool F_DATOSPAT(Session& s, ItemEditor& e);
// False when a write failed (shown on row 23).
bool F_TRASPASA(Session& s, ItemEditor& e);
// A row whose value could not be read still holds the 0 it was read as:
// saving would store a value nobody typed. Told on row 23 until a key;
// true when there is one.
bool damaged_value_left(Session& s, const ItemEditor& e);
void show_total(Session& s, const Decimal& total);

// Declaration data (declaration.cpp).
void F_PATRIDC(Session& s, DeclarationData& d);
bool save_declaration_data(Session& s, const DeclarationData& d);
// An amount to be saved whose text in the file was no number still holds
// the 0 it was read as: told on row 23 until a key; true when there is one.
bool damaged_amount_left(Session& s, const DeclarationData& d);

// A failed write shown on row 23 until a key.
void show_wealth_write_error(Session& s, const std::string& detail);

}  // namespace tv
