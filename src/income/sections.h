// The income sections of a declaration: for each option of the income menu,
// the APARTADO code its elements are filed under, the screen that edits them,
// how many amounts they carry and how their 70-character TEXTO is cut into
// sub-fields. The computation, the views and the return files read elements
// by the same table.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell.h"

namespace tv {

// Amount i of an element is field number kAmountFieldOffset + i of RENTA16.
inline constexpr int kAmountFieldOffset = 10;

// The A_APARTADO entries that tell the menu a section holds data.
struct SectionFlags {
  std::array<int, 4> index{};  // 0 ends the list
  std::span<const int> list() const;
};

// Sections edited on two pages, each drawn from its own template and
// confirmed apart; page 2 reads and writes its own amounts and sub-fields.
struct TwoPages {
  std::string_view templates[2];
  int page2_amounts;
  TextLayout page2_layout;
};

// One option of the income menu.
struct IncomeSection {
  std::string_view menu;    // code typed at the income menu ("B1")
  std::string_view stored;  // APARTADO of its elements ("C1")
  std::string_view screen;  // entry screen function, called by this name
  int amounts;              // VALOR1..VALORn read and written by the screen
  TextLayout layout;
  bool wealth_link;               // the screen offers a wealth item for the element
  std::string_view import_table;  // activity table the elements can be imported from, or ""
  SectionFlags flags;
  bool declarant0;  // the couple's common declarant 0 may hold elements
  // The sub-field blanked together with an empty description, so that the
  // rebuilt text begins with a blank; 0 for none.
  int cleared_with_description;
  const TwoPages* pages;  // nullptr for a section edited on one page

  // Layout and number of amounts of page 1 or 2.
  const TextLayout& layout_of(int page) const;
  int amounts_of(int page) const;
};

// The 26 options, in menu order.
std::span<const IncomeSection> income_sections();
// By the code typed at the menu, or by the stored APARTADO; nullptr when the
// code is none of them.
const IncomeSection* section_by_menu(std::string_view menu);
const IncomeSection* section_by_stored(std::string_view stored);

// The declarant codes a section offers: the family's MMENUDECLA, without its
// leading "0" when declarant 0 may not hold the section (work income always
// belongs to one spouse).
std::string section_declarants(const IncomeSection& section, std::string_view mmenudecla);

// The ambit of a section: the family number in three characters, the
// declarant digit and the stored code trimmed, compared with the beginning of
// the keys of index order 1.
std::string ambit_key(int family, char declarant, std::string_view stored);

// The sub-fields of an element's TEXTO by the layout of a page, each as wide
// as its positions.
std::vector<std::string> split_texto(const IncomeSection& section, std::string_view texto, int page = 1);
// The TEXTO a save writes from the sub-fields of a page: the description
// (sub-field 1) left-justified, every sub-field back at its positions, blanks
// everywhere else, 70 characters. Throws std::invalid_argument when the
// number of sub-fields is not the layout's.
std::string rebuild_texto(const IncomeSection& section, std::span<const std::string> subfields, int page = 1);
// A TEXTO whose first character is a blank stands for no element: saving it
// deletes the record.
bool texto_holds_element(std::string_view texto);

}  // namespace tv
