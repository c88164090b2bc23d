// The names the 2016 year gives its files, beside the figures of its law
// (shell/tax2016.h): the family and element tables with their indexes,
// last year's tables that the roll-over and the statistics read, the
// activity tables of the import, and the return files of both forms with
// the folder and the list of each. The next year's names change here.
#pragma once

#include <string_view>

namespace tv {

// LISTA16, the families and the persons who file.
inline constexpr std::string_view kListaTable = "LISTA16.DBF";
inline constexpr std::string_view kListaIndex = "LISTA16.NDX";

// RENTA16, the elements, with its three indexes in the order they are
// opened in, so that their numbers are fixed.
inline constexpr std::string_view kRentaTable = "RENTA16.DBF";
struct IndexFile {
  std::string_view file;
  std::string_view key;
};
inline constexpr IndexFile kRentaIndexes[3] = {
    {"RENTA16.NDX", "str(RENTANUM,3)+str(DECLANUM,1)+APARTADO"},
    {"IMPRE16.NDX", "str(RENTANUM,3)+APARTADO+str(DECLANUM,1)"},
    {"PATRI16.NDX", "str(RENTANUM,3)+str(DECLANUM,1)+CLAVE"},
};

// Last year's folder as the settings name it at first (MMEMDIRANT), its
// tables, and the indexes of its element table, in the order of this
// year's.
inline constexpr std::string_view kLastYearFolder = "RENTA15";
inline constexpr std::string_view kLastYearLista = "LISTA15.DBF";
inline constexpr std::string_view kLastYearRenta = "RENTA15.DBF";
inline constexpr std::string_view kLastYearRentaIndexes[3] = {"RENTA15.NDX", "IMPRE15.NDX", "PATRI15.NDX"};

// The activity tables, each loaded from its .TXT into its .DBF.
inline constexpr std::string_view kImportTables[] = {"EMPDN16", "EMPDS16", "EMPEM16", "AGREM16"};

// The return files of a form: the form's number, which begins each file's
// name ("100012_1.REN"), the folder under the drive root they go to, their
// extension and the table of the working folder that lists a batch of them.
struct ReturnFiles {
  std::string_view form;
  std::string_view folder;
  std::string_view extension;
  std::string_view list;
};
inline constexpr ReturnFiles kIncomeReturnFiles{"100", "\\AEAT\\100\\", ".REN", "INTERREN"};
inline constexpr ReturnFiles kWealthReturnFiles{"714", "\\AEAT\\714\\", ".PAT", "INTERPAT"};

}  // namespace tv
