// Assignments: "NAME operands = value" changes editor state. The profile
// settings, HEX, BOUNDS and LRECL take their value as the primary command
// of the same name takes its operands; the line assignments take a data
// expression (data_expression.hh).
#include <string>

#include "dialog/var_access.hh"
#include "editor/command_dispatch.hh"
#include "editor/command_operands.hh"
#include "editor/edit_scroll.hh"
#include "editor/primary_command.hh"
#include "editor/profile_options.hh"
#include "macros/data_expression.hh"
#include "macros/rexx_variables.hh"
#include "macros/statement_run.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

// Largest column a CURSOR assignment accepts: AssignCursor fails with an invalid value for a
// higher column.
constexpr uint32_t kColumnMax = 32000;

// Maps an assignment to the primary command whose operands its value is taken as. RunAssignment
// reaches this only after its own cases, and a result of 0 there becomes an unknown-statement
// failure.
uint16_t PrimaryOf(MacroAssignment assignment) {
  switch (assignment) {
    case MacroAssignment::kAutolist:
      return kCmdAutolist;
    case MacroAssignment::kAutonum:
      return kCmdAutonum;
    case MacroAssignment::kCaps:
      return kCmdCaps;
    case MacroAssignment::kImacro:
      return kCmdImacro;
    case MacroAssignment::kNotes:
      return kCmdNotes;
    case MacroAssignment::kNulls:
      return kCmdNulls;
    case MacroAssignment::kPack:
      return kCmdPack;
    case MacroAssignment::kRecovery:
      return kCmdRecovery;
    case MacroAssignment::kRmacro:
      return kCmdRmacro;
    case MacroAssignment::kSeq:
      return kCmdSeq;
    case MacroAssignment::kStats:
      return kCmdStats;
    case MacroAssignment::kTabs:
      return kCmdTabs;
    case MacroAssignment::kXmacro:
      return kCmdXmacro;
    case MacroAssignment::kHex:
      return kCmdHex;
    case MacroAssignment::kBounds:
      return kCmdBounds;
    case MacroAssignment::kLrecl:
      return kCmdLrecl;
    default:
      return 0;
  }
}

// Compares without regard to case by upper-casing first. A word too long for UpperName's buffer
// never matches, because `ok` stays false.
bool KeywordIs(std::string_view word, std::string_view keyword) {
  const UpperName upper = Upper(word);
  return upper.ok && upper.view() == keyword;
}

// What the terms of a data expression stand for.
class StatementData final : public DataSources {
 public:
  // Holds the run by reference and the line whose text the expression's line term reads. A null
  // line is allowed and reads as empty text.
  StatementData(StatementRun& run, LineHandle line) : run_(run), line_(line) {}
  // Fetches the symbolic REXX variable into the engine's scratch room 0, not into held_. A nonzero
  // fetch result counts as a missing variable, and the returned view refers to that room.
  bool Variable(std::string_view name, std::string_view* value) override {
    std::string& room = run_.engine.scratch(0);
    if (TrexxFetchVar(RexxName::kSymbolic, name, &room) != 0) return false;
    *value = room;
    return true;
  }
  // With a null line, or one whose kind TextOf rejects, Keep stores and returns an empty string.
  std::string_view LineText() override { return Keep(line_ ? TextOf(line_) : TextHandle()); }
  std::string_view MaskLine() override { return Keep(run_.store().list().mask_line); }
  std::string_view TabsLine() override { return Keep(run_.store().list().tabs_line); }

 private:
  // Only lines whose kind carries kMaskData, LINE_SPECIAL or LINE_SPECIAL_X yield their shown
  // text. Any other kind gives an empty handle.
  TextHandle TextOf(LineHandle line) {
    LineStore& store = run_.store();
    if (!(store.Kind(line) & (kMaskData | LINE_SPECIAL | LINE_SPECIAL_X))) return TextHandle();
    return store.ShownText(line);
  }
  // Adds a new string on every call and copies the handle's text into it. An empty handle leaves
  // that string empty.
  std::string_view Keep(TextHandle handle) {
    held_.emplace_back();
    if (handle) {
      qved::LineText text(handle);
      held_.back().assign(text.view());
    }
    return held_.back();
  }
  StatementRun& run_;
  LineHandle line_;
  // One string per LineText, MaskLine or TabsLine call, kept for the life of the object.
  std::vector<std::string> held_;
};

