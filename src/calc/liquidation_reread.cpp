// Step 3 of the liquidation: the sections it needs element by element are
// read again, person by person, with the shares of the accumulation (the
// couple's common elements at 0.50 for each spouse), each amount times its
// share rounded to cents before it is added.

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calc/accum.h"
#include "calc/calc.h"
#include "calc/liquidation.h"
#include "platform/table/table.h"
#include "shell/shell.h"

namespace tv::liquidation {

namespace {


enum class Into { Cell, Balance, DeductionBase, Complementary };

// `count` consecutive amounts from VALOR<first_amount> into `count`
// consecutive slots from `first` of one array.
struct Sum {
  Into into;
  int first;
  int count;
  int first_amount;
};

constexpr Sum kWork[] = {
    {Into::Cell, 1, 1, 4},   {Into::Cell, 2, 1, 5},  {Into::Cell, 3, 1, 6},  {Into::Cell, 167, 1, 18},
    {Into::Cell, 166, 1, 17}, {Into::Cell, 4, 1, 9},  {Into::Cell, 5, 1, 10}, {Into::Cell, 5, 1, 11},
    {Into::Cell, 6, 1, 12},  {Into::Cell, 7, 1, 13},
};
constexpr Sum kMovableCapital[] = {{Into::Cell, 168, 1, 25}};
constexpr Sum kSpecialRegime[] = {{Into::Cell, 112, 1, 2}};
constexpr Sum kCompensatoryPensions[] = {{Into::Cell, 32, 1, 1}, {Into::Cell, 32, 1, 2}};
constexpr Sum kAdjustKind1[] = {{Into::Cell, 155, 1, 1}, {Into::Cell, 159, 1, 2}};
constexpr Sum kAdjustKind23[] = {{Into::Cell, 214, 1, 1}, {Into::Cell, 215, 1, 2}};
constexpr Sum kAdjustKind4[] = {{Into::Cell, 210, 1, 1}, {Into::Cell, 211, 1, 2}, {Into::Cell, 218, 1, 3}};
constexpr Sum kAdjustKind5[] = {{Into::Cell, 212, 1, 1}, {Into::Cell, 213, 1, 2}, {Into::Cell, 219, 1, 3}};
constexpr Sum kAdjustKind6[] = {{Into::Cell, 216, 1, 1}, {Into::Cell, 217, 1, 2}};
// Activity deductions pending from earlier years: balances 1 to 45 are V3
// to V47, then V1, V2 and V48 to V52.
constexpr Sum kActivityBalances[] = {
    {Into::Cell, 158, 1, 50},   {Into::Cell, 158, 1, 51},  {Into::Balance, 1, 45, 3},
    {Into::Balance, 46, 1, 1},  {Into::Balance, 47, 1, 2}, {Into::Balance, 48, 5, 48},
};
// Other balances: 53 to 59 are V1, V2, V4, V3, V5, V6, V7 (V3 and V4 change places).
constexpr Sum kOtherBalances[] = {
    {Into::Balance, 53, 2, 1}, {Into::Balance, 55, 1, 4}, {Into::Balance, 56, 1, 3}, {Into::Balance, 57, 3, 5}};
constexpr Sum kRegionalBases[] = {{Into::DeductionBase, 17, 26, 1}};
constexpr Sum kDeductionBases[] = {{Into::DeductionBase, 1, 6, 1}, {Into::DeductionBase, 8, 6, 8}};
constexpr Sum kComplementary[] = {{Into::Complementary, 1, 30, 1}};

// A section's sums; `kinds` (the kind at TEXTO 31) empty for every element.
struct SectionSums {
  std::string_view section;
  std::string_view kinds;
  std::span<const Sum> sums;
};

constexpr SectionSums kSections[] = {
    {"A ", "", kWork},
    {"C1", "", kMovableCapital},
    {"E4", "", kSpecialRegime},
    {"J2", "", kCompensatoryPensions},
    {"J4", "1", kAdjustKind1},
    {"J4", "23", kAdjustKind23},
    {"J4", "4", kAdjustKind4},
    {"J4", "5", kAdjustKind5},
    {"J4", "6", kAdjustKind6},
    {"M4", "", kActivityBalances},
    {"M5", "", kOtherBalances},
    {"DA", "", kRegionalBases},
    {"OD", "", kDeductionBases},
    {"DC", "", kComplementary},
};

consteval bool rows_stand_together() {
  const std::size_t n = std::size(kSections);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = i + 2; k < n; ++k)
      if (kSections[i].section == kSections[k].section && kSections[k - 1].section != kSections[i].section)
        return false;
  return true;
}
static_assert(rows_stand_together(), "the rows of a section stand together");

constexpr int kKindPosition = 31;  // of TEXTO

Decimal& slot(Session& s, Into into, int i) {
  switch (into) {
    case Into::Cell: return s.A_LIQUI[i];
    case Into::Balance: return s.A_DED_SDO[i];
    case Into::DeductionBase: return s.A_OD_BASE[i];
    case Into::Complementary: break;
  }
  return s.A_DC[i];
}

// An element of a pass with the share of the pass: the amounts as the rules
// take them (times the share, rounded to cents) and as the record holds
// them.
class PassElement {
 public:
  PassElement(const StoredPass& pass, std::size_t i) : at_share_(pass.elements[i]), stored_(pass.as_stored(i)) {}

