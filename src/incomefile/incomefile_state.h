// What the income return file keeps between the calls that build it: the
// running column of the record line, the page list of the run and the
// printer device the bridge file is written through. The output mode is the
// shell's MOPCION. The Session inherits it, so the page functions read
// s.MCOL.
#pragma once

#include <optional>
#include <string>

#include "platform/device/device.h"

namespace tv {

// A number or date that its field cannot hold. The field is still written
// at its width, so the line stays in step with MCOL, but the file must not
// go out: the file writer turns this into a refused declaration.
struct FieldMisfit {
  int col = 0;        // MCOL where the field starts
  int width = 0;
  std::string value;  // the value as the program holds it, for the message
};

struct IncomeFileState {
  // Offset on the record line at which the next field starts: the number of
  // bytes already written, since fields never overlap nor leave gaps.
  int MCOL = 0;
  // The page codes of the current run, two characters each.
  std::string MMENUCONT;
  // The printer device; while a bridge file is written it is redirected to it.
  Printer bridge_printer;
  // The first field of the current line that did not fit, if any.
  std::optional<FieldMisfit> bridge_misfit;
};

}  // namespace tv
