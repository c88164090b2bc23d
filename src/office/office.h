// The office's own paperwork: the print header and invoice rates (menu
// 6.1), invoices entered after closing a family, automatic numbering of
// prepared invoices, invoice lists and prints, circular letters and address
// labels. Menu 6 runs one option at a time for the whole office, under the
// lock of RENTEXTO record 16.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/date/date.h"
#include "platform/decimal/decimal.h"
#include "shell/shell.h"

namespace tv {

// Menu 6: the option in MOPCION under the office-utilities lock.
void ENTRADES(Session& s);
// 6.1: the office header lines, place of issue, header switches and rates.
void MODICABE(Session& s);
// The invoice screen after closing a family (MMEMFACTUR "+").
void PREPAFAC(Session& s);
// 6.2: numbers for the invoices prepared with number 0.
void FACTURAR(Session& s);
// 6.3: a circular letter edited, saved and test-printed.
void EDITCIRC(Session& s);
// 6.4, 6.5 (and 6.6, 6.7 chosen by invoices): the invoice selection.
void LIMIFACT(Session& s);
// 6.6 and 6.7: circular letters or labels for the clients chosen.
void LIMICIRC(Session& s);
// The concept table editor, from an invoice line's concept field.
bool F_MODICONC(Session& s);

namespace office {

// The last invoice number issued and its date, shared by the whole office in
// RENTEXTO record 14 (positions 1-4 and 5-12), read and raised under that
// record's lock in a work area of its own, so that the office lock of
// record 16 in work area 2 stays held. MMEMNUMERO and MMEMFECHA mirror it.
inline constexpr int kInvoiceCounterRecord = 14;
inline constexpr int kAreaCounter = 11;
struct Counter {
  int number = 0;
  Date date;
};
// The counter as stored now (no lock), never below the mirror settings.
Counter read_counter(Session& s);

// An invoice line's TEXTO: number, date text, 16 blanks, concept and the two
// switches, 70 characters.
std::string invoice_line_text(int number, std::string_view date_text, std::string_view concept_text, std::string_view vat,
                              std::string_view withholding);

// The amounts of an invoice from its lines.
struct InvoiceSums {
  Decimal MSUMA, MSUMIVA, MSUMRET, MTOTAL;
  Decimal vat, withholding;  // the tax figures at the settings' rates
};
struct InvoiceLine {
  std::string vat, withholding;  // "+" or "-"
  Decimal amount;
};
InvoiceSums invoice_sums(const Session& s, const InvoiceLine* lines, int count);

// What a letter may be named: 1 to 8 of A-Z, 0-9 and "_", and none of the
// program's own text files.
bool valid_letter_name(std::string_view name);
// The lines of a letter file (outside bytes: any editor may have written
// it) as they are printed, one per line of the file.
std::vector<std::string> letter_lines(std::string_view text);

}  // namespace office
}  // namespace tv
