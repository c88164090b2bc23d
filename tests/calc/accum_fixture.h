// Data directories for the tests of the accumulation: the four resident
// tables with their shipped structures, filled with records written as
// text, and the results of a computation as a set of short tokens.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/session.h"
#include "support/tempdir.h"

namespace tv::test {

// A field of a record: "NAME" and its value as text ("A " for a C field,
// "1000.29" for an N field). "TEXTO@31" writes one character of TEXTO at
// that position and leaves the rest of it as it was; "*" deletes the
// record.
using FieldText = std::pair<std::string, std::string>;

class DataDir {
 public:
  // Empty LISTA16, RENTA16, RENTEXTO and RENTABLA, without indexes.
  DataDir();
  const std::filesystem::path& path() const { return dir_.path(); }

  // Appends one record to LISTA16 or RENTA16.
  void add(std::string_view table, const std::vector<FieldText>& fields);
  // Appends the records of a text file, one a line: the table name and the
  // fields, all separated by "|" ("RENTA16|RENTANUM=1|APARTADO=A |VALOR4=10").
  // Blank lines and lines starting with "#" are skipped.
  void load(const std::filesystem::path& file);

  // A family record, a person record and an element, the common fields
  // filled in.
  void family(int family, std::vector<FieldText> fields = {});
  void person(int family, int declarant, std::vector<FieldText> fields = {});
  void element(int family, int declarant, std::string_view section, std::vector<FieldText> fields);

 private:
  TempDir dir_;
};

// Opens the directory in `s` as calc-dump does, sets MOBLDEC "-" and
// MCLADEC as given, and accumulates `codes` over the element table.
bool accumulate(Session& s, const DataDir& dir, int family, std::string_view codes, std::string_view mcladec = "O");

// What an accumulation left, as tokens: "81=8" for a non-zero cell of
// A_LIQUI, "f2" for a set section flag, "d9=9" for a non-zero A_DC sum,
// "A_EMP=132" for a non-zero per-person amount of person 1 ("A_EMP:2=5" for
// person 2), "MPROFESI=6" for a non-zero total, "MPENSION=+" when set.
// Amounts in their shortest exact form ("0.15", "-5").
std::set<std::string> accumulated(const Session& s);
// Everything a whole computation leaves, one value a line, for comparing
// two computations.
std::string computed(const Session& s);
// Tokens written by hand, blank-separated; amounts are normalised so that
// "8.00" and "8" are the same token.
std::set<std::string> tokens(std::string_view text);

}  // namespace tv::test
