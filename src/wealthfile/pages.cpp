// The page functions of form 714 by the name the file writer builds.
#include <array>

#include "wealthfile/pages.h"
#include "wealthfile/wealthfile.h"

namespace tv {

namespace {

constexpr std::array<WealthPage, 11> kWealthPages = {{
    {"IMPPA1", IMPPA1},
    {"IMPPA2", IMPPA2},
    {"IMPPA3", IMPPA3},
    {"IMPPA4", IMPPA4},
    {"IMPPA5", IMPPA5},
    {"IMPPA6", IMPPA6},
    {"IMPPA7", IMPPA7},
    {"IMPPA8", IMPPA8},
    {"IMPPA9", IMPPA9},
    {"IMPPA10", IMPPA10},
    {"IMPPAD", IMPPAD},
}};

}  // namespace

std::span<const WealthPage> wealth_pages() { return kWealthPages; }

WealthPageFunction find_wealth_page(std::string_view name) {
  for (const WealthPage& p : kWealthPages)
    if (p.name == name) return p.function;
  return nullptr;
}

std::vector<const layout::PageLayout*> wealth_page_layouts() {
  std::vector<const layout::PageLayout*> all{&wealthfile::page1_layout()};
  for (const layout::PageLayout* p : wealthfile::item_page_layouts()) all.push_back(p);
  all.push_back(&wealthfile::page9_layout());
  all.push_back(&wealthfile::page10_layout());
  all.push_back(&wealthfile::paged_layout());
  return all;
}

}  // namespace tv
