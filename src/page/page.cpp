// The page output engine: F_VISU, F_SALTAPAN, F_ALFAMIN and the template
// walk of a page.

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

#include "platform/entry/entry.h"
#include "platform/text/text.h"
#include "page/page.h"
#include "shell/shell.h"

namespace tv {

namespace {

// What each destination makes of the template line a call takes.
enum class LineText {
  kWhole,      // the line as stored (the screen)
  kTrimmed,    // without its trailing blanks (paper)
  kConverted,  // trimmed and through F_ALFAMIN (the text file)
  kNone,       // nothing
};

struct OutputRules {
  LineText line;
  bool labels;      // label stretches written in front of values
  bool convert;     // text values through F_ALFAMIN
  bool paper_pass;  // a passed block moves the paper
};

constexpr OutputRules kScreen{LineText::kWhole, false, false, false};
constexpr OutputRules kPort{LineText::kTrimmed, false, false, true};
constexpr OutputRules kTextFile{LineText::kConverted, true, true, false};
// A listing's menu answer in MOPCION: as on the port but for the paper of a
// passed block, or no template text at all into a text file.
constexpr OutputRules kOtherPort{LineText::kTrimmed, false, false, false};
constexpr OutputRules kOtherFile{LineText::kNone, false, false, false};

const OutputRules& rules(const Session& s) {
  const std::string& mode = s.MOPCION.as_text();
  if (mode == "2") return kScreen;
  const bool text_file = setting_on(s, "MMEMIMPWIN");
  if (mode == "3") return text_file ? kTextFile : kPort;
  return text_file ? kOtherFile : kOtherPort;
}

table::Area& template_area(Session& s) { return s.areas->area(kAreaTexto); }

// The position of TEXTO, looked up by name only when the table in the area
// does not have it where it was the last time.
int texto_pos(const table::Area& a) {
  thread_local int pos = 0;
  const std::vector<table::Field>& fields = a.schema().fields;
  if (pos < 1 || pos > static_cast<int>(fields.size()) || fields[pos - 1].name != "TEXTO")
    pos = a.field_pos("TEXTO");
  return pos;
}

// A view of the current template line, valid until the template cursor moves.
std::string_view current_line(Session& s) {
  const table::Area& a = template_area(s);
  const int pos = texto_pos(a);
  if (pos > 0) return a.text_view(pos);
  static_cast<void>(a.get("TEXTO"));  // for the message get() leaves about the field
  return {};
}

std::string_view without_trailing_blanks(std::string_view line) {
  const std::size_t end = line.find_last_not_of(' ');
  return line.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// substr()'s stretch of a line, with no copy made.
std::string_view stretch(std::string_view line, int col, int len) {
  if (col < 1) {
    len = std::max(0, len - (1 - col));
    col = 1;
  }
  if (col > static_cast<int>(line.size())) return {};
  return line.substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(len));
}

bool move_template(Session& s, int lines) {
  if (lines == 0) return true;
  s.template_line += lines;
  return template_area(s).skip(lines).ok();
}

bool write(Session& s, int row, int col, std::string_view bytes) {
  return views_device(s).write_at(row, col, bytes);
}

bool write_line(Session& s, const OutputRules& r) {
  switch (r.line) {
    case LineText::kWhole: return write(s, s.MLIN, 1, current_line(s));
    case LineText::kTrimmed: return write(s, s.MLIN, 1, without_trailing_blanks(current_line(s)));
    case LineText::kConverted: return write(s, s.MLIN, 1, F_ALFAMIN(current_line(s)));
    case LineText::kNone: return true;
  }
  return true;
}

bool write_label(Session& s, int label_col, int label_len) {
  return write(s, s.MLIN, label_col, F_ALFAMIN(stretch(current_line(s), label_col, label_len)));
}

bool write_value(Session& s, const OutputRules& r, int col, const PageValue& value) {
  if (value.empty()) return true;
  if (value.is_number()) return write(s, s.MLIN, col, page_number(value.number()));
  if (r.convert) return write(s, s.MLIN, col, F_ALFAMIN(value.text()));
  return write(s, s.MLIN, col, value.text());
}

// Step 2 and 3 of F_VISU; `label_len` below 0 when no stretch is given.
bool visu(Session& s, int skip, int step, int col, const PageValue& value, int label_col, int label_len) {
  const OutputRules& r = rules(s);
  s.MLIN += step;
  bool ok = true;
  if (skip > 0) {
    ok = move_template(s, skip);
    if (!r.labels || label_len < 0) ok = write_line(s, r) && ok;
  }
  if (r.labels && label_len >= 0) ok = write_label(s, label_col, label_len) && ok;
  return write_value(s, r, col, value) && ok;
}

// F_ALFAMIN's byte map: every CP850 byte to its Windows-1252 byte or a blank.
constexpr std::array<char, 256> kWindowsText = [] {
  std::array<char, 256> map{};
  map.fill(' ');
  for (int c = 32; c <= 122; ++c)
    if (c != 94 && c != 96) map[c] = static_cast<char>(c);
  // ñ Ñ Ç ç á é í ó ú of code page 850 and their Windows-1252 codes.
  constexpr int kLetters[][2] = {{164, 241}, {165, 209}, {128, 199}, {135, 231}, {160, 225},
                                 {130, 233}, {161, 237}, {162, 243}, {163, 250}};
  for (const auto& l : kLetters) map[l[0]] = static_cast<char>(static_cast<unsigned char>(l[1]));
  return map;
}();

}  // namespace

Device& views_device(Session& s) {
  if (!s.output_device) s.output_device.emplace(s.con);
  return *s.output_device;
}

PageValue::PageValue(const Value& v) {
  if (v.is_number()) {
    number_ = v.as_number();
    is_number_ = true;
  } else if (v.is_text()) {
    text_ = v.as_text();
  }
}

bool PageValue::empty() const { return is_number_ ? number_.is_zero() : is_blank(text_); }

bool F_VISU(Session& s, int skip, int step, int col, const PageValue& value) {
  return visu(s, skip, step, col, value, 0, -1);
}

bool F_VISU(Session& s, int skip, int step, int col, const PageValue& value, int label_col, int label_len) {
  return visu(s, skip, step, col, value, label_col, label_len);
}

bool F_SALTAPAN(Session& s, int count) {
  bool ok = move_template(s, count);
  if (!rules(s).paper_pass) return ok;
  s.MLIN += count;
  return views_device(s).printer().move_to(s.MLIN, 1) && ok;
}

std::string F_ALFAMIN(std::string_view cp850) {
  const std::string_view kept = without_trailing_blanks(cp850);
  std::string out(kept);
  for (char& c : out) c = kWindowsText[static_cast<unsigned char>(c)];
  return out;
}

std::string page_number(const Decimal& d) {
  static const DateFormat kNoDates;
  constexpr Decimal kCommaLimit = 9999999.99_dec;
  static const entry::Layout kWithComma(Value::number(0), entry::parse_picture("9999,999.99"), kNoDates);
  static const entry::Layout kWithout(Value::number(0), entry::parse_picture("99999999.99"), kNoDates);
  return entry::format_number(d, d > kCommaLimit ? kWithout : kWithComma);
}

bool page_start(Session& s, std::string_view key) {
  table::Area& a = template_area(s);
  s.template_line = 0;
  if (!a.seek(key).ok() || !a.found()) return false;
  return a.skip(-1).ok();
}

bool page_back(Session& s, int lines) { return move_template(s, -lines); }

namespace {

// A key the user typed ahead, left to be read: no wait comes.
bool key_typed_ahead(Session& s) {
  const std::optional<int> key = s.con.poll_key();
  if (key) s.con.unread(*key);
  return key.has_value();
}

}  // namespace

bool page_cut(Session& s) {
  // The lock is let go only for a real wait for the user.
  const bool waits = s.MOPCION.as_text() == "2" && !key_typed_ahead(s);
  if (waits) page_reading_pause(s);
  const std::string answer = F_CORTAR(s);
  if (waits) page_reading_resume(s);
  s.MCORTAR = Value::text(answer);
  return answer == "SI";
}

namespace {

constexpr int kPageAreas[] = {kAreaTexto, kAreaRenta, kAreaLista, kAreaTabla};
static_assert(std::size(kPageAreas) == std::extent_v<decltype(ViewsState::page_runs)>);

}  // namespace

void page_reading_pause(Session& s) {
  for (auto& run : s.page_runs) run.reset();
}

void page_reading_resume(Session& s) {
  for (std::size_t i = 0; i < std::size(kPageAreas); ++i)
    if (!s.page_runs[i]) s.page_runs[i].emplace(s.areas->area(kPageAreas[i]));
}

}  // namespace tv
