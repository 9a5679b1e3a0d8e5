// Comparisons, searches, character and set scans, and the symbol test.
#include <gtest/gtest.h>

#include "foundation/cvs.hh"

namespace qved {
namespace {

// The prefix is the count of leading equal bytes, and its start value of 99 proves it is written.
// A string that is a prefix of another orders first, and "\x80" sorts after "A" because bytes
// compare unsigned.
TEST(CvsSearchTest, CompareOrdersByUnsignedBytesAndReportsThePrefix) {
  struct Case {
    const char* a;
    const char* b;
    int result;
    uint16_t prefix;
  } cases[] = {
      {"ABC", "ABD", -1, 2}, {"AB", "ABC", -1, 2}, {"ABC", "AB", 1, 2},
      {"ABC", "ABC", 0, 3},  {"", "", 0, 0},       {"\x80", "A", 1, 0},  // unsigned
      {"", "A", -1, 0},
  };
  for (const Case& c : cases) {
    uint16_t prefix = 99;
    EXPECT_EQ(CvsCompare(CvsBuffer<8>(c.a), CvsBuffer<8>(c.b), &prefix), c.result)
        << c.a << " vs " << c.b;
    EXPECT_EQ(prefix, c.prefix) << c.a << " vs " << c.b;
    EXPECT_EQ(CvsEqual(CvsBuffer<8>(c.a), CvsBuffer<8>(c.b)), c.result == 0);
  }
  EXPECT_EQ(CvsCompare(CvsBuffer<8>("A"), CvsBuffer<8>("B")), -1);  // prefix is optional
}

// CompareN looks at no more than three characters, so "AB" against "ABCY" ends after two and the
// shorter string orders first.
TEST(CvsSearchTest, CompareNAndCaseInsensitiveCompare) {
  uint16_t prefix = 0;
  EXPECT_EQ(CvsCompareN(CvsBuffer<8>("ABCX"), CvsBuffer<8>("ABCY"), 3, &prefix), 0);
  EXPECT_EQ(prefix, 3);
  EXPECT_EQ(CvsCompareN(CvsBuffer<8>("AB"), CvsBuffer<8>("ABCY"), 3, &prefix), -1);
  EXPECT_EQ(prefix, 2);
  EXPECT_EQ(CvsCompareCi(CvsBuffer<8>("abc"), CvsBuffer<8>("ABC"), &prefix), 0);
  EXPECT_EQ(prefix, 3);
  EXPECT_EQ(CvsCompareCi(CvsBuffer<8>("abc"), CvsBuffer<8>("ABD"), &prefix), -1);
  EXPECT_EQ(prefix, 2);
}

// Start and result are one-based columns, 0 meaning none. In "XABAB" from column 3 the first "AB"
// begins at column 4; overlapping matches count, so "ABA" in "ABABA" from 2 gives 3; an empty
// needle finds nothing.
TEST(CvsSearchTest, FindReturnsOneBasedColumns) {
  struct Case {
    const char* needle;
    const char* hay;
    uint32_t start;
    uint32_t expected;
  } cases[] = {
      {"AB", "XABAB", 3, 4},   {"AB", "XABAB", 1, 2}, {"AB", "XABAB", 2, 2},
      {"AB", "XABAB", 0, 0},    // start 0
      {"ABCDEF", "ABC", 1, 0},  // needle longer than the haystack
      {"AB", "XABAB", 5, 0},    // needle longer than the rest
      {"B", "XABAB", 5, 5},    {"B", "XABAB", 6, 0},  {"B", "XABAB", 60, 0},
      {"ABA", "ABABA", 2, 3},  {"", "ABC", 1, 0},     {"AAB", "AAAAB", 1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CvsFind(CvsBuffer<8>(c.needle), CvsBuffer<8>(c.hay), Column(c.start)),
              Column(c.expected))
        << c.needle << " in " << c.hay << " from " << c.start;
  }
}

// Forward scans take and return zero-based offsets, and return the length when nothing is found,
// including from a start past the end. SpanChar counts from the start offset until a different
// character, so 'b' from offset 2 of "aab,cb" spans one character, to offset 3.
TEST(CvsSearchTest, ForwardCharacterScansReturnOffsets) {
  const CvsBuffer<10> s("aab,cb");
  EXPECT_TRUE(CvsHasChar(s, ','));
  EXPECT_FALSE(CvsHasChar(s, 'z'));
  EXPECT_EQ(CvsFindChar(s, 'b'), 2);
  EXPECT_EQ(CvsFindChar(s, 'b', 3), 5);
  EXPECT_EQ(CvsFindChar(s, 'z'), 6);  // the length when there is none
  EXPECT_EQ(CvsFindChar(s, 'a', 40), 6);
  EXPECT_EQ(CvsSpanChar(s, 'a'), 2);
  EXPECT_EQ(CvsSpanChar(s, 'b', 2), 3);
  EXPECT_EQ(CvsSpanChar(CvsBuffer<4>("aaa"), 'a'), 3);
}

// Backward scans return the column of the last character not equal to the given one, or 0. In "ab
// c   " that is 'c' at column 5; from column 4 the blanks at columns 4 and 3 are skipped, leaving
// 2.
TEST(CvsSearchTest, BackwardCharacterScansReturnColumns) {
  const CvsBuffer<10> s("ab  c   ");
  EXPECT_EQ(CvsSpanCharBack(s, ' '), Column(5));  // the length without trailing blanks
  EXPECT_EQ(CvsSpanCharBack(s, ' ', Column(4)), Column(2));
  EXPECT_EQ(CvsSpanCharBack(CvsBuffer<4>("   "), ' '), Column(0));
  EXPECT_EQ(CvsFindCharBack(s, ' '), Column(8));
  EXPECT_EQ(CvsFindCharBack(s, 'c', Column(99)), Column(5));  // clamped to the length
  EXPECT_EQ(CvsFindCharBack(s, 'c', Column(5)), Column(5));
  EXPECT_EQ(CvsFindCharBack(s, 'c', Column(4)), Column(0));
  EXPECT_EQ(CvsFindCharBack(s, 'a', Column(0)), Column(0));
}

// FindSet returns the one-based index of the matched set character, or 0, and stores the offset in
// pos. From offset 3 of "ab,c=d", "c" is skipped and "=" at offset 4 is set character 2. With no
// match, the forward scan stores the length and the backward scan stores kCvsNoPosition.
TEST(CvsSearchTest, SetScansStoreOffsetsAndSentinels) {
  const CvsBuffer<12> s("ab,c=d");
  const CvsBuffer<4> set(",=");
  uint16_t pos = 0;
  EXPECT_EQ(CvsFindSet(s, set, &pos), 1);
  EXPECT_EQ(pos, 2);
  pos = 3;
  EXPECT_EQ(CvsFindSet(s, set, &pos), 2);  // index within the set
  EXPECT_EQ(pos, 4);
  pos = 5;
  EXPECT_EQ(CvsFindSet(s, set, &pos), 0);
  EXPECT_EQ(pos, 6);

  pos = 5;
  EXPECT_EQ(CvsFindSetBack(s, set, &pos), 2);
  EXPECT_EQ(pos, 4);
  pos = 4;  // inclusive
  EXPECT_EQ(CvsFindSetBack(s, set, &pos), 2);
  EXPECT_EQ(pos, 4);
  pos = 1;
  EXPECT_EQ(CvsFindSetBack(s, set, &pos), 0);
  EXPECT_EQ(pos, kCvsNoPosition);
  EXPECT_EQ(CvsFindSetBack(s, set, &pos), 0);  // the sentinel finds nothing again

  // SpanSet moves pos past set characters and returns false when it runs off the end. SpanSetBack
  // from 100 starts at 'd', offset 5, and stops on '=' at offset 4; from offset 1 both characters
  // are letters, so it ends at the sentinel.
  const CvsBuffer<4> letters("abcd");
  pos = 0;
  EXPECT_TRUE(CvsSpanSet(s, letters, &pos));
  EXPECT_EQ(pos, 2);
  pos = 0;
  EXPECT_FALSE(CvsSpanSet(CvsBuffer<4>("dcba"), letters, &pos));
  EXPECT_EQ(pos, 4);
  pos = 100;  // clamped to the last character
  EXPECT_TRUE(CvsSpanSetBack(s, letters, &pos));
  EXPECT_EQ(pos, 4);
  pos = 1;
  EXPECT_FALSE(CvsSpanSetBack(s, letters, &pos));
  EXPECT_EQ(pos, kCvsNoPosition);
}

// The count is cut to the text from the start, so "=AB" from 1 with count 99 checks "AB"; an empty
// range is not a symbol. A leading digit or '.', or a '-' or blank inside the range, makes it
// fail.
TEST(CvsSearchTest, SymbolsStartWithALetterOrSign) {
  struct Case {
    const char* text;
    uint16_t start, count;
    bool expected;
  } cases[] = {
      {"ABC_1", 0, 5, true}, {"x.y!z?", 0, 6, true}, {"1AB", 0, 3, false}, {".AB", 0, 3, false},
      {"AB-C", 0, 4, false}, {"AB-C", 0, 2, true},   {"=AB", 1, 99, true}, {"AB", 2, 1, false},
      {"AB", 0, 0, false},   {"A B", 0, 3, false},   {"_x", 0, 2, true},   {"\x84x", 0, 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CvsIsSymbol(CvsBuffer<8>(c.text), c.start, c.count), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace qved
