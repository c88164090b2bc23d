#include "views/page_walk.h"

#include <algorithm>

#include "platform/date/date.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv::views {

Walk& Walk::line(int col, const PageValue& v, Stretch st) {
  if (st.given())
    F_VISU(s_, 1, 1, col, v, st.from, st.to - st.from + 1);
  else
    F_VISU(s_, 1, 1, col, v);
  return *this;
}

Walk& Walk::at(int col, const PageValue& v, Stretch st) {
  if (st.given())
    F_VISU(s_, 0, 0, col, v, st.from, st.to - st.from + 1);
  else
    F_VISU(s_, 0, 0, col, v);
  return *this;
}

Walk& Walk::label(Stretch st) { return at(0, 0, st); }

Walk& Walk::text(int n) {
  for (int i = 0; i < n; ++i) line();
  return *this;
}

Walk& Walk::pass(int n) {
  F_SALTAPAN(s_, n);
  return *this;
}

bool Walk::cut() { return page_cut(s_); }

void Walk::screen_back() {
  if (on_screen()) page_back(s_, 1);
}

bool Walk::on_screen() const { return s_.MOPCION.as_text() == "2"; }
bool Walk::text_file() const { return s_.MOPCION.as_text() == "3" && setting_on(s_, "MMEMIMPWIN"); }
bool Walk::on_port() const { return s_.MOPCION.as_text() == "3" && !setting_on(s_, "MMEMIMPWIN"); }

std::string fixed(const Decimal& d, int width, int decimals) {
  std::string t = round(d, decimals).to_string(decimals);
  if (static_cast<int>(t.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return padl(t, width);
}

std::string fixed_nz(const Decimal& d, int width, int decimals) {
  return d.is_zero() ? std::string() : fixed(d, width, decimals);
}

std::string short_date(Session& s, const Date& d) {
  if (d.empty()) return std::string(8, ' ');
  return format_date(d, s.engine.date_format());
}

Decimal half(const Decimal& d) { return round(d * Decimal("0.50"), 2); }

Decimal cells_value(Session& s, const CellRow& r) {
  Decimal sum;
  for (short c : r.cells) {
    if (c > 0) sum += s.A_LIQUI[c];
    if (c < 0) sum -= s.A_LIQUI[-c];
  }
  switch (r.op) {
    case Op::kSum: return sum;
    case Op::kHalf: return half(sum);
    case Op::kRest: return rest(sum);
    case Op::kIfPositive: return sum.sign() > 0 ? sum : Decimal();
    case Op::kNotNegative: return sum.sign() < 0 ? Decimal() : sum;
    case Op::kNegated: return -sum;
  }
  return sum;
}

bool lay_cells(Session& s, Walk& w, int first, int last, std::span<const CellRow> rows,
               std::initializer_list<int> cuts) {
  std::size_t i = 0;
  while (i < rows.size() && rows[i].line < first) ++i;
  for (int line = first; line <= last; ++line) {
    bool taken = false;
    for (; i < rows.size() && rows[i].line == line; ++i) {
      const Decimal v = cells_value(s, rows[i]);
      if (taken)
        w.at(rows[i].col, v, rows[i].st);
      else
        w.line(rows[i].col, v, rows[i].st);
      taken = true;
    }
    if (!taken) w.line();
    if (std::find(cuts.begin(), cuts.end(), line) != cuts.end() && w.cut()) return false;
  }
  return true;
}

int element_number(int sheet, int columns, int k) { return (sheet - 1) * columns + k; }

}  // namespace tv::views
