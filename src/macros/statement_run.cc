/*
 * Takes one macro statement from raw text to its handler. ExecuteStatement checks the length,
 * replaces "&" names when SCAN is on, splits the text, keeps MACRO first, follows DEFINE aliases
 * and then hands the statement, by its form, to RunQuery, RunAssignment or RunCommandStatement.
 * The StatementRun helpers Fail, ResolveLine, FetchVariable and StoreVariable are what every
 * handler shares; each of their failure paths sets the message, with ZMSG01 when given, and leads
 * to 20. Digits pads the numbers that query answers carry.
 */
#include "macros/statement_run.hh"

#include <algorithm>
#include <cstring>

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "dialog/var_name.hh"
#include "editor/command_dispatch.hh"
#include "editor/session_labels.hh"
#include "macros/rexx_variables.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

// The statement limit is the larger of the record length and this value. Example: record length 80
// gives 250; record length 1000 gives 1000.
constexpr size_t kStatementMinimum = 250;

// The value of `name` for SCAN: a variable of the macro, else a dialog
// variable. False when neither exists.
bool ScanValue(std::string_view name, std::string* value) {
  // The macro's own REXX variable is tried first, so it hides a dialog variable of the same name.
  if (TrexxFetchVar(RexxName::kSymbolic, name, value) == 0) return true;
  CvsBuffer<kVarNameMax> upper;
  // Dialog names are normalised before lookup; a name that cannot be normalised counts as absent.
  if (!VarNormaliseName(name, upper)) return false;
  const MemHandle handle = VarGet(upper);
  if (handle == kNullHandle) return false;
  // Locks the dialog variable's storage only long enough to copy its text into `value`.
  MemLocked<Cvs> text(handle);
  if (!text) return false;
  value->assign(text->view());
  return true;
}

// Replaces "&NAME" by the variable's value: "&&" is one "&", a "." right
// after a replaced name ends it and is dropped, a name that is not a
// variable stays as written. The result goes to `out`.
void Substitute(std::string_view text, std::string* out, std::string* value) {
  out->clear();
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // An '&' that is the last character is kept as written.
    if (c != '&' || i + 1 >= text.size()) {
      out->push_back(c);
      ++i;
      continue;
    }
    if (text[i + 1] == '&') {
      out->push_back('&');
      i += 2;
      continue;
    }
    // An '&' not followed by a character that can start a name is kept, and scanning resumes right
    // after it.
    if (!VarNameStartChar(text[i + 1])) {
      out->push_back('&');
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && VarNameChar(text[end])) ++end;
    const std::string_view name = text.substr(i + 1, end - i - 1);
    // Example: with A set to "x", "&A.B" becomes "xB" and "&&A" becomes "&A". An unknown "&Z."
    // stays "&Z.", because the dot is dropped only after a name that was replaced.
    if (ScanValue(name, value)) {
      out->append(*value);
      i = end;
      if (i < text.size() && text[i] == '.') ++i;
    } else {
      out->append(text.substr(i, end - i));
      i = end;
    }
  }
}

// The name a DEFINE alias leads to (aliases of aliases followed up to 8
// deep); the definition flags of the last name in `*flags`.
UpperName FollowAliases(const CommandTable& table, UpperName name, uint8_t* flags,
                        DefineKind* defined) {
  *flags = 0;
  *defined = DefineKind::kNone;
  // Makes at most eight lookups. A name not found in the table is returned with the flags and kind
  // of the last entry found, so an alias leading to an unknown name keeps the alias entry's flags.
  for (int depth = 0; depth < 8; ++depth) {
    const CommandName* entry = table.Find(name.view());
    if (entry == nullptr) return name;
    *flags = entry->flags;
    *defined = entry->defined;
    if (entry->defined != DefineKind::kAlias) return name;
    name = Upper(entry->target);
    // A target that cannot be upper-cased is returned with ok false, which ExecuteStatement
    // reports as an unknown statement.
    if (!name.ok) return name;
  }
  return name;
}

}  // namespace

// Pads but never truncates. Example: Digits(42, 5) is "00042"; Digits(123456, 5) stays "123456".
std::string Digits(uint64_t value, int width) {
  std::string text = std::to_string(value);
  if (text.size() < static_cast<size_t>(width)) text.insert(0, width - text.size(), '0');
  return text;
}

int StatementRun::Fail(uint16_t number, std::string_view zmsg01) {
  // ZMSG01 is cut to 120 characters. Failures of VarPut and of the message call are ignored, so
  // Fail always returns 20.
  if (!zmsg01.empty()) (void)VarPut("ZMSG01", zmsg01.substr(0, 120));
  (void)MsgShowNumber(number);
  return kStatementSevere;
}

