// The section screens by the name the section table gives them.
#include <string_view>

#include "income/deduction_screens.h"
#include "income/element.h"

namespace tv {

namespace {

struct ScreenRow {
  std::string_view name;
  ScreenFn run;
};

constexpr ScreenRow kScreens[] = {
    {"DATOSA", DATOSA},
    {"DATOSJ1", DATOSJ1}, {"DATOSJ2", DATOSJ2}, {"DATOSJ4", DATOSJ4}, {"DATOSM4", DATOSM4},
    {"DATOSM5", DATOSM5}, {"DATOSOD", DATOSOD},
    {"DATOSB", DATOSB},   {"DATOSC1", DATOSC1}, {"DATOSC2", DATOSC2},
    {"DATOSD", DATOSD},
    {"DATOSD6", DATOSD6},
    {"DATOSE", DATOSE},
    {"DATOSH", DATOSH},
};

}  // namespace

ScreenFn find_screen(std::string_view name) {
  for (const ScreenRow& row : kScreens)
    if (row.name == name) return row.run;
  return nullptr;
}

}  // namespace tv
