#include "income/sections.h"

#include <stdexcept>

#include "platform/decimal/decimal.h"
#include "platform/text/text.h"

namespace tv {
namespace {

// "M4": page 1 holds the description and the rate of the reinvestment
// deduction with all 52 amounts; page 2 the balances, which leaves amounts
// 48 to 52 of page 1 alone.
constexpr TwoPages kDeductionBalancePages{{"M1", "M2"}, 47, "1-12, 13-20, 21-30, 31-50, 51-58, 59"};
// "M5": both pages read the whole element.
constexpr TwoPages kFurtherBalancePages{{"M6", "M9"}, 30, "1-54, 55, 56, 57, 58, 59, 60"};

constexpr bool kLink = true, kNoLink = false;
constexpr bool kCommon = true, kOwn = false;

// The income menu in its order. Flags are the A_APARTADO entries of the
// section; "B " keeps the ownership and use letters of its wealth item in
// positions 1-2, which go blank with the cadastral reference.
constexpr IncomeSection kSections[] = {
    {"A ", "A ", "DATOSA", 18, "1-30, 31, 32-51, 52, 53", kNoLink, "", {{1}}, kOwn, 0, nullptr},
    {"B1", "C1", "DATOSC1", 25, kMovableCapitalTexto, kLink, "", {{3}}, kCommon, 0, nullptr},
    {"B2", "C2", "DATOSC2", 25, kMovableCapitalTexto, kLink, "", {{13}}, kCommon, 0, nullptr},
    {"C ", "B ", "DATOSB", 29, kRealEstateTexto, kLink, "", {{2, 35}}, kCommon, 3, nullptr},
    {"E1", "D1", "DATOSD", 31, "1-27, 28-33, 34-57, 60, 59, 58, 61", kNoLink, "EMPDN16", {{4}}, kCommon, 0,
     nullptr},
    {"E2", "D2", "DATOSD", 31, "1-27, 28-33, 34-57, 60, 59, 58, 61", kNoLink, "EMPDS16", {{5}}, kCommon, 0,
     nullptr},
    {"E4", "D4", "DATOSD", 31, "1-27, 28-33, 34-38, 39-43, 44-59, 60, 61", kNoLink, "EMPEM16", {{7}}, kCommon,
     0, nullptr},
    {"E5", "D5", "DATOSD", 31,
     "1-18, 28-32, 33, 34, 35-38, 39-42, 43-46, 47-50, 51-54, 55-59, 60, 20-23, 24-27, 19", kNoLink,
     "AGREM16", {{8}}, kCommon, 0, nullptr},
    {"E6", "D6", "DATOSD6", 35, "1-27, 28-36, 37", kNoLink, "", {{9}}, kCommon, 0, nullptr},
    {"F1", "E2", "DATOSE", 13, kLinkedGainsTexto, kLink, "", {{14}}, kCommon, 0, nullptr},
    {"F2", "E3", "DATOSE", 13, kLinkedGainsTexto, kLink, "", {{15}}, kCommon, 0, nullptr},
    {"F3", "E4", "DATOSE", 13, "1-30, 31-60", kNoLink, "", {{16}}, kCommon, 0, nullptr},
    {"F4", "E5", "DATOSE", 13, kLinkedGainsTexto, kLink, "", {{17}}, kCommon, 0, nullptr},
    {"G1", "F2", "DATOSH", 30, "1-30, 31, 32", kNoLink, "", {{19}}, kCommon, 0, nullptr},
    {"G2", "F3", "DATOSH", 30, "1-30, 31, 32", kNoLink, "", {{36, 25, 21}}, kCommon, 0, nullptr},
    {"G3", "F4", "DATOSH", 30, "1-30, 31, 32", kNoLink, "", {{23, 24, 37, 38}}, kCommon, 0, nullptr},
    {"G4", "F5", "DATOSH", 30, "1-30, 31, 32", kNoLink, "", {{26, 22}}, kCommon, 0, nullptr},
    {"I1", "J1", "DATOSJ1", 11, "1-45, 46-55", kNoLink, "", {{27}}, kCommon, 0, nullptr},
    {"I2", "J2", "DATOSJ2", 5, "1-45, 46-55", kNoLink, "", {{28}}, kCommon, 0, nullptr},
    {"I3", "J3", "DATOSJ2", 5, "1-45, 46-55", kNoLink, "", {{29}}, kCommon, 0, nullptr},
    {"I4", "J4", "DATOSJ4", 18, "1-30, 31, 32-40, 41-49, 50-58, 59-67", kNoLink, "", {{20}}, kCommon, 0,
     nullptr},
    {"M4", "M4", "DATOSM4", 52, "1-12, 13-16, 17", kNoLink, "", {{30}}, kCommon, 0, &kDeductionBalancePages},
    {"M5", "M5", "DATOSM5", 30, "1-54, 55, 56, 57, 58, 59, 60", kNoLink, "", {{31}}, kCommon, 0,
     &kFurtherBalancePages},
    {"OD", "OD", "DATOSOD", 30, "1-12, 13-20, 21-30, 31-50, 51-58, 59", kNoLink, "", {{32}}, kCommon, 0, nullptr},
    {"DC", "DC", "DATOSOD", 30, "1-30, 31, 32, 33, 34-46", kNoLink, "", {{33}}, kCommon, 0, nullptr},
    {"DA", "DA", "DATOSOD", 30, "1-20, 21-30, 31-40, 41-60", kNoLink, "", {{34}}, kCommon, 0, nullptr},
};

// A section offers a wealth item exactly when the shell declares its TEXTO
// as shared with one, and then with that layout, which the wealth rows
// write back.
// (The rows are walked here, not looked up: the compiler does not take the
// address of an inline table's row as a constant to compare.)
constexpr bool wealth_links_agree() {
  for (const IncomeSection& s : kSections) {
    int shared = 0;  // the reach of the layout the shell shares, 0 for none
    for (const WealthLinkedTexto& l : kWealthLinkedTextos)
      if (l.stored == s.stored) shared = l.layout.reach();
    if (s.wealth_link != (shared != 0) || (shared != 0 && shared != s.layout.reach())) return false;
  }
  return true;
}
static_assert(wealth_links_agree(), "a section's wealth link and the shell's shared layouts disagree");

void check_page(const IncomeSection& section, int page) {
  if (page == 1 || (page == 2 && section.pages)) return;
  throw std::invalid_argument("section " + std::string(section.stored) + " has no page " + std::to_string(page));
}

void put_field(std::string& texto, const TextField& f, std::string_view value) {
  texto.replace(static_cast<std::size_t>(f.first - 1), static_cast<std::size_t>(f.width()), padr(value, f.width()));
}

}  // namespace

std::span<const int> SectionFlags::list() const {
  std::size_t n = 0;
  while (n < index.size() && index[n] != 0) ++n;
  return {index.data(), n};
}

const TextLayout& IncomeSection::layout_of(int page) const {
  check_page(*this, page);
  return page == 1 ? layout : pages->page2_layout;
}

int IncomeSection::amounts_of(int page) const {
  check_page(*this, page);
  return page == 1 ? amounts : pages->page2_amounts;
}

std::span<const IncomeSection> income_sections() { return kSections; }

const IncomeSection* section_by_menu(std::string_view menu) {
  for (const IncomeSection& s : kSections)
    if (s.menu == menu) return &s;
  return nullptr;
}

const IncomeSection* section_by_stored(std::string_view stored) {
  for (const IncomeSection& s : kSections)
    if (s.stored == stored) return &s;
  return nullptr;
}

std::string section_declarants(const IncomeSection& section, std::string_view mmenudecla) {
  if (!section.declarant0 && !mmenudecla.empty() && mmenudecla.front() == '0') mmenudecla.remove_prefix(1);
  return std::string(mmenudecla);
}

std::string ambit_key(int family, char declarant, std::string_view stored) {
  return str(Decimal(family), 3) + declarant + rtrim(stored);
}

std::vector<std::string> split_texto(const IncomeSection& section, std::string_view texto, int page) {
  std::vector<std::string> out;
  for (const TextField& f : section.layout_of(page).fields()) out.push_back(padr(substr(texto, f.first, f.width()), f.width()));
  return out;
}

// Joining the sub-fields in the orders the rules give ("B ": 3, 1, 2, a
// blank, 4; "D1"/"D2": 1, 2, 3, 6, 5, 4, 7; "D5": 1, 14, 12, 13, 2..11; the
// others in order from position 1 without gaps) puts each sub-field back at
// the positions it was cut from, so the rebuild places them there. Each is
// fitted to its width so that a short or long value cannot move the others.
std::string rebuild_texto(const IncomeSection& section, std::span<const std::string> subfields, int page) {
  const TextLayout& layout = section.layout_of(page);
  if (subfields.size() != static_cast<std::size_t>(layout.size()))
    throw std::invalid_argument("section " + std::string(section.stored) + " takes " + std::to_string(layout.size()) +
                                " sub-fields, not " + std::to_string(subfields.size()));
  std::string texto(kTextoWidth, ' ');
  for (int n = 2; n <= layout.size(); ++n) put_field(texto, layout.field(n), subfields[static_cast<std::size_t>(n - 1)]);
  const std::string description = ltrim(subfields[0]);
  put_field(texto, layout.field(1), description);
  if (section.cleared_with_description != 0 && is_blank(description))
    put_field(texto, layout.field(section.cleared_with_description), "");
  return texto;
}

bool texto_holds_element(std::string_view texto) { return !texto.empty() && texto.front() != ' '; }

}  // namespace tv
