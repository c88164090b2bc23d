// Address labels, two across on stock whose rows are six lines high.
#include "office/office_internal.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv::office {

namespace {

void write_row(PrintRun& run) {
  Printer& p = run.dev->printer();
  const int row = p.row();
  for (int i = 1; i <= 4; ++i) p.write_at(row + i - 1, 0, run.MLINE[i]);
  p.eject();
  for (int i = 1; i <= 4; ++i) run.MLINE[i].clear();
  run.labels = 0;
}

}  // namespace

// The set-up keeps the lone ESC before CAN that the label stock has always
// been sent.
void labels_start(Session& s, PrintRun& run) {
  (void)s;
  Printer& p = run.dev->printer();
  p.write_at(p.row(), p.col(), std::string{ESC, CAN, CR});
  p.write_at(p.row(), p.col(), std::string{ESC, 'C', 6, CR});
  for (int i = 1; i <= 4; ++i) run.MLINE[i].clear();
  run.labels = 0;
}

void labels_end(Session& s, PrintRun& run) {
  (void)s;
  write_row(run);
}

void IMPRETIQ(Session& s, PrintRun& run) {
  table::Area& a = s.areas->area(kAreaLista);
  const std::string name = padr(a.text("DECLANOM"), 35).substr(0, 35);
  seek_person(s, run.MRENTANUM, kFamilyRecord);
  const std::string label[5] = {"", name, street_line(s), town_line(s),
                                space(30) + padl(std::to_string(run.MRENTANUM), 3) + "/" +
                                    std::to_string(run.MDECLANUM)};
  for (int copy = 1; copy <= run.METIQNUM; ++copy) {
    for (int i = 1; i <= 4; ++i) run.MLINE[i] += label[i];
    if (++run.labels == 2)
      write_row(run);
    else
      for (int i = 1; i <= 4; ++i) run.MLINE[i] += "  ";
  }
}

}  // namespace tv::office
