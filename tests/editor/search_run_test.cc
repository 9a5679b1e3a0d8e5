// FIND, CHANGE, EXCLUDE and SEEK over a small line store: directions and
// wrapping, columns, string kinds, case rules, filters and excluded lines,
// label ranges, changes that do not fit, and the remembered search.
#include "editor/search_run.hh"

#include <gtest/gtest.h>

#include "editor/search_test_support.hh"

namespace qved::testing {
namespace {

class SearchRunTest : public SearchTest {};

TEST_F(SearchRunTest, ColumnsLimitWhereAStringMayLie) {
  // "ab" starts in column 10 on the second line only.
  Load({"ab", "         ab", "                   ab"});
  struct Case {
    const char* command;
    uint32_t lines;
    uint16_t message;
  };
  const Case cases[] = {
      {"F ab ALL 10", 1, 207},     // must start in column 10
      {"F ab ALL 10 20", 1, 207},  // anywhere within 10..20
      {"F ab ALL 10 21", 2, 207}, {"F ab ALL 11", 0, 220},
      {"F ab ALL 1 1", 0, 220},  // the string does not fit in one column
      {"F ab ALL", 3, 207},
  };
  for (const Case& c : cases) {
    const SearchOutcome out = Command(c.command);
    EXPECT_EQ(out.lines_found, c.lines) << c.command;
    EXPECT_EQ(out.message, c.message) << c.command;
  }
}

TEST_F(SearchRunTest, ForwardSearchReportsTheBottomThenWraps) {
  auto lines = Load({"one k", "two", "three k"});
  screen.cursor = SearchPosition{lines[0], Column(1)};
  SearchOutcome out = Command("F k");
  EXPECT_EQ(out.message, 209);
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[0], Column(5)}));
  out = Command("F k");
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[2], Column(7)}));
  out = Command("F k");
  EXPECT_EQ(out.message, 206);
  EXPECT_FALSE(out.found);
  EXPECT_EQ(memory.result, SearchResult::kBottomReached);
  // The cursor has not moved: the repeat starts at the top.
  out = Command("F k");
  EXPECT_EQ(out.message, 209);
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[0], Column(5)}));
}

TEST_F(SearchRunTest, BackwardSearchReportsTheTopThenWraps) {
  auto lines = Load({"abc", "x", "abc"});
  screen.cursor = SearchPosition{lines[0], Column(1)};
  SearchOutcome out = Command("F abc PREV");
  EXPECT_EQ(out.message, 219);
  EXPECT_EQ(memory.result, SearchResult::kTopReached);
  out = Command("F abc PREV");
  EXPECT_EQ(out.message, 209);
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[2], Column(1)}));
  // A moved cursor does not wrap.
  screen.cursor = SearchPosition{lines[0], Column(1)};
  memory.result = SearchResult::kTopReached;
  EXPECT_EQ(Command("F abc PREV").message, 219);
}

TEST_F(SearchRunTest, StartPoints) {
  auto lines = Load({"k1 k2", "k3", "k4 k5"});
  // From the cursor: FIND starts one column after it, CHANGE at it.
  screen.cursor = SearchPosition{lines[0], Column(1)};
  Command("F k");
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[0], Column(4)}));
  screen.cursor = SearchPosition{lines[0], Column(4)};
  Command("F k PREV");
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[0], Column(1)}));
  Command("F k FIRST");
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[0], Column(1)}));
  Command("F k LAST");
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[2], Column(4)}));
  screen.cursor = SearchPosition{lines[1], Column(1)};
  Command("C k y");
  EXPECT_EQ(Data(), "k1 k2|y3*|k4 k5");
  // Without the cursor in the data: from the top of the screen.
  screen.cursor = SearchPosition{};
  screen.top = lines[2];
  Command("F k");
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[2], Column(1)}));
  screen.cursor = SearchPosition{};
  screen.bottom = lines[1];
  Command("F k PREV");
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[0], Column(4)}));
}

