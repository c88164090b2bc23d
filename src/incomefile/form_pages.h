// The form pages of the income return file, declared in the page layout
// form, and the page functions the file writer calls by name.
#pragma once

#include "incomefile/layout.h"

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

// The loaders as the pages call them, over MMENUVIS with work area 3
// selected; false when the table could not be read.
bool visulin(Session& s, std::string_view section, int columns, std::string_view filter = "");
bool imprlin(Session& s, std::string_view section, int columns, std::string_view filter = "");
// The number a text begins with, as the tables hold numbers in text:
// leading blanks passed, then digits with at most one point ("12B" is 12,
// "0.80" is 0.80, "KM" is 0).
Decimal text_number(std::string_view text);

// Sheets of a list: its elements over `per_sheet`, rounded up.
int sheets(Session& s, std::string_view section, int per_sheet, std::string_view filter = "");

}  // namespace form

}  // namespace tv
