// The classes of the wealth-tax return (form 714): the letter the user types,
// the code stored in CLAVE of a RENTA16 row, the class's entry in the wealth
// result arrays, its texts and box code, and how an item's TEXTO is cut into
// sub-fields.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal/decimal.h"
#include "platform/value/value.h"

namespace tv {

// What a sub-field of an item holds.
enum class ItemPart : char {
  Text,   // typed text
  Whole,  // an amount as a whole number right-aligned in its 10 positions
  Kept,   // positions no field edits, carried unchanged by every save
};

// Positions first..last of the item's TEXTO, 1-based.
struct ItemField {
  int first = 0;
  int last = 0;
  ItemPart part = ItemPart::Text;
  constexpr int width() const { return last - first + 1; }
};

// The sub-fields of a class in their order; blanking the key sub-field
// deletes the item.
struct ItemLayout {
  int key;                              // number of the key sub-field
  std::array<ItemField, 6> field_list;  // unused entries stay {0, 0}
  std::span<const ItemField> fields() const;
};

struct WealthClass {
  std::string_view letter;  // form letter, as typed
  std::string_view stored;  // CLAVE
  int index;                // entry in A_LIQUIPAT and A_CLAVE
  std::string_view title;   // CP850
  std::string_view header;  // column header of the views, "" when none
  std::string_view box;     // box code printed beside the class total
  std::string_view templ;   // RENTEXTO block of the class's entry screen
  const ItemLayout* layout;
};

// The 24 classes in the order of the form.
std::span<const WealthClass> wealth_classes();
// nullptr when the code is no class.
const WealthClass* class_by_letter(std::string_view letter);
const WealthClass* class_by_stored(std::string_view stored);

// Form letter to stored code; anything else ("A ", "DE", two blanks, "DC")
// comes back unchanged.
std::string F_ADAPPA(std::string_view letter);
// Stored code to form letter, always two characters; anything else comes
// back unchanged.
std::string F_DEVUPA(std::string_view code);
// what "1" the title of a stored code, "2" its column header, "3" its box
// code; "" for a code outside the table; true for any other what.
Value F_TITULPAT(std::string_view code, std::string_view what);

// The sub-fields of an item's TEXTO by its class, each as wide as its
// positions.
std::vector<std::string> split_item_text(const WealthClass& cls, std::string_view texto);
// The sub-fields back at their positions, blanks elsewhere (position 60 of
// "A "), 70 characters. Throws std::invalid_argument when the number of
// sub-fields is not the layout's.
std::string join_item_text(const WealthClass& cls, std::span<const std::string> subfields);

// The text of a Whole sub-field: the amount rounded to a whole number and
// right-aligned in 10 characters. The wealth entry writes 0 as blanks, the
// income link as the digit.
enum class ZeroAs : char { Blanks, Digit };
std::string whole_number_text(const Decimal& amount, ZeroAs zero);

}  // namespace tv
