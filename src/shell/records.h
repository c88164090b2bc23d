// The four resident tables as every subsystem reaches them: their work
// areas, file names, index keys and orders, the field positions of LISTA16
// that are read and written by number, the numbered records of RENTEXTO, and
// the state codes of the family and declarant records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/decimal/decimal.h"
#include "platform/value/value.h"
#include "shell/settings.h"
#include "shell/year_files.h"

namespace tv {

namespace table {
class Area;
using FieldValue = std::pair<std::string_view, Value>;  // as platform/table/table.h has it
}

struct Session;

// ---------------------------------------------------------------------------
// Work areas, fixed for the whole run; area 5 is selected between options.
// ---------------------------------------------------------------------------

inline constexpr int kAreaTexto = 2;  // RENTEXTO, alias TEXTO
inline constexpr int kAreaRenta = 3;  // RENTA16, three index orders
inline constexpr int kAreaTabla = 4;  // RENTABLA, physical order only
inline constexpr int kAreaLista = 5;  // LISTA16

// ---------------------------------------------------------------------------
// LISTA16: one family record (DECLANUM 0) and one record per person who files
// ---------------------------------------------------------------------------

inline constexpr std::string_view kListaKey = "RENTANUM";
// A family table with fewer fields is of the previous structure.
inline constexpr int kListaFields = 256;

// DECLANUM of each record kind.
inline constexpr int kFamilyRecord = 0;
inline constexpr int kFirstDeclarant = 1;
inline constexpr int kSpouse = 2;
// Child n = 1..6 who files has DECLANUM n + 2.
constexpr int child_declarant(int n) { return n + 2; }

// Child slot n = 1..6 of the family record: eight fields from 33 + 8(n-1).
enum class ChildSlot { CLA, DNI, NOM, PAR, FAM, DIS, CON, CEU };
constexpr int child_slot_field(int n, ChildSlot f) { return 33 + 8 * (n - 1) + static_cast<int>(f); }

// Relative slot n = 1..4: seven fields from 81 + 7(n-1).
enum class RelativeSlot { DNI, NOM, PAR, FAM, DIS, CON, RED };
constexpr int relative_slot_field(int n, RelativeSlot f) { return 81 + 7 * (n - 1) + static_cast<int>(f); }

// The declarant codes of the family record: "1" alone, or "012" with a
// spouse who files, then "3".."8" for each child slot whose child files.
std::string declarant_codes(const table::Area& family);

// A person block: sex, birth date, old country code, change of address, four
// flags carried unchanged; a child's block on the family record adds the
// adoption and death dates.
enum class PersonBlock { SEX, NAC, PAI, CAM, FL1, FL2, FL3, FL4, ADO, FAL };
inline constexpr int kOwnPersonBlock = 109;      // the record's own person
inline constexpr int kPartnerPersonBlock = 117;  // the partner
constexpr int own_person_field(PersonBlock f) { return kOwnPersonBlock + static_cast<int>(f); }
constexpr int partner_person_field(PersonBlock f) { return kPartnerPersonBlock + static_cast<int>(f); }
constexpr int child_person_field(int n, PersonBlock f) { return 125 + 10 * (n - 1) + static_cast<int>(f); }

// Relative n = 1..4 on the family record: birth, adoption, death, level.
enum class RelativeBlock { NAC, ADO, FAL, NIV };
constexpr int relative_person_field(int n, RelativeBlock f) { return 185 + 4 * (n - 1) + static_cast<int>(f); }

// Residence country of person p: 1 own person, 2 partner, 3-8 children 1-6.
constexpr int country_field(int person) { return 240 + person; }

// ---------------------------------------------------------------------------
// State codes (text of the fields as stored)
// ---------------------------------------------------------------------------

namespace state {

// ELEDECLAR of the family record: the income return.
inline constexpr std::string_view kIncomeNotActivated = "0";
inline constexpr std::string_view kIncomeUnfinished = " ";
inline constexpr std::string_view kIncomeIndividual = "I";
inline constexpr std::string_view kIncomeSeparate = "S";
inline constexpr std::string_view kIncomeJoint = "C";
// Views, print runs and listings take only a finished return.
bool income_finished(std::string_view eledeclar);

// RENIMPRES of each return: "+" followed by the form class once printed.
inline constexpr std::string_view kPrintPending = "- ";
inline constexpr std::string_view kPrintNotMarked = "  ";
inline constexpr char kPrintedMark = '+';
// A leading number of 1 or more marks a return archived to an outside disk.
bool archived(std::string_view renimpres);

// PATIMPRES: on the family record the wealth return, on a person's record
// that person's print state ("+" followed by MMEMHACI once printed).
inline constexpr std::string_view kWealthNotActivated = "0 ";
inline constexpr std::string_view kWealthUnfinished = "  ";
inline constexpr std::string_view kWealthFinished = "- ";

// CARACTER of the family record: any other value than kFree refuses the
// family to other users.
inline constexpr std::string_view kFree = "  ";
inline constexpr std::string_view kReserved = "R ";
inline constexpr char kIncomeBatchMark = 'I';  // position 1, income print run
inline constexpr char kWealthBatchMark = 'P';  // position 2, wealth print run
// The lock behind each mark, which the program that wrote the mark holds
// while it stands: a reservation's own (table::Area::hold_mark), and for a
// print run's batch one lock of its slot for the whole batch
// (table::Area::hold_batch_mark).
inline constexpr int kReservedSlot = 0;
inline constexpr int kIncomeBatchSlot = 1;
inline constexpr int kWealthBatchSlot = 2;

// TIPDECLAR: the only value written; "S" and "C" are read.
inline constexpr std::string_view kOrdinary = "O";

// OBLDEC, PATOBLIG, SUSPENDE, FRACCIONAR, change flags.
inline constexpr std::string_view kYes = "+";
inline constexpr std::string_view kNo = "-";
inline constexpr std::string_view kUnset = " ";

// REGIMMAT of the family record.
inline constexpr std::string_view kSingle = " ";
inline constexpr std::string_view kCommunityOfProperty = "G";
inline constexpr std::string_view kSeparationOfProperty = "S";
inline constexpr std::string_view kWidowed = "3";
inline constexpr std::string_view kSeparatedOrDivorced = "4";

// CONYUCLA and HIJOnCLA: "+" a person with a return (a person record), "-"
// listed without a return, " " nobody.
inline constexpr std::string_view kWithReturn = "+";
inline constexpr std::string_view kWithoutReturn = "-";
inline constexpr std::string_view kEmpty = " ";

// DECLAEXT of the family record; the older "+" and "-" are still read.
inline constexpr std::string_view kResident = " ";
inline constexpr std::string_view kNonResidentReal = "1";
inline constexpr std::string_view kNonResidentPersonal = "2";
inline constexpr std::string_view kResidentRealWealth = "3";

// DECLAASI, the tax assignment; the older "+" reads as "1".
inline constexpr std::string_view kChurch = "1";
inline constexpr std::string_view kSocialPurposes = "2";
inline constexpr std::string_view kBoth = "3";
inline constexpr std::string_view kNone = "4";

}  // namespace state

// Whether a mark in CARACTER of the current record of `lista` belongs to a
// program that still runs (the lock behind it is held, by anyone); false
// for a record without marks, or whose every mark was left by a program
// that has ended, which another user may then take over. A mark of no known
// kind counts as held.
bool marks_held(table::Area& lista);
// Whether that record is a family a user has open: "R " in CARACTER with
// its lock held. A print run leaves such a family out.
bool reserved_by_a_user(table::Area& lista);

// ---------------------------------------------------------------------------
// RENTA16: elements, wealth items, bank accounts and invoice lines
// ---------------------------------------------------------------------------

// Orders of kRentaIndexes, opened together in this order so that their
// numbers are fixed.
inline constexpr int kOrderDeclarant = 1;  // entry and computation
inline constexpr int kOrderSection = 2;    // views and forms
inline constexpr int kOrderWealth = 3;     // wealth items, bank, invoices
// Width of TEXTO in a RENTA16 element.
inline constexpr int kTextoWidth = 70;
// Amount n = 1..52 of an element is field 10 + n.
inline constexpr int kAmounts = 52;
constexpr int amount_field(int n) { return 10 + n; }
// Record kinds in CLAVE.
inline constexpr std::string_view kBankAccount = "BA";
inline constexpr std::string_view kInvoiceLine = "FA";
inline constexpr std::string_view kInvoiceTerms = "FB";

// The beginning of every key of a family's records in all three orders: the
// number in three characters (" 12").
std::string family_prefix(int family);

// ---------------------------------------------------------------------------
// RENTEXTO: template blocks, and records reached by number
// ---------------------------------------------------------------------------

inline constexpr std::string_view kTextoTable = "RENTEXTO.DBF";
inline constexpr std::string_view kTextoAlias = "TEXTO";
inline constexpr std::string_view kTextoIndex = "RENTEXTO.NDX";
inline constexpr std::string_view kTextoKey = "CLAVE";
inline constexpr int kConcepts = 9;         // records 1-9: invoice concepts
inline constexpr int kCounterRecord = 1;    // characters 61-63: highest family number given
inline constexpr int kCounterColumn = 61;
inline constexpr int kCounterWidth = 3;
inline constexpr int kIncomePrintLock = 12;
inline constexpr int kWealthPrintLock = 13;
inline constexpr int kOfficeLock = 16;

// ---------------------------------------------------------------------------
// RENTABLA: module and farming tables, read in physical order
// ---------------------------------------------------------------------------

inline constexpr std::string_view kTablaTable = "RENTABLA.DBF";
// Module m = 1..7: its name is field 3 + m, its amount per unit field 10 + m.
constexpr int module_name_field(int m) { return 3 + m; }
constexpr int module_amount_field(int m) { return 10 + m; }

// ---------------------------------------------------------------------------
// The data directory
// ---------------------------------------------------------------------------

// Points the session at a data directory, closing its tables: the program
// works in the working directory; a test gives each session its folder.
void use_data_dir(Session& s, const std::filesystem::path& dir);
// A file of the data directory, matched without regard to case.
std::filesystem::path data_file(const Session& s, std::string_view name);

// ---------------------------------------------------------------------------
// Record locking. Each attempt that another user's lock refuses is retried
// every half second, for `seconds` (0: for as long as it takes); a key
// pressed meanwhile ends that half second early and is consumed. A failure
// that is not a lock conflict is not retried: it is shown on row 23, the
// user presses a key, and the call answers false.
// ---------------------------------------------------------------------------

// Locks the current record of the selected work area (its other record
// locks are released) and reads it again from the file.
bool RECLOCK(Session& s, int seconds = 2);
// The same for record `recno`, which becomes current once it is locked: the
// record is read once, under its lock.
bool RECLOCK(Session& s, int seconds, std::uint32_t recno);
// Appends a blank record to the selected table, current and locked.
bool ADDREC(Session& s, int seconds = 2);
// The same with these values in the new record, written with it at once.
bool ADDREC(Session& s, int seconds, std::span<const table::FieldValue> values);
// Opens `file` in the selected work area, exclusive or shared.
bool NETUSE(Session& s, std::string_view file, bool exclusive, int seconds = 2);
// Locks the whole table of the selected work area.
bool FILLOCK(Session& s, int seconds = 2);

// ---------------------------------------------------------------------------
// Family and declarant selection (F_RENTA, the family prompt: shell/shell.h)
// ---------------------------------------------------------------------------

// The name search window over rows 8-22: the persons whose name begins with
// the text typed, five at a time. The window stays open; the caller's next
// prompt closes it.
bool F_LOCA(Session& s);
// "¿DECLARANTE?": one of the codes of MMENUVAL, with the declarant table on
// "."; the table marks the declarants holding elements of `section` (a
// stored section code, or "xx" for no marks). Leaves the code in MDECLAR
// ("-" to leave), its label in MPERCE and the person's LISTA16 record
// current; restores the caller's work area. Always true.
bool F_DECLARAN(Session& s, std::string_view section);
// The declarant table in a window over rows 7-22; MDECLAR := " ", false.
bool F_LOCADECL(Session& s, std::string_view section);
// The codes joined by "/": "012" gives "0/1/2".
std::string F_DECLA(std::string_view codes);

// ---------------------------------------------------------------------------
// Configuration (RENMEMOR.MEM)
// ---------------------------------------------------------------------------

// Start-up step 3: built-in defaults, the shipped RENMEMOR.RES moved into
// place on the first run, the restore of RENMEMOR.MEM over the defaults,
// the forced values, field confirmation and the normal colour. False, with
// the message on row 23, when there is no configuration to restore or it
// cannot be read.
bool shell_configure(Session& s);
// Writes every MMEM* variable to RENMEMOR.MEM. False when it cannot be
// written: the message is shown on row 23 and the user presses a key.
bool shell_save_settings(Session& s);
// A setting's value as text, number or date; the type's empty value when
// the setting is missing or of another type. The names: shell/settings.h.
std::string setting_text(const Session& s, SettingName name);
Decimal setting_number(const Session& s, SettingName name);
// Whether a switch setting is "+".
bool setting_on(const Session& s, SettingName name);

// ---------------------------------------------------------------------------
// Data-file preparation (start-up step 7)
// ---------------------------------------------------------------------------

// How a preparation step ended: the message is for row 23 (CP850), the
// detail says what the system refused.
struct PrepareOutcome {
  bool ok = true;
  std::string message;
  std::string detail;
};

// The structure change of the family table, the first run and the old
// structure set aside, the resident tables opened with their indexes, the
// arrays and parameters, the page-code lists and MMEMIMPOR. A failing step
// stops the preparation and leaves every file where it was.
PrepareOutcome prepare_data_files(Session& s);
// prepare_data_files() with its failure shown on row 23 after a beep; the
// caller ends the program.
bool shell_prepare_files(Session& s);
// Opens the four resident tables in their work areas with their aliases
// and indexes, creating each index that is missing; work area 5 stays
// selected. Also used after the maintenance functions rebuild the tables.
PrepareOutcome open_resident_tables(Session& s);
// The journal of the year roll-over's renames (files::run_renames): a
// start that finds it, alone in the office, settles what a killed roll-over
// left, so that the tables are all of one year.
inline constexpr std::string_view kRollOverJournal = "RECUPERA.JOU";
// The journal of the activity import's renames: the four activity tables
// change together. Each old table is set aside under its name and ".OLD"
// until every new one is in place. A start alone in the office settles what
// a killed import left.
inline constexpr std::string_view kImportJournal = "IMPORTA.JOU";
// The new year's files while the roll-over builds them beside the tables
// (each new index first under its name and ".TMP", as the table engine
// builds an index); left by a killed roll-over, the next start alone in the
// office removes them.
inline constexpr std::string_view kRollOverScratch[] = {
    "LISTA16.NEW",     "RENTA16.NEW",     "RENTEXTO.NEW",    "LISTA16.NNX",     "RENTA16.NNX",
    "IMPRE16.NNX",     "PATRI16.NNX",     "RENTEXTO.NNX",    "LISTA16.NNX.TMP", "RENTA16.NNX.TMP",
    "IMPRE16.NNX.TMP", "PATRI16.NNX.TMP", "RENTEXTO.NNX.TMP"};
}  // namespace tv
