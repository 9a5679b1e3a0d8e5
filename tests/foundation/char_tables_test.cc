/*
 * Checks the character tables: built-in case mapping and classes, the predicates built on them,
 * ASCII/EBCDIC translation through table 0, which is exact, and table 1, which replaces characters
 * without counterpart, then how national case data and a loaded translation file replace parts of
 * the live tables. The fixture resets the live tables before and after each test, so no test sees
 * changes made by another.
 */
#include "foundation/char_tables.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qved {
namespace {

// Every test starts and ends with the built-in tables, since national case
// and replacement translation tables change the live ones.
class CharTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCharTables(); }
  void TearDown() override { ResetCharTables(); }
};

// The value goes through char, so bytes above 0x7F compare the same whatever the signedness of
// char.
char C(int value) {
  return static_cast<char>(value);
}

// Only ASCII letters have case by default; every byte from 0x80 up is class other, and tab is a
// control, not a blank.
TEST_F(CharTablesTest, BuiltInCaseAndClass) {
  struct Case {
    int ch, upper, lower, cls;
  };
  const Case cases[] = {
      {0x00, 0x00, 0x00, kCharClassControl}, {0x09, 0x09, 0x09, kCharClassControl},
      {0x1F, 0x1F, 0x1F, kCharClassControl}, {0x7F, 0x7F, 0x7F, kCharClassControl},
      {' ', ' ', ' ', kCharClassBlank},      {'0', '0', '0', kCharClassDigit},
      {'9', '9', '9', kCharClassDigit},      {'A', 'A', 'a', kCharClassUpper},
      {'Z', 'Z', 'z', kCharClassUpper},      {'a', 'A', 'a', kCharClassLower},
      {'z', 'Z', 'z', kCharClassLower},      {'@', '@', '@', kCharClassOther},
      {'[', '[', '[', kCharClassOther},      {'`', '`', '`', kCharClassOther},
      {'{', '{', '{', kCharClassOther},      {'~', '~', '~', kCharClassOther},
      {0x80, 0x80, 0x80, kCharClassOther},   {0x84, 0x84, 0x84, kCharClassOther},
      {0xFF, 0xFF, 0xFF, kCharClassOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ch);
    EXPECT_EQ(CharToUpper(C(c.ch)), C(c.upper));
    EXPECT_EQ(CharToLower(C(c.ch)), C(c.lower));
    EXPECT_EQ(CharClassOf(C(c.ch)), c.cls);
  }
  EXPECT_EQ(UpperCaseTable(), BuiltInCharTables().upper);
}

TEST_F(CharTablesTest, ClassPredicates) {
  EXPECT_TRUE(CharIsDigit('7'));
  EXPECT_FALSE(CharIsDigit('a'));
  EXPECT_TRUE(CharIsLetter('q') && CharIsLetter('Q'));
  EXPECT_TRUE(CharIsLower('q') && !CharIsUpper('q'));
  EXPECT_TRUE(CharIsBlank(' ') && !CharIsBlank('\t'));
  // A control such as tab also counts as special; digits and the blank do not.
  EXPECT_TRUE(CharIsControl('\t') && CharIsSpecial('\t'));
  EXPECT_TRUE(CharIsSpecial('$') && !CharIsSpecial('5') && !CharIsSpecial(' '));
}

// Table 0 is a one-to-one mapping: every one of the 256 values comes back unchanged in both
// directions.
TEST_F(CharTablesTest, ExactTranslationIsLossless) {
  for (int ch = 0; ch < 256; ++ch) {
    EXPECT_EQ(CharFromEbcdic(CharToEbcdic(C(ch), 0), 0), C(ch)) << ch;
    EXPECT_EQ(CharToEbcdic(CharFromEbcdic(C(ch), 0), 0), C(ch)) << ch;
  }
}

TEST_F(CharTablesTest, KnownEbcdicValues) {
  EXPECT_EQ(CharToEbcdic(' ', 0), C(0x40));
  for (int d = 0; d < 10; ++d) EXPECT_EQ(CharToEbcdic(C('0' + d), 0), C(0xF0 + d));
  EXPECT_EQ(CharToEbcdic('A', 0), C(0xC1));
  EXPECT_EQ(CharToEbcdic('a', 0), C(0x81));
  EXPECT_EQ(CharFromEbcdic(C(0xC1), 0), 'A');
  // Ordinary text is the same through either table.
  for (char ch : std::string("Hello, World 0123 (x+y)*z")) {
    // Table 1 agrees with table 0 on ordinary text.
    EXPECT_EQ(CharToEbcdic(ch, 1), CharToEbcdic(ch, 0)) << ch;
  }
}

