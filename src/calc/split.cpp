// Split of pension-type reductions between two persons: an applied total is
// shared tier by tier between the first two persons who hold amounts of it,
// for the pages and return-file records that show each person's part.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "calc/calc.h"
#include "platform/decimal/decimal.h"
#include "shell/shell.h"

namespace tv {

namespace {

using PersonArray = PersonCells<> CalcState::*;
using Pair = std::array<Decimal, 2>;  // person 1, person 2

// A tier's amount for a person: one per-person array, or the sum of two.
struct Tier {
  PersonArray first;
  PersonArray second = nullptr;
};

struct SplitRule {
  int total_cell;
  std::span<const Tier> tiers;
  PersonArray limit;  // what each person may take over all tiers; nullptr for no limit
};

constexpr Tier kPlanGenTiers[] = {
    {&CalcState::A_PLAN4}, {&CalcState::A_PLAN, &CalcState::A_PLAN1}, {&CalcState::A_PLAND}};
constexpr Tier kPlanMinTiers[] = {{&CalcState::A_PLAN9}, {&CalcState::A_PLAN2, &CalcState::A_PLAN3}};
constexpr Tier kPatrMinTiers[] = {{&CalcState::A_PLAN0}, {&CalcState::A_PLAN8}};
constexpr Tier kPlanDepTiers[] = {{&CalcState::A_PLAN6}};

constexpr SplitRule kPlanGen{30, kPlanGenTiers, &CalcState::A_DEDU};
constexpr SplitRule kPlanMin{31, kPlanMinTiers, nullptr};
constexpr SplitRule kPatrMin{165, kPatrMinTiers, nullptr};
constexpr SplitRule kPlanDep{149, kPlanDepTiers, nullptr};

// Position 0 stands for no person and holds nothing.
Decimal amount_at(const Session& s, PersonArray array, std::size_t position) {
  return position == 0 ? Decimal() : (s.*array)[position];
}

Decimal tier_amount(const Session& s, const Tier& tier, std::size_t position) {
  Decimal amount = amount_at(s, tier.first, position);
  if (tier.second != nullptr) amount += amount_at(s, tier.second, position);
  return amount;
}

// The arrays are sized together by the computation; the shortest bounds the scan.
std::size_t person_count(const Session& s, const SplitRule& rule) {
  std::size_t n = rule.limit != nullptr ? (s.*rule.limit).size() : SIZE_MAX;
  for (const Tier& tier : rule.tiers) {
    n = std::min(n, (s.*tier.first).size());
    if (tier.second != nullptr) n = std::min(n, (s.*tier.second).size());
  }
  return n;
}

// The first two positions whose tiers hold anything; later persons are not shown.
std::array<std::size_t, 2> find_persons(const Session& s, const SplitRule& rule) {
  std::array<std::size_t, 2> found{};
  std::size_t count = 0;
  const std::size_t n = person_count(s, rule);
  for (std::size_t k = 1; k <= n && count < 2; ++k) {
    Decimal held;
    for (const Tier& tier : rule.tiers) held += tier_amount(s, tier, k);
    if (!held.is_zero()) found[count++] = k;
  }
  return found;
}

// Person 1 takes room x a1 / (a1 + a2) rounded to cents, person 2 the rest,
// so the two parts always add up to the room.
Pair share(const Decimal& room, const Pair& a) {
  const Decimal first = rounded_quotient(room * a[0], a[0] + a[1], 2);
  return {first, room - first};
}

// One tier: each person's amount, at most its cap, and both together at most
// the room left of the total. A missing second person holds 0, which leaves
// the whole room to the first.
Pair apply_tier(const Pair& amount, const Pair& cap, const Decimal& room) {
  Pair working = {min(amount[0], cap[0]), min(amount[1], cap[1])};
  if (working[0] + working[1] > room) working = share(room, working);
  return {min(amount[0], working[0]), min(amount[1], working[1])};
}

struct SplitResult {
  std::vector<Pair> applied;  // per tier
  Pair taken;                 // all tiers
  Pair last_amount;           // the last tier's amounts before the split
};

SplitResult run_split(Session& s, const SplitRule& rule) {
  const std::array<std::size_t, 2> persons = find_persons(s, rule);
  s.M_NN1 = static_cast<int>(persons[0]);
  s.M_NN2 = static_cast<int>(persons[1]);
  const Decimal total = s.A_LIQUI[rule.total_cell];
  SplitResult r;
  for (const Tier& tier : rule.tiers) {
    Pair amount, cap;
    for (std::size_t i = 0; i < 2; ++i) {
      amount[i] = tier_amount(s, tier, persons[i]);
      cap[i] = rule.limit != nullptr ? amount_at(s, rule.limit, persons[i]) - r.taken[i] : amount[i];
    }
    const Pair applied = apply_tier(amount, cap, total - r.taken[0] - r.taken[1]);
    r.taken = {r.taken[0] + applied[0], r.taken[1] + applied[1]};
    r.applied.push_back(applied);
    r.last_amount = amount;
  }
  s.MSUMA1 = r.applied.back()[0];
  s.MSUMA2 = r.applied.back()[1];
  return r;
}

// Slots 1 and 3: each person's total applied; 2 and 4: what is left of its
// last tier.
bool write_applied_and_left(Session& s, const SplitResult& r) {
  s.A_PROV.fill(Decimal());
  s.A_PROV[1] = r.taken[0];
  s.A_PROV[2] = r.last_amount[0] - r.applied.back()[0];
  s.A_PROV[3] = r.taken[1];
  s.A_PROV[4] = r.last_amount[1] - r.applied.back()[1];
  return true;
}

}  // namespace

bool F_PLANGEN(Session& s) {
  const SplitResult r = run_split(s, kPlanGen);
  s.A_PROV[1] = r.applied[0][0];
  s.A_PROV[2] = r.applied[1][0];
  s.A_PROV[3] = r.applied[0][1];
  s.A_PROV[4] = r.applied[1][1];
  s.A_PROV[5] = r.applied[2][0];
  s.A_PROV[6] = r.applied[2][1];
  return true;
}

bool F_PLANMIN(Session& s) { return write_applied_and_left(s, run_split(s, kPlanMin)); }

bool F_PATRMIN(Session& s) { return write_applied_and_left(s, run_split(s, kPatrMin)); }

bool F_PLANDEP(Session& s) { return write_applied_and_left(s, run_split(s, kPlanDep)); }

}  // namespace tv
