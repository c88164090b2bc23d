// The section rules of the accumulation: a constant table of what each
// element of a section adds into the result arrays and which section flags
// it sets, walked by one interpreter; the work-income pass and the
// complementary sums, which are not a table, follow it as code.
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "calc/accum.h"
#include "shell/shell.h"

namespace tv {
namespace {

// A sum of an element's amounts as the rules write it: "V4", "V2+V3",
// "V1..V7+V18+V20", "V12-V31". Anything else does not compile.
class Amounts {
 public:
  constexpr Amounts() = default;
  consteval Amounts(const char* text) {
    const char* p = text;
    while (*p) {
      int sign = 1;
      if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
      else if (count_ > 0) throw "amounts are joined by + or -";
      Term t;
      t.sign = sign;
      t.first = read_amount(p);
      t.last = t.first;
      if (p[0] == '.' && p[1] == '.') {
        p += 2;
        t.last = read_amount(p);
        if (t.last < t.first) throw "a range of amounts runs upwards";
      }
      if (count_ == kMaxTerms) throw "too many terms";
      terms_[count_++] = t;
    }
  }

  // Marks the amounts of the sum in `set`.
  void mark(AmountSet& set) const {
    for (int i = 0; i < count_; ++i)
      for (int n = terms_[i].first; n <= terms_[i].last; ++n) set.set(static_cast<std::size_t>(n));
  }

  // Summed in Decimal's own units, each step checked; a sum that would leave
  // the range is done again by Decimal's operators, which report it.
  Decimal of(const Element& e) const {
    Decimal::Raw sum = 0;
    bool out = false;
    for (int i = 0; i < count_; ++i) {
      const Term& t = terms_[i];
      for (int n = t.first; n <= t.last; ++n) {
        const Decimal::Raw v = e.v[static_cast<std::size_t>(n)].raw();
        out |= t.sign < 0 ? __builtin_sub_overflow(sum, v, &sum) : __builtin_add_overflow(sum, v, &sum);
      }
    }
    return out ? checked_sum(e) : Decimal::from_raw(sum);
  }

  Decimal checked_sum(const Element& e) const {
    Decimal sum;
    for (int i = 0; i < count_; ++i) {
      const Term& t = terms_[i];
      for (int n = t.first; n <= t.last; ++n) sum += t.sign < 0 ? -e.v[n] : e.v[n];
    }
    return sum;
  }

 private:
  static constexpr int kMaxTerms = 12;
  struct Term {
    int first = 0, last = 0, sign = 1;
  };
  static consteval int read_amount(const char*& p) {
    if (*p++ != 'V') throw "an amount is V and its number";
    int n = 0;
    while (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
    if (n < 1 || n > Element::kAmounts) throw "no such amount";
    return n;
  }
  std::array<Term, kMaxTerms> terms_{};
  int count_ = 0;
};

// Which elements a rule applies to: all, those whose TEXTO holds one of
// `chars` at `text_at` (or none of them, with `outside`), or those whose
// amount `zero_amount` is 0.
struct Guard {
  int text_at = 0;
  std::string_view chars;
  bool outside = false;
  int zero_amount = 0;

