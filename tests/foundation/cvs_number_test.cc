// Decimal parsing and formatting, including the country's thousands separator.
#include <gtest/gtest.h>

#include <string>

#include "foundation/country_info.hh"
#include "foundation/cvs.hh"

namespace qved {
namespace {

// The output starts at 123, so each failing case also proves the value is set to 0. "-0" is
// refused while "+0" is accepted, blanks may follow a sign but not split digits, and leading zeros
// past ten digits are fine while the value fits.
TEST(CvsNumberTest, ParseLong) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"  -2147483648  ", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"-0", false, 0},
      {"- 0", false, 0},
      {"+0", true, 0},
      {"0", true, 0},
      {"- 12", true, -12},
      {"+ 7 ", true, 7},
      {"12 34", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"12a", false, 0},
      {"0x10", false, 0},
      {"99999999999", false, 0},
      {"00000000000000000042", true, 42},
  };
  for (const Case& c : cases) {
    int32_t value = 123;
    EXPECT_EQ(CvsParseLong(CvsBuffer<24>(c.text), &value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

// A failed parse stores 0.
TEST(CvsNumberTest, ParseShortAndUnsigned) {
  int16_t s = 1;
  EXPECT_TRUE(CvsParseShort(CvsBuffer<8>("-32768"), &s));
  EXPECT_EQ(s, -32768);
  EXPECT_FALSE(CvsParseShort(CvsBuffer<8>("32768"), &s));
  EXPECT_EQ(s, 0);
  EXPECT_TRUE(CvsParseShort(CvsBuffer<8>(" 32767"), &s));
  EXPECT_EQ(s, 32767);

  uint16_t us = 1;
  EXPECT_TRUE(CvsParseUShort(CvsBuffer<8>("65535 "), &us));
  EXPECT_EQ(us, 65535);
  EXPECT_FALSE(CvsParseUShort(CvsBuffer<8>("65536"), &us));
  // The unsigned parser refuses any sign, even "+1" and "-0".
  for (const char* signed_text : {"+1", "-1", "-0", "+ 1"}) {
    us = 1;
    EXPECT_FALSE(CvsParseUShort(CvsBuffer<8>(signed_text), &us)) << signed_text;
    EXPECT_EQ(us, 0);
  }

  uint32_t ul = 1;
  EXPECT_TRUE(CvsParseULong(CvsBuffer<12>("4294967295"), &ul));
  EXPECT_EQ(ul, 4294967295u);
  EXPECT_FALSE(CvsParseULong(CvsBuffer<12>("4294967296"), &ul));
  EXPECT_FALSE(CvsParseULong(CvsBuffer<12>("-1"), &ul));
}

// From the expected results: flag 1 appends to the existing text, 2 inserts thousands separators,
// 4 puts the minus at the field's left edge, and 8 puts it after the digits.
struct FormatCase {
  int32_t value;
  uint16_t width;
  char fill;
  unsigned flags;
  const char* expected;
};

// A width narrower than the number keeps the low-order digits, so 123456 at width 4 gives "3456".
TEST(CvsNumberTest, FormatLong) {
  const FormatCase cases[] = {
      {-1234, 8, ' ', 2, "  -1,234"},
      {-1234, 8, ' ', 4, "-   1234"},
      {-1234, 0, ' ', 8, "1234-"},
      {123456, 4, ' ', 0, "3456"},
      {1234, 0, ' ', 0, "1234"},
      {-1234, 0, ' ', 0, "-1234"},
      {1234, 0, ' ', 4, " 1234"},  // the field grows by one for the sign
      {-1234, 0, ' ', 4, "-1234"},
      {1234, 0, ' ', 8, "1234 "},
      {-1234, 8, ' ', 8, "   1234-"},
      {42, 5, '0', 0, "00042"},
      {-42, 5, '0', 4, "-0042"},
      {0, 0, ' ', 0, "0"},
      {1234567, 0, ' ', 2, "1,234,567"},
      {123, 0, ' ', 2, "123"},
      {INT32_MIN, 0, ' ', 2, "-2,147,483,648"},
      {INT32_MIN, 0, ' ', 0, "-2147483648"},
      {5, 17, '*', 0, "5"},  // a width above 16 means "as wide as the number"
      {5, 16, '*', 0, "***************5"},
      {123456, 3, ' ', 2, "456"},
  };
  for (const FormatCase& c : cases) {
    // The destination starts as "old" to show that without flag 1 the text is replaced.
    CvsBuffer<24> dest("old");
    EXPECT_EQ(CvsFormatLong(dest, c.value, c.width, c.fill, c.flags), dest.get());
    EXPECT_EQ(dest->view(), c.expected) << c.value << " width " << c.width << " flags " << c.flags;
  }
}

// "n=" plus "-17" is five characters; appending "12345" would need ten, so capacity 8 keeps
// "n=-17123". Without width, a too-long number keeps its leading digits instead: 123456789 becomes
// "12345678".
TEST(CvsNumberTest, FormatAppendsAndTruncates) {
  CvsBuffer<8> dest("n=");
  EXPECT_EQ(CvsFormatLong(dest, -17, 0, ' ', 1)->view(), "n=-17");
  EXPECT_EQ(CvsFormatLong(dest, 12345, 0, ' ', 1)->view(), "n=-17123");
  EXPECT_EQ(CvsFormatShort(dest, -32768, 0, ' ', 2)->view(), "-32,768");
  EXPECT_EQ(CvsFormatLong(dest, 123456789, 0, ' ', 0)->view(), "12345678");
}

// The unsigned forms skip flags 4 and 8, so 65535 at width 7 is right-aligned with blanks; ULong6
// gives six zero-padded low digits.
TEST(CvsNumberTest, UnsignedFormsIgnoreTheSignFlags) {
  CvsBuffer<24> dest;
  EXPECT_EQ(CvsFormatULong(dest, 4294967295u, 0, ' ', 2 | 4 | 8)->view(), "4,294,967,295");
  EXPECT_EQ(CvsFormatUShort(dest, 65535, 7, ' ', 4)->view(), "  65535");
  // Flag 1 appends "7" to the previous "  65535".
  EXPECT_EQ(CvsFormatUShort(dest, 7, 0, ' ', 1 | 8)->view(), "  655357");
  EXPECT_EQ(CvsFormatULong6(dest, 42)->view(), "000042");
  EXPECT_EQ(CvsFormatULong6(dest, 1234567)->view(), "234567");
}

TEST(CvsNumberTest, ThousandsSeparatorComesFromTheCountry) {
  // The country setting is global, so it is saved and restored to keep other tests on ','.
  const CountryInfo saved = CurrentCountryInfo();
  CountryInfo dotted = saved;
  dotted.thousands_separator = '.';
  SetCurrentCountryInfo(dotted);
  CvsBuffer<16> dest;
  EXPECT_EQ(CvsFormatLong(dest, 1234567, 0, ' ', 2)->view(), "1.234.567");
  SetCurrentCountryInfo(saved);
  EXPECT_EQ(CvsFormatLong(dest, 1234567, 0, ' ', 2)->view(), "1,234,567");
}

TEST(CvsNumberTest, FormatThenParseRoundTrips) {
  for (int32_t value : {0, 1, -1, 999, -1000, 65535, INT32_MAX, INT32_MIN}) {
    CvsBuffer<16> text;
    // Width 14 pads with leading blanks, which the parser skips, and INT32_MIN's eleven characters
    // fit.
    CvsFormatLong(text, value, 14, ' ', 0);
    int32_t parsed = 0;
    EXPECT_TRUE(CvsParseLong(text, &parsed)) << std::string(text->view());
    EXPECT_EQ(parsed, value);
  }
}

}  // namespace
}  // namespace qved