TEST_F(SearchRunTest, StringKinds) {
  struct Case {
    const char* line;
    const char* kind;
    bool found;
  };
  const Case cases[] = {
      {"the cat sat", "WORD", true}, {"concatenate", "WORD", false}, {"cats", "WORD", false},
      {"xcat", "WORD", false},       {"cat, dog", "WORD", true},     {"a cat", "WORD", true},
      {"cat_x", "WORD", true},       {"cat9", "WORD", false},        {"cats", "PREFIX", true},
      {"cat", "PREFIX", false},      {"scat", "PREFIX", false},      {"bobcat", "SUFFIX", true},
      {"cat", "SUFFIX", false},      {"bobcats", "SUFFIX", false},   {"concatenate", "CHARS", true},
      {"xcat cat", "WORD", true},
  };
  for (const Case& c : cases) {
    store.Close();
    ASSERT_TRUE(store.Open());
    Load({c.line});
    memory = SearchMemory();
    const SearchOutcome out = Command(std::string("F cat ALL ") + c.kind);
    EXPECT_EQ(out.lines_found == 1, c.found) << c.line << " " << c.kind;
  }
  // The first column of the range counts as a boundary.
  store.Close();
  ASSERT_TRUE(store.Open());
  Load({"xcat"});
  EXPECT_EQ(Command("F cat WORD ALL 2 4").lines_found, 1u);
}

TEST_F(SearchRunTest, CaseRules) {
  Load({"Alpha", "ALPHA", "alpha"});
  struct Case {
    bool case_sensitive;
    const char* command;
    uint32_t lines;
  };
  const Case cases[] = {
      {false, "F alpha ALL", 3},    {true, "F alpha ALL", 1},     {true, "F ALPHA ALL", 1},
      {false, "F c'alpha' ALL", 1}, {true, "F t'alpha' ALL", 3},  {false, "F x'414c' ALL", 1},
      {false, "F 'ALPHA' ALL", 3},  {false, "F p'>@@@@' ALL", 2}, {false, "F p'<lpha' ALL", 1},
      {false, "F p'=LPHA' ALL", 3}, {true, "F p'=LPHA' ALL", 1},
  };
  for (const Case& c : cases) {
    settings.case_sensitive = c.case_sensitive;
    EXPECT_EQ(Command(c.command).lines_found, c.lines) << c.command;
  }
}

TEST_F(SearchRunTest, PictureClasses) {
  Load({"ab 12 CD", "\t", "x-y", "ab"});
  struct Case {
    const char* picture;
    uint32_t lines;
    uint32_t column_on_first;  // 0: not on the first line
  };
  const Case cases[] = {
      {"#", 1, 4}, {"##", 1, 4}, {"@@", 2, 1},  {"<<", 2, 1},  {">>", 1, 7},
      {".", 1, 0}, {"$", 2, 0},  {"^ #", 1, 2}, {"=-=", 4, 1}, {"-", 4, 1},
  };
  for (const Case& c : cases) {
    const SearchOutcome out = Command(std::string("F p'") + c.picture + "' ALL");
    EXPECT_EQ(out.lines_found, c.lines) << c.picture;
    if (c.column_on_first != 0) {
      EXPECT_EQ(out.first.column, Column(c.column_on_first)) << c.picture;
    }
  }
}

TEST_F(SearchRunTest, ChangeAllAndTheLimit) {
  // Bounds 1..10 of a record of 20: a line may grow to column 10 only.
  settings.record_length = 20;
  settings.right_bound = Column(10);
  Load({"a b", "aaaaa", "xa", "aaaa      |tail"});
  const SearchOutcome out = Command("C a ZZZZZZ ALL");
  EXPECT_EQ(out.message, 201);
  EXPECT_EQ(Data(), "ZZZZZZ b*|aaaaa!|xZZZZZZ*|aaaa      |tail!");
  EXPECT_EQ(out.lines_in_error, 2u);
  EXPECT_EQ(out.lines_changed, 2u);
  EXPECT_EQ(out.strings_changed, 2u);
  EXPECT_TRUE(out.data_changed);
  EXPECT_EQ(memory.CountsOf(SearchVerb::kChange).lines, 2u);
}

