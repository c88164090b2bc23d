// The printed output of the comparative report and the statistics: the
// printer port, or a text file of the program's private folder that the
// viewer of MMEMDIRWIN opens afterwards (MMEMIMPWIN "+"), converted to
// Windows-1252.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "page/page.h"
#include "shell/shell.h"

namespace tv::closing {

class Report {
 public:
  Report(Session& s, std::string_view file_name) : s_(s), name_(file_name) {}
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // The printer file replaced, or the port with ESC "C" and the page length
  // (MLONG); MLIN and the head at row 0, column 0. False with the reason
  // shown.
  bool open();
  // The page ejected on the port, the output closed, the screen back, and
  // the file handed to the viewer.
  void close();
  bool on_port() const { return !text_file_; }

  // MLIN `step` rows down, then the value at column `col` (nothing for a
  // zero amount or a blank text); texts of the file through F_ALFAMIN.
  void put(int step, int col, const PageValue& value);
  // The next page on the port: head to row 0, eject, MLIN 0.
  void eject();

  int MCONTALINEA = 0;  // rows used on the current page

 private:
  Session& s_;
  std::string name_;
  bool text_file_ = false;
  std::filesystem::path file_;
};

// "¡ IMPRESORA NO PREPARADA !" while the port is not ready, when printing
// goes to the port; false when the user gave up with "-".
bool printer_ready_or_not(Session& s);

// The element list of the comparative report, continuing its rows.
void element_list(Session& s, Report& r);

}  // namespace tv::closing
