// One unit of work's reads of the resident tables under one hold of each
// table's shared lock: a family of a print run, a declarant's computation, a
// section walk. On a file server's share every lock and every look at an
// index header is a round trip, so a unit of work that would otherwise lock
// at every step does so once. A wait for a key lets the locks go (the
// console's wait does it), and a write ends them on its table; either way the
// next read takes the lock again, so nothing another user sees changes.
#pragma once

#include "platform/table/table.h"
#include "shell/records.h"
#include "shell/session.h"

namespace tv {

class ResidentRun {
 public:
  // `data` is the area of the elements read: RENTA16, or last year's.
  explicit ResidentRun(Session& s, int data = kAreaRenta)
      : lista_(s.areas->area(kAreaLista)),
        data_(s.areas->area(data)),
        texto_(s.areas->area(kAreaTexto)),
        tabla_(s.areas->area(kAreaTabla)) {}

 private:
  table::ReadRun lista_;
  table::ReadRun data_;
  table::ReadRun texto_;
  table::ReadRun tabla_;
};

}  // namespace tv
