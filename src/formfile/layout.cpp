#include "formfile/formfile.h"

#include <stdexcept>

#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv::layout {

namespace {

std::shared_ptr<const Items> share(Items items) { return std::make_shared<const Items>(std::move(items)); }

Item field(Item::Kind kind, int width) {
  if (width < 0) throw std::logic_error("a page field of negative width");
  Item i;
  i.type = Item::Type::Field;
  i.kind = kind;
  i.width = width;
  return i;
}

Item repeated(Item::Type type, int count, Items items) {
  if (count < 0) throw std::logic_error("a page repeat of negative count");
  Item i;
  i.type = type;
  i.width = count;
  i.items = share(std::move(items));
  return i;
}

bridge::Field encoded(const Item& i, C c) {
  switch (i.kind) {
    case Item::Kind::Amount:
      return bridge::amount(i.number(c));
    case Item::Kind::Whole:
      return bridge::whole(i.number(c), i.width);
    case Item::Kind::Text:
      return bridge::text(i.text(c), i.width);
    case Item::Kind::Letters:
      return bridge::letters(i.text(c), i.width);
    case Item::Kind::Date:
      return bridge::date(i.date(c));
    case Item::Kind::Code:
      break;
  }
  throw std::logic_error("a page field of unknown kind");
}

bool write(Context& c, const Items& items, const Sink& sink);

// A code goes through the text rule character by character, so that its
// blanks stay where they stand; the rule would trim them.
bool write_code(Context& c, const Item& i, const Sink& sink) {
  std::string value = padr(left(i.text(c), i.width), i.width);
  for (char& ch : value) {
    const bool plain = ch == ' ' || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z');
    if (!plain) ch = F_ALFANUM(std::string(1, ch)).front();
  }
  return sink.raw(c.s, value);
}

bool write_each(Context& c, const Item& i, int Context::*counter, const Sink& sink) {
  const int saved = c.*counter;
  for (int n = 1; n <= i.width; ++n) {
    c.*counter = n;
    if (!write(c, *i.items, sink)) return false;
  }
  c.*counter = saved;
  return true;
}

bool write_proc(Context& c, const Item& i, const Sink& sink) {
  const int start = sink.column(c.s);
  if (!i.action(c)) return false;
  if (sink.column(c.s) - start != i.width)
    throw std::logic_error("a hand-written page piece of the wrong width");
  return true;
}

bool write(Context& c, const Item& i, const Sink& sink) {
  switch (i.type) {
    case Item::Type::Field:
      if (i.kind == Item::Kind::Code) return write_code(c, i, sink);
      return sink.field(c.s, encoded(i, c));
    case Item::Type::Raw:
      return sink.raw(c.s, i.text(c));
    case Item::Type::Group:
      return write(c, *i.items, sink);
    case Item::Type::Slots:
      return write_each(c, i, &Context::slot, sink);
    case Item::Type::Repeat:
      return write_each(c, i, &Context::index, sink);
    case Item::Type::Choice:
      return write(c, i.condition(c) ? *i.items : *i.others, sink);
    case Item::Type::Proc:
      return write_proc(c, i, sink);
    case Item::Type::Action:
      return i.action(c);
  }
  throw std::logic_error("a page item of unknown type");
}

bool write(Context& c, const Items& items, const Sink& sink) {
  for (const Item& i : items)
    if (!write(c, i, sink)) return false;
  return true;
}

bool income_field(Session& s, const bridge::Field& f) { return F_IMPR(s, f); }
int income_column(const Session& s) { return s.MCOL; }

}  // namespace

int Context::sheet() const { return s.MPAGACTU; }
Decimal Context::L(int n) const { return s.A_LIQUI[n]; }
Decimal Context::V(int k) const { return s.list_amounts(slot)[k]; }
std::string Context::T(int from, int to) const { return padr(substr(s.A_TEXTO[slot], from, to - from + 1), to - from + 1); }
char Context::T(int pos) const {
  const std::string& t = s.A_TEXTO[slot];
  return pos >= 1 && pos <= static_cast<int>(t.size()) ? t[pos - 1] : ' ';
}
const std::string& Context::person() const { return s.A_DECLA[slot]; }
bool Context::empty_slot() const { return person() == "0"; }
Decimal Context::column(int col, int k) const { return s.list_amounts(col)[k]; }

Item amount(Number value) {
  Item i = field(Item::Kind::Amount, bridge::kAmountWidth);
  i.number = std::move(value);
  return i;
}