// Evaluates the data expression `text` into the engine's room.
bool Evaluate(StatementRun& run, std::string_view text, LineHandle line, std::string** out,
              int* rc) {
  // The result is built in scratch room 1, apart from the room 0 that Variable fills, so fetching
  // a variable while evaluating does not write over the result being built.
  StatementData sources(run, line);
  std::string& room = run.engine.scratch(1);
  std::string_view culprit;
  // Success hands back a pointer to the room. A missing or badly named variable fails naming the
  // term EvaluateData reported.
  switch (EvaluateData(text, sources, &room, &culprit)) {
    case DataFault::kNone:
      *out = &room;
      return true;
    case DataFault::kMissingVariable:
      *rc = run.Fail(kMsgVariableNotSet, culprit);
      return false;
    case DataFault::kBadVariable:
      *rc = run.Fail(kMsgBadVariableName, culprit);
      return false;
    // A syntax fault falls through so the text can be checked for a missing closing quote.
    case DataFault::kSyntax:
      break;
  }
  // Walks the text word by word and stops at the first quoted word without its closing quote. For
  // example `'abc` sets unbalanced and reports an unbalanced statement; otherwise the fault is an
  // invalid value naming the culprit, or the whole text when there is none.
  bool unbalanced = false;
  std::string_view rest = text, word;
  while (NextWord(&rest, &word, &unbalanced) && !unbalanced) {
  }
  *rc = run.Fail(unbalanced ? kMsgStatementUnbalanced : kMsgInvalidValue,
                 culprit.empty() ? text : culprit);
  return false;
}

// A line's text as long as the session allows: a longer text raises the
// session's record length (up to 32000) unless the records are of fixed
// length; what cannot be kept is cut, with return code 4.
int FitLength(StatementRun& run, std::string* text) {
  // With record length 80 and a 100-byte text, a session whose records are not fixed-length raises
  // the length to 100 and returns 0. Fixed-length records cut the text to 80 and return 4. Text
  // longer than kMaxRecordLength is cut to that length, also with 4.
  EditSession& session = run.session();
  if (text->size() <= session.record_length()) return 0;
  const bool fixed = (session.profile().output_format & kRecFormatMask) == kRecFixed;
  if (!fixed && text->size() <= kMaxRecordLength) {
    session.RaiseRecordLength(static_cast<uint32_t>(text->size()));
    return 0;
  }
  text->resize(fixed ? session.record_length() : kMaxRecordLength);
  return 4;
}

// The one operand of the left side (a line pointer), or a failure.
bool LeftOperand(StatementRun& run, const StatementParts& parts, std::string_view* operand,
                 int* rc) {
  // Exactly one word must stand before the "=". No word fails as a missing operand, and a second
  // word fails as an invalid value naming it.
  std::string_view rest = parts.operands;
  if (!NextWord(&rest, operand)) {
    *rc = run.Fail(kMsgMissingOperand);
    return false;
  }
  std::string_view extra;
  if (NextWord(&rest, &extra)) {
    *rc = run.Fail(kMsgInvalidValue, extra);
    return false;
  }
  return true;
}

// LINE lptr = expression. The resolved line is passed to Evaluate, so the expression's line term
// reads that line's current text before it is replaced. FitLength runs before ReplaceText so that
// a cut text is what gets stored, and its 4 is returned unless storage fails.
int AssignLine(StatementRun& run, const StatementParts& parts) {
  std::string_view operand;
  int rc = 0;
  if (!LeftOperand(run, parts, &operand, &rc)) return rc;
  LineHandle line;
  if (!run.ResolveLine(operand, false, &line)) return kStatementSevere;
  std::string* text = nullptr;
  if (!Evaluate(run, parts.value, line, &text, &rc)) return rc;
  rc = FitLength(run, text);
  if (!run.store().ReplaceText(line, *text)) return run.Fail(kMsgStatementStorage);
  return rc;
}

