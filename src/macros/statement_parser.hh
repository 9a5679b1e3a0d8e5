#pragma once
// The shape of one edit macro statement, as text:
//
//   command      NAME operands
//   query        (VAR1, VAR2) = NAME operands
//   assignment   NAME operands = value
//
// The first "=" outside quotes ('...' or "...") makes the statement a query
// or an assignment: a left side in parentheses is a query's variable list.
// Everything here works on views of the caller's text and allocates nothing:
// every statement of a macro comes through it.
#include <cstddef>
#include <string_view>

namespace qved {

enum class StatementForm : unsigned char { kCommand, kQuery, kAssignment };

struct StatementParts {
  StatementForm form = StatementForm::kCommand;
  std::string_view keyword;    // the name as written
  std::string_view operands;   // after the name (for an assignment: up to the "=")
  std::string_view variables;  // a query's list, between the parentheses
  std::string_view value;      // an assignment's value, after the "="
};

enum class StatementFault : unsigned char {
  kNone,
  kNoName,           // nothing where the name belongs
  kBadVariableList,  // "(" without ")", or text after the ")"
};

StatementFault SplitStatement(std::string_view text, StatementParts* parts);

// The next word of `*rest` (blanks and commas separate words; a quoted
// string is one word with its quotes, a doubled quote standing for one
// character inside). `*rest` moves past it. False when no word is left.
// `*unbalanced` (when given) is set when the word's closing quote is missing.
bool NextWord(std::string_view* rest, std::string_view* word, bool* unbalanced = nullptr);

// The content of a quoted word ('...' or "..."), doubled quotes made
// single, appended to `out`. False when `word` is not a complete quoted string.
template <typename Out>
bool QuotedContent(std::string_view word, Out* out) {
  if (word.size() < 2 || (word[0] != '\'' && word[0] != '"') || word.back() != word[0])
    return false;
  const char quote = word[0];
  for (size_t i = 1; i + 1 < word.size(); ++i) {
    if (word[i] == quote) {
      if (i + 2 >= word.size() || word[i + 1] != quote) return false;
      ++i;
    }
    out->push_back(word[i]);
  }
  return true;
}

// A name upper-cased into a small buffer; names longer than the buffer
// match nothing (`ok` false).
struct UpperName {
  char text[40];
  size_t length = 0;
  bool ok = false;
  std::string_view view() const { return {text, length}; }
};
UpperName Upper(std::string_view name);

// A REXX variable name: a symbol that does not begin with a digit or ".".
bool ValidVariableName(std::string_view name);

// Splits a query's variable list at blanks and commas into at most `max`
// names. False when a name is not valid or there are none.
bool SplitVariables(std::string_view list, std::string_view* names, size_t max, size_t* count);

// A decimal number of at most 9 digits, nothing else.
bool DecimalNumber(std::string_view text, unsigned* value);

}  // namespace qved
