#include "platform/date/date.h"

#include <cstdlib>
#include <ctime>

namespace tv {

namespace {

// Days-from-civil after H. Hinnant's algorithm, shifted to Julian day numbers
// (1970-01-01 is JD 2440588).
constexpr long kUnixEpochJd = 2440588;

long days_from_civil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

bool parse_digits(std::string_view s, int& out) {
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return !s.empty();
}

}  // namespace

std::optional<Date> Date::from_ymd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
    return std::nullopt;
  return Date(days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochJd);
}

void Date::civil(int& y, int& m, int& d) const {
  long z = jd_ - kUnixEpochJd + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long>(yoe) + era * 400 + (m <= 2));
}

int Date::year() const {
  if (empty()) return 0;
  int y, m, d;
  civil(y, m, d);
  return y;
}

int Date::month() const {
  if (empty()) return 0;
  int y, m, d;
  civil(y, m, d);
  return m;
}

int Date::day() const {
  if (empty()) return 0;
  int y, m, d;
  civil(y, m, d);
  return d;
}

int Date::day_of_week() const {
  if (empty()) return 0;
  // JD 0 was a Monday; Sunday is 1.
  return static_cast<int>((jd_ + 1) % 7) + 1;
}

std::string format_date(const Date& d, const DateFormat& f) {
  std::string out;
  const std::string& p = f.pattern;
  auto put = [&](int value, int width) {
    if (d.empty()) {
      out.append(static_cast<std::size_t>(width), ' ');
      return;
    }
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) > width) s = s.substr(s.size() - static_cast<std::size_t>(width));
    out.append(static_cast<std::size_t>(width) - s.size(), '0');
    out += s;
  };
  for (std::size_t i = 0; i < p.size();) {
    if (p.compare(i, 4, "yyyy") == 0) { put(d.year(), 4); i += 4; }
    else if (p.compare(i, 2, "yy") == 0) { put(d.year() % 100, 2); i += 2; }
    else if (p.compare(i, 2, "mm") == 0) { put(d.month(), 2); i += 2; }
    else if (p.compare(i, 2, "dd") == 0) { put(d.day(), 2); i += 2; }
    else { out += p[i]; ++i; }
  }
  return out;
}

std::optional<Date> parse_date(std::string_view text, const DateFormat& f) {
  const std::string& p = f.pattern;
  int day = 0, month = 0, year = 0;
  // A year of one or two digits falls in the hundred from the epoch, also
  // when it is typed short into a four-digit place ("01-01-70  " is 1970).
  bool two_digit_year = false, all_blank = true;
  std::size_t t = 0;
  for (std::size_t i = 0; i < p.size();) {
    int width = 0;
    int* target = nullptr;
    if (p.compare(i, 4, "yyyy") == 0) { width = 4; target = &year; }
    else if (p.compare(i, 2, "yy") == 0) { width = 2; target = &year; two_digit_year = true; }
    else if (p.compare(i, 2, "mm") == 0) { width = 2; target = &month; }
    else if (p.compare(i, 2, "dd") == 0) { width = 2; target = &day; }
    if (!target) {
      if (t >= text.size() || text[t] != p[i]) return std::nullopt;
      ++t;
      ++i;
      continue;
    }
    if (t + static_cast<std::size_t>(width) > text.size()) return std::nullopt;
    std::string_view part = text.substr(t, static_cast<std::size_t>(width));
    if (part.find_first_not_of(' ') != std::string_view::npos) {
      all_blank = false;
      // A field typed short, as " 5", counts as its digits.
      std::size_t b = part.find_first_not_of(' ');
      std::size_t e = part.find_last_not_of(' ');
      if (!parse_digits(part.substr(b, e - b + 1), *target)) return std::nullopt;
      if (target == &year && width == 4 && e - b + 1 <= 2) two_digit_year = true;
    }
    t += static_cast<std::size_t>(width);
    i += static_cast<std::size_t>(width);
  }
  if (t != text.size()) return std::nullopt;
  if (all_blank) return Date();
  if (two_digit_year) year = f.epoch + ((year - f.epoch % 100) % 100 + 100) % 100;
  return Date::from_ymd(year, month, day);
}

std::string to_dbf_date(const Date& d) { return format_date(d, DateFormat{"yyyymmdd", 1920}); }

std::optional<Date> from_dbf_date(std::string_view text) {
  return parse_date(text, DateFormat{"yyyymmdd", 1920});
}

Clock Clock::from_environment() {
  if (const char* env = std::getenv("TALVEROS_TODAY")) {
    if (auto d = parse_date(env, DateFormat{"yyyy-mm-dd", 1920}); d && !d->empty()) return Clock(*d);
  }
  return Clock();
}

Date Clock::today() const {
  if (fixed_) return *fixed_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return *Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace tv
