// Dates as Julian day numbers (what the .MEM file stores), their text in the
// settable format of the program ("dd-mm-yy" with two-digit years falling in
// 1920-2019, "dd-mm-yyyy", "ddmmyyyy"), their DBF text, and the clock.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

class Date {
 public:
  constexpr Date() = default;  // the empty date
  static constexpr Date from_julian(long jd) { return Date(jd); }
  // nullopt for a day that does not exist (31-02-16).
  static std::optional<Date> from_ymd(int year, int month, int day);

  constexpr bool empty() const { return jd_ == 0; }
  constexpr long julian() const { return jd_; }
  int year() const;
  int month() const;
  int day() const;
  // DOW(): 1 Sunday .. 7 Saturday; 0 for the empty date.
  int day_of_week() const;

  // Day arithmetic; on the empty date it stays empty.
  Date operator+(long days) const { return empty() ? Date() : Date(jd_ + days); }
  Date operator-(long days) const { return empty() ? Date() : Date(jd_ - days); }
  long operator-(const Date& o) const { return jd_ - o.jd_; }
  friend constexpr bool operator==(const Date&, const Date&) = default;
  friend constexpr auto operator<=>(const Date& a, const Date& b) { return a.jd_ <=> b.jd_; }

 private:
  constexpr explicit Date(long jd) : jd_(jd) {}
  void civil(int& y, int& m, int& d) const;
  long jd_ = 0;
};

// The program's date format: a pattern of dd, mm, yy or yyyy and literal
// characters, and the first year of the hundred that two-digit years fall in.
struct DateFormat {
  std::string pattern = "dd-mm-yy";
  int epoch = 1920;
};

// The date in the format; the empty date gives the pattern's literals with
// blanks in place of the digits ("  -  -  ").
std::string format_date(const Date& d, const DateFormat& f);
// Text in the format back to a date. A text whose digit places are all blank
// is the empty date; a malformed text or a day that does not exist is nullopt.
std::optional<Date> parse_date(std::string_view text, const DateFormat& f);

// DBF D fields: "YYYYMMDD", eight blanks for the empty date.
std::string to_dbf_date(const Date& d);
// nullopt for a text that is neither blank nor a real YYYYMMDD day.
std::optional<Date> from_dbf_date(std::string_view text);

// Where today's date comes from: the system clock, or a fixed day for tests
// and for a run with TALVEROS_TODAY=YYYY-MM-DD.
class Clock {
 public:
  Clock() = default;
  explicit Clock(Date fixed) : fixed_(fixed) {}
  // The system clock, unless TALVEROS_TODAY holds a valid YYYY-MM-DD.
  static Clock from_environment();
  Date today() const;
  void set_today(Date d) { fixed_ = d; }

 private:
  std::optional<Date> fixed_;
};

}  // namespace tv
