/*
 * Evaluates a data expression by taking terms off the front of a shrinking string_view, left to
 * right, and appending each term's text to the output; a "+" must come between terms. Literals and
 * templates are parsed by local helpers, while (NAME) and the LINE, MASKLINE and TABSLINE keywords
 * are answered through DataSources. On any fault the consumed text of the failing term, or the
 * rest of the input, is returned as the culprit.
 */
#include "macros/data_expression.hh"

#include "macros/statement_parser.hh"

namespace qved {
namespace {

// Bounds both a template's start column and the column just after the last character of each
// piece.
constexpr size_t kTemplateColumnMax = 32000;

void SkipBlanks(std::string_view* text) {
  while (!text->empty() && (text->front() == ' ' || text->front() == '\t')) text->remove_prefix(1);
}

// Upper-cases ASCII letters in `word` only, so `keyword` must already be upper case: "line"
// matches "LINE".
bool KeywordIs(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const char ch = word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 32) : word[i];
    if (ch != keyword[i]) return false;
  }
  return true;
}

// A quoted literal at the front of `*text`, taken off it into `out`.
bool TakeLiteral(std::string_view* text, std::string* out) {
  const char quote = text->front();
  size_t i = 1;
  while (i < text->size()) {
    if ((*text)[i] == quote) {
      // A doubled quote is skipped as a pair, so 'it''s' ends only at its last quote; the whole
      // quoted word then goes to QuotedContent.
      if (i + 1 < text->size() && (*text)[i + 1] == quote) {
        i += 2;
        continue;
      }
      const std::string_view word = text->substr(0, i + 1);
      text->remove_prefix(i + 1);
      return QuotedContent(word, out);
    }
    ++i;
  }
  // With no closing quote the text is left as it was, so the caller's culprit becomes the rest of
  // the input.
  return false;
}

// "<col,'text' col,'text' ...>" at the front of `*text`.
bool TakeTemplate(std::string_view* text, std::string* out) {
  // Finds the first '>' outside quotes, so a '>' inside a piece's text does not end the template.
  const size_t close = [&] {
    char quote = 0;
    for (size_t i = 1; i < text->size(); ++i) {
      const char ch = (*text)[i];
      if (quote != 0) {
        if (ch == quote) quote = 0;
      } else if (ch == '\'' || ch == '"') {
        quote = ch;
      } else if (ch == '>') {
        return i;
      }
    }
    return std::string_view::npos;
  }();
  if (close == std::string_view::npos) return false;
  std::string_view body = text->substr(1, close - 1);
  text->remove_prefix(close + 1);
  std::string line;
  std::string_view word;
  bool any = false;
  while (NextWord(&body, &word)) {
    unsigned column = 0;
    if (!DecimalNumber(word, &column) || column == 0 || column > kTemplateColumnMax) return false;
    std::string_view literal;
    if (!NextWord(&body, &literal)) return false;
    std::string piece;
    if (!QuotedContent(literal, &piece)) return false;
    if (column - 1 + piece.size() > kTemplateColumnMax) return false;
    // Example: <3,'ab' 1,'x'> first grows the line to "  ab", then overwrites column 1, giving "x
    // ab"; later pieces overwrite earlier ones where they overlap.
    if (line.size() < column - 1 + piece.size()) line.resize(column - 1 + piece.size(), ' ');
    line.replace(column - 1, piece.size(), piece);
    any = true;
  }
  // An empty template "<>" counts as a syntax fault.
  if (!any) return false;
  out->append(line);
  return true;
}

}  // namespace

DataFault EvaluateData(std::string_view text, DataSources& sources, std::string* out,
                       std::string_view* culprit) {
  out->clear();
  *culprit = {};
  SkipBlanks(&text);
  // Blank input has no first term; the culprit stays empty.
  if (text.empty()) return DataFault::kSyntax;
  std::string_view value;
  while (true) {
    SkipBlanks(&text);
    const std::string_view term_start = text;
    // Reached after a trailing "+", as in "'a' +": the culprit is the empty rest.
    if (text.empty()) {
      *culprit = term_start;
      return DataFault::kSyntax;
    }
    const char first = text.front();
    bool ok = true;
    if (first == '\'' || first == '"') {
      ok = TakeLiteral(&text, out);
    } else if (first == '(') {
      // The name ends at the first ')' and blanks inside the parentheses are dropped, so "( ABC )"
      // names ABC.
      const size_t close = text.find(')');
      if (close == std::string_view::npos) {
        ok = false;
      } else {
        std::string_view name = text.substr(1, close - 1);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        text.remove_prefix(close + 1);
        if (!ValidVariableName(name)) {
          *culprit = name;
          return DataFault::kBadVariable;
        }
        if (!sources.Variable(name, &value)) {
          *culprit = name;
          return DataFault::kMissingVariable;
        }
        out->append(value);
      }
    } else if (first == '<') {
      ok = TakeTemplate(&text, out);
    } else {
      // A keyword ends at a blank, tab or '+', so "LINE+'x'" needs no blanks around the '+'.
      size_t end = 0;
      while (end < text.size() && text[end] != ' ' && text[end] != '+' && text[end] != '\t') ++end;
      const std::string_view word = text.substr(0, end);
      text.remove_prefix(end);
      if (KeywordIs(word, "LINE")) {
        out->append(sources.LineText());
      } else if (KeywordIs(word, "MASKLINE")) {
        out->append(sources.MaskLine());
      } else if (KeywordIs(word, "TABSLINE")) {
        out->append(sources.TabsLine());
      } else {
        ok = false;
      }
    }
    if (!ok) {
      *culprit = term_start.substr(0, term_start.size() - text.size());
      if (culprit->empty()) *culprit = term_start;
      return DataFault::kSyntax;
    }
    SkipBlanks(&text);
    if (text.empty()) return DataFault::kNone;
    // Anything other than "+" after a term is a fault pointing at that remaining text.
    if (text.front() != '+') {
      *culprit = text;
      return DataFault::kSyntax;
    }
    text.remove_prefix(1);
  }
}

}  // namespace qved
