// Putting a change string in place: strings of other lengths under both
// shift settings, the limit column, text beyond the limit, and pictures.
#include "editor/search_change.hh"

#include <gtest/gtest.h>

namespace qved {
namespace {

struct ReplaceCase {
  const char* line;
  size_t at;
  size_t length;
  const char* replacement;
  size_t limit;
  ChangeShift shift;
  const char* expected;  // null: does not fit, line unchanged
};

TEST(SearchChangeTest, ReplaceInLine) {
  constexpr ChangeShift D = ChangeShift::kData, C = ChangeShift::kColumns;
  const ReplaceCase cases[] = {
      // Same length: in place.
      {"abc def", 0, 3, "xyz", 80, D, "xyz def"},
      // Data shift: the rest moves by the difference.
      {"ab  cd   ef", 0, 2, "wxyz", 80, D, "wxyz  cd   ef"},
      {"abcd  ef", 0, 4, "x", 80, D, "x  ef"},
      {"value = 1;", 0, 5, "amount", 80, D, "amount = 1;"},
      {"a", 0, 1, "", 80, D, ""},
      // Columns: the next gap of two or more blanks absorbs the growth,
      // keeping one blank, and takes the blanks a shorter string leaves.
      {"ab  cd   ef", 0, 2, "abc", 80, C, "abc cd   ef"},
      {"ab  cd   ef", 0, 2, "abcd", 80, C, "abcd cd   ef"},
      {"x = 1;    // note", 4, 1, "100", 80, C, "x = 100;  // note"},
      {"x = 100;  // note", 4, 3, "1", 80, C, "x = 1;    // note"},
      // ... a single blank is no gap: the text moves as with D.
      {"a b c", 0, 1, "xy", 80, C, "xy b c"},
      {"abc d", 0, 3, "x", 80, C, "x d"},
      // The limit: the line may not pass it with text ...
      {"abcdefgh", 0, 1, "xyz", 9, D, nullptr},
      {"abcdefgh", 0, 1, "xy", 9, D, "xybcdefgh"},
      // ... but blanks at the end give way.
      {"abcdefg  ", 0, 1, "xyz", 9, D, "xyzbcdefg"},
      {"a", 0, 1, "xyz   ", 4, D, "xyz "},
      // Text beyond the limit keeps its columns.
      {"ab cd    |SEQ", 0, 2, "x", 9, D, "x cd     |SEQ"},
      {"ab cd    |SEQ", 0, 2, "wxyz", 9, D, "wxyz cd  |SEQ"},
      {"ab cd  e |SEQ", 0, 2, "wxyz", 9, D, nullptr},
      {"ab cd  e |SEQ", 0, 2, "wxy", 9, C, "wxy cd e |SEQ"},
      // An occurrence that reaches past the end of the line (trailing
      // blanks) and one past it entirely.
      {"ab", 1, 3, "Z", 80, D, "aZ"},
      {"ab", 4, 1, "Z", 80, D, "ab  Z"},
  };
  for (const ReplaceCase& c : cases) {
    std::string line = c.line, scratch;
    const bool fits =
        ReplaceInLine(&line, c.at, c.length, c.replacement, c.limit, c.shift, &scratch);
    if (c.expected == nullptr) {
      EXPECT_FALSE(fits) << c.line << " -> " << c.replacement;
      EXPECT_EQ(line, c.line);
    } else {
      EXPECT_TRUE(fits) << c.line << " -> " << c.replacement;
      EXPECT_EQ(line, c.expected) << c.line << " -> " << c.replacement;
    }
  }
}

TEST(SearchChangeTest, PictureChangeKeepsAndFoldsTheCharactersFound) {
  std::string out;
  ChangeTextFor("aB3", "=<>", true, &out);
  EXPECT_EQ(out, "ab3");
  ChangeTextFor("aB3", "><x", true, &out);
  EXPECT_EQ(out, "Abx");
  ChangeTextFor("aB3", "=<>", false, &out);
  EXPECT_EQ(out, "=<>");
}

}  // namespace
}  // namespace qved