  const Element& at_share() const { return at_share_; }
  Decimal stored(int n) const { return stored_.v[static_cast<std::size_t>(n)]; }
  Decimal amount(int n) const { return at_share_.v[static_cast<std::size_t>(n)]; }
  char text_at(int position) const { return at_share_.at(position); }

 private:
  const Element& at_share_;
  const Element& stored_;
};

void add_sums(Session& s, const PassElement& e, std::span<const Sum> sums) {
  for (const Sum& sum : sums) {
    // Both ends of the run of slots are checked; the amounts are in range
    // by the table (see below).
    Decimal* to = &slot(s, sum.into, sum.first);
    slot(s, sum.into, sum.first + sum.count - 1);
    const Decimal* from = &e.at_share().v[static_cast<std::size_t>(sum.first_amount)];
    for (int i = 0; i < sum.count; ++i) to[i] += from[i];
  }
}

consteval bool amounts_in_range() {
  for (const SectionSums& rule : kSections)
    for (const Sum& sum : rule.sums)
      if (sum.first_amount < 1 || sum.count < 1 || sum.first_amount + sum.count - 1 > kAmounts) return false;
  return true;
}
static_assert(amounts_in_range(), "every amount a sum reads is an amount of the element");

// The rows of kSections for one section, which stand together; none for a
// section that is not read again. A pass asks once for each run of
// elements of a section.
class SectionRows {
 public:
  std::span<const SectionSums> of(std::string_view section) {
    if (section != section_) {
      section_ = section;
      const auto same = [&](const SectionSums& rule) { return rule.section == section; };
      const auto* first = std::find_if(std::begin(kSections), std::end(kSections), same);
      rows_ = {first, std::find_if_not(first, std::end(kSections), same)};
    }
    return rows_;
  }

  // The rows of a kept section, once its pass is known to have decoded
  // every amount they read.
  std::span<const SectionSums> of(const KeptSection& section) {
    const std::span<const SectionSums> rows = of(section.apartado);
    if (!rows.empty() && (amounts_reread(section.apartado) & ~section.decoded).any())
      throw std::logic_error("the pass did not decode every amount of section " + section.apartado);
    return rows;
  }

 private:
  std::string section_ = "?";
  std::span<const SectionSums> rows_;
};

void add_section_sums(Session& s, const PassElement& e, std::span<const SectionSums> rows) {
  for (const SectionSums& rule : rows) {
    if (!rule.kinds.empty() && rule.kinds.find(e.text_at(kKindPosition)) == std::string_view::npos) continue;
    add_sums(s, e, rule.sums);
  }
}

// The rate marks of the donation deductions: a code, compared as stored.
constexpr int kRateMarks[] = {27, 28};

void note_rate_marks(Session& s, const PassElement& e) {
  if (e.stored(kRateMarks[0]) == 40) s.A_OD_BASE[14] = 40;
  if (e.stored(kRateMarks[1]) == 35) s.A_OD_BASE[15] = 35;
}

// The mobility and the disability increase of the work allowance follow the
// net income of the last work element that qualifies in the pass.
struct WorkPass {
  // The amounts element() reads.
  static constexpr int kReads[] = {4, 5, 6, 9, 10, 11, 12, 13, 15, 17, 18};
  char disability = ' ';  // the person's DECLADIS
  Decimal mobility, disabled;

  void element(const PassElement& e) {
    const Decimal net = e.amount(4) + e.amount(5) + e.amount(6) + e.amount(18) + e.amount(17) - e.amount(9) -
                        e.amount(10) - e.amount(11) - e.amount(12) - e.amount(13);
    if (e.amount(15) > 0) mobility = net;
    if (e.text_at(kKindPosition) == ' ' && disability != ' ') disabled = net;
  }

