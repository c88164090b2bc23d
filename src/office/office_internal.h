// What the office options share: messages, the family-range prompt, the
// address lines of a family record and the printer checks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "office/office.h"
#include "platform/date/date.h"
#include "platform/device/device.h"
#include "platform/value/value.h"
#include "shell/shell.h"

namespace tv::table {
class Area;
}

namespace tv::office {

// Printer control bytes.
inline constexpr char ESC = 0x1b, SI = 0x0f, SO = 0x0e, DC2 = 0x12, DC4 = 0x14, CAN = 0x18, CR = 0x0d, LF = 0x0a;
std::string esc(char c);

// A beep, `text` at row 23 column 4 (row 23 cleared first), a key.
void tell(Session& s, std::string_view text);
// Two beeps.
void beep2(Session& s);

// The date in the program's "dd-mm-yy".
std::string date_text(const Session& s, const Date& d);
Date date_of(const Session& s, std::string_view text);

// The LISTA16 record of a family (DECLANUM 0), or of a declarant; false when
// there is none. Leaves area 5 on it.
bool seek_person(Session& s, int family, int declanum);
// A field of the first LISTA16 record with that family number and code,
// "" when there is none.
std::string person_name(Session& s, int family, int declanum);

// The family range of the selections, prompts at rows `row` and `row` + 1;
// the refusal of a reversed range at row `row` + 2. `stop_on_missing` asks
// the lower bound again when it names no family.
struct Range {
  int lower = 0, upper = 999;
};
void ask_range(Session& s, Range& r, int row, bool stop_on_missing);

// The two address lines of the family record current in area 5, cut to 35.
std::string street_line(Session& s);
std::string town_line(Session& s);

// "¿ CORRECTO ?  [ ]  [+] Revisar / [-] Salir" (+ `more`): the answer.
std::string confirm_exit(Session& s, std::string_view more = {});
// The printer check of MMEMIMPRE: false when the user gives up.
bool printer_check(Session& s);
// Output to the printer port; false (after telling why) when it cannot.
bool open_printer(Session& s, Device& dev);
// Ends the print job; a job that could not be written or that the spooler
// refused is told on row 23, its detail kept for the end of the run.
bool close_printer(Session& s, Device& dev);

// The concept table (RENTEXTO records 1-9).
struct Concept {
  std::string text;     // 30
  std::string vat, ret; // "+" / "-"
  Decimal price;
};
void read_concepts(Session& s, Concept (&c)[10]);

// The lock of the counter record (waiting for as long as it takes), the
// counter read after the lock, the counter written (and mirrored into the
// settings), the lock released.
table::Area& counter_area(Session& s);  // RENTEXTO opened again in kAreaCounter
bool lock_counter(Session& s);
Counter locked_counter(Session& s);
void write_counter(Session& s, const Counter& c);
void unlock_counter(Session& s);

// The title of an option screen: the main background and the title.
void option_title(Session& s, std::string_view title);

// Whether a family record (area 5 current) is unfinished.
bool family_unfinished(Session& s);

// The state the invoice, letter and label printing loops share.
struct PrintRun {
  std::string option;      // MOPCION: "4" to "7"
  std::string MCIRCULAR;   // letter file with ".TXT"
  int METIQNUM = 1;        // labels per addressee
  std::string MTIPOFAC = "+";
  Device* dev = nullptr;
  // Labels.
  std::string MLINE[5];
  int labels = 0;
  // Lists.
  int MLIN = 0, MPAGINA = 0, MCONTALINEA = 0;
  std::string MCONTINUA = "NO";
  // Letters.
  std::vector<std::string> letter;
  int MRENTANUM = 0, MDECLANUM = 0;
};
// The invoice selection and its walk (options 4 to 7).
void run_invoices(Session& s, PrintRun& run);
// One copy of the letter for the addressee current in area 5.
void IMPRCIRC(Session& s, PrintRun& run);
// The labels of the addressee current in area 5.
void IMPRETIQ(Session& s, PrintRun& run);
// Label run set-up and end.
void labels_start(Session& s, PrintRun& run);
void labels_end(Session& s, PrintRun& run);
// Letter run set-up: the letter's lines from its file.
bool letter_load(Session& s, PrintRun& run, const std::string& file);
void letter_start(Session& s, PrintRun& run);

}  // namespace tv::office
