#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/date/date.h"

namespace tv {
namespace {

Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

TEST(Date, JulianDayNumbers) {
  EXPECT_EQ(ymd(2000, 1, 1).julian(), 2451545);
  EXPECT_EQ(ymd(1970, 1, 1).julian(), 2440588);
  EXPECT_EQ(ymd(2016, 12, 31) - ymd(2015, 12, 31), 366);
  Date d = Date::from_julian(2457755);
  EXPECT_EQ(d, ymd(2017, 1, 1));
  EXPECT_EQ(d.year(), 2017);
  EXPECT_EQ((d - 1).day(), 31);
  EXPECT_EQ(ymd(2016, 12, 31).day_of_week(), 7);  // a Saturday
  EXPECT_EQ(ymd(2017, 1, 1).day_of_week(), 1);    // a Sunday
  EXPECT_FALSE(Date::from_ymd(2015, 2, 29));
  EXPECT_TRUE(Date::from_ymd(2016, 2, 29));
  EXPECT_TRUE(Date().empty());
  EXPECT_TRUE((Date() + 5).empty());
}

TEST(Date, TextInTheSettableFormat) {
  DateFormat yy;  // dd-mm-yy, epoch 1920
  DateFormat yyyy{"dd-mm-yyyy", 1920};
  DateFormat bridge{"ddmmyyyy", 1920};
  EXPECT_EQ(format_date(ymd(2016, 12, 31), yy), "31-12-16");
  EXPECT_EQ(format_date(ymd(2016, 12, 31), yyyy), "31-12-2016");
  EXPECT_EQ(format_date(ymd(2016, 12, 31), bridge), "31122016");
  EXPECT_EQ(format_date(Date(), yy), "  -  -  ");
  EXPECT_EQ(format_date(Date(), bridge), "        ");

  struct Case { const char* text; int y, m, d; };
  const Case cases[] = {{"31-12-15", 2015, 12, 31}, {"01-01-20", 1920, 1, 1},
                        {"01-01-19", 2019, 1, 1},   {"15-06-45", 1945, 6, 15},
                        {" 5-06-16", 2016, 6, 5}};
  for (const auto& c : cases) {
    auto d = parse_date(c.text, yy);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(*d, ymd(c.y, c.m, c.d)) << c.text;
  }
  EXPECT_TRUE(parse_date("  -  -  ", yy)->empty());
  EXPECT_FALSE(parse_date("31-02-16", yy));
  EXPECT_FALSE(parse_date("31/12/16", yy));
  EXPECT_FALSE(parse_date("31-12-1", yy));
  EXPECT_EQ(*parse_date("29-02-2016", yyyy), ymd(2016, 2, 29));
  // A year typed short into the four-digit place takes the epoch as a
  // two-digit one does; three or four digits are the year as typed.
  EXPECT_EQ(*parse_date("01-01-70  ", yyyy), ymd(1970, 1, 1));
  EXPECT_EQ(*parse_date("01-01-19  ", yyyy), ymd(2019, 1, 1));
  EXPECT_EQ(*parse_date("01-01-5   ", yyyy), ymd(2005, 1, 1));
  EXPECT_EQ(parse_date("01-01-0070", yyyy)->year(), 70);
  EXPECT_EQ(parse_date("01-01-970 ", yyyy)->year(), 970);
}

TEST(Date, DbfText) {
  EXPECT_EQ(to_dbf_date(ymd(2016, 3, 7)), "20160307");
  EXPECT_EQ(to_dbf_date(Date()), "        ");
  EXPECT_EQ(*from_dbf_date("20160307"), ymd(2016, 3, 7));
  EXPECT_TRUE(from_dbf_date("        ")->empty());
  EXPECT_FALSE(from_dbf_date("2016030X"));
  EXPECT_FALSE(from_dbf_date("20161301"));
}

TEST(Clock, FixedByTheEnvironment) {
  ::setenv("TALVEROS_TODAY", "2017-05-15", 1);
  EXPECT_EQ(Clock::from_environment().today(), ymd(2017, 5, 15));
  ::setenv("TALVEROS_TODAY", "garbage", 1);
  EXPECT_GT(Clock::from_environment().today().year(), 2020);  // falls back to the system clock
  ::unsetenv("TALVEROS_TODAY");
  Clock c(ymd(2017, 3, 1));
  EXPECT_EQ(c.today(), ymd(2017, 3, 1));
}

}  // namespace
}  // namespace tv
