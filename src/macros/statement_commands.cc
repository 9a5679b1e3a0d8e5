// The statements that are commands: the editor's primary commands with
// their macro operand forms, the statements of their own (MACRO, PROCESS,
// INSERT, SAVE, SCAN, BUILTIN ...), and names that are macros, which run
// nested.
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/command_dispatch.hh"
#include "editor/command_operands.hh"
#include "editor/primary_command.hh"
#include "editor/session_commands.hh"
#include "editor/session_labels.hh"
#include "macros/rexx_run.hh"
#include "macros/statement_run.hh"

namespace qved {
namespace {

constexpr uint32_t kInsertMax = 99999;

bool KeywordIs(std::string_view word, std::string_view keyword) {
  const UpperName upper = Upper(word);
  return upper.ok && upper.view() == keyword;
}

// The next word of a macro's argument string (words are separated by blanks).
bool NextArgument(std::string_view* rest, std::string_view* word) {
  size_t i = 0;
  while (i < rest->size() && ((*rest)[i] == ' ' || (*rest)[i] == '\t')) ++i;
  if (i == rest->size()) return false;
  size_t end = i;
  while (end < rest->size() && (*rest)[end] != ' ' && (*rest)[end] != '\t') ++end;
  *word = rest->substr(i, end - i);
  rest->remove_prefix(end);
  return true;
}

// MACRO [(VAR1, VAR2 ...)] [PROCESS | NOPROCESS]
int RunMacroStatement(StatementRun& run, const StatementParts& parts) {
  if (run.frame.macro_seen) return run.Fail(kMsgUnknownStatement, "MACRO");
  std::string_view rest = parts.operands;
  std::string_view names[64];
  size_t count = 0;
  if (!rest.empty() && rest.front() == '(') {
    const size_t close = rest.find(')');
    if (close == std::string_view::npos) return run.Fail(kMsgBadVariableName, rest);
    if (!SplitVariables(rest.substr(1, close - 1), names, 64, &count))
      return run.Fail(kMsgBadVariableName, rest.substr(0, close + 1));
    rest.remove_prefix(close + 1);
  }
  bool process = true;
  std::string_view word;
  while (NextWord(&rest, &word)) {
    if (KeywordIs(word, "PROCESS")) {
      process = true;
    } else if (KeywordIs(word, "NOPROCESS")) {
      process = false;
    } else {
      return run.Fail(kMsgInvalidValue, word);
    }
  }
  // The macro's operands into the variables, the last one taking the rest.
  std::vector<std::string_view> words;
  std::string_view arguments = run.frame.arguments;
  while (NextArgument(&arguments, &word)) words.push_back(word);
  for (size_t i = 0; i < count; ++i) {
    std::string value;
    if (i + 1 < count) {
      if (i < words.size()) value = words[i];
    } else {
      for (size_t j = i; j < words.size(); ++j) {
        if (!value.empty()) value += ' ';
        value.append(words[j]);
      }
    }
    if (!run.StoreVariable(names[i], value)) return kStatementSevere;
  }
  run.frame.macro_seen = true;
  if (process) run.ProcessLineCommands();
  return count > 0 && words.empty() ? 8 : 0;
}

// INSERT lptr [n]: n empty input lines after the line.
int RunInsert(StatementRun& run, const StatementParts& parts) {
  std::string_view rest = parts.operands;
  std::string_view operand;
  if (!NextWord(&rest, &operand)) return run.Fail(kMsgMissingOperand);
  LineHandle line;
  if (!run.ResolveLine(operand, true, &line)) return kStatementSevere;
  unsigned count = 1;
  if (NextWord(&rest, &operand)) {
    if (!DecimalNumber(operand, &count) || count == 0 || count > kInsertMax)
      return run.Fail(kMsgInvalidValue, operand);
  }
  if (NextWord(&rest, &operand)) return run.Fail(kMsgInvalidValue, operand);
  if (line == run.store().list().last) return run.Fail(kMsgNoSuchLine, "bottom");
  LineStore& store = run.store();
  for (unsigned i = 0; i < count; ++i) {
    const LineHandle input = store.AllocLine(LINE_INPUT);
    if (!input || !store.InsertAfter(input, line)) return run.Fail(kMsgStatementStorage);
    line = input;
  }
  return 0;
}

// SCAN [ON|OFF]
int RunScan(StatementRun& run, const StatementParts& parts) {
  std::string_view rest = parts.operands;
  std::string_view word;
  bool on = true;
  if (NextWord(&rest, &word)) {
    if (KeywordIs(word, "OFF"))
      on = false;
    else if (!KeywordIs(word, "ON"))
      return run.Fail(kMsgInvalidValue, word);
    if (NextWord(&rest, &word)) return run.Fail(kMsgInvalidValue, word);
  }
  run.engine.scope().scan = on;
  return 0;
}

// SAVE: the primary command SAVE in an edit session; a save that did not
// happen is return code 12, so a macro can tell.
int RunSave(StatementRun& run, const StatementParts& parts) {
  if (run.context.kind != SessionKind::kEdit) return run.Fail(kMsgNotInThisSession, "SAVE");
  if (!parts.operands.empty()) return run.Fail(kMsgInvalidValue, parts.operands);
  return SaveSessionFile(run.context) ? 0 : 12;
}

// A primary command with the operands as they stand.
int RunPrimary(StatementRun& run, uint16_t number, std::string_view operands) {
  CommandContext& context = run.context;
  if (number != kCmdSeek && !AvailableIn(number, context.kind)) {
    const PrimaryCommand* row = PrimaryCommandRow(number);
    return run.Fail(kMsgNotInThisSession, row != nullptr ? row->keyword : "");
  }
  context.operands = SplitCommandOperands(operands);
  // A macro's CANCEL ends at once; there is nobody to confirm it.
  if (number == kCmdCancel) context.view.cancel_armed = true;
  const bool ended_before = context.view.end_requested;
  const bool ok = DispatchCommand(context, number);
  context.operands = OperandList{};
  if (context.statement_rc != 0) return context.statement_rc;
  if (!ok) return kStatementSevere;
  // END SAVE whose save failed does not end the session.
  if (number == kCmdEnd && !ended_before && !context.view.end_requested) return 12;
  return 0;
}

// A name that is a macro (DEFINE'd, or a macro file): it runs nested on the
// same session. Its EXIT value, when a number, is the return code; a macro
// that failed stops the caller too.
int RunNestedMacro(StatementRun& run, std::string_view macro, std::string_view operands,
                   std::string_view shown_name) {
  std::string line(macro);
  if (!operands.empty()) {
    line += ' ';
    line.append(operands);
  }
  if (run.capture != nullptr) run.capture->Pause();
  std::string exit_value;
  const int result = run.engine.RunMacro(run.context, line, &exit_value);
  if (run.capture != nullptr) run.capture->Resume();
  if (result == kRexxNotStarted) return run.Fail(kMsgUnknownStatement, shown_name);
  if (result != kRexxRan) return run.Fail(kMsgNestedFailed, shown_name);
  unsigned value = 0;
  if (DecimalNumber(exit_value, &value)) return value > 999 ? 999 : static_cast<int>(value);
  return 0;
}

// BUILTIN name operands: the statement `name` as built in, whatever DEFINE
// made of the name.
int RunBuiltin(StatementRun& run, const StatementParts& parts) {
  std::string_view rest = parts.operands;
  std::string_view word;
  if (!NextWord(&rest, &word)) return run.Fail(kMsgMissingOperand);
  const UpperName name = Upper(word);
  const MacroStatement* statement = name.ok ? FindMacroStatement(name.view()) : nullptr;
  if (statement == nullptr) return run.Fail(kMsgNotBuiltin, word);
  if (statement->own == OwnStatement::kBuiltin) return run.Fail(kMsgBuiltinItself);
  if (const CommandName* entry = run.context.table.Find(name.view())) {
    if (entry->flags & kDefineNop) return 0;
    if (entry->flags & kDefineDisabled) return run.Fail(kMsgBuiltinDisabled);
  }
  StatementParts inner = parts;
  inner.keyword = word;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
  inner.operands = rest;
  return RunCommandStatement(run, statement->name, inner);
}

}  // namespace

int RunCommandStatement(StatementRun& run, std::string_view name, const StatementParts& parts) {
  const MacroStatement* statement = FindMacroStatement(name);
  if (statement == nullptr) {
    const CommandName* entry = run.context.table.Find(name);
    if (entry != nullptr && (entry->defined == DefineKind::kCommandMacro ||
                             entry->defined == DefineKind::kProgramMacro)) {
      return RunNestedMacro(run, entry->target, parts.operands, name);
    }
    return RunNestedMacro(run, parts.keyword, parts.operands, parts.keyword);
  }
  switch (statement->own) {
    case OwnStatement::kNone:
      return RunPrimary(run, statement->primary, parts.operands);
    case OwnStatement::kMacro:
      return RunMacroStatement(run, parts);
    case OwnStatement::kBuiltin:
      return RunBuiltin(run, parts);
    case OwnStatement::kEdit:
      return run.Fail(kMsgNotInThisSession, "EDIT");
    case OwnStatement::kInsert:
      return RunInsert(run, parts);
    case OwnStatement::kMend:
      if (!parts.operands.empty()) return run.Fail(kMsgInvalidValue, parts.operands);
      return 0;
    case OwnStatement::kProcess:
      if (!parts.operands.empty()) return run.Fail(kMsgInvalidValue, parts.operands);
      if (run.frame.processed) return run.Fail(kMsgProcessTwice);
      run.ProcessLineCommands();
      return 0;
    case OwnStatement::kSave:
      return RunSave(run, parts);
    case OwnStatement::kScan:
      return RunScan(run, parts);
    case OwnStatement::kShift:
    case OwnStatement::kTenter:
    case OwnStatement::kTflow:
    case OwnStatement::kTjoin:
    case OwnStatement::kTsplit:
      return RunTextStatement(run, statement->own, parts);
  }
  return run.Fail(kMsgUnknownStatement, name);
}

}  // namespace qved
