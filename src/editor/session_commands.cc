// Scrolling, locating, ending, RESET, QMOD, FLIP, COLUMNS, DEFINE and
// BUILTIN. The commands that work on the file and the profile are in
// session_profile_commands.cc.
#include "editor/session_commands.hh"

#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "editor/command_dispatch.hh"
#include "editor/edit_scroll.hh"
#include "editor/primary_command.hh"
#include "editor/session_labels.hh"

namespace qved {
namespace {

// Shows message `number` and returns false, so a caller can report a failed check and leave in one
// step with `return Message(...)`. The result of `MsgShowNumber` is dropped.
bool Message(uint16_t number) {
  (void)MsgShowNumber(number);
  return false;
}

// The scroll amount of the command's operand, or of the scroll field.
bool TakeAmount(const CommandContext& context, ScrollAmount* amount) {
  // A second operand is an error. With no operand the text of the session's scroll field is parsed
  // instead, so a bare UP or DOWN scrolls by whatever amount the field holds.
  if (context.operands.size() > 1) return Message(kMsgInvalidOperand);
  const std::string_view text = context.operands.empty()
                                    ? std::string_view(context.view.scroll_amount)
                                    : std::string_view(context.operands[0].text);
  if (!ParseScrollAmount(text, amount)) return Message(kMsgInvalidScroll);
  return true;
}

// The lines from the top line to `line` (0 when it is the top line);
// -1 when it is not shown.
int ShownIndex(const CommandContext& context, LineHandle line) {
  // Counts forward from the displayable line nearest the top, taking only displayable lines and at
  // most `lines_shown` of them. A line past the window, or a null handle, gives -1.
  if (!line) return -1;
  LineHandle h = NearestDisplayable(context.store, context.view.top);
  for (int i = 0; i < context.view.lines_shown && h; ++i) {
    if (h == line) return i;
    h = context.store.NextLine(h, kMaskDisplayable);
  }
  return -1;
}

// Line kinds of LOCATE and RESET.
struct KindKeyword {
  std::string_view name;
  uint16_t flag;
};
// Several spellings map to the same flag. `KindFlag` searches this table in order, comparing it
// with the upper-cased operand.
constexpr KindKeyword kKindKeywords[] = {
    {"CHANGE", kResetChange},     {"C", kResetChange},        {"CHA", kResetChange},
    {"CHG", kResetChange},        {"COMMAND", kResetCommand}, {"COM", kResetCommand},
    {"CMD", kResetCommand},       {"ERROR", kResetError},     {"ERR", kResetError},
    {"EXCLUDED", kResetExcluded}, {"EX", kResetExcluded},     {"EXC", kResetExcluded},
    {"EXCLUDE", kResetExcluded},  {"X", kResetExcluded},      {"LABEL", kResetLabel},
    {"LAB", kResetLabel},         {"LABELS", kResetLabel},    {"SPECIAL", kResetSpecial},
    {"SPE", kResetSpecial},
};

uint16_t KindFlag(const Operand& operand, bool allow_cmd) {
  if (operand.kind != OperandClass::kWord) return 0;
  const std::string word = operand.Upper();
  // CMD counts as a kind only when `allow_cmd` is set. LOCATE passes true and RESET passes false,
  // so RESET CMD is rejected while RESET COMMAND and RESET COM are accepted.
  if (word == "CMD" && !allow_cmd) return 0;
  for (const KindKeyword& k : kKindKeywords)
    if (word == k.name) return k.flag;
  return 0;
}

// Turns one kind flag into the line-kind bit it tests. The excluded kind is tested through
// `LINE_GROUP`, so it matches group lines. An unknown flag never matches.
bool LineOfKind(const LineStore& store, LineHandle line, uint16_t flag) {
  const uint16_t kind = store.Kind(line);
  switch (flag) {
    case kResetChange:
      return kind & MARK_CHANGED;
    case kResetCommand:
      return kind & MARK_PENDING;
    case kResetError:
      return kind & MARK_ERROR;
    case kResetExcluded:
      return kind & LINE_GROUP;
    case kResetLabel:
      return kind & MARK_LABEL;
    case kResetSpecial:
      return kind & LINE_SPECIAL;
    default:
      return false;
  }
}

// A lone "." is not a label; the word needs at least one character after the dot.
bool IsLabelOperand(const Operand& operand) {
  return operand.kind == OperandClass::kWord && operand.text.size() > 1 &&
         operand.text.front() == '.';
}

// A label range from the operands at `at` (none, or two labels). False
// with a message when the range is not usable.
bool TakeRange(CommandContext& context, size_t at, LineHandle* first, LineHandle* last) {
  // `at` is never past the end here, because callers stop at or before the operand count. With no
  // operands left, both handles stay empty and callers test `first` to see whether a range was
  // given.
  const size_t count = context.operands.size() - at;
  if (count == 0) return true;
  if (count != 2 || !IsLabelOperand(context.operands[at]) ||
      !IsLabelOperand(context.operands[at + 1]))
    return Message(kMsgInvalidOperand);
  if (!FindLabelLine(context, context.operands[at].text, first)) return false;
  if (!FindLabelLine(context, context.operands[at + 1].text, last)) return false;
  const uint32_t a = context.store.Number(*first), b = context.store.Number(*last);
  if (a > b) std::swap(*first, *last);
  return true;
}

}  // namespace

bool CmdScroll(CommandContext& context) {
  LineStore& store = context.store;
  EditView& view = context.view;
  // TOP and BOTTOM take no operand and never read the scroll amount.
  if (context.number == kCmdTop || context.number == kCmdBottom) {
    if (!context.operands.empty()) return Message(kMsgInvalidOperand);
    if (context.number == kCmdTop)
      ScrollToFirst(store, view);
    else
      ScrollToLast(store, view);
    return true;
  }
  ScrollAmount amount;
  if (!TakeAmount(context, &amount)) return false;
  const bool down = context.number == kCmdDown;
  // The page is the number of lines shown, with a floor of 1 so that a page or half scroll never
  // moves zero lines.
  const uint32_t page = view.lines_shown > 0 ? view.lines_shown : 1;
  if (amount.kind == ScrollAmount::Kind::kMax) {
    if (down)
      ScrollToLast(store, view);
    else
      ScrollToFirst(store, view);
    return true;
  }
  if (amount.kind == ScrollAmount::Kind::kCursor) {
    const int index = ShownIndex(context, view.cursor_line);
    // CSR down puts the cursor line at the top. When the cursor is already on the top line (index
    // 0), or is not shown, it falls through to the ordinary count taken from the amount.
    if (down && index > 0) {
      view.top = view.cursor_line;
      return true;
    }
    // CSR up brings the cursor line to the bottom of the window. With 20 lines shown and the
    // cursor at index 5, the top moves up 19 - 5 = 14 lines, which leaves the cursor at index 19.
    if (!down && index >= 0 && static_cast<uint32_t>(index) + 1 < page) {
      (void)ScrollTopUp(store, view, page - 1 - static_cast<uint32_t>(index));
      return true;
    }
  }
  const uint32_t count = ScrollCount(amount, page);
  const uint32_t moved = down ? ScrollTopDown(store, view, count) : ScrollTopUp(store, view, count);
  // Moving fewer lines than asked means an end of the data was reached. The message is shown, but
  // the command still counts as carried out.
  if (moved < count) (void)MsgShowNumber(down ? kMsgBottomOfData : kMsgTopOfData);
  return true;
}

bool CmdScrollColumns(CommandContext& context) {
  EditView& view = context.view;
  ScrollAmount amount;
  if (!TakeAmount(context, &amount)) return false;
  const bool right = context.number == kCmdRight;
  const uint32_t page = view.window_width > 0 ? view.window_width : 1;
  uint32_t left = view.left_column;
  const uint32_t limit = view.max_left_column;
  if (amount.kind == ScrollAmount::Kind::kMax) {
    view.left_column = right ? limit : 0;
    return true;
  }
  // `left_column` is a 0-based offset and a cursor column of 0 means the cursor is not in the
  // data. In that case CSR falls through to the plain count.
  if (amount.kind == ScrollAmount::Kind::kCursor && view.cursor_column.value() > 0) {
    const uint32_t at = ToOffset(view.cursor_column).value();
    if (right && at > left) {
      view.left_column = std::min(at, limit);
      return true;
    }
    // CSR left puts the cursor on the window's last column. With left 100, width 72 and cursor
    // offset 120, the shift is 51 and the new left is 49, so 49 + 71 = 120. A shift larger than
    // `left` stops at 0.
    if (!right && at < left + page - 1) {
      const uint32_t shift = left + page - 1 - at;
      view.left_column = left > shift ? left - shift : 0;
      return true;
    }
  }
  const uint32_t count = ScrollCount(amount, page);
  // The new left edge is clamped to the range 0 to `max_left_column`.
  if (right)
    left = left + count > limit ? limit : left + count;
  else
    left = left > count ? left - count : 0;
  view.left_column = left;
  return true;
}

bool CmdLocate(CommandContext& context) {
  LineStore& store = context.store;
  const OperandList& ops = context.operands;
  if (ops.empty()) return Message(kMsgMissingOperand);
  if (ops.size() == 1) {
    const Operand& op = ops[0];
    uint32_t number = 0;
    if (OperandNumber(op.text, 99999999, &number)) {
      // Line number 0 means the first line of the list. A number with no line is invalid, and a
      // line that is not displayable is replaced by the nearest displayable one.
      const LineHandle line = number == 0 ? store.list().first : store.LineAt(number);
      if (!line) return Message(kMsgInvalidOperand);
      context.view.top = NearestDisplayable(store, line);
      return true;
    }
    const bool label = IsLabelOperand(op);
    // In browse, a plain word that is not a kind keyword is looked up as a label, so LOCATE works
    // with a label given without its dot.
    if (label || (context.kind == SessionKind::kBrowse && KindFlag(op, true) == 0 &&
                  op.kind == OperandClass::kWord)) {
      LineHandle line;
      if (!FindLabelLine(context, op.text, &line)) return false;
      context.view.top = NearestDisplayable(store, line);
      return true;
    }
  }
  // The generic form: [FIRST|LAST|NEXT|PREV] kind [.label1 .label2].
  size_t at = 0;
  enum class Direction { kFirst, kLast, kNext, kPrev } direction = Direction::kNext;
  const std::string word = ops[0].Upper();
  if (ops[0].kind == OperandClass::kWord &&
      (word == "FIRST" || word == "LAST" || word == "NEXT" || word == "PREV")) {
    direction = word == "FIRST"  ? Direction::kFirst
                : word == "LAST" ? Direction::kLast
                : word == "NEXT" ? Direction::kNext
                                 : Direction::kPrev;
    ++at;
  }
  // A direction word with nothing after it has no kind to look for and is invalid.
  if (at >= ops.size()) return Message(kMsgInvalidOperand);
  const uint16_t flag = KindFlag(ops[at], true);
  if (flag == 0) return Message(kMsgInvalidOperand);
  ++at;
  LineHandle first, last;
  if (!TakeRange(context, at, &first, &last)) return false;
  const bool forward = direction == Direction::kFirst || direction == Direction::kNext;
  LineHandle line;
  switch (direction) {
    case Direction::kFirst:
      line = store.list().first;
      break;
    case Direction::kLast:
      line = store.list().last;
      break;
    default:
      // NEXT and PREV start one displayable line away from the top, so a top line of the wanted
      // kind is not found again. FIRST and LAST start at the ends of the list.
      line = NearestDisplayable(store, context.view.top);
      line =
          forward ? store.NextLine(line, kMaskDisplayable) : store.PrevLine(line, kMaskDisplayable);
      break;
  }
  const uint32_t low = first ? store.Number(first) : 0;
  const uint32_t high = last ? store.Number(last) : UINT32_MAX;
  for (; line; line = forward ? store.NextLine(line, kMaskDisplayable)
                              : store.PrevLine(line, kMaskDisplayable)) {
    // `TakeRange` sets both handles or neither, so `low` and `high` are real line numbers whenever
    // `first` is set. Lines outside them are skipped, not treated as the end of the search.
    if (first) {
      const uint32_t n = store.Number(line);
      if (n < low || n > high) continue;
    }
    if (LineOfKind(store, line, flag)) {
      context.view.top = line;
      return true;
    }
  }
  (void)MsgShowNumber(kMsgNotFound);
  // A miss is not an error. The command returns true, and inside a macro it sets return code 4 for
  // the statement.
  if (context.from_macro) context.statement_rc = 4;
  return true;
}

bool CmdEnd(CommandContext& context) {
  const OperandList& ops = context.operands;
  if (!ops.empty() && context.kind == SessionKind::kEdit) {
    const std::string word = ops[0].Upper();
    // Only an edit session honours SAVE. When the save fails, the end is not requested and the
    // session stays open. Other operands are ignored.
    if (word == "SAVE" || word == "SAV" || word == "S") {
      if (!SaveSessionFile(context)) return true;
    }
  }
  context.view.end_requested = true;
  return true;
}

bool CmdCancel(CommandContext& context) {
  // A first CANCEL on changed edit data only arms the cancel and asks for confirmation. The next
  // CANCEL, or any CANCEL on unchanged data or in browse, requests the cancel.
  if (context.kind == SessionKind::kEdit && context.store.data_changed() &&
      !context.view.cancel_armed) {
    context.view.cancel_armed = true;
    (void)MsgShowNumber(kMsgCancelConfirm);
    return true;
  }
  context.view.cancel_requested = true;
  return true;
}

bool CmdReset(CommandContext& context) {
  const OperandList& ops = context.operands;
  if (context.kind == SessionKind::kBrowse) {
    if (!ops.empty()) return Message(kMsgInvalidOperand);
    CleanupKeepingView(context.store, context.view, kResetSpecial);
    return true;
  }
  uint16_t flags = 0;
  size_t at = 0;
  // Kind words are read up to the first label operand. A kind named twice, even in different
  // spellings such as X and EXCLUDED, is a conflict.
  for (; at < ops.size() && !IsLabelOperand(ops[at]); ++at) {
    const uint16_t flag = KindFlag(ops[at], false);
    if (flag == 0) return Message(kMsgInvalidOperand);
    if (flags & flag) return Message(kMsgConflicting);
    flags |= flag;
  }
  LineHandle first, last;
  if (!TakeRange(context, at, &first, &last)) return false;
  // With no kind named, RESET uses the fixed default mask.
  if (flags == 0) flags = 0x2f;
  // Resetting commands also cancels the line commands still pending, when the session has a
  // line-command handler.
  if ((flags & kResetCommand) && context.line_commands != nullptr)
    context.line_commands->CancelAll();
  CleanupKeepingView(context.store, context.view, flags, first, last);
  return true;
}

bool CmdQmod(CommandContext& context) {
  (void)MsgShowNumber(context.store.data_changed() ? kMsgDataChanged : kMsgDataNotChanged);
  return true;
}

bool CmdFlip(CommandContext& context) {
  LineStore& store = context.store;
  LineHandle first, last;
  if (!TakeRange(context, 0, &first, &last)) return false;
  const uint32_t low = first ? store.Number(first) : 0;
  const uint32_t high = last ? store.Number(last) : UINT32_MAX;
  std::vector<LineHandle> shown, groups;
  // Both lists are filled from the structure as it stood before the flip, so showing groups and
  // excluding lines below cannot change which lines the walk visits. Each line is therefore
  // flipped only once.
  for (LineHandle line = store.list().first; line; line = store.NextLine(line, kMaskDisplayable)) {
    const uint16_t kind = store.Kind(line);
    if (!(kind & (LINE_DATA | LINE_SPECIAL | LINE_GROUP))) continue;
    const uint32_t n = store.Number(line);
    if (n < low || n > high) continue;
    (kind & LINE_GROUP ? groups : shown).push_back(line);
  }
  for (LineHandle group : groups) (void)store.ShowGroup(group);
  for (LineHandle line : shown) (void)store.ExcludeLine(line);
  // Cleanup runs with no reset kinds, only to settle the view after the structure changed.
  CleanupKeepingView(store, context.view, 0);
  return true;
}

bool CmdColumns(CommandContext& context) {
  bool on = true;
  if (context.operands.size() > 1) return Message(kMsgInvalidOperand);
  if (context.operands.size() == 1) {
    const std::string word = context.operands[0].Upper();
    if (word == "OFF")
      on = false;
    else if (word != "ON")
      return Message(kMsgInvalidOperand);
  }
  // COLUMNS with no operand means ON. `layout_changed` asks for the screen to be laid out again,
  // because the ruler takes a line.
  context.view.column_ruler = on;
  context.view.layout_changed = true;
  return true;
}

bool CmdDefine(CommandContext& context) {
  const OperandList& ops = context.operands;
  if (ops.size() < 2) return Message(kMsgMissingOperand);
  const std::string name = ops[0].Upper();
  if (ops[0].kind != OperandClass::kWord || name.empty() || name.size() > kDefineNameMax)
    return Message(kMsgInvalidOperand);
  const std::string action = ops[1].Upper();
  CommandTable& table = context.table;
  if (action == "ALIAS") {
    // ALIAS needs exactly one target. Too few operands reports a missing operand and too many an
    // invalid one. An alias of a name to itself is rejected.
    if (ops.size() != 3) return Message(ops.size() < 3 ? kMsgMissingOperand : kMsgInvalidOperand);
    const std::string target = ops[2].Upper();
    if (target.empty() || target.size() > kDefineNameMax || target == name)
      return Message(kMsgInvalidOperand);
    CommandName& entry = table.Define(name);
    entry.defined = DefineKind::kAlias;
    entry.target = target;
    return true;
  }
  // MACRO defaults to a command macro; PGM selects a program macro. The macro must already exist,
  // and the entry's target is the name itself.
  if (action == "MACRO") {
    DefineKind kind = DefineKind::kCommandMacro;
    if (ops.size() > 3) return Message(kMsgInvalidOperand);
    if (ops.size() == 3) {
      const std::string which = ops[2].Upper();
      if (which == "PGM")
        kind = DefineKind::kProgramMacro;
      else if (which != "CMD")
        return Message(kMsgInvalidOperand);
    }
    if (context.macros == nullptr) return Message(kMsgMacrosNotAvailable);
    if (!context.macros->Exists(name)) return Message(kMsgMacroNotFound);
    CommandName& entry = table.Define(name);
    entry.defined = kind;
    entry.target = name;
    return true;
  }
  if (ops.size() > 2) return Message(kMsgInvalidOperand);
  if (action == "NOP" || action == "DISABLED") {
    CommandName& entry = table.Define(name);
    // Only the builtin bit of the earlier flags is kept. This replaces any earlier NOP or DISABLED
    // setting and also drops an alias or macro definition.
    entry.flags = static_cast<uint8_t>((entry.flags & kDefineBuiltin) |
                                       (action == "NOP" ? kDefineNop : kDefineDisabled));
    entry.defined = DefineKind::kNone;
    entry.target.clear();
    return true;
  }
  if (action == "RESET") {
    table.ResetName(name);
    return true;
  }
  return Message(kMsgInvalidOperand);
}

bool CmdBuiltin(CommandContext& context) {
  OperandList& ops = context.operands;
  if (ops.empty()) return Message(kMsgMissingOperand);
  const std::string name = ops[0].Upper();
  const CommandName* entry = context.table.Find(name);
  // Only names that carry the builtin flag qualify. The command number is chosen by session kind,
  // because browse and edit number the same name differently.
  if (entry == nullptr || !(entry->flags & kDefineBuiltin)) return Message(kMsgNotBuiltin);
  const uint16_t number =
      context.kind == SessionKind::kBrowse ? entry->browse_number : entry->edit_number;
  // BUILTIN BUILTIN is refused so the dispatch below cannot land on this command again.
  if (number == kCmdBuiltin) return Message(kMsgBuiltinItself);
  if (entry->flags & kDefineNop) {
    (void)MsgShowNumber(kMsgBuiltinNop);
    return true;
  }
  if (entry->flags & kDefineDisabled) return Message(kMsgBuiltinDisabled);
  if (!AvailableIn(number, context.kind)) return Message(kMsgInvalidOperand);
  // The command name is removed so the dispatched command sees only its own operands.
  ops.items.erase(ops.items.begin());
  return DispatchCommand(context, number);
}

// TRANSFER and the commands not offered here only show their message and count as carried out.
bool CmdTransfer(CommandContext&) {
  (void)MsgShowNumber(kMsgTransfer);
  return true;
}

bool CmdNotAvailable(CommandContext&) {
  (void)MsgShowNumber(kMsgNotAvailable);
  return true;
}

}  // namespace qved
