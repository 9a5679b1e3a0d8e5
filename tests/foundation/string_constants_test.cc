// The string constant table: group contents, constant layout, keyword order
// and lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/string_constants.hh"

namespace qved {
namespace {

// The five groups walked by the layout test; a group added to ConstGroup is checked there only
// once it is listed here.
constexpr ConstGroup kAllGroups[] = {ConstGroup::kFiles, ConstGroup::kPrefixFlags,
                                     ConstGroup::kCharSets, ConstGroup::kMoreSets,
                                     ConstGroup::kKeywords};

TEST(StringConstantsTest, EveryEntryIsALaidOutConstant) {
  for (ConstGroup group : kAllGroups) {
    // More than one entry, so each group holds its empty entry 0 and at least one constant with
    // text.
    ASSERT_GT(StringConstantCount(group), 1);
    // Entry 0 of every group must be empty; a group whose first entry had text fails here.
    EXPECT_EQ(StringConstant(group, 0)->length, 0);
    for (uint16_t i = 0; i < StringConstantCount(group); ++i) {
      const Cvs* entry = StringConstant(group, i);
      // Capacity counts the text plus one terminating byte; for example, ".EPR" has length 4 and
      // capacity 5.
      EXPECT_EQ(entry->capacity, entry->length + 1);
      // The terminator must sit right after the text, so text() can serve as a C string in place.
      EXPECT_EQ(entry->text()[entry->length], '\0');
    }
  }
}

TEST(StringConstantsTest, GroupsHoldTheirVocabulary) {
  struct Case {
    ConstGroup group;
    uint16_t index;
    std::string text;
  } cases[] = {
      {ConstGroup::kFiles, kFcEpr, ".EPR"},
      {ConstGroup::kFiles, kFcAscebcXlt, "ASCEBC.XLT"},
      {ConstGroup::kFiles, kFcQpanel12Pds, "QPANEL12.PDS"},
      {ConstGroup::kFiles, kFcQuprof12Vp, "QUPROF12.VP"},
      {ConstGroup::kPrefixFlags, kPfBnds, "=BNDS>"},
      {ConstGroup::kPrefixFlags, kPfDashes, "- - - "},
      {ConstGroup::kPrefixFlags, kPfQuestions, "??????"},
      {ConstGroup::kCharSets, kCsLetters, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
      {ConstGroup::kCharSets, kCsCrLf, "\r\n"},
      {ConstGroup::kCharSets, kCsDelimiters, "(),= \"'"},
      {ConstGroup::kCharSets, kCsPathChars, ":\\.*?"},
      {ConstGroup::kCharSets, kCsBlankQuoteParen, " ')"},
      {ConstGroup::kMoreSets, kMsDigitsBlankQuote, "0123456789 '"},
      {ConstGroup::kMoreSets, kMsBlankCommaBackspace, " ,\b"},
      {ConstGroup::kMoreSets, kMsStarQuestion, "*?"},
      {ConstGroup::kKeywords, kKwBottomOfData, " BOTTOM OF DATA "},
      {ConstGroup::kKeywords, kKwTopOfData, " TOP OF DATA "},
  };
  for (const Case& c : cases) {
    // view() is compared with a std::string, so control bytes such as "\r\n" or "\b" must match
    // byte for byte, and the length must not count the terminator.
    EXPECT_EQ(StringConstant(c.group, c.index)->view(), c.text);
  }
  // These counts include the empty entry 0, so kFiles, for one, holds 17 constants with text.
  EXPECT_EQ(StringConstantCount(ConstGroup::kFiles), 18);
  EXPECT_EQ(StringConstantCount(ConstGroup::kPrefixFlags), 15);
  EXPECT_EQ(StringConstantCount(ConstGroup::kCharSets), 10);
  EXPECT_EQ(StringConstantCount(ConstGroup::kMoreSets), 9);
  // Only the length of this set is pinned, not its characters.
  EXPECT_EQ(StringConstant(ConstGroup::kMoreSets, kMsSymbolChars)->length, 63);
}

TEST(StringConstantsTest, KeywordGroupHasItsFixedIndexes) {
  // Three leading entries come before the 472 keywords, so kKwLeftParen sits at 3 and the last,
  // kKwZvars, at 3 + 472 - 1 = 474.
  EXPECT_EQ(StringConstantCount(ConstGroup::kKeywords), 3 + 472);
  struct Case {
    uint16_t index;
    Keyword name;
    const char* text;
  } cases[] = {
      {3, kKwLeftParen, "("},
      {4, kKwLeftParenLeftParen, "(("},
      {7, kKwStarStarEndStarStar, "**END**"},
      {8, kKwDot, "."},
      {21, kKwA, "A"},
      {66, kKwChange, "CHANGE"},
      {151, kKwFind, "FIND"},
      {360, kKwQbrow, "QBROW"},
      {381, kKwTop, "TOP"},
      {414, kKwX, "X"},
      {474, kKwZvars, "ZVARS"},
  };
  for (const Case& c : cases) {
    // Each Keyword value must equal its slot, so inserting a keyword without moving the
    // enumerators after it fails here; the streamed text names the case.
    EXPECT_EQ(c.name, c.index) << c.text;
    EXPECT_EQ(KeywordText(c.index)->view(), c.text);
    EXPECT_STREQ(KeywordText(c.index)->text(), c.text);  // usable as a C string in place
  }
}

// The keyword list is kept in its fixed order. These entries sit among the
// T keywords, out of byte order; every other neighbour pair ascends.
TEST(StringConstantsTest, KeywordsAscendInByteOrderExceptTheKnownEntries) {
  // A keyword inserted before index 360 shifts every index in this set, and the set must move with
  // it.
  const std::set<uint16_t> out_of_order = {360, 362, 366, 367, 368, 369, 370, 371, 372,
                                           374, 375, 376, 377, 385, 386, 387, 391};
  std::vector<uint16_t> ascending;  // indexes of the entries in order
  for (uint16_t i = 0; i < kKeywordCount; ++i) {
    if (out_of_order.count(i) == 0) ascending.push_back(i);
  }
  // Every in-order neighbour pair must be strictly increasing, so a duplicated keyword fails as
  // well.
  for (size_t k = 1; k < ascending.size(); ++k) {
    const std::string_view before = KeywordText(ascending[k - 1])->view();
    const std::string_view after = KeywordText(ascending[k])->view();
    EXPECT_LT(before, after) << "index " << ascending[k];  // string_view compares unsigned
  }
  // Each of them sorts below the in-order entry before it.
  for (uint16_t i : out_of_order) {
    // Steps back past runs of exempt indexes; for example, from 368 it passes 367 and 366 and
    // stops at 365.
    uint16_t previous = i - 1;
    while (out_of_order.count(previous) != 0) --previous;
    // The exempt entry must sort strictly below that neighbour, so the set cannot list an entry
    // that already sits in order.
    EXPECT_GT(KeywordText(previous)->view(), KeywordText(i)->view()) << "index " << i;
  }
}

TEST(StringConstantsTest, LookupFindsEveryKeywordAtItsIndex) {
  // Starts at 1, past entry 0; lookup by view and lookup by the constant itself must both give the
  // keyword's own index.
  for (uint16_t i = 1; i < kKeywordCount; ++i) {
    EXPECT_EQ(KeywordIndex(KeywordText(i)->view()), i) << KeywordText(i)->text();
    EXPECT_EQ(KeywordIndex(KeywordText(i)), i);
  }
  // The match is exact: lowercase "find", the longer "FINDX", the empty string and a lone blank
  // all give kKwEmpty, not a neighbouring index.
  for (const char* missing : {"", "find", "FINDX", "AA", "ZZZZ", "QFL", " "}) {
    EXPECT_EQ(KeywordIndex(missing), kKwEmpty) << missing;
  }
}

#if QVED_CHECKED
TEST(StringConstantsDeathTest, IndexOutsideTheGroupStops) {
  // Built only under QVED_CHECKED; an index of kFileConstCount in kFiles must stop the process
  // with a message matching "outside group".
  EXPECT_DEATH(StringConstant(ConstGroup::kFiles, kFileConstCount), "outside group");
}
#endif

}  // namespace
}  // namespace qved