// LINE_AFTER and LINE_BEFORE. The value's first word may choose the new line's kind: DATALINE or
// no keyword gives a data line, while INFOLINE, MSGLINE and NOTELINE give special lines. A
// recognised keyword is dropped from the expression; any other first word stays part of it.
int AssignNewLine(StatementRun& run, const StatementParts& parts, bool after) {
  std::string_view operand;
  int rc = 0;
  if (!LeftOperand(run, parts, &operand, &rc)) return rc;
  LineHandle line;
  if (!run.ResolveLine(operand, after, &line)) return kStatementSevere;
  std::string_view value = parts.value;
  std::string_view rest = value, word;
  uint16_t kind = LINE_DATA;
  uint16_t subtype = 0;
  if (NextWord(&rest, &word)) {
    if (KeywordIs(word, "DATALINE")) {
      value = rest;
    } else if (KeywordIs(word, "INFOLINE")) {
      kind = LINE_SPECIAL, subtype = static_cast<uint16_t>(SpecialLine::kInfo), value = rest;
    } else if (KeywordIs(word, "MSGLINE")) {
      kind = LINE_SPECIAL, subtype = static_cast<uint16_t>(SpecialLine::kMessage), value = rest;
    } else if (KeywordIs(word, "NOTELINE")) {
      kind = LINE_SPECIAL, subtype = static_cast<uint16_t>(SpecialLine::kNote), value = rest;
    }
  }
  std::string* text = nullptr;
  if (!Evaluate(run, value, line, &text, &rc)) return rc;
  // Only data lines are held to the record length. Info, message and note lines keep the full
  // evaluated text.
  if (kind == LINE_DATA) rc = FitLength(run, text);
  LineStore& store = run.store();
  // Allocation, setting the text and linking in before or after the target are chained. The first
  // of them that fails ends the statement with a storage failure.
  const LineHandle fresh = store.AllocLine(kind, subtype);
  if (!fresh || !store.ReplaceText(fresh, *text) ||
      !(after ? store.InsertAfter(fresh, line) : store.InsertBefore(fresh, line))) {
    return run.Fail(kMsgStatementStorage);
  }
  return rc;
}

// CURSOR = lptr [column] takes nothing before the "=". The column defaults to 0 and may be at most
// kColumnMax; a third word fails. When the line is not shown, the top moves to the nearest
// displayable line.
int AssignCursor(StatementRun& run, const StatementParts& parts) {
  if (!parts.operands.empty()) return run.Fail(kMsgInvalidValue, parts.operands);
  std::string_view rest = parts.value, operand;
  if (!NextWord(&rest, &operand)) return run.Fail(kMsgMissingOperand);
  LineHandle line;
  if (!run.ResolveLine(operand, true, &line)) return kStatementSevere;
  unsigned column = 0;
  if (NextWord(&rest, &operand)) {
    if (!DecimalNumber(operand, &column) || column > kColumnMax)
      return run.Fail(kMsgInvalidValue, operand);
  }
  if (NextWord(&rest, &operand)) return run.Fail(kMsgInvalidValue, operand);
  EditView& view = run.context.view;
  view.cursor_line = line;
  view.cursor_column = Column(column);
  view.request = CursorRequest::kPlace;
  if (!LineShown(run.store(), view, line)) view.top = NearestDisplayable(run.store(), line);
  return 0;
}

// LABEL lptr = name [level]. An empty value, or an empty quoted name such as '', removes the
// line's labels at levels 1 and 0 and succeeds.
int AssignLabel(StatementRun& run, const StatementParts& parts) {
  std::string_view operand;
  int rc = 0;
  if (!LeftOperand(run, parts, &operand, &rc)) return rc;
  LineHandle line;
  if (!run.ResolveLine(operand, false, &line)) return kStatementSevere;
  LabelTables& labels = run.session().labels();
  std::string_view rest = parts.value, name;
  if (!NextWord(&rest, &name)) {
    (void)labels.RemoveLabelOfLine(line, 1);
    (void)labels.RemoveLabelOfLine(line, 0);
    return 0;
  }
  std::string quoted;
  // The unquoted content goes into a local string, and `name` then views it. A quoted word with a
  // stray single quote inside is kept as written.
  if (QuotedContent(name, &quoted)) name = quoted;
  if (name.empty()) {
    (void)labels.RemoveLabelOfLine(line, 1);
    (void)labels.RemoveLabelOfLine(line, 0);
    return 0;
  }
  // The default level is 1 when the engine's depth is above 0, else 0. A level given explicitly
  // may not exceed it, so "1" fails at depth 0.
  const uint16_t macro_level = run.engine.depth() > 0 ? 1 : 0;
  unsigned level = macro_level;
  std::string_view word;
  if (NextWord(&rest, &word)) {
    if (!DecimalNumber(word, &level) || level > macro_level)
      return run.Fail(kMsgInvalidValue, word);
  }
  if (NextWord(&rest, &word)) return run.Fail(kMsgInvalidValue, word);
  // A name must start with "." and have a second character that is not Z or z. ".A" passes, while
  // "." and ".ZED" fail.
  if (name.front() != '.' || name.size() < 2 || name[1] == 'Z' || name[1] == 'z')
    return run.Fail(kMsgInvalidValue, name);
  LabelEntry entry;
  if (!MakeLabelKey(name, entry.label)) return run.Fail(kMsgInvalidValue, name);
  entry.line = line;
  entry.level = static_cast<uint16_t>(level);
  if (labels.SetLabel(entry) != kLabelOk) return run.Fail(kMsgInvalidValue, name);
  return 0;
}

