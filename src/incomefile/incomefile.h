// The income-tax return file: what the rest of TALVEROS sees of it.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "incomefile/fields.h"

namespace tv {

struct Session;

// A form page of the bridge file: appends the fields of sheet MPAGACTU with
// F_IMPR, and may set MPAGCOMP on the first sheet. False when a field could
// not be written.
using IncomePageFunction = bool (*)(Session&);

struct IncomePage {
  std::string_view name;
  IncomePageFunction function;  // nullptr for a page not built yet
};

// The page functions by the name the file writer builds: "IMPR1", "IMPR2",
// "IMPRRO3".."IMPRRO20", "IMPRD".
std::span<const IncomePage> income_pages();
// nullptr for a name that has no function (yet).
IncomePageFunction find_income_page(std::string_view name);

namespace bridge {

// The pages of the ordinary form, two characters a code, in file order.
inline constexpr std::string_view kIncomePageList = "1 2 3 4 5 6 7 8 9 1011121314151617181920D ";

// The name of a page's function for its code: "IMPRD", "IMPR1", "IMPR2",
// else "IMPRR" + the class letter + the page number.
std::string income_page_name(std::string_view code, char page_class);
// The numbers of the record tags a page is framed with: the open tag
// "<T100" + two digits + "000>" and the close tag "</T100" + two digits +
// "000>", 0 when the page function closes its own records (page 20).
int income_open_tag(std::string_view code, int community);
int income_close_tag(std::string_view code);

// "\AEAT\100\100" + family in three digits + "_" + declaration + ".REN".
std::string income_file_dos_path(int family, std::string_view declaration);
// The file name part of such a path: "100NNN_D.REN" exactly.
bool is_income_file_name(std::string_view name);

// Finds the page function of a name; F_FICHEREN uses income pages, tests
// give their own.
using PageLookup = std::function<IncomePageFunction(std::string_view)>;

// F_FICHEREN with the page functions that `lookup` gives.
bool write_income_file(Session& s, const PageLookup& lookup);
// Closes the list of the batch (area 10) if it is open; a run that stops
// halfway calls it so that no list is left open.
void end_income_batch(Session& s);

}  // namespace bridge

// The bridge file of the declaration MNUMERO / MDECLAR just computed, in
// \AEAT\100\ (created when missing), and its row in the batch list
// INTERREN. The batch is MCANTIDAD calls counted by MCANTIDEC from 0: the
// first opens the list (emptied after the previous batch's files are erased
// when M_COPIA is "+"), the last closes it. A page whose function is not
// built yet is left out and noted in bridge_missing_pages. False, with a
// message on row 23 and no file left behind, when a field did not fit its
// width or the file or the list could not be written.
bool F_FICHEREN(Session& s);

}  // namespace tv
