// The section screens by the name the section table gives them.
#include <string_view>

#include "income/element.h"

namespace tv {

namespace {

struct ScreenRow {
  std::string_view name;
  ScreenFn run;
};

constexpr ScreenRow kScreens[] = {
    {"DATOSA", DATOSA},
};

}  // namespace

ScreenFn find_screen(std::string_view name) {
  for (const ScreenRow& row : kScreens)
    if (row.name == name) return row.run;
  return nullptr;
}

}  // namespace tv
