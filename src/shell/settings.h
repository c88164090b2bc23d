// The names of the settings, the MMEM* variables of RENMEMOR.MEM that the
// program reads and writes. A setting is reached only by a name of this
// table: a name that is not in it does not compile, so that a misspelt one
// can never read as empty or zero.
#pragma once

#include <string_view>

namespace tv {

inline constexpr std::string_view kSettingNames[] = {
    "MMEMAVISO",  "MMEMCONFIR", "MMEMCOLOR",  "MMEMCURSOR", "MMEMPAGINA", "MMEMDOS",    "MMEMIMPRE",
    "MMEMIMPWIN", "MMEMDIRWIN", "MMEMHACI",   "MMEMFACTUR", "MMEMREFER",  "MMEMSOLO1",  "MMEMCOPIA",
    "MMEMLENGU",  "MMEMDISTRI", "MMEMLINEA1", "MMEMLINEA2", "MMEMLINEA3", "MMEMLINEA4", "MMEMLINEA5",
    "MMEMLINEA6", "MMEMLUGAR",  "MMEMCABFAC", "MMEMCABE",   "MMEMIVA",    "MMEMRET",    "MMEMNUMERO",
    "MMEMFECHA",  "MMEMDIRANT", "MMEMIMPOR",  "MMEMNIFDES",
    // The page-code lists of the print runs, set at every start.
    "MMEM1BLO1", "MMEM2BLO1", "MMEM2BLO2", "MMEM3BLO1", "MMEM3BLO2", "MMEMSIM", "MMEMPAD", "MMEMSIMPEG",
    "MMEMABR", "MMEM1PAT1", "MMEM2PAT1", "MMEM2PAT2", "MMEM3PAT1"};

// A name of the table. Made from a literal by the compiler, which refuses
// any other text.
class SettingName {
 public:
  consteval SettingName(const char* name) : name_(name) {
    bool known = false;
    for (std::string_view n : kSettingNames) known = known || n == name_;
    if (!known) throw "not a setting of RENMEMOR.MEM";
  }
  constexpr std::string_view text() const { return name_; }
  constexpr operator std::string_view() const { return name_; }

 private:
  std::string_view name_;
};

// The office's header line n, MMEMLINEA1 to MMEMLINEA6 (n from 1 to 6).
SettingName header_line_setting(int n);

}  // namespace tv