Item whole(int width, Number value) {
  // The field writer reads every 13-wide number as cents.
  if (width == bridge::kAmountWidth) throw std::logic_error("a whole number 13 wide is an amount");
  Item i = field(Item::Kind::Whole, width);
  i.number = std::move(value);
  return i;
}

Item zeros(int width) { return code(std::string(static_cast<std::size_t>(width), '0')); }
// Blanks go through the text rule, as the field writer writes them.
Item blanks(int width) { return text(width, literal(" ")); }

Item text(int width, Text value) {
  Item i = field(Item::Kind::Text, width);
  i.text = std::move(value);
  return i;
}

Item letters(int width, Text value) {
  Item i = field(Item::Kind::Letters, width);
  i.text = std::move(value);
  return i;
}

Item date(DateValue value) {
  Item i = field(Item::Kind::Date, bridge::kDateWidth);
  i.date = std::move(value);
  return i;
}

Item date_or_zeros(DateValue value) {
  return when([value](C c) { return !value(c).empty(); }, {date(value)}, {zeros(bridge::kDateWidth)});
}

Item code(std::string_view literal_text) {
  return text(static_cast<int>(literal_text.size()), literal(literal_text));
}

Item code(int width, Text value) {
  Item i = field(Item::Kind::Code, width);
  i.text = std::move(value);
  return i;
}

Item raw(std::string_view bytes) {
  Item i;
  i.type = Item::Type::Raw;
  i.width = static_cast<int>(bytes.size());
  i.text = literal(bytes);
  return i;
}

Item group(Items items) { return repeated(Item::Type::Group, 1, std::move(items)); }
Item slots(int count, Items items) { return repeated(Item::Type::Slots, count, std::move(items)); }
Item repeat(int count, Items items) { return repeated(Item::Type::Repeat, count, std::move(items)); }

Item when(Condition condition, Items then, Items otherwise) {
  if (width(then) != width(otherwise))
    throw std::logic_error("the two branches of a page condition differ in width");
  Item i;
  i.type = Item::Type::Choice;
  i.condition = std::move(condition);
  i.items = share(std::move(then));
  i.others = share(std::move(otherwise));
  return i;
}

Item proc(int width, Proc write) {
  Item i;
  i.type = Item::Type::Proc;
  i.width = width;
  i.action = std::move(write);
  return i;
}

Item action(Action run) {
  Item i;
  i.type = Item::Type::Action;
  i.action = std::move(run);
  return i;
}

Number num(Decimal constant) {
  return [constant](C) { return constant; };
}
Number L(int n) {
  return [n](C c) { return c.L(n); };
}
Number V(int k) {
  return [k](C c) { return c.V(k); };
}
Number x100(Number value) {
  return [value](C c) { return value(c) * Decimal(100); };
}
Number first_sheet(Number value) {
  return [value](C c) { return c.first_sheet() ? value(c) : Decimal(); };
}
Number column_total(int col, int k) {
  return [col, k](C c) { return c.column(col, k); };
}
Text T(int from, int to) {
  return [from, to](C c) { return c.T(from, to); };
}
Text person() {
  return [](C c) { return c.person(); };
}
Text literal(std::string_view text) {
  return [t = std::string(text)](C) { return t; };
}
Item person_code() { return code(1, person()); }

Item sheets_field(int width) {
  return whole(width, [](C c) { return Decimal(c.first_sheet() && c.s.MPAGCOMP > 1 ? c.s.MPAGCOMP - 1 : 0); });
}

int width(const Item& i) {
  switch (i.type) {
    case Item::Type::Field:
    case Item::Type::Raw:
    case Item::Type::Proc:
      return i.width;
    case Item::Type::Group:
    case Item::Type::Slots:
    case Item::Type::Repeat:
      return i.width * width(*i.items);
    case Item::Type::Choice:
      return width(*i.items);
    case Item::Type::Action:
      return 0;
  }
  throw std::logic_error("a page item of unknown type");
}

int width(const Items& items) {
  int w = 0;
  for (const Item& i : items) w += width(i);
  return w;
}

int width(const PageLayout& page) { return width(page.items); }

const Sink& income_sink() {
  static const Sink sink{income_field, bridge::write_raw, income_column};
  return sink;
}

bool write_items(Session& s, const Items& items, const void* data, const Sink& sink) {
  Context c{s, 0, 0, data};
  return write(c, items, sink);
}

bool write_page(Session& s, const PageLayout& page, const void* data, const Sink& sink) {
  if (page.sheets) s.MPAGCOMP = page.sheets(s);
  return write_items(s, page.items, data, sink);
}

}  // namespace tv::layout
