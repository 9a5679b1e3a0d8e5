// Hexadecimal text to and from bytes.
#include <gtest/gtest.h>

#include <string>

#include "foundation/cvs.hh"

namespace qved {
namespace {

// Each byte becomes two digits; capacity 5 holds two whole bytes (four digits), never half a byte.
// In-place conversion must work even though the output is longer than the input it overwrites.
TEST(CvsHexTest, ToHexWritesUpperCaseDigitsAndFitsWholeBytes) {
  CvsBuffer<16> dest;
  EXPECT_EQ(CvsToHex(dest, CvsBuffer<4>("\x01\xAB\xFF"))->view(), "01ABFF");
  CvsBuffer<5> odd;  // room for two bytes only
  EXPECT_EQ(CvsToHex(odd, CvsBuffer<4>("\x01\xAB\xFF"))->view(), "01AB");
  CvsBuffer<8> in_place("\x12\x34\x56");
  EXPECT_EQ(CvsToHex(in_place, in_place)->view(), "123456");
}

// Any odd length or non-hex character leaves the destination empty rather than partly converted;
// overlong input stops at four bytes.
TEST(CvsHexTest, FromHexRejectsOddLengthsAndOtherCharacters) {
  struct Case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"01abFF", std::string("\x01\xAB\xFF", 3)},
      {"00", std::string(1, '\0')},
      {"", ""},
      {"123", ""},
      {"12G4", ""},
      {"12 4", ""},
      {"0102030405", "\x01\x02\x03\x04"},  // truncated at the capacity
  };
  for (const Case& c : cases) {
    CvsBuffer<4> dest("old");
    EXPECT_EQ(CvsFromHex(dest, CvsBuffer<12>(c.text))->view(), c.expected) << c.text;
  }
  CvsBuffer<8> in_place("41424344");
  EXPECT_EQ(CvsFromHex(in_place, in_place)->view(), "ABCD");
}

}  // namespace
}  // namespace qved
