// SHIFT, TENTER, TFLOW, TJOIN and TSPLIT: the single-line text commands of
// the line-command engine applied to the line a statement names.
//
//   SHIFT ( | ) | < | > lptr [n]   n columns, 2 when not given; a data line
//   TFLOW lptr [column]            the paragraph into the column (the right
//                                  bound when not given)
//   TENTER lptr [count]            count text-entry lines after the line
//                                  (to the end of the screen when not given)
//   TSPLIT lptr [column]           the text from the column on goes to a new
//                                  line (the cursor column when not given)
//   TJOIN lptr                     the next data line joins this one
#include "editor/edit_scroll.hh"
#include "editor/edit_session.hh"
#include "macros/statement_run.hh"

namespace qved {
namespace {

constexpr uint32_t kCountMax = 99999;

// The optional number after the line pointer; false (message set) when it
// is not a number from `least` to `most`, or more follows.
bool OptionalNumber(StatementRun& run, std::string_view* rest, uint32_t least, uint32_t most,
                    uint32_t* value, bool* given) {
  std::string_view word;
  *given = NextWord(rest, &word);
  if (*given) {
    unsigned number = 0;
    if (!DecimalNumber(word, &number) || number < least || number > most) {
      (void)run.Fail(kMsgInvalidValue, word);
      return false;
    }
    *value = number;
  }
  if (NextWord(rest, &word)) {
    (void)run.Fail(kMsgInvalidValue, word);
    return false;
  }
  return true;
}

}  // namespace

int RunTextStatement(StatementRun& run, OwnStatement which, const StatementParts& parts) {
  LineCommandEngine* engine = run.context.line_commands;
  if (engine == nullptr || run.context.kind == SessionKind::kBrowse)
    return run.Fail(kMsgNoLineCommands, parts.keyword);
  std::string_view rest = parts.operands;
  std::string_view word;
  char symbol = 0;
  if (which == OwnStatement::kShift) {
    if (!NextWord(&rest, &word)) return run.Fail(kMsgMissingOperand);
    if (word.size() != 1 || (word[0] != '(' && word[0] != ')' && word[0] != '<' && word[0] != '>'))
      return run.Fail(kMsgInvalidValue, word);
    symbol = word[0];
  }
  if (!NextWord(&rest, &word)) return run.Fail(kMsgMissingOperand);
  LineHandle line;
  if (!run.ResolveLine(word, false, &line)) return kStatementSevere;
  if (!(run.store().Kind(line) & kMaskData)) return run.Fail(kMsgNoSuchLine, word);

  EditSession& session = run.session();
  const uint32_t record = session.record_length();
  uint32_t number = 0;
  bool given = false;
  bool ok = false;
  switch (which) {
    case OwnStatement::kShift:
      number = 2;
      if (!OptionalNumber(run, &rest, 1, record, &number, &given)) return kStatementSevere;
      ok = engine->ShiftLine(line, symbol, number);
      break;
    case OwnStatement::kTflow:
      number = session.right_bound().value();
      if (!OptionalNumber(run, &rest, 1, record, &number, &given)) return kStatementSevere;
      ok = engine->TextFlow(line, number);
      break;
    case OwnStatement::kTenter:
      if (!OptionalNumber(run, &rest, 1, kCountMax, &number, &given)) return kStatementSevere;
      ok = engine->OpenTextEntry(line, number);
      break;
    case OwnStatement::kTsplit: {
      if (!OptionalNumber(run, &rest, 1, record, &number, &given)) return kStatementSevere;
      // Without a column the split is at the cursor, when it is on the line.
      Column at(number);
      if (!given)
        at = run.context.view.cursor_line == line ? run.context.view.cursor_column : Column(0);
      ok = engine->TextSplit(line, 0, at);
      break;
    }
    case OwnStatement::kTjoin:
      if (NextWord(&rest, &word)) return run.Fail(kMsgInvalidValue, word);
      ok = engine->TextJoin(line);
      break;
    default:
      break;
  }
  // An engine that failed has set its message; one that has no such
  // operation has not, and this one says so.
  if (!ok) return run.Fail(kMsgNoLineCommands, parts.keyword);
  CleanupKeepingView(run.store(), run.context.view, 0);
  return 0;
}

}  // namespace qved