TEST_F(SearchRunTest, ChangeReachesTheLineLimitWhenBoundsCoverTheRecord) {
  // The bounds cover the whole record: a variable-length line may grow
  // past the record length, up to the session's line limit.
  settings.record_length = 10;
  settings.right_bound = Column(10);
  settings.line_limit = 12;
  Load({"aaaaaaaaaa", "aaaa"});
  Command("C a bbb ALL");
  EXPECT_EQ(Data(), "aaaaaaaaaa!|bbbbbbbbbbbb*");
  // Fixed-length records stop at the record length.
  settings.fixed_records = true;
  store.Close();
  ASSERT_TRUE(store.Open());
  Load({"aaa", "aaaa"});
  Command("C a bbb ALL");
  EXPECT_EQ(Data(), "bbbbbbbbb*|aaaa!");
}

TEST_F(SearchRunTest, ChangeGoesOnAfterTheInsertedText) {
  Load({"aaa", "abab"});
  Command("C a aa ALL");
  EXPECT_EQ(Data(), "aaaaaa*|aabaab*");
  Command("C 'aa' '' ALL");
  EXPECT_EQ(Data(), "*|bb*");
}

TEST_F(SearchRunTest, ChangeStringCaseAndPictures) {
  Load({"ab12cd", "x9"});
  settings.caps = true;
  Command("C '12' xy ALL");
  EXPECT_EQ(Data(), "abXYcd*|x9");
  Command("C p'@#' c'q=' ALL");  // C strings are not upper-cased
  EXPECT_EQ(Data(), "abXYcd*|q=*");
  Command("C p'@@' p'<>' ALL");
  EXPECT_EQ(Data(), "aBxYcD*|q=*");
  EXPECT_EQ(Command("C p'##' p'==' FIRST").message, 208);
}

TEST_F(SearchRunTest, ChangeNextChangesOneOccurrence) {
  auto lines = Load({"a a", "a"});
  screen.cursor = SearchPosition{lines[0], Column(1)};
  SearchOutcome out = Command("C a b");
  EXPECT_EQ(out.message, 203);
  EXPECT_EQ(Data(), "b a*|a");
  out = Command("C a b");
  EXPECT_EQ(Data(), "b b*|a");
  EXPECT_EQ(screen.cursor, (SearchPosition{lines[0], Column(3)}));
  out = Command("C a b LAST");
  EXPECT_EQ(Data(), "b b*|b*");
  EXPECT_EQ(Command("C a b FIRST").message, 208);
}

TEST_F(SearchRunTest, ExcludedLinesAndFilters) {
  auto lines = Load({"k1", "k2", "k3", "k4", "k5"});
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(store.ExcludeLine(lines[i]));
  EXPECT_EQ(Data(), "k1|[k2]|[k3]|[k4]|k5");
  // SEEK finds an excluded line and leaves it excluded.
  EXPECT_EQ(Command("SEEK k3 ALL").lines_found, 1u);
  EXPECT_EQ(Data(), "k1|[k2]|[k3]|[k4]|k5");
  EXPECT_EQ(Command("F k ALL NX").lines_found, 2u);
  EXPECT_EQ(Data(), "k1|[k2]|[k3]|[k4]|k5");
  // FIND takes a line hit out of its group (the group is split).
  EXPECT_EQ(Command("F k3 ALL").lines_found, 1u);
  EXPECT_EQ(Data(), "k1|[k2]|k3|[k4]|k5");
  EXPECT_EQ(Picture(), "T k1 [k2] k3 [k4] k5 B");
  EXPECT_EQ(Command("C k y ALL X").lines_found, 2u);
  EXPECT_EQ(Data(), "k1|y2*|k3|y4*|k5");
  // EXCLUDE puts the lines hit into groups, joining neighbours.
  EXPECT_EQ(Command("X k ALL").message, 233);
  EXPECT_EQ(Data(), "[k1]|y2*|[k3]|y4*|[k5]");
  EXPECT_EQ(Command("X ALL").message, 234);
  store.CleanupPass(0);
  EXPECT_EQ(Picture(), "T [k1 y2 k3 y4 k5] B");
}

TEST_F(SearchRunTest, ExcludeAllTakesSpecialLinesToo) {
  auto lines = Load({"a", "b"});
  const LineHandle note = store.AllocLine(LINE_SPECIAL, 11);
  ASSERT_TRUE(store.InsertAfter(note, lines[0]));
  ASSERT_TRUE(store.ReplaceText(note, "note"));
  const SearchOutcome out = Command("X ALL");
  EXPECT_EQ(out.lines_found, 3u);
  EXPECT_EQ(Picture(), "T [a !note b] B");
}