// The value must be one decimal word from 0 to 99; "100" fails and "07" stores 7. The byte is
// written only after every check passes, so a failure leaves it unchanged.
int AssignNumber(StatementRun& run, const StatementParts& parts, uint8_t* value) {
  if (!parts.operands.empty()) return run.Fail(kMsgInvalidValue, parts.operands);
  std::string_view rest = parts.value, word;
  unsigned number = 0;
  if (!NextWord(&rest, &word)) return run.Fail(kMsgMissingOperand);
  if (!DecimalNumber(word, &number) || number > 99) return run.Fail(kMsgInvalidValue, word);
  if (NextWord(&rest, &word)) return run.Fail(kMsgInvalidValue, word);
  *value = static_cast<uint8_t>(number);
  return 0;
}

// Evaluates with no line, so the expression's line term yields empty text. The profile's line is
// written before the store's session line, so a storage failure still leaves the profile changed.
int AssignSessionLine(StatementRun& run, const StatementParts& parts, bool mask) {
  if (!parts.operands.empty()) return run.Fail(kMsgInvalidValue, parts.operands);
  std::string* text = nullptr;
  int rc = 0;
  if (!Evaluate(run, parts.value, LineHandle(), &text, &rc)) return rc;
  if (text->size() > kProfileLineCapacity)
    return run.Fail(kMsgLineTooLong, std::to_string(kProfileLineCapacity));
  EditProfile& profile = run.session().profile();
  CvsCopyView(mask ? profile.mask_line.get() : profile.tabs_line.get(), *text);
  if (!run.store().SetSessionLine(mask ? SpecialLine::kMask : SpecialLine::kTabs, *text))
    return run.Fail(kMsgStatementStorage);
  return 0;
}

// The value must be exactly ON or OFF, with no default. It sets the same scope flag as the SCAN
// command.
int AssignScan(StatementRun& run, const StatementParts& parts) {
  if (!parts.operands.empty()) return run.Fail(kMsgInvalidValue, parts.operands);
  std::string_view rest = parts.value, word;
  if (!NextWord(&rest, &word)) return run.Fail(kMsgMissingOperand);
  bool on;
  if (KeywordIs(word, "ON"))
    on = true;
  else if (KeywordIs(word, "OFF"))
    on = false;
  else
    return run.Fail(kMsgInvalidValue, word);
  if (NextWord(&rest, &word)) return run.Fail(kMsgInvalidValue, word);
  run.engine.scope().scan = on;
  return 0;
}

// USER_STATE = (VAR): the state saved under the number VAR holds.
int AssignUserState(StatementRun& run, const StatementParts& parts) {
  // The value, with trailing blanks removed, must be "(name)" with a name of at least one
  // character. The variable must hold a number from 1 to the scope's user_states count.
  if (!parts.operands.empty()) return run.Fail(kMsgInvalidValue, parts.operands);
  std::string_view value = parts.value;
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  if (value.size() < 3 || value.front() != '(' || value.back() != ')')
    return run.Fail(kMsgInvalidValue, value);
  const std::string_view name = value.substr(1, value.size() - 2);
  if (!ValidVariableName(name)) return run.Fail(kMsgBadVariableName, name);
  std::string number_text;
  if (!run.FetchVariable(name, &number_text)) return kStatementSevere;
  unsigned number = 0;
  if (!DecimalNumber(number_text, &number) || number == 0 ||
      number > run.engine.scope().user_states)
    return run.Fail(kMsgInvalidValue, number_text);
  CvsBuffer<200> state;
  if (!VarGetText("ZUS" + Digits(number, 5), state)) return run.Fail(kMsgInvalidValue, number_text);
  // Ten decimal fields are required in order, and words after the tenth are ignored. Every field
  // is parsed before any state changes, so a short or bad state changes nothing.
  uint32_t fields[10] = {};
  std::string_view rest = state->view(), word;
  for (uint32_t& field : fields) {
    unsigned n = 0;
    if (!NextWord(&rest, &word) || !DecimalNumber(word, &n))
      return run.Fail(kMsgInvalidValue, number_text);
    field = n;
  }
  EditSession& session = run.session();
  EditProfile& profile = session.profile();
  // Fields 0 and 1 are the bounds, set in the profile and then taken into the session by
  // TakeProfileBounds.
  SetBounds(profile, fields[0], fields[1]);
  session.TakeProfileBounds();
  profile.case_sense = static_cast<uint16_t>(fields[2]);
  profile.caps = static_cast<uint16_t>(fields[3]);
  profile.number = static_cast<uint16_t>(fields[4]);
  LineStore& store = run.store();
  EditView& view = run.context.view;
  // Field 5 is a cursor line number, with 0 for no line. Field 7 is a cursor request, where
  // anything above 3 becomes 0. Field 8 is the top line number, with 0 for the first line. The top
  // changes only when that line exists.
  view.cursor_line = fields[5] == 0 ? LineHandle() : store.LineAt(fields[5]);
  view.cursor_column = Column(fields[6]);
  view.request = static_cast<CursorRequest>(fields[7] <= 3 ? fields[7] : 0);
  const LineHandle top = fields[8] == 0 ? store.list().first : store.LineAt(fields[8]);
  if (top) view.top = NearestDisplayable(store, top);
  view.left_column = fields[9];
  return 0;
}

