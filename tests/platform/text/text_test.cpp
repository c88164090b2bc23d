#include <iconv.h>

#include <clocale>
#include <cwctype>

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace tv {
namespace {

std::string iconv_cp850_to_utf8(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP850");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* pin = in;
  char* pout = out;
  size_t nin = 1, nout = sizeof out;
  iconv(cd, &pin, &nin, &pout, &nout);
  iconv_close(cd);
  return std::string(out, sizeof out - nout);
}

TEST(Cp850, PrintableBytesAgreeWithTheCLibrary) {
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;  // the C library maps DEL to itself, a screen shows the house
    EXPECT_EQ(cp850_to_utf8(std::string(1, static_cast<char>(b))), iconv_cp850_to_utf8(static_cast<unsigned char>(b)))
        << "byte " << b;
  }
}

TEST(Cp850, EveryByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x14 || b == 0x15) continue;  // their glyphs are the real ¶ and § (F4, F5)
    std::string one(1, static_cast<char>(b));
    bool ok = false;
    EXPECT_EQ(utf8_to_cp850(cp850_to_utf8(one), '?', &ok), one) << "byte " << b;
    EXPECT_TRUE(ok);
  }
}

TEST(Cp850, ControlBytesShowAsDosGlyphsAndStayRawInData) {
  EXPECT_EQ(cp850_to_utf8("\x01\x1A\x7F"), "☺→⌂");
  EXPECT_EQ(utf8_to_cp850("\x07"), "\x07");  // the bell stays the bell
  EXPECT_EQ(utf8_to_cp850("¶§"), "\xF4\xF5");  // not the control bytes 20, 21
}

TEST(Cp850, CharactersOutsideTheCodePageAreReported) {
  bool ok = true;
  EXPECT_EQ(utf8_to_cp850("a€b", '?', &ok), "a?b");
  EXPECT_FALSE(ok);
  EXPECT_EQ(utf8_to_cp850("\xC3"), "?");  // cut-short sequence
}

TEST(Cp850, LiteralsConvertAtCompileTime) {
  EXPECT_EQ("¿ SEGURO ?"_cp, "\xA8 SEGURO ?");
  EXPECT_EQ("╔═╗║╝═╚║"_cp, "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA");
  EXPECT_EQ("░"_cp, "\xB0");
  EXPECT_EQ(" ¡ RENTA INACABADA !"_cp, " \xAD RENTA INACABADA !");
  EXPECT_EQ("Carátula Ññ Çç"_cp, "Car\xA0tula \xA5\xA4 \x80\x87");
  EXPECT_EQ(""_cp, "");
}

// Every letter whose capital the code page holds becomes it, as the C
// library's own upper case of the same character says; nothing else moves.
TEST(Cp850, UpperCaseAgreesWithTheCLibrary) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  int changed = 0;
  for (int b = 1; b < 256; ++b) {
    const int capital = cp850_from_unicode(static_cast<char32_t>(std::towupper(static_cast<wint_t>(kCp850Glyphs[b]))));
    const int want = b < 32 || capital < 0 ? b : capital;
    EXPECT_EQ(upper_byte(static_cast<unsigned char>(b)), want) << "byte " << b;
    changed += want != b;
  }
  EXPECT_EQ(changed, 26 + 31);
  EXPECT_EQ(upper("garcía muñoz, çüÿß"_cp), "GARCÍA MUÑOZ, ÇÜÿß"_cp);
  // Names of files and variables change only in a-z.
  EXPECT_EQ(ascii_upper("año.dbf"), "AñO.DBF");
  std::setlocale(LC_CTYPE, "C");
}

TEST(TextHelpers, SubstrCountsFromOne) {
  struct Case { const char* s; int start, len; const char* want; };
  const Case cases[] = {
      {"ABCDEF", 1, 3, "ABC"}, {"ABCDEF", 4, -1, "DEF"}, {"ABCDEF", 5, 10, "EF"},
      {"ABCDEF", 7, 1, ""},    {"ABCDEF", 0, 2, "A"},    {"", 1, 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(substr(c.s, c.start, c.len), c.want) << c.s << " " << c.start;
}

TEST(TextHelpers, PaddingTrimmingAndCase) {
  EXPECT_EQ(padr("AB", 4), "AB  ");
  EXPECT_EQ(padr("ABCDE", 3), "ABC");
  EXPECT_EQ(padl("12", 4), "  12");
  EXPECT_EQ(padl("12345", 3), "123");
  EXPECT_EQ(padc("AB", 5), " AB  ");
  EXPECT_EQ(alltrim("  A B  "), "A B");
  EXPECT_EQ(rtrim("A  "), "A");
  EXPECT_EQ(ltrim("  A "), "A ");
  EXPECT_EQ(lower("CALLE Ñ"_cp), "calle Ñ"_cp);
  EXPECT_EQ(at("CD", "ABCDE"), 3);
  EXPECT_EQ(at("X", "ABC"), 0);
  EXPECT_TRUE(is_blank("   "));
  EXPECT_TRUE(is_blank(""));
  EXPECT_FALSE(is_blank(" a "));
  EXPECT_EQ(replicate("-", 3), "---");
}

}  // namespace
}  // namespace tv
