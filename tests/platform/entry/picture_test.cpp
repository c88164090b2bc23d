#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/entry/entry.h"
#include "platform/text/text.h"

namespace tv::entry {
namespace {

using tv::operator""_cp;

Value num(const char* text, int width = 10, int decimals = 0) {
  return Value::number(Decimal(text), width, decimals);
}
Value day(int y, int m, int d) { return Value::date(*Date::from_ymd(y, m, d)); }

struct ShowCase {
  Value value;
  const char* picture;
  std::string shown;
};

TEST(Transform, NumbersRightAlignedWithThePicturesDecimals) {
  const ShowCase cases[] = {
      {num("1234.5"), "999,999.99", "  1,234.50"},
      {num("1234.5"), "@E 999,999.99", "  1.234,50"},
      {num("1234567.891"), "999,999,999.99", "  1,234,567.89"},
      {num("1234567.891"), "@E 999,999,999.99", "  1.234.567,89"},
      {num("0.005"), "9999,999.99", "       0.01"},  // half away from zero
      {num("-0.004"), "999.99", "  0.00"},          // rounds to a zero without sign
      {num("-1234.5"), "999,999.99", " -1,234.50"},
      {num("-234"), "9,999", " -234"},              // the sign may take a separator
      {num("-1234"), "9,999", "*****"},             // no room left for the sign
      {num("1000000"), "999,999.99", "*******.**"},  // too big: all but the point
      {num("12"), "999", " 12"},
      {num("0"), "999", "  0"},
      {num("1234"), "999", "***"},
      {num("7"), "#", "7"},
      {num("12"), "###", " 12"},
      {num("12345678.9"), "99999999.99", "12345678.90"},
      {num("1234"), "9,999", "1,234"},
      {num("15"), "99", "15"},
      {num("0.8"), "9.99", "0.80"},
      {num("1234"), "**,***,***", "*****1,234"},    // leading places filled with asterisks
      {num("1182.75", 10, 2), "", "   1182.75"},    // without picture: the value's width
      {num("1182.75", 10, 2), "@E", "   1182,75"},
      {num("42", 3, 0), "", " 42"},
      // Places past the ten decimals a number holds show zeros.
      {num("0.5"), "9.999999999999", "0.500000000000"},
      {num("-1.0000000001"), "99.999999999999", "-1.000000000100"},
  };
  for (const ShowCase& c : cases)
    EXPECT_EQ(transform(c.value, c.picture, DateFormat{}), c.shown)
        << c.value.as_number().to_string() << " with " << c.picture;
}

TEST(Transform, TextUpperCaseForEveryCp850Letter) {
  const ShowCase cases[] = {
      {Value::text("abc"), "!!!", "ABC"},
      {Value::text("abc"), "@!", "ABC"},
      {Value::text("ab1c"), "!X!X", "Ab1c"},
      {Value::text("ñandú"_cp), "@!", "ÑANDÚ"_cp},
      {Value::text("garcía"_cp), "!!!!!!", "GARCÍA"_cp},
      {Value::text("éçü"_cp), "!X!", "ÉçÜ"_cp},
      // Letters without a capital in the code page stay.
      {Value::text("straße ÿ"_cp), "@!", "STRAßE ÿ"_cp},
      {Value::text("abcdefghij"), "@! XXXXXXXX", "ABCDEFGH"},
      {Value::text("ab"), "XXXX", "ab  "},
      {Value::text("hola"), "", "hola"},
      {Value::text("+"), "#", "+"},
  };
  for (const ShowCase& c : cases)
    EXPECT_EQ(transform(c.value, c.picture, DateFormat{}), c.shown) << c.value.as_text();
  EXPECT_EQ(transform(Value::text("hola"), "", DateFormat{}, 6), "hola  ");
}

TEST(Transform, DatesInTheCurrentFormatAndLogicals) {
  const DateFormat yy, yyyy{"dd-mm-yyyy", 1920};
  EXPECT_EQ(transform(day(2017, 5, 15), "", yy), "15-05-17");
  EXPECT_EQ(transform(day(2017, 5, 15), "", yyyy), "15-05-2017");
  EXPECT_EQ(transform(Value::date(Date()), "", yy), "  -  -  ");
  EXPECT_EQ(transform(Value::logical(true), "", yy), "T");
  EXPECT_EQ(transform(Value::logical(false), "", yy), "F");
  EXPECT_EQ(transform(Value::logical(true), "Y", yy), "Y");
}

TEST(Transform, RefusesUnknownFunctionsAndValuesWithoutType) {
  EXPECT_THROW(transform(num("1"), "@K 999", DateFormat{}), std::invalid_argument);
  EXPECT_THROW(transform(Value(), "999", DateFormat{}), std::invalid_argument);
}

}  // namespace
}  // namespace tv::entry
