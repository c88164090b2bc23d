// The page layout form of the bridge files: a form page is declared as data,
// an ordered list of typed fields of fixed width, each with the value it
// takes, grouped into slots and repeats, with conditions between parts of
// equal width. One small interpreter writes a page through the field writer
// of its file (F_IMPR for the income file), and the width of every page is
// known before anything is written, so a test can hold each declaration to
// the record length of its page.
//
// A declaration is built once, as a static table:
//
//   using namespace tv::layout;
//   const Items kProperty = {
//       person(),                                 // code 1: A_DECLA of the slot
//       whole(5, x100(V(4))),                     // VALOR4 x 100 in 5 digits
//       text(20, T(3, 22)),                       // TEXTO 3-22 of the slot
//       amount([](C c) { return c.V(9) - c.V(22); }),
//   };
//   const PageLayout kPage{"IMPRRO3", 1377, three_lists,
//       {sheets_field(2), load(list_a), slots(2, kProperty), amount(first_sheet(L(101))), blanks(600)}};
//   bool IMPRRO3(Session& s) { return write_page(s, kPage); }
//
// Slot k of a sheet is what the element loaders left in column k: A_DECLA[k],
// A_TEXTO[k] and A_ELEMk. Inside slots(n, ...) the values V, T and person()
// read the slot being written; inside repeat(n, ...) Context::index is the
// row. A value that no table form fits is a lambda over the Context, and a
// piece that is not a list of fields at all is a proc of declared width.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formfile/fields.h"
#include "platform/date/date.h"
#include "platform/decimal/decimal.h"

namespace tv {

struct Session;

namespace layout {

// What the values of a page read while it is written.
struct Context {
  Session& s;
  int slot = 0;   // the slot being written, 1-based; 0 outside slots
  int index = 0;  // the row of the innermost repeat, 1-based; 0 outside
  // The page's own data, for the pages that read more than the session
  // holds (the records of page 1): what write_page was given.
  const void* data = nullptr;

  template <typename T>
  const T& page_data() const {
    return *static_cast<const T*>(data);
  }

  int sheet() const;                      // MPAGACTU
  bool first_sheet() const { return sheet() == 1; }
  Decimal L(int n) const;                 // A_LIQUI[n]
  // The current slot: its amount VALORk, TEXTO positions `from` to `to`
  // (1-based, both included, blanks past the end) and person code.
  Decimal V(int k) const;
  std::string T(int from, int to) const;
  char T(int pos) const;
  const std::string& person() const;
  bool empty_slot() const;                // person code "0"
  // Amount k of list column `column` (A_ELEM1..A_ELEM9), for the totals the
  // loaders leave in a column of their own.
  Decimal column(int column, int k) const;
};
using C = const Context&;

using Number = std::function<Decimal(C)>;
using Text = std::function<std::string(C)>;
using DateValue = std::function<Date(C)>;
using Condition = std::function<bool(C)>;
// Runs before the fields after it: a loader filling the slots, the sheets a
// page needs. False stops the page.
using Action = std::function<bool(C)>;
// Writes `width` characters by hand; false stops the page.
using Proc = std::function<bool(C)>;

struct Item;
using Items = std::vector<Item>;

// One entry of a declaration. Built only through the functions below.
struct Item {
  enum class Type { Field, Raw, Group, Slots, Repeat, Choice, Proc, Action };
  enum class Kind { Amount, Whole, Text, Letters, Date, Code };
  Type type = Type::Group;
  Kind kind = Kind::Text;
  int width = 0;  // a field, raw text or proc; a repeat or slots: the count
  Number number;
  Text text;
  DateValue date;
  Condition condition;
  Action action;
  std::shared_ptr<const Items> items;   // group, slots, repeat, the choice when true
  std::shared_ptr<const Items> others;  // the choice when false
};

// Fields, as the field writer encodes them.
Item amount(Number value);                 // 13: cents, "N" and 12 digits when negative
Item whole(int width, Number value);       // rounded whole number, "N" when negative
Item zeros(int width);                     // the number 0: `width` zeros
Item blanks(int width);                    // `width` blanks
Item text(int width, Text value);          // through F_ALFANUM, filled or cut
Item letters(int width, Text value);       // through F_ALFABET, filled or cut
Item date(DateValue value);                // 8: the date in the current format, blanks when empty
Item date_or_zeros(DateValue value);       // 8: as date, zeros when empty
// A code of the form, filled with blanks or cut to its width, each of its
// characters through the text rule ("S/N" is "S N"), but never trimmed: a
// leading blank is part of the code (the second of two boxes, " X").
Item code(std::string_view literal);       // a literal, as wide as itself
Item code(int width, Text value);          // a code chosen at run time
// Bytes written as they stand (record tags inside a page), not filtered.
Item raw(std::string_view bytes);

// Structure.
Item group(Items items);
// The items `count` times, for slots 1..count: Context::slot set.
Item slots(int count, Items items);
// The items `count` times, Context::index 1..count.
Item repeat(int count, Items items);
// `then` or `otherwise` by the condition; both must have the same width
// (std::logic_error when the declaration is built otherwise).
Item when(Condition condition, Items then, Items otherwise);
// A piece written by hand, which must move the column by exactly `width`.
Item proc(int width, Proc write);
// No field: something done before the fields after it.
Item action(Action run);

// Values.
Number num(Decimal constant);
Number L(int n);                     // A_LIQUI[n]
Number V(int k);                     // VALORk of the slot
Number x100(Number value);           // a rate or count written in hundredths
Number first_sheet(Number value);    // the value on sheet 1, 0 on later sheets
Number column_total(int column, int k);
Text T(int from, int to);            // TEXTO from..to of the slot
Text person();                       // person code of the slot
Text literal(std::string_view text);
Item person_code();                  // code 1: the slot's person
// The sheets field: MPAGCOMP - 1 on the first sheet of a page of more than
// one sheet, else 0.
Item sheets_field(int width);

// The characters an item or a list of items writes.
int width(const Item& item);
int width(const Items& items);

// Where the fields of a page go: the field writer of the file, its writer of
// raw bytes and its running column.
struct Sink {
  bool (*field)(Session&, const bridge::Field&);
  bool (*raw)(Session&, std::string_view);
  int (*column)(const Session&);
};
// The income return file: F_IMPR, bridge::write_raw and MCOL.
const Sink& income_sink();

// A form page: the name of its page function, the characters of one sheet
// after the sheet marker (or after the open tag of a second record), the
// sheets it needs (MPAGCOMP, set on every call; none: one sheet) and its
// fields.
struct PageLayout {
  std::string_view name;
  int length;
  std::function<int(Session&)> sheets;
  Items items;
};
int width(const PageLayout& page);

// Writes the sheet MPAGACTU of the page; `data` is what Context::page_data
// gives. False at the first field that could not be written.
bool write_items(Session& s, const Items& items, const void* data = nullptr, const Sink& sink = income_sink());
bool write_page(Session& s, const PageLayout& page, const void* data = nullptr, const Sink& sink = income_sink());

}  // namespace layout

// Every page declaration of the income file, for the width test.
std::vector<const layout::PageLayout*> income_page_layouts();

}  // namespace tv
