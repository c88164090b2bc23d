// The income result views: option 5 of the family menu and its result
// pages, written with the page engine of page/page.h on the screen, the
// printer port or VISRENTA.TXT.
#pragma once

#include <string>
#include <string_view>

#include "shell/shell.h"

namespace tv {

// ---------------------------------------------------------------------------
// Income result viewer
// ---------------------------------------------------------------------------

// Option 5 of the family menu: the declarant list, the recomputation, the
// page list with the pages that hold data marked "->", and the pages on the
// screen, on the printer port or in VISRENTA.TXT (in the program's private
// folder) handed to the viewer of MMEMDIRWIN.
void ENTRAVIS(Session& s);

// A result page: the code typed at the page prompt ("3 ", "L1" for a page
// of the summary "L "), the A_PAGINA flag it needs (0: always shown), its
// page function and the key of its template block. On the port a page's
// first line is printed on the row of its header, which suits a blank first
// line; pages 1 and 16 have values on theirs, so they start a row below
// (`values_on_first_line`) and never overprint the header.
struct ResultPage {
  std::string_view code;
  int flag;
  std::string_view function;
  std::string_view key;
  void (*run)(Session&, std::string_view key);
  bool values_on_first_line;
};
// One sheet of a result page as the viewer lays it: its page function, with
// the templates, the elements and the families read in read runs.
void run_result_page(Session& s, const ResultPage& p);
// The name the viewer calls a page by: "VISURO1" for "1 ", "VISURO" and the
// summary code for "L1".."L3", else "VISURO" and the page number less one.
std::string result_page_function(std::string_view code);
// The page called by that name; nullptr for a name with no page.
const ResultPage* result_page(std::string_view function);

}  // namespace tv
