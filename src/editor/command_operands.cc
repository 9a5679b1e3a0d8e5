/*
 * Breaks a command line into classified operands in one left-to-right scan. SplitCommandOperands
 * skips blanks and commas, then ReadOperand takes one word. A word that starts with a quote, or
 * with a prefix letter followed by a quote, goes through ReadQuoted; any other word runs to the
 * next separator. TakeFirstWord scans the first word on its own and reports where it ends.
 * OperandNumber turns a digit operand into a bounded number.
 */
#include "editor/command_operands.hh"

#include <cctype>

namespace qved {
namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == ',';
}
bool IsQuote(char c) {
  return c == '\'' || c == '"';
}

// Reads a quoted part starting at the quote `at`; appends its content to
// `value` and returns the position after the closing quote, or npos when
// the closing quote is missing (the content then runs to the end).
size_t ReadQuoted(std::string_view line, size_t at, std::string* value) {
  const char quote = line[at];
  size_t i = at + 1;
  while (i < line.size()) {
    if (line[i] == quote) {
      // A doubled quote stands for one quote character and does not end the part, so 'it''s' gives
      // it's.
      if (i + 1 < line.size() && line[i + 1] == quote) {
        value->push_back(quote);
        i += 2;
        continue;
      }
      return i + 1;
    }
    value->push_back(line[i++]);
  }
  return std::string_view::npos;
}

OperandClass PrefixClass(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'C':
      return OperandClass::kCString;
    case 'P':
      return OperandClass::kPString;
    case 'T':
      return OperandClass::kTString;
    case 'X':
      return OperandClass::kXString;
    default:
      return OperandClass::kInvalid;
  }
}

bool AllHex(std::string_view text) {
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Reads one operand from `pos`; returns the position after it.
size_t ReadOperand(std::string_view line, size_t pos, Operand* operand) {
  const size_t start = pos;
  size_t quote_at = std::string_view::npos;
  if (IsQuote(line[pos])) {
    quote_at = pos;
  } else if (pos + 1 < line.size() && IsQuote(line[pos + 1]) &&
             PrefixClass(line[pos]) != OperandClass::kInvalid) {
    // Only C, P, T or X directly before a quote counts as a prefix. In ab'c no quote follows the
    // first letter, so it is read below as a plain word.
    quote_at = pos + 1;
  }
  if (quote_at != std::string_view::npos) {
    const size_t end = ReadQuoted(line, quote_at, &operand->value);
    if (end == std::string_view::npos) {
      operand->text = std::string(line.substr(start));
      operand->kind = OperandClass::kInvalid;
      return line.size();
    }
    operand->text = std::string(line.substr(start, end - start));
    // A quote at the start makes a plain quoted string; otherwise the prefix letter picks the
    // class, so x'0a' is an X-string with value 0a.
    operand->kind = quote_at == start ? OperandClass::kQuoted : PrefixClass(line[start]);
    if (operand->kind == OperandClass::kXString && !AllHex(operand->value))
      operand->kind = OperandClass::kInvalid;
    // Text glued to the closing quote belongs to the same word.
    size_t i = end;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    // Example: in 'ab'cd the quote closes with end at 4 and the scan runs on to 6, so all of
    // 'ab'cd becomes one invalid operand.
    if (i > end) {
      operand->text = std::string(line.substr(start, i - start));
      operand->kind = OperandClass::kInvalid;
    }
    return i;
  }
  size_t i = pos;
  while (i < line.size() && !IsSeparator(line[i])) ++i;
  operand->text = std::string(line.substr(pos, i - pos));
  operand->value = operand->text;
  operand->kind = operand->text == "*" ? OperandClass::kStar : OperandClass::kWord;
  return i;
}

}  // namespace

std::string Operand::Upper() const {
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool Operand::IsKeyword(std::string_view keyword) const {
  return kind == OperandClass::kWord && Upper() == keyword;
}

FirstWord TakeFirstWord(std::string_view line) {
  FirstWord first;
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  // Only blanks are skipped here, not commas. A quoted first word yields its content without the
  // quotes, and a missing closing quote makes it run to the line's end.
  if (i < line.size() && IsQuote(line[i])) {
    first.quoted = true;
    const size_t end = ReadQuoted(line, i, &first.word);
    first.end = end == std::string_view::npos ? line.size() : end;
    return first;
  }
  const size_t start = i;
  while (i < line.size() && !IsSeparator(line[i])) ++i;
  first.word = std::string(line.substr(start, i - start));
  first.end = i;
  return first;
}

OperandList SplitCommandOperands(std::string_view text) {
  OperandList list;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsSeparator(text[pos])) ++pos;
    if (pos >= text.size()) break;
    Operand operand;
    pos = ReadOperand(text, pos, &operand);
    // Operands past the limit are still read, so the scan reaches the end of the text, but they
    // are not kept.
    if (list.items.size() < kMaxOperands) list.items.push_back(std::move(operand));
  }
  return list;
}

bool OperandNumber(std::string_view text, uint32_t limit, uint32_t* value) {
  // Ten digits at most keep n below ten to the tenth, so the 64-bit sum cannot overflow before it
  // is compared with the limit.
  if (text.empty() || text.size() > 10) return false;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n > limit) return false;
  *value = static_cast<uint32_t>(n);
  return true;
}

}  // namespace qved
