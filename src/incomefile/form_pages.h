// The form pages of the income return file, declared in the page layout
// form, and the page functions the file writer calls by name.
#pragma once

#include "formfile/formfile.h"

namespace tv {

struct Session;

// Page 1: record "01" (IMPR1, which closes it and calls IMPR1B) and record
// "02" (IMPR1B, which opens it); page 2: record "03".
bool IMPR1(Session& s);
bool IMPR1B(Session& s);
bool IMPR2(Session& s);
// Pages 3 to 8: real estate and direct estimation, modules and farming,
// attributed income and special regimes.
bool IMPRRO3(Session& s);
bool IMPRRO4(Session& s);
bool IMPRRO5(Session& s);
bool IMPRRO6(Session& s);
bool IMPRRO7(Session& s);
bool IMPRRO8(Session& s);
// Page 19: record "20" (IMPRRO19, which closes it and calls IMPR19B) and
// record "21" (IMPR19B, which opens it); the payment document, record "27".
// Pages 9 and 10: the capital gains and losses.
bool IMPRRO9(Session& s);
bool IMPRRO10(Session& s);
// Pages 11 to 14: the integration of the bases, the reductions and bases,
// the minimums, the quotas.
bool IMPRRO11(Session& s);
bool IMPRRO12(Session& s);
bool IMPRRO13(Session& s);
bool IMPRRO14(Session& s);
// Page 15: the family deductions and the result, on as many sheets as the
// longest of its lists.
bool IMPRRO15(Session& s);
// Pages 16 to 18: the result and the suspension, housing and donations,
// the other deductions.
bool IMPRRO16(Session& s);
bool IMPRRO17(Session& s);
bool IMPRRO18(Session& s);
bool IMPRRO19(Session& s);
bool IMPR19B(Session& s);
// Page 20: the record of the declaration's group of communities, and record
// "26" when the landlords, the further amounts or the community's deduction
// give it something to hold.
bool IMPRRO20(Session& s);
// The identification texts of the first six regional-deduction elements of
// MMENUVIS: M_NONIF, M_NIF1, M_NIF2, M_NIF3.
bool F_NIF_CA(Session& s);
// The landlords of the persons' elements of the section: the first two with
// a rent, and the further amounts of all of them added to M_VAL30.
bool F_VAL_DA(Session& s, std::string_view persons, std::string_view section);
// The landlord part of record "26" (opening the record for a community
// below 13) with the community's deduction; false, and nothing written,
// when it would hold only zeros.
bool F_IMP_DA(Session& s, std::string_view persons, std::string_view section, int community,
              const Decimal& deduction);
bool IMPRD(Session& s);

namespace form {

// The declarations, each with its page function's name and the length of
// one sheet after its marker.
const layout::PageLayout& record_01();
const layout::PageLayout& record_02();
const layout::PageLayout& page_2();
const layout::PageLayout& page_3();
const layout::PageLayout& page_4();
const layout::PageLayout& page_5();
const layout::PageLayout& page_6();
const layout::PageLayout& page_7();
const layout::PageLayout& page_8();
const layout::PageLayout& page_9();
const layout::PageLayout& page_10();
const layout::PageLayout& page_11();
const layout::PageLayout& page_12();
const layout::PageLayout& page_13();
const layout::PageLayout& page_14();
const layout::PageLayout& page_15();
const layout::PageLayout& page_16();
const layout::PageLayout& page_17();
const layout::PageLayout& page_18();
const layout::PageLayout& record_20();
const layout::PageLayout& record_21();
// The records of page 20: its five group records, the record of the
// communities without a block and the landlord part of record "26".
std::vector<const layout::PageLayout*> page_20();
const layout::PageLayout& page_d();

// The person record of `declanum` in the family of MREGISLIS, LISTA16 left
// on it; false when the family has none.
bool go_person(Session& s, int declanum);
// TEXTO 1-22 of the declaration's bank item "BA": 22 blanks without one.
std::string bank_account(Session& s);
// The result of a spouse who compensates with the other: the sum of both,
// 0 when the other's changes its sign.
Decimal compensated_result(const Decimal& result, const Decimal& other_cuota);

// The loaders as the pages call them, over MMENUVIS with work area 3
// selected; false when the table could not be read.
bool visulin(Session& s, std::string_view section, int columns, std::string_view filter = "");
bool imprlin(Session& s, std::string_view section, int columns, std::string_view filter = "");

// Sheets of a list: its elements over `per_sheet`, rounded up.
int sheets(Session& s, std::string_view section, int per_sheet, std::string_view filter = "");

// The form's dates are eight digits while a page writes them; the
// program's own format comes back however the page ends.
class EightDigitDates {
 public:
  explicit EightDigitDates(Session& s);
  ~EightDigitDates();
  EightDigitDates(const EightDigitDates&) = delete;
  EightDigitDates& operator=(const EightDigitDates&) = delete;

 private:
  Session& s_;
  DateFormat saved_;
};

}  // namespace form

}  // namespace tv
