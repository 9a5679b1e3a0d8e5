// The operand parser of FIND, CHANGE, EXCLUDE and SEEK: every string form,
// the keyword groups, columns, labels, and each refusal with its message.
#include "editor/search_operands.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/search_test_support.hh"

namespace qved {
namespace {

using testing::SplitOperands;

// message is what ParseSearchOperands returns; the tests treat 0 as accepted.
struct ParseCase {
  SearchVerb verb;
  const char* operands;
  uint16_t message;
};

// The views point into words, which stays alive for the whole call. A default context carries no
// remembered strings and no record length.
uint16_t Parse(SearchVerb verb, std::string_view operands, SearchRequest* out,
               const SearchParseContext& context = {}) {
  const std::vector<std::string> words = SplitOperands(operands);
  const std::vector<std::string_view> views(words.begin(), words.end());
  return ParseSearchOperands(verb, views, context, out);
}

TEST(SearchOperandsTest, RefusalsCarryTheirMessage) {
  constexpr SearchVerb F = SearchVerb::kFind, C = SearchVerb::kChange, X = SearchVerb::kExclude;
  const ParseCase cases[] = {
      {F, "", 204},
      {C, "abc", 204},
      {C, "abc ALL", 204},
      {F, "abc .A", 204},
      {F, "abc ALL FIRST", 205},
      {F, "abc NEXT PREV", 205},
      {F, "abc WORD PREFIX", 205},
      {F, "abc chars char", 205},
      {F, "abc X NX", 205},
      {F, "abc .A .B .C", 205},
      {F, "abc 20 10", 210},
      {F, "abc 0", 210},
      {F, "abc 251", 210},
      {F, "abc 1 2 3", 210},
      {F, "'abc", 211},
      {F, "abc'", 211},
      {F, "'ab'c'", 211},
      {F, "x'4g'", 211},
      {F, "x'414'", 211},
      {F, "''", 211},
      {F, "x''", 211},
      {C, "abc t'x'", 211},
      {X, "abc NX", 211},
      {X, "ALL abc NX", 211},
      {X, "ALL NX", 211},
      {F, "ALL", 217},
      {F, "ALL NX 5", 217},
      {X, "ALL 1 10", 217},
      {F, "abc def", 218},
      {C, "a b c", 218},
      {C, "p'##' p'='", 215},
      {C, "p'##' p'#='", 216},
      {C, "p'@@' p'$='", 216},
      {C, "p'^.' p'-='", 216},
      {F, "*", 213},
      {C, "abc *", 213},
  };
  // Each case parses into a fresh SearchRequest so no field set by an earlier case is left behind.
  for (const ParseCase& c : cases) {
    SearchRequest r;
    EXPECT_EQ(Parse(c.verb, c.operands, &r), c.message) << c.operands;
  }
  // A find string longer than the engine takes.
  SearchRequest r;
  // The boundary lies between 255 characters, which are accepted, and 256, which are refused.
  EXPECT_EQ(Parse(F, std::string(256, 'a'), &r), 211);
  EXPECT_EQ(Parse(F, std::string(255, 'a'), &r), 0);
}

TEST(SearchOperandsTest, StringForms) {
  struct FormCase {
    const char* operand;
    const char* text;
    StringForm form;
  };
  // A doubled quote stands for one quote character, while the other quote character needs no
  // doubling. Form letters may be either case, hex digits of either case become bytes, and
  // unquoted words such as "c" or "xyz" stay plain.
  const FormCase cases[] = {
      {"word", "word", StringForm::kPlain},
      {"'two words'", "two words", StringForm::kPlain},
      {"\"it's\"", "it's", StringForm::kPlain},
      {"'it''s'", "it's", StringForm::kPlain},
      {"\"say \"\"hi\"\"\"", "say \"hi\"", StringForm::kPlain},
      {"c'Ab'", "Ab", StringForm::kChar},
      {"C\"Ab\"", "Ab", StringForm::kChar},
      {"t'Ab'", "Ab", StringForm::kText},
      {"p'#@='", "#@=", StringForm::kPicture},
      {"x'41a2'", "A\xa2", StringForm::kHex},
      {"X\"0D0a\"", "\r\n", StringForm::kHex},
      {"c", "c", StringForm::kPlain},
      {"xyz", "xyz", StringForm::kPlain},
  };
  for (const FormCase& c : cases) {
    SearchString s;
    ASSERT_TRUE(ParseStringOperand(c.operand, &s)) << c.operand;
    EXPECT_EQ(s.text, c.text) << c.operand;
    EXPECT_EQ(s.form, c.form) << c.operand;
    EXPECT_EQ(s.typed, c.operand);
  }
}

TEST(SearchOperandsTest, KeywordsColumnsAndLabelsInAnyOrder) {
  SearchRequest r;
  // The only string is the quoted "x y", even though it comes fourth. The first number sets the
  // first column and the second the last, and labels keep their typed order in upper case.
  ASSERT_EQ(Parse(SearchVerb::kFind, "5 word .b 'x y' nx 20 prev .A", &r), 0);
  EXPECT_EQ(r.find.text, "x y");
  EXPECT_EQ(r.kind, StringKind::kWord);
  EXPECT_EQ(r.filter, LineFilter::kShown);
  EXPECT_EQ(r.first_column, Column(5));
  EXPECT_EQ(r.last_column, Column(20));
  EXPECT_EQ(r.start, SearchStart::kCursor);
  EXPECT_EQ(r.direction, SearchDirection::kBackward);
  ASSERT_EQ(r.label_count, 2);
  EXPECT_EQ(r.labels[0], ".B");
  EXPECT_EQ(r.labels[1], ".A");

  struct DirectionCase {
    const char* word;
    SearchStart start;
    SearchDirection direction;
    bool all;
  };
  // ALL starts at the first line going forward and also sets the all flag.
  const DirectionCase directions[] = {
      {"", SearchStart::kCursor, SearchDirection::kForward, false},
      {"NEXT", SearchStart::kCursor, SearchDirection::kForward, false},
      {"prev", SearchStart::kCursor, SearchDirection::kBackward, false},
      {"FIRST", SearchStart::kFirst, SearchDirection::kForward, false},
      {"LAST", SearchStart::kLast, SearchDirection::kBackward, false},
      {"all", SearchStart::kFirst, SearchDirection::kForward, true},
  };
  for (const DirectionCase& d : directions) {
    SearchRequest q;
    ASSERT_EQ(Parse(SearchVerb::kFind, std::string("abc ") + d.word, &q), 0) << d.word;
    EXPECT_EQ(q.start, d.start) << d.word;
    EXPECT_EQ(q.direction, d.direction) << d.word;
    EXPECT_EQ(q.all, d.all) << d.word;
  }

  // Each kind has a short and a long spelling, and case is ignored.
  const std::pair<const char*, StringKind> kinds[] = {
      {"CHAR", StringKind::kChars}, {"chars", StringKind::kChars},
      {"PRE", StringKind::kPrefix}, {"prefix", StringKind::kPrefix},
      {"SUF", StringKind::kSuffix}, {"suffix", StringKind::kSuffix},
      {"WORD", StringKind::kWord}};
  for (const auto& [word, kind] : kinds) {
    SearchRequest q;
    ASSERT_EQ(Parse(SearchVerb::kFind, std::string("abc ") + word, &q), 0) << word;
    EXPECT_EQ(q.kind, kind) << word;
  }
  // Only the listed spellings are keywords; others are strings.
  SearchRequest q;
  // WORDS is taken as a second string, so it gets the same refusal as "abc def".
  EXPECT_EQ(Parse(SearchVerb::kFind, "abc WORDS", &q), 218);
}

TEST(SearchOperandsTest, ColumnsAreCheckedAgainstTheRecordLength) {
  SearchParseContext context;
  context.record_length = 80;
  SearchRequest r;
  // With a record length of 80, column 80 is accepted and 81 refused, and equal first and last
  // columns are allowed.
  EXPECT_EQ(Parse(SearchVerb::kFind, "abc 80", &r, context), 0);
  EXPECT_EQ(Parse(SearchVerb::kFind, "abc 81", &r, context), 210);
  EXPECT_EQ(Parse(SearchVerb::kFind, "abc 10 10", &r, context), 0);
  // A number too large for any integer type gets the same out-of-range refusal as 81.
  EXPECT_EQ(Parse(SearchVerb::kFind, "abc 99999999999999999999", &r, context), 210);
}

TEST(SearchOperandsTest, ExcludeAllAloneNeedsNoString) {
  SearchRequest r;
  // EXCLUDE ALL with no string sets every_line; once a string is given it is an ordinary ALL.
  ASSERT_EQ(Parse(SearchVerb::kExclude, "all", &r), 0);
  EXPECT_TRUE(r.every_line);
  ASSERT_EQ(Parse(SearchVerb::kExclude, "abc all", &r), 0);
  EXPECT_FALSE(r.every_line);
  EXPECT_TRUE(r.all);
}

TEST(SearchOperandsTest, StarTakesTheRememberedStrings) {
  SearchString find{"old", "old", StringForm::kChar};
  SearchString change{"new", "'new'", StringForm::kPlain};
  SearchParseContext context;
  context.previous_find = &find;
  context.previous_change = &change;
  SearchRequest r;
  // Each "*" takes the remembered string together with its form, so the find stays kChar.
  ASSERT_EQ(Parse(SearchVerb::kChange, "* * all", &r, context), 0);
  EXPECT_EQ(r.find.text, "old");
  EXPECT_EQ(r.find.form, StringForm::kChar);
  EXPECT_EQ(r.change.text, "new");
  // A typed change string replaces only the change, while "*" still supplies the find.
  ASSERT_EQ(Parse(SearchVerb::kChange, "* other", &r, context), 0);
  EXPECT_EQ(r.change.text, "other");
}

TEST(SearchOperandsTest, BrowseRefusesLabelsAndFilters) {
  SearchParseContext context;
  context.browse = true;
  SearchRequest r;
  // In browse mode labels and X are refused, while ALL with columns is still accepted.
  EXPECT_EQ(Parse(SearchVerb::kFind, "abc .A .B", &r, context), 211);
  EXPECT_EQ(Parse(SearchVerb::kFind, "abc X", &r, context), 211);
  EXPECT_EQ(Parse(SearchVerb::kFind, "abc all 3 9", &r, context), 0);
}

TEST(SearchOperandsTest, ChangePictureRules) {
  SearchRequest r;
  // Pictures of equal length pass, whereas p'##' with p'=' was refused among the refusals above.
  EXPECT_EQ(Parse(SearchVerb::kChange, "p'##' p'=='", &r), 0);
  EXPECT_EQ(Parse(SearchVerb::kChange, "p'@#' p'<>'", &r), 0);
  EXPECT_EQ(r.change.form, StringForm::kPicture);
  // A change string of another form may have any length.
  EXPECT_EQ(Parse(SearchVerb::kChange, "p'##' 'xyz'", &r), 0);
  EXPECT_EQ(Parse(SearchVerb::kChange, "abc ''", &r), 0);
  EXPECT_EQ(r.change.text, "");
}

}  // namespace
}  // namespace qved
