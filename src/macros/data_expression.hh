#pragma once
// The right side of LINE, LINE_AFTER, LINE_BEFORE, MASKLINE and TABSLINE:
// terms joined by "+", each one of
//
//   'text' or "text"   a literal (a doubled quote stands for one)
//   (NAME)             the value of a REXX variable of the macro
//   <col,'text' ...>   a template: each text placed at its column, blanks between
//   LINE               the text of the line the statement names
//   MASKLINE, TABSLINE the session's mask or tabs line
//
// The terms are joined without anything between them.
#include <string>
#include <string_view>

namespace qved {

enum class DataFault : unsigned char {
  kNone,
  kSyntax,           // not a term, or terms not joined by "+"
  kMissingVariable,  // (NAME) names a variable that is not set
  kBadVariable,      // (NAME) is not a variable name
};

// What the terms stand for; the evaluator asks for them only when used.
class DataSources {
 public:
  virtual ~DataSources() = default;
  // The value of REXX variable `name` (valid until the next call); false
  // when it is not set.
  virtual bool Variable(std::string_view name, std::string_view* value) = 0;
  virtual std::string_view LineText() = 0;
  virtual std::string_view MaskLine() = 0;
  virtual std::string_view TabsLine() = 0;
};

// Evaluates `text` into `*out` (cleared first). On a fault `*culprit`
// holds the term at fault.
DataFault EvaluateData(std::string_view text, DataSources& sources, std::string* out,
                       std::string_view* culprit);

}  // namespace qved
