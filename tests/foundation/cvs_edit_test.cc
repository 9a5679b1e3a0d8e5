// Editing in place: blank, clear, fill, insert, delete, trim, reverse,
// terminate, case ranges and EBCDIC translation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/char_tables.hh"
#include "foundation/cvs.hh"

namespace qved {
namespace {

// Every case edits a ten-character buffer, so blanking can lengthen the text only up to ten; for
// example "abcdef" from offset 3 with count 20 keeps "abc" and adds seven blanks.
TEST(CvsEditTest, BlankClampsToTheLengthAndExtends) {
  struct Case {
    const char* before;
    uint16_t pos, count;
    const char* expected;
  } cases[] = {
      {"abcdef", 1, 2, "a  def"},
      {"abcdef", 4, 5, "abcd     "},
      {"abc", 9, 2, "abc  "},           // pos clamped to the length
      {"abcdef", 3, 20, "abc       "},  // as many as fit
      {"", 0, 3, "   "},
  };
  for (const Case& c : cases) {
    CvsBuffer<10> s(c.before);
    EXPECT_EQ(CvsBlank(s, c.pos, c.count)->view(), c.expected) << c.before << " " << c.pos;
  }
}

// Clear is checked against all six storage bytes and not only the length, so stale characters past
// the text must be zeroed too.
TEST(CvsEditTest, ClearZeroesTheWholeCapacity) {
  CvsBuffer<6> s("abc");
  CvsClear(s);
  EXPECT_EQ(s->length, 0);
  EXPECT_EQ(std::string(s.storage, 6), std::string(6, '\0'));
  CvsBuffer<6> f("abc");
  // Fill overwrites only the three existing characters and keeps the length, not the capacity.
  EXPECT_EQ(CvsFill(f, '*')->view(), "***");
}

// In the tail-cut case, "abcdefgh" with three dashes at offset 2 would be eleven characters, so
// the final "h" falls off to stay within ten; a full buffer loses its last character to a single
// insert.
TEST(CvsEditTest, InsertFillPushesCharactersPastTheCapacityOut) {
  struct Case {
    const char* before;
    uint16_t pos, n;
    const char* expected;
  } cases[] = {
      {"abcdef", 2, 2, "ab--cdef"},       {"abcdef", 6, 2, "abcdef--"},
      {"abcdef", 9, 2, "abcdef--"},      // pos clamped to the length
      {"abcdefgh", 2, 3, "ab---cdefg"},  // tail cut at the capacity
      {"abcdef", 1, 20, "a---------"},   // fill cut at the capacity
      {"abcdefghij", 0, 1, "-abcdefghi"}, {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    CvsBuffer<10> s(c.before);
    EXPECT_EQ(CvsInsertFill(s, '-', c.pos, c.n)->view(), c.expected) << c.before << " " << c.pos;
  }
}

// Deleting at or past the end leaves the text as it was, and a count that runs past the end
// removes only what exists.
TEST(CvsEditTest, DeleteClampsToTheLength) {
  struct Case {
    const char* before;
    uint16_t pos, count;
    const char* expected;
  } cases[] = {
      {"abcdef", 1, 2, "adef"},   {"abcdef", 4, 9, "abcd"}, {"abcdef", 6, 1, "abcdef"},
      {"abcdef", 9, 1, "abcdef"}, {"abcdef", 0, 6, ""},
  };
  for (const Case& c : cases) {
    CvsBuffer<10> s(c.before);
    EXPECT_EQ(CvsDelete(s, c.pos, c.count)->view(), c.expected);
  }
}

// Tabs count as text here, so they survive both trims, while an all-blank string trims to empty.
TEST(CvsEditTest, TrimRemovesOnlySpaces) {
  struct Case {
    const char* before;
    const char* trimmed;
    const char* right_trimmed;
  } cases[] = {
      {"  ab c  ", "ab c", "  ab c"},
      {"     ", "", ""},
      {"\tab\t", "\tab\t", "\tab\t"},
      {"abc", "abc", "abc"},
  };
  for (const Case& c : cases) {
    CvsBuffer<10> s(c.before);
    EXPECT_EQ(CvsTrim(s)->view(), c.trimmed);
    CvsBuffer<10> r(c.before);
    EXPECT_EQ(CvsTrimRight(r)->view(), c.right_trimmed);
  }
  CvsBuffer<10> s("abcd");
  EXPECT_EQ(CvsReverse(s)->view(), "dcba");
}

// With capacity 4 and four characters there is no room for a terminator, so the last character is
// given up: "abcd" becomes "abc".
TEST(CvsEditTest, TerminateMakesTheTextAUsableCString) {
  CvsBuffer<4> full("abcd");
  EXPECT_EQ(CvsTerminate(full)->view(), "abc");
  EXPECT_STREQ(full->text(), "abc");

  CvsBuffer<8> room("ab");
  // Filling the spare bytes with '#' first shows the terminator is written, not found already
  // there.
  std::memset(room.storage + 2, '#', 6);
  EXPECT_EQ(CvsTerminate(room)->view(), "ab");
  EXPECT_STREQ(room->text(), "ab");

  // A zero-capacity buffer has nowhere to put a terminator and must keep length 0.
  CvsBuffer<0> none;
  EXPECT_EQ(CvsTerminate(none)->length, 0);
}

// Columns are one-based, so range 2..4 covers "bcd"; a first column greater than the last, as in
// 4..2, changes nothing.
TEST(CvsEditTest, CaseRangesUseColumnsAndClampTheEnd) {
  struct Case {
    uint32_t first, last;
    const char* upper;  // from "abcdef"
    const char* lower;  // from "ABCDEF"
  } cases[] = {
      {0, 5, "abcdef", "ABCDEF"},                               // first 0 changes nothing
      {2, 4, "aBCDef", "AbcdEF"}, {5, 99, "abcdEF", "ABCDef"},  // last stops at the length
      {4, 2, "abcdef", "ABCDEF"}, {1, 6, "ABCDEF", "abcdef"},
  };
  for (const Case& c : cases) {
    CvsBuffer<10> s("abcdef");
    EXPECT_EQ(CvsUpperRange(s, Column(c.first), Column(c.last))->view(), c.upper);
    CvsBuffer<10> t("ABCDEF");
    EXPECT_EQ(CvsLowerRange(t, Column(c.first), Column(c.last))->view(), c.lower);
  }
  // Only letters change; digits, the blank and the underscore stay as they are.
  CvsBuffer<12> mixed("aZ1 b_");
  EXPECT_EQ(CvsUpper(mixed)->view(), "AZ1 B_");
}

// The table argument 0 is used both ways, so the first pair checks exact bytes and the reverse
// conversion restores the text.
TEST(CvsEditTest, EbcdicRoundTripsWithTheExactTables) {
  CvsBuffer<8> s("A a 09");
  EXPECT_EQ(CvsToEbcdic(s, 0)->view(), "\xC1\x40\x81\x40\xF0\xF9");
  EXPECT_EQ(CvsFromEbcdic(s, 0)->view(), "A a 09");

  CvsBuffer<256> all;
  // All 256 byte values go in, NUL included, so the round trip is compared by counted length
  // rather than as a C string.
  for (int i = 0; i < 256; ++i) CvsAppendChar(all, static_cast<char>(i));
  CvsBuffer<256> copy;
  CvsCopy(copy, all);
  // Both conversions work in place and return the buffer, which lets the calls chain.
  CvsFromEbcdic(CvsToEbcdic(copy, 0), 0);
  EXPECT_TRUE(CvsEqual(copy, all));

  // The display table shows a line-drawing character as something printable.
  CvsBuffer<4> box("\xB3");
  // The expected byte comes from CharToEbcdic with the same table argument, so this checks that
  // CvsToEbcdic applies the per-character table.
  EXPECT_EQ(CvsToEbcdic(box, 1)->view(), std::string(1, CharToEbcdic(static_cast<char>(0xB3), 1)));
}

}  // namespace
}  // namespace qved