bool StatementRun::ResolveLine(std::string_view operand, bool allow_top, LineHandle* line) {
  unsigned number = 0;
  // A decimal operand is a line number and one that starts with '.' is a label; anything else is
  // an invalid value.
  if (DecimalNumber(operand, &number)) {
    if (number == 0 && allow_top) {
      *line = store().list().first;
      return true;
    }
    *line = store().LineAt(number);
    if (*line) return true;
    (void)Fail(kMsgNoSuchLine, operand);
    return false;
  }
  if (!operand.empty() && operand.front() == '.') return FindLabelLine(context, operand, line);
  (void)Fail(kMsgInvalidValue, operand);
  return false;
}

bool StatementRun::FetchVariable(std::string_view name, std::string* value) {
  const uint16_t result = TrexxFetchVar(RexxName::kSymbolic, name, value);
  if (result == 0) return true;
  (void)Fail(result == kRexxVarNotSet ? kMsgVariableNotSet : kMsgBadVariableName, name);
  return false;
}

bool StatementRun::StoreVariable(std::string_view name, std::string_view value) {
  if (TrexxStoreVar(RexxName::kSymbolic, name, value) == 0) return true;
  (void)Fail(kMsgVariableNotStored, name);
  return false;
}

int ExecuteStatement(StatementRun& run, std::string_view text) {
  // An empty statement or a missing session returns -1 without setting any message.
  if (text.empty() || run.context.session == nullptr) return kStatementNotPrepared;
  EditSession& session = run.session();
  const size_t limit = std::max<size_t>(session.record_length(), kStatementMinimum);
  if (text.size() > limit) return run.Fail(kMsgStatementTooLong, std::to_string(limit));
  // Substitution happens only while SCAN is on and the text contains an '&'. It writes into the
  // engine's scratch buffers 2 and 3, and the result is checked against the limit again because
  // values can make it longer.
  if (run.engine.scope().scan && std::memchr(text.data(), '&', text.size()) != nullptr) {
    std::string& substituted = run.engine.scratch(2);
    Substitute(text, &substituted, &run.engine.scratch(3));
    if (substituted.size() > limit) return run.Fail(kMsgStatementTooLong, std::to_string(limit));
    text = substituted;
  }

  StatementParts parts;
  const StatementFault fault = SplitStatement(text, &parts);
  if (fault != StatementFault::kNone) {
    return run.Fail(
        fault == StatementFault::kBadVariableList ? kMsgBadVariableName : kMsgUnknownStatement,
        text);
  }
  UpperName name = Upper(parts.keyword);

  // The first statement of a macro is its MACRO statement.
  if (!run.frame.macro_seen) {
    // Until the frame has seen its MACRO statement, only the MACRO command is accepted.
    if (parts.form != StatementForm::kCommand || !name.ok || name.view() != "MACRO")
      return run.Fail(kMsgMacroFirst);
    return RunCommandStatement(run, name.view(), parts);
  }
  // This check follows the MACRO-first rule, so a MACRO statement is still carried out after END
  // or CANCEL has been requested.
  if (run.context.view.end_requested || run.context.view.cancel_requested)
    return run.Fail(kMsgSessionEnded);
  if (!name.ok) return run.Fail(kMsgUnknownStatement, parts.keyword);

  // DEFINE works on statement, query and assignment names alike.
  uint8_t flags = 0;
  DefineKind defined = DefineKind::kNone;
  // The BUILTIN command itself skips alias lookup, so a definition cannot redirect it, NOP it or
  // disable it.
  if (!(parts.form == StatementForm::kCommand && name.view() == "BUILTIN")) {
    name = FollowAliases(run.context.table, name, &flags, &defined);
    if (!name.ok) return run.Fail(kMsgUnknownStatement, parts.keyword);
    // A name defined as NOP or disabled is refused with 20 and names the resolved statement.
    if (flags & (kDefineNop | kDefineDisabled)) return run.Fail(kMsgStatementRefused, name.view());
  }

  switch (parts.form) {
    case StatementForm::kQuery: {
      const MacroQuery query = FindMacroQuery(name.view());
      if (query == MacroQuery::kNone) return run.Fail(kMsgUnknownStatement, name.view());
      return RunQuery(run, query, parts);
    }
    case StatementForm::kAssignment: {
      const MacroAssignment assignment = FindMacroAssignment(name.view());
      if (assignment == MacroAssignment::kNone) return run.Fail(kMsgUnknownStatement, name.view());
      return RunAssignment(run, assignment, parts);
    }
    case StatementForm::kCommand:
      break;
  }
  // Command statements, and names that no alias changed, go to the command handler under their
  // resolved name.
  return RunCommandStatement(run, name.view(), parts);
}

}  // namespace qved
