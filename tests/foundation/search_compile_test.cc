/*
 * Exercises SearchCompile, which returns 1 on success and 0 on refusal and fills a SearchPattern
 * with its capacity, size, matcher variant, shift, fold and class tables, picture codes and
 * trailing counts. The tests cover which lengths and buffers are refused, how the option word
 * chooses the matcher variant, the forward, backward and case-blind shift tables, the code given
 * to each picture character, and the counts of trailing blanks and picture tails. The last test
 * compiles into a larger caller-owned buffer and then passes it to SearchMatch, showing that
 * compiled patterns feed the matcher directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/char_tables.hh"
#include "foundation/cvs.hh"
#include "foundation/search_pattern.hh"

namespace qved {
namespace {

// A size of 0 means refused: the empty pattern or one longer than 255 characters. The 256 'q's in
// a 300-byte buffer show the limit applies to the counted length, not the capacity.
TEST(SearchCompileTest, SizeAndRefusals) {
  EXPECT_EQ(SearchPatternSize(""), 0);
  EXPECT_EQ(SearchPatternSize("x"), kSearchPatternSize);
  EXPECT_EQ(SearchPatternSize(std::string(255, 'x')), kSearchPatternSize);
  EXPECT_EQ(SearchPatternSize(std::string(256, 'x')), 0);

  CvsBuffer<300> text;
  std::memset(text.storage, 'q', sizeof text.storage);
  text->length = 256;
  EXPECT_EQ(SearchPatternSize(text), 0);
  SearchPattern p;
  EXPECT_EQ(SearchCompile(&p, text, SearchOptionsAuto(0)), 0);
  text->length = 255;
  EXPECT_EQ(SearchCompile(&p, text, SearchOptionsAuto(0)), 1);
  EXPECT_EQ(p.length, 255);
  EXPECT_EQ(p.size, kSearchPatternSize);
  EXPECT_EQ(SearchCompile(&p, "", SearchOptionsAuto(0)), 0);

  // A buffer that is too small is refused and left untouched.
  SearchPattern small;
  // Filling every byte with 0x5A lets the checks below see any write; the capacity is set one byte
  // short of what a pattern needs.
  std::memset(static_cast<void*>(&small), 0x5A, sizeof small);
  small.capacity = kSearchPatternSize - 1;
  EXPECT_EQ(SearchCompile(&small, "abc", SearchOptionsAuto(0)), 0);
  EXPECT_EQ(small.size, 0x5A5A);
  EXPECT_EQ(small.shift[0], 0x5A);
}

// The variant is stored as twice the flag combination, so each expected value is doubled.
TEST(SearchCompileTest, MatcherChoice) {
  struct Case {
    const char* pattern;
    uint16_t options;
    uint16_t variant;
  };
  const Case cases[] = {
      // Automatic choice by length: exact from 3, ignoring case from 1, pictures never.
      {"ab", SearchOptionsAuto(0), 0},
      {"abc", SearchOptionsAuto(0), kSearchShiftTable},
      {"a", SearchOptionsAuto(kSearchIgnoreCase), kSearchIgnoreCase | kSearchShiftTable},
      {"abc", SearchOptionsAuto(kSearchPicture), kSearchPicture},
      {"abc", SearchOptionsAuto(kSearchPicture | kSearchIgnoreCase),
       kSearchPicture | kSearchIgnoreCase},
      {"abc", SearchOptionsAuto(kSearchBackward), kSearchBackward | kSearchShiftTable},
      // The automatic choice ignores a shift bit the caller set.
      {"ab", SearchOptionsAuto(kSearchShiftTable), 0},
      // An explicit mask bit lets the caller choose.
      {"abc", SearchOptionsExplicit(0), 0},
      {"a", SearchOptionsExplicit(kSearchShiftTable), kSearchShiftTable},
      // The mask removes options from the low byte.
      {"abc", 0xF900 | kSearchIgnoreCase | kSearchBackward, kSearchBackward | kSearchShiftTable},
      {"abc", 0x0000 | kSearchBackward | kSearchIgnoreCase, kSearchShiftTable},
      // The trailing-blank option is not part of the variant.
      {"ab", SearchOptionsAuto(kSearchTrailingBlanks), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " options " << std::hex << c.options);
    SearchPattern p;
    ASSERT_EQ(SearchCompile(&p, c.pattern, c.options), 1);
    EXPECT_EQ(p.variant, c.variant * 2);
  }
}

// For "abcab", the last 'a' is at index 3, one place from the end index 4, giving 2; 'b' gives 1,
// 'c' gives 3, and an absent byte gives 0.
TEST(SearchCompileTest, ShiftTables) {
  SearchPattern p;
  ASSERT_EQ(SearchCompile(&p, "abcab", SearchOptionsAuto(0)), 1);
  // Forward: distance of the last occurrence from the end, plus one.
  EXPECT_EQ(p.shift[uint8_t{'a'}], 2);
  EXPECT_EQ(p.shift[uint8_t{'b'}], 1);
  EXPECT_EQ(p.shift[uint8_t{'c'}], 3);
  EXPECT_EQ(p.shift[uint8_t{'d'}], 0);

  ASSERT_EQ(SearchCompile(&p, "abcab", SearchOptionsAuto(kSearchBackward)), 1);
  // Backward: position of the first occurrence, plus one.
  EXPECT_EQ(p.shift[uint8_t{'a'}], 1);
  EXPECT_EQ(p.shift[uint8_t{'b'}], 2);
  EXPECT_EQ(p.shift[uint8_t{'c'}], 3);

  // Ignoring case, the pattern is stored upper-cased and both cases of a letter share one shift.
  ASSERT_EQ(SearchCompile(&p, "xY1", SearchOptionsAuto(kSearchIgnoreCase)), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.pattern), 3), "XY1");
  EXPECT_EQ(p.shift[uint8_t{'X'}], 3);
  EXPECT_EQ(p.shift[uint8_t{'x'}], 3);
  EXPECT_EQ(p.shift[uint8_t{'y'}], 2);
  EXPECT_EQ(p.shift[uint8_t{'1'}], 1);
  EXPECT_EQ(p.shift[uint8_t{'z'}], 0);
  EXPECT_EQ(p.fold[uint8_t{'q'}], 'Q');
  EXPECT_EQ(p.char_class[uint8_t{'7'}], kCharClassDigit);
}

// The ten picture characters take codes 0 to 9 in order, and every other character takes literal
// code 10, so "aB1" is all literal when case matters.
TEST(SearchCompileTest, PictureCodes) {
  SearchPattern p;
  const std::string picture = "=^\xAA.#-@<>$aB1";
  ASSERT_EQ(SearchCompile(&p, picture, SearchOptionsAuto(kSearchPicture)), 1);
  const std::vector<int> exact = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10};
  for (size_t i = 0; i < exact.size(); ++i) EXPECT_EQ(p.picture_codes[i], exact[i] * 2) << i;

  ASSERT_EQ(SearchCompile(&p, picture, SearchOptionsAuto(kSearchPicture | kSearchIgnoreCase)), 1);
  // Ignoring case, letters need the folding compare; the digit stays literal.
  EXPECT_EQ(p.picture_codes[10], kPictureLiteralFold * 2);
  EXPECT_EQ(p.picture_codes[11], kPictureLiteralFold * 2);
  EXPECT_EQ(p.picture_codes[12], kPictureLiteral * 2);
  EXPECT_EQ(p.pattern[10], 'A');
}

// The head is the length before trailing blanks, and the picture head is the length before a
// trailing run of '=', '-' and blanks. For "ab= -" there are no trailing blanks, so the head is 5,
// the run "= -" is 3 and the picture head is 2.
TEST(SearchCompileTest, TrailingCounts) {
  struct Case {
    const char* pattern;
    uint8_t options;
    uint16_t head, blanks, picture_head, run;
  };
  const Case cases[] = {
      {"ab  ", kSearchTrailingBlanks, 2, 2, 2, 2},
      {"ab= -", kSearchTrailingBlanks, 5, 0, 2, 3},
      {"   ", kSearchTrailingBlanks, 0, 3, 0, 3},
      {"ab", kSearchTrailingBlanks, 2, 0, 2, 0},
      // Without the option nothing is counted.
      {"ab  ", 0, 4, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    SearchPattern p;
    ASSERT_EQ(SearchCompile(&p, c.pattern, SearchOptionsAuto(c.options)), 1);
    EXPECT_EQ(p.head_length, c.head);
    EXPECT_EQ(p.trailing_blanks, c.blanks);
    EXPECT_EQ(p.picture_head_length, c.picture_head);
    EXPECT_EQ(p.picture_trailing_run, c.run);
  }
}

// The capacity set by the caller survives compiling, and the byte just past kSearchPatternSize
// keeps its 0x77 fill.
TEST(SearchCompileTest, LargerCallerBufferKeepsItsCapacity) {
  alignas(SearchPattern) unsigned char storage[kSearchPatternSize + 64];
  std::memset(storage, 0x77, sizeof storage);
  auto* p = reinterpret_cast<SearchPattern*>(storage);
  p->capacity = sizeof storage;
  ASSERT_EQ(SearchCompile(p, "abc", SearchOptionsAuto(0)), 1);
  EXPECT_EQ(p->capacity, sizeof storage);
  // Only the pattern's own bytes are written.
  EXPECT_EQ(storage[kSearchPatternSize], 0x77);
  EXPECT_EQ(SearchMatch(*p, "xxabc", Column(1), Column(5)), Column(3));
}

}  // namespace
}  // namespace qved
