/*
 * Checks SearchMatch on exact, case-blind, picture and trailing-blank patterns, running each fixed
 * case three ways: automatic matcher choice, the direct matcher forced, and the shift-table
 * matcher forced, all of which must give the same column. FindColumn compiles the pattern and
 * returns the one-based column of the match, or 0. Two randomised tests compare the engine with
 * brute-force references over small alphabets, one for plain and case-blind text and one for
 * picture classes built from the character-class predicates. The fixture resets the character
 * tables before and after each test because ApplyNationalCase changes them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "foundation/char_tables.hh"
#include "foundation/cvs.hh"
#include "foundation/search_pattern.hh"

namespace qved {
namespace {

class SearchMatchTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCharTables(); }
  void TearDown() override { ResetCharTables(); }
};

// from and to are one-based inclusive columns, and the whole match must lie within them.
struct Case {
  std::string_view pattern;
  uint8_t options;
  std::string_view line;
  uint32_t from, to;
  uint32_t expected;  // column, 0 for none
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << "pattern '" << c.pattern << "' options " << int(c.options) << " line '" << c.line
             << "' columns " << c.from << ".." << c.to;
}

uint32_t FindColumn(std::string_view pattern, uint16_t options, std::string_view line,
                    uint32_t from, uint32_t to) {
  SearchPattern p;
  // EXPECT rather than ASSERT, so a failed compile is reported and matching still runs.
  EXPECT_EQ(SearchCompile(&p, pattern, options), 1);
  return SearchMatch(p, line, Column(from), Column(to)).value();
}

// Runs a case with the engine's own matcher choice and with each matcher
// forced; all must agree.
void ExpectAllMatchers(const Case& c) {
  SCOPED_TRACE(testing::Message() << c);
  // Clearing the shift bit means the automatic run and the first explicit run do not choose the
  // table matcher; the third run forces it.
  const uint8_t options = static_cast<uint8_t>(c.options & ~kSearchShiftTable);
  EXPECT_EQ(FindColumn(c.pattern, SearchOptionsAuto(options), c.line, c.from, c.to), c.expected);
  EXPECT_EQ(FindColumn(c.pattern, SearchOptionsExplicit(options), c.line, c.from, c.to), c.expected)
      << "direct";
  EXPECT_EQ(FindColumn(c.pattern, SearchOptionsExplicit(options | kSearchShiftTable), c.line,
                       c.from, c.to),
            c.expected)
      << "shift table";
}

constexpr uint8_t kBack = kSearchBackward;
constexpr uint8_t kCase = kSearchIgnoreCase;
constexpr uint8_t kPic = kSearchPicture;
constexpr uint8_t kTail = kSearchTrailingBlanks;

// Backward over "xxabcxxabc" up to column 9, the match at 8 would end at 10, so column 3 is found;
// overlapping matches count, so "aa" backward in "aaa" starts at 2.
TEST_F(SearchMatchTest, ExactAndCaseBlind) {
  const Case cases[] = {
      {"abc", 0, "xxabcxxabc", 1, 10, 3},
      {"abc", kBack, "xxabcxxabc", 1, 10, 8},
      {"abc", 0, "xxabcxxabc", 4, 10, 8},
      {"abc", kBack, "xxabcxxabc", 1, 9, 3},
      {"abc", kBack, "xxabcxxabc", 1, 100, 8},  // the to column is clamped
      {"abc", 0, "xxabcxxabc", 3, 5, 3},        // an exact fit
      {"abc", kBack, "xxabcxxabc", 3, 5, 3},
      {"abc", 0, "xxabcxxabc", 3, 4, 0},   // the match must end within the range
      {"abc", 0, "xxabcxxabc", 0, 10, 0},  // from column 0 finds nothing
      {"abc", 0, "xxabcxxabc", 6, 5, 0},
      {"abc", 0, "ab", 1, 2, 0},
      {"abc", 0, "", 1, 10, 0},
      {"a", 0, "banana", 1, 6, 2},
      {"a", kBack, "banana", 1, 6, 6},
      {"a", kBack, "banana", 1, 5, 4},
      {"aa", 0, "aaa", 1, 3, 1},
      {"aa", kBack, "aaa", 1, 3, 2},
      {"abab", 0, "abaababab", 1, 9, 4},
      {"abab", kBack, "abaababab", 1, 9, 6},
      {"ab", 0, "xaByAB", 1, 6, 0},
      {"ab", kCase, "xaByAB", 1, 6, 2},
      {"ab", kCase | kBack, "xaByAB", 1, 6, 5},
      {"AbC", kCase, "zzabc", 1, 5, 3},
      {"a-1", kCase, "A-1", 1, 3, 1},
      {"a-1", kCase, "A_1", 1, 3, 0},
  };
  for (const Case& c : cases) ExpectAllMatchers(c);
}

TEST_F(SearchMatchTest, CountedStringInterface) {
  // The counted strings are filled byte by byte with their lengths set directly; "ME" ignoring
  // case starts at column 6 of "find me here", and from column 7 nothing is left.
  CvsBuffer<16> line;
  std::memcpy(line.storage, "find me here", 12);
  line->length = 12;
  CvsBuffer<8> pattern;
  std::memcpy(pattern.storage, "ME", 2);
  pattern->length = 2;
  SearchPattern p;
  ASSERT_EQ(SearchCompile(&p, pattern, SearchOptionsAuto(kSearchIgnoreCase)), 1);
  EXPECT_EQ(SearchMatch(p, line, Column(1), Column(80)), Column(6));
  EXPECT_EQ(SearchMatch(p, line, Column(7), Column(80)), Column(0));
}

// In "x.1 xx9", "x=#" matches first at column 1 ("x.1"), and backward at column 5 ("xx9").
TEST_F(SearchMatchTest, Pictures) {
  const Case cases[] = {
      {"#", kPic, "abc5d7", 1, 6, 4},
      {"#", kPic | kBack, "abc5d7", 1, 6, 6},
      {"#", kPic | kBack, "abc5d7", 1, 5, 4},
      {"@@", kPic, "1a2bc", 1, 5, 4},
      {".", kPic, "ab\tc", 1, 4, 3},
      {"^", kPic, "   x", 1, 4, 4},
      {"\xAA", kPic, "   x", 1, 4, 4},
      {"-", kPic, "12a", 1, 3, 3},
      {"-", kPic, "12 ", 1, 3, 3},
      {"<", kPic, "AB.c", 1, 4, 4},
      {">", kPic, "ab.C", 1, 4, 4},
      {"$", kPic, "ab,c", 1, 4, 3},
      {"$", kPic, "ab\x01", 1, 3, 3},
      {"$", kPic, "a1 b", 1, 4, 0},
      {"=", kPic, "abc", 2, 3, 2},
      {"=", kPic | kBack, "abc", 1, 3, 3},
      {"a#", kPic, "a b a1", 1, 6, 5},
      {"x=#", kPic, "x.1 xx9", 1, 7, 1},
      {"x=#", kPic | kBack, "x.1 xx9", 1, 7, 5},
      // Literal letters are exact unless the picture ignores case.
      {"a#", kPic, "A1", 1, 2, 0},
      {"a#", kPic | kCase, "A1", 1, 2, 1},
      {"A#", kPic | kCase, "a1", 1, 2, 1},
      {"A#", kPic | kCase, "a#1", 1, 3, 0},
  };
  for (const Case& c : cases) ExpectAllMatchers(c);
}

// A pattern's trailing blanks may fall on columns past the line's end, so long as they stay within
// to. "x " in "abx" finds 'x' at column 3 and its blank at column 4 when to is 5, but not when to
// is 3.
TEST_F(SearchMatchTest, TrailingBlanks) {
  const Case cases[] = {
      // The line continues with blanks up to the range's end.
      {"x ", kTail, "abx", 1, 5, 3},
      {"x ", kTail | kBack, "abx", 1, 5, 3},
      {"x ", kTail, "abx", 1, 3, 0},
      {"x ", 0, "abx", 1, 5, 0},
      {"X ", kTail | kCase, "abx", 1, 5, 3},
      {"x  ", kTail, "abx ", 1, 5, 3},
      {"x  ", kTail, "abx ", 1, 4, 0},
      {"x ", kTail, "abx", 4, 10, 0},   // the head must lie in the range
      {"x ", kTail, "abx  ", 1, 3, 0},  // stored text past the range is not blank space
      // The match nearest to the starting end wins.
      {"x ", kTail, "x abx", 1, 6, 1},
      {"x ", kTail | kBack, "x abx", 1, 6, 5},
      {"x ", kTail | kBack, "x ab", 1, 10, 1},
      // Blank patterns: forward at the first column past the text, backward
      // as far right as the range allows.
      {"  ", kTail, "ab", 1, 10, 3},
      {"  ", kTail | kBack, "ab", 1, 10, 9},
      {"  ", kTail, "ab", 1, 3, 0},
      {"  ", kTail, "a  b", 1, 10, 2},
      {"  ", kTail | kBack, "a  b", 1, 10, 9},
      {"  ", kTail | kBack, "a  b", 1, 4, 2},
      {"  ", kTail, "ab", 6, 10, 6},
      {"  ", kTail, "ab", 10, 10, 0},
      // Pictures: a tail of "=", "-" and blanks may run past the line end.
      {"#=", kTail | kPic, "ab5", 1, 5, 3},
      {"#-", kTail | kPic, "ab5", 1, 4, 3},
      {"#-", kTail | kPic, "ab5", 1, 3, 0},
      {"#==", kTail | kPic, "x5a", 1, 5, 2},
      {"#==", kTail | kPic | kBack, "x5a", 1, 5, 2},
      {"#=", kTail | kPic | kBack, "5a5", 1, 5, 3},
      {"==", kTail | kPic, "ab", 1, 5, 1},
      {"==", kTail | kPic | kBack, "ab", 1, 5, 4},
      {"==", kTail | kPic | kBack, "ab", 1, 3, 2},
  };
  for (const Case& c : cases) ExpectAllMatchers(c);
}

// Brute force over every start position, for the randomised comparison.
uint32_t Reference(std::string_view pattern, bool fold, bool backward, std::string_view line,
                   uint32_t from, uint32_t to) {
  // Candidate starts are zero-based and the match must end by min(to, line length); forward stops
  // at the first match, while backward keeps the last.
  if (from == 0) return 0;
  const int64_t n = static_cast<int64_t>(pattern.size());
  const int64_t end = std::min<int64_t>(to, static_cast<int64_t>(line.size()));
  auto matches_at = [&](int64_t s) {
    for (int64_t i = 0; i < n; ++i) {
      const char t = line[s + i];
      const char p = fold ? CharToUpper(pattern[i]) : pattern[i];
      if (t != p && !(fold && CharToUpper(t) == p)) return false;
    }
    return true;
  };
  uint32_t found = 0;
  for (int64_t s = from - 1; s + n <= end; ++s) {
    if (matches_at(s)) {
      found = static_cast<uint32_t>(s + 1);
      if (!backward) break;
    }
  }
  return found;
}

void CompareWithReference(uint32_t seed, std::string_view alphabet) {
  // A fixed seed makes every run repeat. Lines of 0 to 23 characters and columns of 0 to 26
  // produce empty, reversed and past-the-end ranges.
  std::mt19937 random(seed);
  auto pick = [&](size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string line = pick(random() % 24);
    const std::string pattern = pick(1 + random() % 5);
    const uint32_t from = random() % 27;
    const uint32_t to = random() % 27;
    // Every options value below 8 goes through the explicit path, but the reference reads only the
    // ignore-case and backward bits, so any other bit in that range must not change the column.
    for (uint8_t options = 0; options < 8; ++options) {
      const bool fold = options & kSearchIgnoreCase;
      const bool backward = options & kSearchBackward;
      const uint32_t expected = Reference(pattern, fold, backward, line, from, to);
      ASSERT_EQ(FindColumn(pattern, SearchOptionsExplicit(options), line, from, to), expected)
          << "pattern '" << pattern << "' line '" << line << "' " << from << ".." << to
          << " options " << int(options);
    }
  }
}

TEST_F(SearchMatchTest, AllMatchersAgreeWithBruteForce) {
  CompareWithReference(1, "abAB ");
}

// What each picture character accepts, from the class predicates.
bool PictureReference(char picture, char ch, bool fold) {
  switch (picture) {
    case '=':
      return true;
    case '^':
    case '\xAA':
      return ch != ' ';
    case '.':
      return CharIsControl(ch);
    case '#':
      return CharIsDigit(ch);
    case '-':
      return !CharIsDigit(ch);
    case '@':
      return CharIsLetter(ch);
    case '<':
      return CharIsLower(ch);
    case '>':
      return CharIsUpper(ch);
    case '$':
      return CharIsSpecial(ch);
    default:
      return ch == picture || (fold && CharToUpper(ch) == CharToUpper(picture));
  }
}

TEST_F(SearchMatchTest, PicturesAgreeWithClassPredicates) {
  std::mt19937 random(3);
  // Tab and comma in the text alphabet give the control and special classes something to match,
  // and the picture alphabet includes a literal blank, letters and a digit.
  const std::string_view picture_chars = "=^\xAA.#-@<>$aA1 ";
  const std::string_view text_chars = "aA1 \t,bZ9";
  auto pick = [&](std::string_view alphabet, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string line = pick(text_chars, random() % 20);
    const std::string picture = pick(picture_chars, 1 + random() % 4);
    const uint32_t from = random() % 22;
    const uint32_t to = random() % 22;
    for (const uint8_t options : {uint8_t{0}, kBack, kCase, uint8_t{kCase | kBack}}) {
      const bool fold = options & kCase;
      uint32_t expected = 0;
      for (int64_t s = int64_t{from} - 1;
           from > 0 && s + picture.size() <= std::min<size_t>(to, line.size()); ++s) {
        bool all = true;
        for (size_t i = 0; i < picture.size() && all; ++i) {
          all = PictureReference(picture[i], line[s + i], fold);
        }
        if (all) {
          expected = static_cast<uint32_t>(s + 1);
          if (!(options & kBack)) break;
        }
      }
      ASSERT_EQ(FindColumn(picture, SearchOptionsAuto(options | kPic), line, from, to), expected)
          << "picture '" << picture << "' line '" << line << "' " << from << ".." << to
          << " options " << int(options);
    }
  }
}

TEST_F(SearchMatchTest, LongPictures) {
  // Pictures longer than one machine word are matched position by position.
  const std::string line = std::string(70, 'a') + "5";
  // The only digit is at column 71, so a picture of length L ending in '#' can match only at 72 -
  // L, for example 8 when L is 64; length 72 cannot fit in 71 characters.
  for (size_t length : {63, 64, 65, 71, 72}) {
    const std::string picture = std::string(length - 1, '=') + "#";
    const uint32_t expected = length <= line.size() ? static_cast<uint32_t>(72 - length) : 0;
    EXPECT_EQ(FindColumn(picture, SearchOptionsAuto(kPic), line, 1, 80), expected) << length;
    EXPECT_EQ(FindColumn(picture, SearchOptionsAuto(kPic | kBack), line, 1, 80), expected)
        << length;
  }
  const std::string fold = std::string(70, 'x') + "Q";
  // The 70-character picture can fit only at column 2, where its final 'q' meets the 'Q'; that
  // needs folding, so without ignore-case there is no match.
  EXPECT_EQ(FindColumn(std::string(69, '@') + "q", SearchOptionsAuto(kPic | kCase), fold, 1, 80),
            2u);
  EXPECT_EQ(FindColumn(std::string(69, '@') + "q", SearchOptionsAuto(kPic), fold, 1, 80), 0u);
}

TEST_F(SearchMatchTest, CaseBlindFollowsNationalCase) {
  // Changes the case tables, which the fixture's teardown restores.
  ApplyNationalCase(nullptr);
  // 0x84 and 0x8E are a case pair; 0x83 upper-cases to a plain "A".
  const Case cases[] = {
      {"\x84x", kCase, "--\x8EX", 1, 4, 3},
      {"\x8E", kCase, "ab\x84", 1, 3, 3},
      {"a", kCase, "zz\x83", 1, 3, 3},
      {"ab", kCase | kBack,
       "\x83"
       "b--",
       1, 4, 1},
      {"A", kCase | kPic, "zz\x83", 1, 3, 3},
  };
  for (const Case& c : cases) ExpectAllMatchers(c);
  // The seeded comparison checks that every matcher folds the national bytes exactly as
  // CharToUpper does.
  CompareWithReference(2, "aA\x83\x84\x8E b");
}

}  // namespace
}  // namespace qved
