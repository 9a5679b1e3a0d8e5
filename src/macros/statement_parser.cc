/*
 * Splits one macro statement's text into its form, name, operands, query variables and assignment
 * value as views. It also supplies the word scanner, upper-casing, and the name and number checks
 * the statement runners use. SplitStatement finds the first unquoted "=" to choose the form and
 * takes the name with NextWord.
 */
#include "macros/statement_parser.hh"

namespace qved {
namespace {

bool Separator(char ch) {
  return ch == ' ' || ch == ',' || ch == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The position of the first "=" outside quotes, or npos.
size_t AssignmentSign(std::string_view text) {
  // Tracks the open quote, so the other quote character inside it is plain text. In `LINE .A =
  // 'a=b'` the index found is that of the first "=". An unclosed quote before any "=" gives npos,
  // and the statement becomes a command.
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quote != 0) {
      if (ch == quote) quote = 0;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
    } else if (ch == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

char UpperChar(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool SymbolChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
         ch == '_' || ch == '.' || ch == '!' || ch == '?' || ch == '@' || ch == '#' || ch == '$';
}

// Splits `side` into its name and the operands after it.
bool NameAndOperands(std::string_view side, StatementParts* parts) {
  std::string_view rest = side;
  std::string_view name;
  if (!NextWord(&rest, &name)) return false;
  parts->keyword = name;
  parts->operands = Trim(rest);
  return true;
}

}  // namespace

// A quoted word ends right after its closing quote, so `'ab'c` yields `'ab'` and then `c`. An
// unclosed quote takes the rest of the text. `*unbalanced` is set only for quoted words, so
// callers start it false.
bool NextWord(std::string_view* rest, std::string_view* word, bool* unbalanced) {
  std::string_view text = *rest;
  size_t i = 0;
  while (i < text.size() && Separator(text[i])) ++i;
  if (i == text.size()) {
    *rest = {};
    return false;
  }
  const size_t start = i;
  if (text[i] == '\'' || text[i] == '"') {
    const char quote = text[i++];
    bool closed = false;
    while (i < text.size()) {
      if (text[i] == quote) {
        if (i + 1 < text.size() && text[i + 1] == quote) {
          i += 2;
          continue;
        }
        ++i;
        closed = true;
        break;
      }
      ++i;
    }
    if (unbalanced != nullptr) *unbalanced = !closed;
  } else {
    while (i < text.size() && !Separator(text[i])) ++i;
  }
  *word = text.substr(start, i - start);
  *rest = text.substr(i);
  return true;
}

// For `(A,B) = LINE .X` the variables are "A,B", the keyword LINE and the operands ".X". A left
// side in parentheses must end at its ")". An assignment's value keeps trailing blanks.
StatementFault SplitStatement(std::string_view text, StatementParts* parts) {
  *parts = StatementParts{};
  const size_t sign = AssignmentSign(text);
  if (sign == std::string_view::npos) {
    parts->form = StatementForm::kCommand;
    return NameAndOperands(Trim(text), parts) ? StatementFault::kNone : StatementFault::kNoName;
  }
  const std::string_view left = Trim(text.substr(0, sign));
  const std::string_view right = text.substr(sign + 1);
  if (!left.empty() && left.front() == '(') {
    parts->form = StatementForm::kQuery;
    const size_t close = left.find(')');
    if (close == std::string_view::npos || close + 1 != left.size())
      return StatementFault::kBadVariableList;
    parts->variables = left.substr(1, close - 1);
    return NameAndOperands(Trim(right), parts) ? StatementFault::kNone : StatementFault::kNoName;
  }
  parts->form = StatementForm::kAssignment;
  // The value keeps its blanks after the first: a literal may begin with them.
  std::string_view value = right;
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  parts->value = value;
  return NameAndOperands(left, parts) ? StatementFault::kNone : StatementFault::kNoName;
}

UpperName Upper(std::string_view name) {
  UpperName upper;
  // Empty names and names longer than 40 characters give `ok` false. Only ASCII a-z change.
  if (name.empty() || name.size() > sizeof upper.text) return upper;
  for (size_t i = 0; i < name.size(); ++i) upper.text[i] = UpperChar(name[i]);
  upper.length = name.size();
  upper.ok = true;
  return upper;
}

bool ValidVariableName(std::string_view name) {
  // Accepts 1 to 250 symbol characters.
  if (name.empty() || name.size() > 250) return false;
  if ((name[0] >= '0' && name[0] <= '9') || name[0] == '.') return false;
  for (char ch : name)
    if (!SymbolChar(ch)) return false;
  return true;
}

bool SplitVariables(std::string_view list, std::string_view* names, size_t max, size_t* count) {
  *count = 0;
  std::string_view rest = list;
  std::string_view word;
  // Names beyond `max` are still checked but not stored, and the count stops at `max`.
  while (NextWord(&rest, &word)) {
    if (!ValidVariableName(word)) return false;
    if (*count < max) names[(*count)++] = word;
  }
  return *count > 0;
}

bool DecimalNumber(std::string_view text, unsigned* value) {
  // Nine digits at most, so 999999999 fits a 32-bit unsigned without overflow. Signs and blanks
  // fail, and `*value` is untouched on failure.
  if (text.empty() || text.size() > 9) return false;
  unsigned n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + static_cast<unsigned>(ch - '0');
  }
  *value = n;
  return true;
}

}  // namespace qved