TEST_F(CharTablesTest, DisplayTablesReplaceCharactersWithoutCounterpart) {
  // Line-drawing characters show as "+", "|" or "-" on an EBCDIC screen.
  for (int ch = 0xB3; ch <= 0xDA; ++ch) {
    // Line-drawing bytes go through table 1 and back through table 0, showing what such a screen
    // would display.
    const char shown = CharFromEbcdic(CharToEbcdic(C(ch), 1), 0);
    EXPECT_NE(std::string("+|-").find(shown), std::string::npos) << ch;
  }
  EXPECT_EQ(CharFromEbcdic(CharToEbcdic(C(0xB0), 1), 0), '~');
  EXPECT_EQ(CharToEbcdic('|', 1), C(0x6A));
  // EBCDIC controls without an ASCII counterpart show as "~".
  EXPECT_EQ(CharFromEbcdic(C(0x04), 1), '~');
  // The same byte through table 0 keeps a counterpart of its own instead of '~'.
  EXPECT_EQ(CharFromEbcdic(C(0x04), 0), C(0x9F));
  EXPECT_EQ(CharFromEbcdic(C(0x6A), 1), '|');
}

TEST_F(CharTablesTest, NationalFallback) {
  EXPECT_EQ(CharToUpper(C(0x84)), C(0x84));
  // A null map installs a fallback list of upper-half pairs, with matching lower-case entries and
  // classes.
  ApplyNationalCase(nullptr);
  EXPECT_EQ(CharToUpper(C(0x84)), C(0x8E));
  EXPECT_EQ(CharClassOf(C(0x84)), kCharClassLower);
  EXPECT_EQ(CharClassOf(C(0x8E)), kCharClassUpper);
  EXPECT_EQ(CharToLower(C(0x8E)), C(0x84));
  // 0x82 always upper-cases to 0x90, which then lower-cases back.
  EXPECT_EQ(CharToUpper(C(0x82)), C(0x90));
  EXPECT_EQ(CharToLower(C(0x90)), C(0x82));
  EXPECT_EQ(CharClassOf(C(0x90)), kCharClassUpper);
  // A form below 0x80 leaves the lower-case table of that letter alone.
  EXPECT_EQ(CharToUpper(C(0x83)), 'A');
  EXPECT_EQ(CharClassOf(C(0x83)), kCharClassLower);
  EXPECT_EQ(CharToLower('A'), 'a');
  // Characters outside the list keep their built-in values.
  EXPECT_EQ(CharToUpper(C(0xB3)), C(0xB3));
  EXPECT_EQ(CharClassOf(C(0xB3)), kCharClassOther);
  EXPECT_EQ(CharToUpper('a'), 'A');
}

// The 128 bytes give the upper-case form of 0x80 to 0xFF; here only 0xE0 maps elsewhere, and the
// lower-case and class tables follow that pair.
TEST_F(CharTablesTest, SystemCaseMapReplacesUpperHalf) {
  std::vector<uint8_t> upper_half(128);
  for (int i = 0; i < 128; ++i) upper_half[i] = static_cast<uint8_t>(0x80 + i);
  upper_half[0xE0 - 0x80] = 0xE1;
  ApplyNationalCase(upper_half.data());
  EXPECT_EQ(CharToUpper(C(0xE0)), C(0xE1));
  EXPECT_EQ(CharToLower(C(0xE1)), C(0xE0));
  EXPECT_EQ(CharClassOf(C(0xE0)), kCharClassLower);
  EXPECT_EQ(CharClassOf(C(0xE1)), kCharClassUpper);
  // The system map replaces the fallback, but 0x82 is always set.
  EXPECT_EQ(CharToUpper(C(0x84)), C(0x84));
  EXPECT_EQ(CharToUpper(C(0x82)), C(0x90));
}

TEST_F(CharTablesTest, TranslationFileReplacesTheExactPair) {
  std::vector<uint8_t> file(600);
  // Bytes fall from 255 to 0, then repeat for the rest of the 600.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(255 - i % 256);
  const CharTables& built_in = BuiltInCharTables();

  // Of 300 bytes the first 256 replace table 0 ASCII to EBCDIC and the next 44 replace EBCDIC to
  // ASCII entries 0 to 43; entry 44 on keeps its built-in value.
  EXPECT_EQ(LoadTranslationTables(file.data(), 300), 300u);
  EXPECT_EQ(CharToEbcdic(C(0x00), 0), C(0xFF));
  EXPECT_EQ(CharToEbcdic(C(0xFF), 0), C(0x00));
  EXPECT_EQ(CharFromEbcdic(C(43), 0), C(255 - 43));  // byte 299 of the file
  EXPECT_EQ(CharFromEbcdic(C(44), 0), C(built_in.ebcdic_to_ascii[44]));
  // The display pair is not part of the file.
  EXPECT_EQ(AsciiToEbcdicDisplayTable(), built_in.ascii_to_ebcdic_display);
  EXPECT_EQ(EbcdicToAsciiDisplayTable(), built_in.ebcdic_to_ascii_display);

  // At most 512 bytes are taken; entry 0xFF comes from byte 511, which is 255 - 255 = 0.
  EXPECT_EQ(LoadTranslationTables(file.data(), file.size()), 512u);
  EXPECT_EQ(CharFromEbcdic(C(0xFF), 0), C(0x00));
  EXPECT_EQ(LoadTranslationTables(file.data(), 0), 0u);
}

}  // namespace
}  // namespace qved