// XSTATUS lptr = X | NX. The store is called only when the line's excluded bit differs from the
// request, so repeating X on an excluded line does nothing.
int AssignXstatus(StatementRun& run, const StatementParts& parts) {
  std::string_view operand;
  int rc = 0;
  if (!LeftOperand(run, parts, &operand, &rc)) return rc;
  LineHandle line;
  if (!run.ResolveLine(operand, false, &line)) return kStatementSevere;
  std::string_view rest = parts.value, word;
  if (!NextWord(&rest, &word)) return run.Fail(kMsgMissingOperand);
  bool exclude;
  if (KeywordIs(word, "X"))
    exclude = true;
  else if (KeywordIs(word, "NX"))
    exclude = false;
  else
    return run.Fail(kMsgInvalidValue, word);
  if (NextWord(&rest, &word)) return run.Fail(kMsgInvalidValue, word);
  LineStore& store = run.store();
  const bool excluded = store.Kind(line) & LINE_DATA_X;
  if (exclude != excluded && !(exclude ? store.ExcludeLine(line) : store.ShowLine(line)))
    return run.Fail(kMsgStatementStorage);
  return 0;
}

// A setting as its primary command: the value is the command's operands.
int AssignAsCommand(StatementRun& run, uint16_t number, const StatementParts& parts) {
  // The value's words become the command's operands; for example `CAPS = ON` dispatches kCmdCaps
  // with operand ON. The operands are cleared afterwards so later commands do not see them, and a
  // failed dispatch is severe.
  if (!parts.operands.empty()) return run.Fail(kMsgInvalidValue, parts.operands);
  CommandContext& context = run.context;
  context.operands = SplitCommandOperands(parts.value);
  const bool ok = DispatchCommand(context, number);
  context.operands = OperandList{};
  return ok ? 0 : kStatementSevere;
}

}  // namespace

// AUTOSAVE and NUMBER are refused as assignments. Every other name not handled here goes through
// PrimaryOf as a primary command.
int RunAssignment(StatementRun& run, MacroAssignment assignment, const StatementParts& parts) {
  switch (assignment) {
    case MacroAssignment::kLine:
      return AssignLine(run, parts);
    case MacroAssignment::kLineAfter:
      return AssignNewLine(run, parts, true);
    case MacroAssignment::kLineBefore:
      return AssignNewLine(run, parts, false);
    case MacroAssignment::kAutosave:
    case MacroAssignment::kNumber:
      return run.Fail(kMsgNoAnswer, MacroAssignmentName(assignment));
    case MacroAssignment::kCursor:
      return AssignCursor(run, parts);
    case MacroAssignment::kLabel:
      return AssignLabel(run, parts);
    case MacroAssignment::kLevel:
      return AssignNumber(run, parts, &run.session().macro_level_value);
    case MacroAssignment::kVersion:
      return AssignNumber(run, parts, &run.session().macro_version_value);
    case MacroAssignment::kMaskline:
      return AssignSessionLine(run, parts, true);
    case MacroAssignment::kTabsline:
      return AssignSessionLine(run, parts, false);
    case MacroAssignment::kScan:
      return AssignScan(run, parts);
    case MacroAssignment::kUserState:
      return AssignUserState(run, parts);
    case MacroAssignment::kXstatus:
      return AssignXstatus(run, parts);
    default:
      break;
  }
  const uint16_t number = PrimaryOf(assignment);
  if (number == 0) return run.Fail(kMsgUnknownStatement, MacroAssignmentName(assignment));
  return AssignAsCommand(run, number, parts);
}

}  // namespace qved