  bool holds(const Element& e) const {
    if (zero_amount != 0) return e.v[static_cast<std::size_t>(zero_amount)].is_zero();
    if (text_at == 0) return true;
    return (chars.find(e.at(text_at)) != std::string_view::npos) != outside;
  }
};
constexpr Guard text_in(int at, std::string_view chars) { return {at, chars, false, 0}; }
constexpr Guard text_not_in(int at, std::string_view chars) { return {at, chars, true, 0}; }
constexpr Guard amount_zero(int n) { return {0, {}, false, n}; }

enum class Does { Add, Flag, SetOne, Ordinary, Obliged };
// A flag that tests its sum: set when it is above 0, or when it is not 0.
enum class When { Always, AboveZero, NotZero };

using PersonArray = PersonCells<> CalcState::*;
using Total = Decimal CalcState::*;

struct Rule {
  std::string_view section;
  Does does;
  int cell = 0;                  // A_LIQUI cell added to or set
  PersonArray person = nullptr;  // or this array at the person's position
  Total total = nullptr;         // or this total
  int flag = 0;                  // A_APARTADO entry
  Amounts sum{};
  When when = When::Always;
  Guard only{};
};

constexpr Rule add(std::string_view section, int cell, Amounts sum, Guard only = {}) {
  return {.section = section, .does = Does::Add, .cell = cell, .sum = sum, .only = only};
}
constexpr Rule add(std::string_view section, PersonArray person, Amounts sum) {
  return {.section = section, .does = Does::Add, .person = person, .sum = sum};
}
constexpr Rule add(std::string_view section, Total total, Amounts sum) {
  return {.section = section, .does = Does::Add, .total = total, .sum = sum};
}
constexpr Rule flag(std::string_view section, int n, Guard only = {}) {
  return {.section = section, .does = Does::Flag, .flag = n, .only = only};
}
constexpr Rule flag_if(std::string_view section, int n, Amounts sum, When when) {
  return {.section = section, .does = Does::Flag, .flag = n, .sum = sum, .when = when};
}
constexpr Rule set_one(std::string_view section, int cell, Guard only) {
  return {.section = section, .does = Does::SetOne, .cell = cell, .only = only};
}
// MCLADEC := "O": the return is ordinary.
constexpr Rule ordinary(std::string_view section, Guard only = {}) {
  return {.section = section, .does = Does::Ordinary, .only = only};
}
// MOBLDEC := "+": the declarant must file.
constexpr Rule obliged(std::string_view section) { return {.section = section, .does = Does::Obliged}; }

// The asset kind of a gain ("F3") and of a work element ("A ").
constexpr int kKindAt = 31;

// Per element, in the order the rules are written. A section flag set "after
// the section" is set by every element of it, which comes to the same.
constexpr Rule kRules[] = {
    // Work income; the pass totals, expenses and allowances are in
    // work_income_pass below.
    add("A ", 79, "V2+V3"), add("A ", 1, "V4"), add("A ", 2, "V5"), add("A ", 3, "V6"),
    add("A ", 166, "V17"), add("A ", 167, "V18"), add("A ", 4, "V9"),
    add("A ", &CalcState::A_TRA_REG, "V17+V18"), add("A ", &CalcState::A_PLAN1, "V6"),
    add("A ", &CalcState::A_PLAND, "V18"), flag("A ", 1),
    // Real estate.
    add("B ", 81, "V8"), flag_if("B ", 2, "V5", When::AboveZero), add("B ", 101, "V1"), add("B ", 102, "V9"),
    add("B ", 103, "V19"), flag("B ", 35),
    // Movable capital of the savings base: [11] is the gross income less
    // the expenses V23+V15.
    add("C1", 80, "V1..V7+V18+V20"), add("C1", 123, "V11", amount_zero(4)), add("C1", 10, "V8..V14+V19+V21"),
    add("C1", 11, "V8..V14+V19+V21-V23-V15"), flag("C1", 3),
    // Movable capital of the general base.
    add("C2", 80, "V1..V5"), add("C2", 12, "V8..V12"), add("C2", 13, "V8..V12-V23-V15"), flag("C2", 13),
    // Activities in direct estimation, normal and simplified.
    ordinary("D1"), add("D1", 83, "V28"), add("D1", 82, "V27"), add("D1", &CalcState::MPROFESI, "V1+V2+V3"),
    add("D1", 15, "V30"), add("D1", &CalcState::A_EMP, "V30+V26+V24+V29+V23"), flag("D1", 4),
    ordinary("D2"), add("D2", 83, "V28"), add("D2", 82, "V27"), add("D2", &CalcState::MPROFESI, "V1+V2+V3"),
    add("D2", 15, "V30"), add("D2", &CalcState::A_EMP, "V30+V26+V24+V29+V23"), flag("D2", 5),
    // Activities by modules.
    obliged("D4"), ordinary("D4"), add("D4", 83, "V28"), add("D4", 82, "V29"),
    add("D4", &CalcState::MPROFESI, "V22"), add("D4", 20, "V30"), add("D4", &CalcState::A_EMP, "V30+V26+V24"),
    flag("D4", 7),
    // Farming.
    obliged("D5"), ordinary("D5"), add("D5", 82, "V27"), add("D5", 83, "V28"), add("D5", 21, "V1..V15+V31"),
    add("D5", &CalcState::MPROFESI, "V1..V15+V31"), add("D5", 22, "V30"),
    add("D5", &CalcState::A_EMP, "V30+V26+V31"), flag("D5", 8),
    // Attributed income.
    obliged("D6"), ordinary("D6"), add("D6", 160, "V27"), add("D6", 83, "V28"), add("D6", 16, "V5"),
    add("D6", 161, "V6"), add("D6", 183, "V7"), add("D6", 17, "V11"), add("D6", &CalcState::A_EMP, "V12-V31"),
    add("D6", 18, "V15"), add("D6", 182, "V16"), add("D6", 94, "V17"), add("D6", 93, "V29"),
    add("D6", 95, "V30"), flag("D6", 9),
    // Regional deductions.
    set_one("DA", 126, text_in(23, "+")), flag("DA", 34),
    // Imputed income and special regimes.
    ordinary("E2"), obliged("E2"), add("E2", 85, "V7"), add("E2", 23, "V1"), flag("E2", 14),
    ordinary("E3"), obliged("E3"), add("E3", 120, "V3"), flag("E3", 15),
    ordinary("E4"), obliged("E4"), add("E4", 111, "V1"), add("E4", 112, "V2"), add("E4", 113, "V3"),
    flag("E4", 16),
    ordinary("E5"), obliged("E5"), add("E5", 114, "V3"), flag("E5", 17),
    // Gains of the general base.
    add("F2", 84, "V11+V14"), add("F2", 123, "V6+V17+V25"),
    add("F2", &CalcState::MGANANCIA, "V24+V19+V23+V6+V7+V8+V17+V25"), add("F2", 91, "V24+V19+V23"),
    add("F2", 182, "V6+V7+V8+V17+V25"), add("F2", 94, "V9"), flag("F2", 19),
    // Gains of the savings base, by asset kind.
    ordinary("F3"), add("F3", &CalcState::MGANANCIA, "V6"), add("F3", 84, "V29"), add("F3", 93, "V15"),
    add("F3", 95, "V5"), add("F3", 125, "V6", text_in(kKindAt, "8")), add("F3", 163, "V15", text_in(kKindAt, "0")),
    add("F3", 164, "V5", text_in(kKindAt, "0")), flag("F3", 39, text_in(kKindAt, "9")),
    flag_if("F3", 40, "V30", When::AboveZero), flag("F3", 25, text_in(kKindAt, "0")),
    flag("F3", 36, text_in(kKindAt, "8")), flag("F3", 21, text_not_in(kKindAt, "08")),
    // Gains and losses of earlier years.
    ordinary("F4"), obliged("F4"), flag_if("F4", 23, "V2+V3", When::AboveZero),
    flag_if("F4", 24, "V7", When::AboveZero), flag_if("F4", 38, "V11..V17", When::AboveZero),
    add("F4", 147, "V11"), add("F4", 185, "V12"), add("F4", 146, "V13"), add("F4", 174, "V14"),
    add("F4", 186, "V15"), add("F4", 152, "V16"), add("F4", 145, "V17"), add("F4", 150, "V18"),
    add("F4", 92, "V7"), add("F4", 94, "V6"), add("F4", 93, "V2"), add("F4", 95, "V3"),
    flag("F5", 22), flag("F5", 26),
    // Base reductions.
    obliged("J1"), add("J1", &CalcState::A_PLAN, "V1"), add("J1", &CalcState::A_PLAN2, "V2"),
    add("J1", &CalcState::A_PLAN3, "V3"), add("J1", &CalcState::A_PLAN4, "V4"),
    add("J1", &CalcState::A_PLAN5, "V5"), add("J1", &CalcState::A_PLAN6, "V6"),
    add("J1", &CalcState::A_PLAN7, "V7"), add("J1", &CalcState::A_PLAN8, "V8"),
    add("J1", &CalcState::A_PLAN9, "V9"), add("J1", &CalcState::A_PLAN0, "V10"),
    flag_if("J1", 27, "V1..V10", When::AboveZero),
    add("J2", 32, "V1+V2"), flag("J2", 28),
    add("J3", 24, "V1"), flag("J3", 29),
    // The cells of these are filled by the liquidation.
    flag_if("J4", 20, "V1+V2+V3", When::NotZero),
    ordinary("M4"), flag_if("M4", 30, "V50+V51", When::NotZero), flag_if("M4", 30, "V3..V47", When::NotZero),
    ordinary("M5"), flag("M5", 31),
    flag_if("OD", 32, "V1..V6+V8..V13", When::NotZero),
    // Complementary data; the sums are in complementary_sums below.
    ordinary("DC", text_in(33, "12")), flag("DC", 33),
};

Decimal& target(Session& s, const SectionRun& run, const Rule& r) {
  if (r.person) return (s.*r.person)[static_cast<std::size_t>(run.position)];
  if (r.total) return s.*r.total;
  return s.A_LIQUI[static_cast<std::size_t>(r.cell)];
}

bool passes(When when, const Decimal& sum) {
  switch (when) {
    case When::Always: return true;
    case When::AboveZero: return sum > Decimal(0);
    case When::NotZero: return !sum.is_zero();
  }
  return false;
}

void apply(Session& s, const SectionRun& run, const Rule& r, const Element& e) {
  if (!r.only.holds(e)) return;
  switch (r.does) {
    case Does::Add: target(s, run, r) += r.sum.of(e); break;
    case Does::Flag:
      if (passes(r.when, r.sum.of(e))) s.A_APARTADO[static_cast<std::size_t>(r.flag)] = 1;
      break;
    case Does::SetOne: s.A_LIQUI[static_cast<std::size_t>(r.cell)] = 1; break;
    case Does::Ordinary: s.MCLADEC = "O"; break;
    case Does::Obliged: s.MOBLDEC = "+"; break;
  }
}

// ---- Work income ----------------------------------------------------------

// The increase of the allowance for a disabled worker: "1", or "2" and "3"
// (with help to move, or 65 % and more).
constexpr Decimal kDisabilityCap = 3500;
constexpr Decimal kSevereDisabilityCap = 7750;

bool disabled(std::string_view disability) { return disability == "1" || disability == "2" || disability == "3"; }
bool severely_disabled(std::string_view disability) { return disability == "2" || disability == "3"; }

// What a pass of work elements totals.
struct WorkPass {
  Decimal mobility;    // net income of the last element with V15 > 0
  Decimal disability;  // net income of the last element of kind blank, for a disabled person
  Decimal gross, contributions, e1, e2, e3;
};

WorkPass total_work_pass(const SectionRun& run, std::span<const Element> elements) {
  static constexpr Amounts kNet = "V4+V5+V6+V18+V17-V9-V10-V11-V12-V13";
  static constexpr Amounts kGross = "V4+V5+V6+V18+V17-V9";
  WorkPass p;
  for (const Element& e : elements) {
    if (e.v[15] > Decimal(0)) p.mobility = kNet.of(e);
    if (e.at(kKindAt) == ' ' && disabled(run.disability)) p.disability = kNet.of(e);
    p.gross += kGross.of(e);
    p.contributions += e.v[6] + e.v[18];
    p.e1 += e.v[10] + e.v[11];
    p.e2 += e.v[12];
    p.e3 += e.v[13];
  }
  p.e2 = min(p.e2, kFeesCap);
  p.e3 = min(p.e3, kDefenceCap);
  return p;
}

// The allowance of the pass before it is fitted to the net income; raises
// the cap that [47] is fitted to after the reading loop. Only a disabled
// person has a disability amount.
Decimal pass_allowance(Session& s, const SectionRun& run, const WorkPass& p) {
  Decimal allowance = kGeneralAllowance + min(p.mobility, kMobilityCap);
  if (p.disability > Decimal(0)) {
    const Decimal cap = severely_disabled(run.disability) ? kSevereDisabilityCap : kDisabilityCap;
    allowance += min(p.disability, cap);
    s.M_ASISMAX = max(s.M_ASISMAX, cap);
  }
  return allowance;
}

// Pension-type income, and the payers of the obligation test.
void count_payers(Session& s, std::span<const Element> elements) {
  static constexpr Amounts kPayerGross = "V4+V5+V6+V18+V17+V9";
  Decimal pensions;
  for (const Element& e : elements) {
    if (std::string_view("234").find(e.at(kKindAt)) != std::string_view::npos) pensions += e.v[4];
  }
  if (!pensions.is_zero()) s.MPENSION = "+";
  for (const Element& e : elements) {
    if (e.at(kKindAt) == '%') continue;
    ++s.MTRABAJOS;
    s.MTRABAUNO = max(s.MTRABAUNO, kPayerGross.of(e));
  }
}

void work_income_pass(Session& s, const SectionRun& run, std::span<const Element> elements) {
  auto& c = s.A_LIQUI;
  WorkPass p = total_work_pass(run, elements);
  c[5] += p.e1;
  c[6] += p.e2;
  c[7] += p.e3;
  p.mobility = max(p.mobility, Decimal(0));
  p.disability = max(p.disability, Decimal(0));
  c[156] += p.mobility;
  c[47] += p.disability;
  Decimal allowance = pass_allowance(s, run, p);
  const Decimal net = p.gross - p.e1 - p.e2 - p.e3;
  if (net < Decimal(0)) allowance = 0;
  else allowance = min(allowance, net);
  s.A_TRA_REG[static_cast<std::size_t>(run.position)] += net - allowance;
  if (p.contributions > Decimal(0)) s.A_APARTADO[27] = 1;
  count_payers(s, elements);
}

// ---- Complementary data -----------------------------------------------------

void complementary_sums(Session& s, const SectionRun&, std::span<const Element> elements) {
  for (const Element& e : elements) {
    for (std::size_t i = 1; i <= s.A_DC.size(); ++i) s.A_DC[i] += e.v[i];
  }
  s.A_LIQUI[105] = s.A_DC[9];
  s.A_LIQUI[151] = s.A_DC[30];
  s.A_LIQUI[171] = s.A_DC[19];
  // Sums that only an ordinary return can declare.
  for (std::size_t i : {2, 4, 7, 9, 13, 14, 15, 20, 22, 25}) {
    if (s.A_DC[i] > Decimal(0)) s.MCLADEC = "O";
  }
  if (!s.A_DC[26].is_zero()) s.MCLADEC = "O";
}

// With the amounts each of them reads.
struct SectionCode {
  std::string_view section;
  void (*run)(Session&, const SectionRun&, std::span<const Element>);
  Amounts reads;
};
constexpr SectionCode kSectionCode[] = {
    {"A ", work_income_pass, "V4..V6+V9..V13+V15+V17+V18"},
    {"DC", complementary_sums, "V1..V30"},
};

// What the tables hold for one section: its rules in their order, its code
// and every amount either of them reads.
struct SectionPlan {
  std::string_view section;
  std::vector<const Rule*> rules;
  const SectionCode* code = nullptr;
  AmountSet reads;
};

SectionPlan& plan_in(std::vector<SectionPlan>& plans, std::string_view section) {
  for (SectionPlan& p : plans)
    if (p.section == section) return p;
  SectionPlan& p = plans.emplace_back();
  p.section = section;
  return p;
}

std::vector<SectionPlan> make_plans() {
  std::vector<SectionPlan> plans;
  for (const Rule& r : kRules) {
    SectionPlan& p = plan_in(plans, r.section);
    p.rules.push_back(&r);
    r.sum.mark(p.reads);
    if (r.only.zero_amount != 0) p.reads.set(static_cast<std::size_t>(r.only.zero_amount));
  }
  for (const SectionCode& code : kSectionCode) {
    SectionPlan& p = plan_in(plans, code.section);
    p.code = &code;
    code.reads.mark(p.reads);
  }
  return plans;
}

// Sorted out of the tables once, rather than for every element.
const SectionPlan* plan_of(std::string_view section) {
  static const std::vector<SectionPlan> plans = make_plans();
  for (const SectionPlan& p : plans)
    if (p.section == section) return &p;
  return nullptr;
}

}  // namespace

char Element::at(int position) const {
  const auto i = static_cast<std::size_t>(position - 1);
  return i < texto.size() ? texto[i] : ' ';
}

AmountSet amounts_read(std::string_view section) {
  const SectionPlan* plan = plan_of(section);
  return plan ? plan->reads : AmountSet();
}

void accumulate_section(Session& s, const SectionRun& run, std::span<const Element> elements) {
  const SectionPlan* plan = plan_of(run.apartado);
  if (!plan) return;
  for (const Element& e : elements) {
    for (const Rule* r : plan->rules) apply(s, run, *r, e);
  }
  if (plan->code) plan->code->run(s, run, elements);
}

}  // namespace tv
