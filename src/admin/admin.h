// Listings and file maintenance: menu 4 (the informative listings) and
// menu 5 (index rebuild, the year roll-over from last year's folder, the
// deletion of a family, the configuration screen and the activity import).
//
// What must run alone in the office (index rebuild, roll-over, deletion,
// import) takes the session lock exclusively and refuses while anybody else
// is in the program; while the user answers the option's questions the
// session is shared (the file locks of the tables kept), and the "+" takes
// it exclusively again. The configuration screen runs beside other users.
#pragma once

#include <string>
#include <string_view>

#include "shell/shell.h"

namespace tv {

// Menu 4: the listing chosen in MOPCION ("1", "2", "4", "6", "7", "8").
void ENTRALIS(Session& s);
// Menu 5: the maintenance option chosen in MOPCION ("1" to "5").
void ENTRAMAN(Session& s);

namespace admin {

// How a maintenance step ended: `message` for row 23 (CP850) when it failed,
// `detail` what the system refused.
struct Outcome {
  bool ok = true;
  std::string message;
  std::string detail;
};

// The session lock taken exclusively (nobody else in the program); false
// while another session holds it. Back to shared with share_office().
bool office_alone(Session& s);
void share_office(Session& s);

// Every index of the resident tables written anew from its table and every
// reservation and batch mark of LISTA16 cleared. The caller holds the
// office alone.
Outcome rebuild_indexes(Session& s);

// The year roll-over from `folder` (one plain path component beside the data
// folder holding LISTA15.DBF and RENTA15.DBF): refused, before anything is
// written, when either table lacks the fields the roll-over reads or holds
// one of this year's fields with another type. Both new tables and RENTEXTO
// with the family counter are built under names of their own and swapped in
// only when all are complete, this year's tables kept as LISTA16.AN1 and
// RENTA16.AN1 (older ones rotated to .AN2 and .AN3); a failure leaves every
// file as it was, and a kill leaves the tables all of one year once the
// next start has settled the journal. The resident tables are open again
// afterwards. The caller holds the office alone.
Outcome roll_over(Session& s, std::string_view folder);

// Whether `folder` names last year's folder that holds both tables.
bool valid_folder_name(std::string_view folder);

// The activity tables loaded from their text files (EMPDN16, EMPDS16,
// EMPEM16, AGREM16, each when both its .TXT and .DBF exist). A table that
// another user holds open is skipped; its name is added to `skipped`. The
// import is one change: each table is built anew beside the old one, and
// only when every one is whole do they take the tables' names together. A
// text file that cannot be loaded (a full disk, a line that is no record)
// or a kill at any moment leaves every table with its old records.
Outcome import_activity_files(Session& s, std::string& skipped);

}  // namespace admin
}  // namespace tv
