// The wealth result view's working state, handed from ENTVISPA to the page
// functions and LISTAVAR.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/decimal/decimal.h"
#include "platform/value/value.h"
#include "shell/shell.h"

namespace tv {

struct Session;
struct WealthClass;

struct WealthView {
  bool printing = false;   // MOPCION "3"
  bool text_file = false;  // printing into VISPATRI.TXT
  int MLINMAX = 10;        // item lines per screenful or printed sheet
  int MCONTALINEA = 0;     // item lines since the last screenful or sheet
  bool stopped = false;    // End at a screenful or item-list stop
  std::string MNOMBREVIS;  // page caption
  std::string MMENSAJE;    // what the run shows
  char declarant = '1';
  bool first_drawing = true;
  std::filesystem::path file;  // VISPATRI.TXT of this run
  bool on_port() const { return printing && !text_file; }
};

// One line of a page: MLIN grows by `advance`; with `skip` above 0 the
// template moves that many rows and the row is written at (MLIN, 1); then the
// value at (MLIN, col): an amount (0 writes nothing) with "99,999,999.99",
// or "999999,999.99" above 99,999,999.99, or a text. Into the text file the
// template row and every text go through F_ALFAMIN.
// The destination comes from MOPCION and MMEMIMPWIN, as for F_VISU.
bool F_VISPA(Session& s, int skip, int advance, int col, const Decimal& value);
bool F_VISPA(Session& s, int skip, int advance, int col, std::string_view text);

// The items of one class of the declarant, with its total and column header.
void LISTAVAR(Session& s, WealthView& v, const WealthClass& cls, const Decimal& total, std::string_view header);

// The two scale lines of the liquidation page.
void show_scale_lines(Session& s, const tax2016::BracketFigures& f);

// The page functions, called by name.
void VISPA2(Session& s, WealthView& v);
void VISPA3(Session& s, WealthView& v);
void VISPA4(Session& s, WealthView& v);
void VISPA5(Session& s, WealthView& v);
void VISPA6(Session& s, WealthView& v);
void VISPA7(Session& s, WealthView& v);
void VISPA8(Session& s, WealthView& v);
void VISPA9(Session& s, WealthView& v, bool personal_only);
void VISPA10(Session& s, WealthView& v);

}  // namespace tv
