// Pages 2 to 8 of form 714: the wealth items class by class, a fixed number
// of slots for each class on a sheet, complementary sheets for a class with
// more items than slots, and each class's total.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "formfile/formfile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "wealthfile/pages.h"
#include "wealthfile/wealthfile.h"

namespace tv {

namespace {

using namespace layout;

// An item at the declarant's share: its description and value.
struct Entry {
  std::string texto;
  Decimal value;
};

// How a class's items are laid out in their slots.
enum class Slot { Home, Urban, Rustic, C1, C2, Deposit, Whole, Insurance, Annuity };

struct List {
  std::string_view code;  // the list: a stored class, "A1" the habitual home
  int slots;
  Slot slot;
};

// The items of one list, in list order: the couple's common items at half
// their value first (declarants 1 and 2), then the declarant's own.
std::vector<Entry> list_items(Session& s, std::string_view code) {
  const bool home = code == "A1";
  const std::string clave = home ? std::string("A ") : std::string(code);
  const int family = family_number(s);
  const std::string declarant = alltrim(s.MDECLAR.as_text());
  std::vector<std::string> digits;
  if (declarant == "1" || declarant == "2") digits.push_back("0");
  digits.push_back(declarant);
  std::vector<Entry> out;
  table::Area& r = s.areas->area(kAreaRenta);
  if (r.set_order(kOrderWealth)) {
    for (const std::string& d : digits) {
      const Decimal share = d == "0" && d != declarant ? tax2016::kCommonElementShare.value : Decimal(1);
      if (!r.seek(family_prefix(family) + d + clave) || !r.found()) continue;
      for (; !r.eof() && r.number("RENTANUM") == Decimal(family) && r.number("DECLANUM") == form::text_number(d) &&
             r.text("CLAVE") == clave;
           r.skip()) {
        const std::string t = r.text("TEXTO");
        if (clave == "A " && (substr(t, 2, 1) == "H") != home) continue;
        out.push_back({t, round(r.number("VALOR") * share, 2)});
      }
    }
  }
  r.set_order(1);
  s.areas->select(kAreaLista);
  return out;
}

int sheets_of(std::size_t items, int slots) { return static_cast<int>((items + slots - 1) / slots); }

// The page's lists as the current sheet holds them.
struct Sheet {
  std::array<std::vector<Entry>, 5> lists;
};

const Entry* entry(C c, int list) {
  const auto& v = c.page_data<Sheet>().lists[static_cast<std::size_t>(list)];
  const std::size_t at = static_cast<std::size_t>(c.index) - 1;
  return at < v.size() ? &v[at] : nullptr;
}

Text E(int list, int from, int to) {
  return [=](C c) { return substr(entry(c, list)->texto, from, to - from + 1); };
}
Number EN(int list, int from, int to) {
  return [=](C c) { return form::text_number(alltrim(substr(entry(c, list)->texto, from, to - from + 1))); };
}

Text cadastral(int list) {
  return [=](C c) {
    const std::string& t = entry(c, list)->texto;
    return substr(t, 3, 3) == "NO " ? std::string() : substr(t, 3, 20);
  };
}

// The fields of a filled slot, before its value.
Items fields(Slot slot, int l) {
  switch (slot) {
    case Slot::Home:
      return {code(1,
                   [=](C c) {
                     const std::string t = substr(entry(c, l)->texto, 1, 1);
                     return t == "U" || t == " " ? t : std::string("P");
                   }),
              text(20, cadastral(l)), text(33, E(l, 23, 59))};
    case Slot::Urban:
      return {text(1, E(l, 1, 1)),
              code(1,
                   [=](C c) {
                     const std::string t = substr(entry(c, l)->texto, 2, 1);
                     return t == "V" || t == "L" ? t : std::string("O");
                   }),
              text(20, cadastral(l)), text(33, E(l, 23, 59))};
    case Slot::Rustic:
      return {text(21, E(l, 1, 21)), text(37, [=](C c) {
                const std::string& t = entry(c, l)->texto;
                return alltrim(substr(t, 22, 11)) + alltrim(substr(t, 33, 11)) + alltrim(substr(t, 44, 6)) +
                       alltrim(substr(t, 50, 6));
              })};
    case Slot::C1:
      return {text(5, E(l, 28, 33)), text(28, E(l, 34, 53)), text(26, E(l, 1, 27))};
    case Slot::C2:
      return {text(5, E(l, 28, 33)), text(1, E(l, 34, 34)), text(20, E(l, 35, 54)), text(29, E(l, 1, 27))};
    case Slot::Deposit:
      return {text(41, E(l, 1, 38)), text(20, E(l, 39, 58))};
    case Slot::Whole:
      return {text(62, [=](C c) { return entry(c, l)->texto; })};
    case Slot::Insurance:
      return {text(41, E(l, 1, 40)), text(1, E(l, 41, 41)), amount(EN(l, 42, 51))};
    case Slot::Annuity:
      return {text(1, E(l, 1, 1)), text(20, E(l, 2, 21)), text(21, E(l, 22, 46)), amount(EN(l, 47, 56))};
  }
  return {};
}

Items slot_items(Slot slot, int l) {
  Items filled = fields(slot, l);
  filled.push_back(amount([=](C c) { return entry(c, l)->value; }));
  Items empty{blanks(width(fields(slot, l)) - (slot == Slot::Insurance || slot == Slot::Annuity ? 13 : 0))};
  if (slot == Slot::Insurance || slot == Slot::Annuity) empty.push_back(zeros(13));
  empty.push_back(zeros(13));
  return {when([=](C c) { return entry(c, l) != nullptr; }, filled, empty)};
}

Item list_slots(const List& list, int l) { return repeat(list.slots, slot_items(list.slot, l)); }

const WealthState& w(C c) { return c.s.patri; }
Number first(Number n) { return first_sheet(std::move(n)); }
Number P(int n) {
  return [n](C c) { return w(c).A_LIQUIPAT[n]; };
}
Decimal home_net(C c) { return w(c).MSUMVIVHAB - w(c).MSUMVIVEXE; }

struct ItemPage {
  PageLayout layout;
  std::vector<List> lists;
};

// The sheets the fullest list needs (0 when all are empty).
int page_sheets(Session& s, const std::vector<List>& lists) {
  int n = 0;
  for (const List& l : lists) n = std::max(n, sheets_of(list_items(s, l.code).size(), l.slots));
  return n;
}

Item sheets_field() {
  return whole(1, [](C c) { return Decimal(c.s.MPAGCOMP > 1 ? c.s.MPAGCOMP - 1 : 0); });
}

const std::vector<List> kLists2 = {{"A1", 2, Slot::Home}, {"A ", 8, Slot::Urban}, {"B ", 10, Slot::Rustic}};
const std::vector<List> kLists3 = {{"C1", 7, Slot::C1}, {"C2", 5, Slot::C2}, {"C3", 12, Slot::C2}};
const std::vector<List> kLists4 = {{"D ", 12, Slot::Deposit}, {"E1", 10, Slot::Whole}, {"E2", 6, Slot::Whole}};
const std::vector<List> kLists5 = {{"F1", 10, Slot::Whole}, {"F2", 13, Slot::Whole}, {"F3", 4, Slot::Whole}};
const std::vector<List> kLists6 = {{"F4", 4, Slot::Whole},
                                   {"F6", 3, Slot::Whole},
                                   {"F5", 3, Slot::Whole},
                                   {"G ", 3, Slot::Whole},
                                   {"H ", 3, Slot::Insurance}};
const std::vector<List> kLists7 = {
    {"I ", 8, Slot::Whole}, {"J ", 6, Slot::Whole}, {"K ", 6, Slot::Annuity}, {"L ", 3, Slot::Whole}};
const std::vector<List> kLists8 = {
    {"M ", 3, Slot::Whole}, {"N ", 3, Slot::Whole}, {"O ", 6, Slot::Whole}, {"DE", 11, Slot::Whole}};

PageLayout page(std::string_view name, int length, const std::vector<List>& lists, Items items) {
  return {name, length, [&lists](Session& s) { return page_sheets(s, lists); }, std::move(items)};
}

const PageLayout kPage2 = page("IMPPA2", 1467, kLists2,
                               {sheets_field(), list_slots(kLists2[0], 0),
                                amount(first([](C c) { return w(c).MSUMVIVHAB; })), amount(first([](C c) { return w(c).MSUMVIVEXE; })),
                                amount(first(home_net)), list_slots(kLists2[1], 1),
                                amount(first([](C c) { return w(c).A_LIQUIPAT[1] - home_net(c); })),
                                amount(first(P(1))), list_slots(kLists2[2], 2), amount(first(P(2)))});

const PageLayout kPage3 = page("IMPPA3", 1713, kLists3,
                               {sheets_field(), list_slots(kLists3[0], 0), amount(first(P(3))),
                                list_slots(kLists3[1], 1), amount(first(P(4))),
                                amount([](C c) { return w(c).A_LIQUIPAT[3] + w(c).A_LIQUIPAT[4]; }),
                                list_slots(kLists3[2], 2), amount(first(P(5)))});

// A page whose lists are each followed by their total only.
PageLayout plain(std::string_view name, int length, const std::vector<List>& lists, std::vector<int> totals) {
  Items items{sheets_field()};
  for (std::size_t k = 0; k < lists.size(); ++k) {
    items.push_back(list_slots(lists[k], static_cast<int>(k)));
    items.push_back(amount(first(P(totals[k]))));
  }
  return page(name, length, lists, std::move(items));
}

const PageLayout kPage4 = plain("IMPPA4", 2128, kLists4, {6, 7, 8});
const PageLayout kPage5 = plain("IMPPA5", 2065, kLists5, {9, 10, 11});
const PageLayout kPage6 = plain("IMPPA6", 1245, kLists6, {12, 24, 13, 14, 15});
const PageLayout kPage7 = plain("IMPPA7", 1736, kLists7, {16, 17, 18, 19});
const PageLayout kPage8 = plain("IMPPA8", 1778, kLists8, {20, 21, 22, 23});

// The items of every list for the sheet MPAGACTU.
Sheet sheet_items(Session& s, const std::vector<List>& lists) {
  Sheet sheet;
  const std::size_t n = static_cast<std::size_t>(s.MPAGACTU);
  for (std::size_t k = 0; k < lists.size(); ++k) {
    std::vector<Entry> all = list_items(s, lists[k].code);
    const std::size_t per = static_cast<std::size_t>(lists[k].slots);
    const std::size_t from = per * (n - 1);
    for (std::size_t i = from; i < all.size() && i < from + per; ++i) sheet.lists[k].push_back(all[i]);
  }
  return sheet;
}

bool write_items_page(Session& s, const PageLayout& layout, const std::vector<List>& lists) {
  const Sheet sheet = sheet_items(s, lists);
  return write_page(s, layout, &sheet, wealthfile::wealth_sink());
}

}  // namespace

bool IMPPA2(Session& s) { return write_items_page(s, kPage2, kLists2); }
bool IMPPA3(Session& s) { return write_items_page(s, kPage3, kLists3); }
bool IMPPA4(Session& s) { return write_items_page(s, kPage4, kLists4); }
bool IMPPA5(Session& s) { return write_items_page(s, kPage5, kLists5); }
bool IMPPA6(Session& s) { return write_items_page(s, kPage6, kLists6); }
bool IMPPA7(Session& s) { return write_items_page(s, kPage7, kLists7); }
bool IMPPA8(Session& s) { return write_items_page(s, kPage8, kLists8); }

namespace wealthfile {
std::vector<const PageLayout*> item_page_layouts() { return {&kPage2, &kPage3, &kPage4, &kPage5, &kPage6, &kPage7, &kPage8}; }
}  // namespace wealthfile

}  // namespace tv