  void finish(Session& s) const {
    s.A_LIQUI[156] += max(mobility, 0);
    s.A_LIQUI[47] += max(disabled, 0);
    if (disabled <= 0) return;
    if (disability == '2' || disability == '3')
      s.M_ASISMAX = max(s.M_ASISMAX, tax2016::kSeverelyDisabledWorkerAllowance);
    if (disability == '1') s.M_ASISMAX = max(s.M_ASISMAX, tax2016::kDisabledWorkerAllowance);
  }
};

bool qualifying_disability(char code) { return code == '1' || code == '2' || code == '3'; }

void add_element(Session& s, WorkPass& work, std::string_view section, std::span<const SectionSums> rows,
                 const PassElement& e) {
  add_section_sums(s, e, rows);
  if (section == "A ") work.element(e);
  if (section == "OD") note_rate_marks(s, e);
}

WorkPass work_pass(char disability) { return {qualifying_disability(disability) ? disability : ' ', {}, {}}; }

// The same pass over the elements the accumulation kept of it.
void kept_pass(Session& s, const StoredPass& pass, char disability) {
  WorkPass work = work_pass(disability);
  SectionRows rows;
  for (const KeptSection& section : pass.sections) {
    const std::span<const SectionSums> sums = rows.of(section);
    if (sums.empty()) continue;
    for (std::size_t i = section.first; i < section.first + section.count; ++i)
      add_element(s, work, section.apartado, sums, PassElement(pass, i));
  }
  work.finish(s);
}

// One pass: the elements of `digit` in the family, in key order, read from
// the table into a pass that keeps its room from one computation to the
// next.
void read_pass(Session& s, const Liquidation& l, char digit, const Decimal& share, char disability) {
  thread_local StoredPass pass;
  pass.share = share;
  const int family = family_number(s);
  table::Area& elements = s.areas->area(l.area);
  const std::uint64_t invalid = elements.invalid_reads();
  if (!read_elements(elements, family, digit - '0', amounts_reread, nullptr, pass))
    note_damaged_amount(s, elements, invalid);
  kept_pass(s, pass, disability);
}

// The passes of step 3 in their order, each from what the accumulation kept
// when it kept that pass, or else from the table.
class Passes {
 public:
  Passes(Session& s, const Liquidation& l, std::span<const StoredPass> kept) : s_(s), l_(l), kept_(kept) {}

  void pass(char digit, const Decimal& share, char disability) {
    const bool same = next_ < kept_.size() && kept_[next_].declarant == digit - '0' && kept_[next_].share == share;
    if (same) kept_pass(s_, kept_[next_++], disability);
    else read_pass(s_, l_, digit, share, disability);
  }

 private:
  Session& s_;
  const Liquidation& l_;
  std::span<const StoredPass> kept_;
  std::size_t next_ = 0;
};

char person_disability(Session& s, char digit) {
  if (!go_family_record(s) || !go_person_record(s, digit)) return ' ';
  const std::string code = s.areas->area(kAreaLista).text("DECLADIS");
  return code.empty() ? ' ' : code.front();
}

}  // namespace

void reread_sections(Session& s, const Liquidation& l, std::span<const StoredPass> kept) {
  const bool couple = !s.MMENUDECLA.empty() && s.MMENUDECLA.front() == '0';
  Passes passes(s, l, kept);
  for (char digit : l.codes) {
    const char disability = person_disability(s, digit);
    if (couple && (digit == '1' || digit == '2')) passes.pass('0', tax2016::kCommonElementShare, disability);
    passes.pass(digit, 1, disability);
  }
}

namespace {

AmountSet reread_of(std::string_view section) {
  AmountSet set;
  for (const SectionSums& rule : kSections) {
    if (rule.section != section) continue;
    for (const Sum& sum : rule.sums)
      for (int i = 0; i < sum.count; ++i) set.set(static_cast<std::size_t>(sum.first_amount + i));
  }
  if (section == "A ")
    for (int n : WorkPass::kReads) set.set(static_cast<std::size_t>(n));
  if (section == "OD")
    for (int n : kRateMarks) set.set(static_cast<std::size_t>(n));
  return set;
}

struct SectionAmounts {
  std::string_view section;
  AmountSet amounts;
};

// Sorted out of the tables once.
std::vector<SectionAmounts> make_reread_table() {
  std::vector<SectionAmounts> table;
  for (const SectionSums& rule : kSections)
    if (table.empty() || table.back().section != rule.section) table.push_back({rule.section, reread_of(rule.section)});
  return table;
}

}  // namespace

AmountSet amounts_reread(std::string_view section) {
  static const std::vector<SectionAmounts> table = make_reread_table();
  for (const SectionAmounts& row : table)
    if (row.section == section) return row.amounts;
  return {};
}

}  // namespace tv::liquidation
