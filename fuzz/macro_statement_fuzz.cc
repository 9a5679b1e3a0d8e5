// Fuzzes the text side of edit macro statements: the split into command,
// query or assignment, the operand words, a query's variable list, and the
// data expression of an assignment's value, as a macro's hostile or broken
// statement would reach them (unbalanced quotes, stray "=", parentheses and
// "<", 32 KB of text). The data sources answer from fixed texts: variables
// whose names begin with A are set, others are not. Every view handed back
// must lie inside the statement, the word loop must end, and a fault must
// name a term of the value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "macros/data_expression.hh"
#include "macros/statement_parser.hh"

namespace {

using namespace qved;

class FixedSources final : public DataSources {
 public:
  bool Variable(std::string_view name, std::string_view* value) override {
    if (name.empty() || (name[0] != 'A' && name[0] != 'a')) return false;
    *value = "value of a";
    return true;
  }
  std::string_view LineText() override { return "the line's own text"; }
  std::string_view MaskLine() override { return "mask"; }
  std::string_view TabsLine() override { return "   *    *"; }
};

void Within(std::string_view part, std::string_view whole) {
  if (part.empty()) return;
  if (part.data() < whole.data() || part.data() + part.size() > whole.data() + whole.size())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string_view statement = text;
  StatementParts parts;
  if (SplitStatement(statement, &parts) != StatementFault::kNone) return 0;
  for (std::string_view part : {parts.keyword, parts.operands, parts.variables, parts.value})
    Within(part, statement);

  std::string_view rest = parts.operands;
  std::string_view word;
  bool unbalanced = false;
  while (NextWord(&rest, &word, &unbalanced)) {
    Within(word, parts.operands);
    if (word.empty()) std::abort();  // no progress would loop for ever
    std::string content;
    (void)QuotedContent(word, &content);
    unsigned number = 0;
    (void)DecimalNumber(word, &number);
  }

  if (parts.form == StatementForm::kQuery) {
    std::string_view names[16];
    size_t count = 0;
    if (SplitVariables(parts.variables, names, 16, &count)) {
      if (count == 0 || count > 16) std::abort();
      for (size_t i = 0; i < count; ++i) {
        Within(names[i], parts.variables);
        if (!ValidVariableName(names[i])) std::abort();
      }
    }
  }
  if (parts.form == StatementForm::kAssignment) {
    FixedSources sources;
    std::string out;
    std::string_view culprit;
    if (EvaluateData(parts.value, sources, &out, &culprit) != DataFault::kNone)
      Within(culprit, parts.value);
  }
  (void)Upper(parts.keyword);
  return 0;
}