TEST_F(SearchRunTest, LabelRanges) {
  auto lines = Load({"z", "z", "z", "z", "z"});
  environment.labels[".A"] = lines[1];
  environment.labels[".B"] = lines[3];
  SearchOutcome out = Command("F z ALL .B .A");
  EXPECT_EQ(out.lines_found, 3u);
  EXPECT_EQ(out.first.line, lines[1]);
  out = Command("F z LAST .a .b");
  EXPECT_EQ(out.first.line, lines[3]);
  // From the cursor, the range still bounds the search.
  screen.cursor = SearchPosition{lines[0], Column(1)};
  out = Command("F z .A .B");
  EXPECT_EQ(out.first.line, lines[1]);
  screen.cursor = SearchPosition{lines[3], Column(1)};
  EXPECT_EQ(Command("F z .A .B").message, 220);
  // A label that does not exist: no search, the label named.
  out = Command("C z y ALL .A .C");
  EXPECT_EQ(out.message, 212);
  EXPECT_EQ(out.missing_label, ".C");
  EXPECT_FALSE(out.carried_out);
  EXPECT_EQ(Data(), "z|z|z|z|z");
  EXPECT_EQ(Command("C z y ALL .A .B").lines_changed, 3u);
  EXPECT_EQ(Data(), "z|y*|y*|y*|z");
  // A range whose end is excluded still ends there with NX.
  ASSERT_TRUE(store.ExcludeLine(lines[3]));
  EXPECT_EQ(Command("F y ALL NX .A .B").lines_found, 2u);
}

TEST_F(SearchRunTest, NotFoundMessages) {
  auto lines = Load({"a"});
  screen.cursor = SearchPosition{lines[0], Column(1)};
  const std::pair<const char*, uint16_t> cases[] = {
      {"F q", 206},      {"F q PREV", 219}, {"F q FIRST", 220},
      {"F q LAST", 220}, {"F q ALL", 220},  {"C q r ALL", 208},
      {"C q r", 206},    {"X q ALL", 220},  {"SEEK q", 206},
  };
  for (const auto& [command, message] : cases) {
    memory = SearchMemory();
    EXPECT_EQ(Command(command).message, message) << command;
  }
}

TEST_F(SearchRunTest, CountsAndTheRememberedSearch) {
  Load({"ab ab", "ab", "cd"});
  SearchOutcome out = Command("F ab ALL");
  EXPECT_EQ(out.strings_found, 3u);
  EXPECT_EQ(out.lines_found, 2u);
  EXPECT_EQ(out.zstr1, "ab");
  EXPECT_EQ(memory.CountsOf(SearchVerb::kFind).strings, 3u);
  EXPECT_EQ(memory.CountsOf(SearchVerb::kFind).lines, 2u);
  // A syntax error leaves the remembered search alone.
  EXPECT_EQ(Command("F cd ALL FIRST").message, 205);
  EXPECT_EQ(memory.request.find.text, "ab");
  Command("C c'ab' 'x y'");
  Command("F cd");
  EXPECT_EQ(memory.previous_find()->text, "cd");
  ASSERT_NE(memory.previous_change(), nullptr);
  EXPECT_EQ(memory.previous_change()->text, "x y");
  // "*" reuses them with their forms.
  out = Command("C * * ALL");
  EXPECT_EQ(Data(), "x y ab*|ab|x y*");
  EXPECT_EQ(out.zstr2, "'x y'");
}

TEST_F(SearchRunTest, TrailingBlanksMatchPastTheEndOfALine) {
  Load({"abc", "abcd"});
  EXPECT_EQ(Command("F 'c ' ALL").lines_found, 1u);
  Command("C 'c ' 'C!' ALL");
  EXPECT_EQ(Data(), "abC!*|abcd");
}

TEST_F(SearchRunTest, InterruptStopsTheWalk) {
  std::vector<std::string> texts(10000, "k");
  for (const std::string& t : texts) store.AppendLoadedLine(t);
  environment.interrupt = true;
  const SearchOutcome out = Command("C k y ALL");
  EXPECT_EQ(out.message, 322);
  EXPECT_LT(out.lines_changed, 10000u);
}

}  // namespace
}  // namespace qved::testing
