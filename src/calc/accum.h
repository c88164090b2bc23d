// Inside the accumulation of income elements: the elements of one section
// run as F_ACUMRENT reads them, the section rules that add them into the
// result arrays, and the steps that follow the reading loop.
#pragma once

#include <array>
#include <bitset>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal/decimal.h"

namespace tv {

struct Session;
namespace table {
class Area;
}

// One pass over a person's elements, and the section being read in it.
struct SectionRun {
  int family = 0;
  // The digit whose elements are read: the person's, or 0 for the couple's
  // common elements.
  int declarant = 0;
  // 1, or 0.50 for the common elements read on behalf of one spouse.
  Decimal share = 1;
  // The person's place in the code string, 1-based: the index of the
  // per-person arrays.
  int position = 1;
  // DECLADIS of the person the pass is for; blank without a record.
  std::string disability = " ";
  // APARTADO of the section being read.
  std::string apartado;
};

// An element as the rules see it: its text, and the amounts the pass
// decoded (at least those its section's rules read), each already
// multiplied by the share of the pass and rounded to 2 decimals; the others
// stay 0.
struct Element {
  static constexpr int kAmounts = 52;
  std::string texto;
  std::array<Decimal, kAmounts + 1> v{};  // v[i] is VALORi; v[0] unused

  // The character at a 1-based position of TEXTO; blank past its end.
  char at(int position) const;
};

// A set of amounts by number: bit i is VALORi.
using AmountSet = std::bitset<Element::kAmounts + 1>;

// Every amount that the rules of a section read, so that a pass decodes
// only those of its elements.
AmountSet amounts_read(std::string_view section);

// Elements kept in place: a list that is emptied keeps the room of its
// elements (their amounts and texts), so a reading done again and again
// allocates only when it grows. A reference from add() holds until the
// next add().
class ElementList {
 public:
  // A cleared element at the end of the list.
  Element& add();
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  const Element& operator[](std::size_t i) const { return items_[i]; }
  std::span<const Element> span(std::size_t first, std::size_t count) const { return {items_.data() + first, count}; }

 private:
  std::vector<Element> items_;
  std::size_t size_ = 0;
};

// The run of one section's elements within a pass, and the amounts the pass
// decoded for it.
struct KeptSection {
  std::string apartado;
  std::size_t first = 0;
  std::size_t count = 0;
  AmountSet decoded;
};

// The elements one pass read, in index order: a person's own, or the
// couple's common ones at `share` for one spouse.
struct StoredPass {
  int declarant = 0;
  Decimal share = 1;
  ElementList elements;  // at the share of the pass
  ElementList stored;    // as the records hold them; kept only when the share is not 1
  std::vector<KeptSection> sections;

  const Element& as_stored(std::size_t i) const { return share == Decimal(1) ? elements[i] : stored[i]; }
};

// Which amounts of a section a reading decodes.
using AmountsOf = AmountSet (*)(std::string_view section);

// Reads the elements of `declarant` in `family` from the element table in
// index order 1 into `pass` (emptied first, its share kept), decoding the
// amounts of `reads` and, with `also`, of `also` for each section. The
// records with a blank section code (wealth items, bank account, invoice
// lines) sort first and are passed over. False when the table could not be
// read; the sections read whole before that stay in the pass.
bool read_elements(table::Area& a, int family, int declarant, AmountsOf reads, AmountsOf also, StoredPass& pass);

// What F_ZANCALRE keeps of its reading for the liquidation that follows it:
// every pass, with the amounts `also` names for a section decoded besides
// those of the rules. Kept passes keep their room from one reading to the
// next.
class KeptReading {
 public:
  explicit KeptReading(AmountsOf also = nullptr) : also_(also) {}
  AmountsOf also() const { return also_; }
  void clear() { used_ = 0; }
  // The next pass, emptied.
  StoredPass& start_pass(int declarant, const Decimal& share);
  std::span<const StoredPass> passes() const { return {passes_.data(), used_}; }

 private:
  AmountsOf also_;
  std::vector<StoredPass> passes_;
  std::size_t used_ = 0;
};

// F_ZANCALRE, keeping its reading in `kept`.
bool accumulate_keeping(Session& s, std::string_view codes, int area, KeptReading& kept);

// The rules of a section applied to its elements. A section without rules
// changes nothing.
void accumulate_section(Session& s, const SectionRun& run, std::span<const Element> elements);

// The steps after the reading loop, in their order: work expenses, bases,
// per-person limits, savings base, withholdings, obligation, class, pages.
void finish_accumulation(Session& s);

// The obligation to file from the cells, flags and totals the reading left:
// MOBLDEC becomes "+" when the declarant is obliged; it is never lowered.
void decide_obligation(Session& s);

}  // namespace tv
