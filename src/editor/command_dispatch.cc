/*
 * Turns a typed command line into either an editor command number with operands, a line command, a
 * browse label, or a line to run as a macro. Names are looked up through the command table,
 * following alias chains up to a fixed depth. Each match is then checked against the session kind
 * and the name's NOP and disabled flags. `DispatchCommand` runs the handler of a number that
 * parsing has accepted, and shows message 211 when the handler fails without showing a message of
 * its own.
 */
#include "editor/command_dispatch.hh"

#include <cctype>

#include "dialog/msg_show.hh"
#include "editor/primary_command.hh"
#include "editor/session_commands.hh"

namespace qved {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// Aliases of aliases are followed this far; a longer chain (or a loop) is
// no command.
constexpr int kAliasDepth = 8;

// ":" and up to 6 characters, blanks removed, go to the cursor line's
// prefix (the first line shown when the cursor is on no line).
void LineCommandFromCommandLine(CommandContext& context, std::string_view rest) {
  std::string text;
  for (char c : rest)
    if (c != ' ') text.push_back(c);
  // Blanks are removed before the text is cut to six characters: ": c c 1 2 3 4 5" gives
  // "cc12345", which is cut to "cc1234".
  if (text.size() > 6) text.resize(6);
  LineHandle line = context.view.cursor_line;
  if (!line) line = context.view.top;
  if (text.empty() || !line) return;
  // Without a line-command engine the text is not kept; only the message is shown.
  if (context.line_commands == nullptr) {
    (void)MsgShowNumber(kMsgLineCommandsNotYet);
    return;
  }
  (void)context.line_commands->ParsePrefix(line, text);
}

}  // namespace

bool AvailableIn(uint16_t number, SessionKind kind) {
  const uint8_t bits = CommandAvailability(number);
  switch (kind) {
    case SessionKind::kEdit:
      return bits & kAvailEdit;
    case SessionKind::kView:
      return bits & kAvailView;
    case SessionKind::kBrowse:
      return bits & kAvailBrowse;
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

uint16_t LookUpCommand(const CommandTable& table, std::string_view name, SessionKind kind,
                       uint8_t* flags, const CommandName** entry) {
  std::string current(name);
  // Each step records the entry and flags of the name it looked up, so after a chain A→B→C they
  // describe C. A chain of eight lookups that has not ended, such as a loop, yields 0.
  for (int depth = 0; depth < kAliasDepth; ++depth) {
    const CommandName* found = table.Find(current);
    if (found == nullptr) return 0;
    if (entry != nullptr) *entry = found;
    if (flags != nullptr) *flags = found->flags;
    if (found->defined == DefineKind::kAlias) {
      current = found->target;
      continue;
    }
    // A name DEFINE'd as a macro also yields 0, but `entry` still points at it, so the caller can
    // recognise it as a macro.
    if (found->defined != DefineKind::kNone) return 0;
    return kind == SessionKind::kBrowse ? found->browse_number : found->edit_number;
  }
  return 0;
}

ParsedPrimaryCommand ParseCommandLine(CommandContext& context, std::string_view line) {
  ParsedPrimaryCommand parsed;
  line = TrimLeft(line);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.empty()) return parsed;

  // A ":" line command is taken only outside browse, and a "." label only in browse; elsewhere
  // these lines go on to the name lookup.
  if (context.kind != SessionKind::kBrowse && line.front() == ':') {
    LineCommandFromCommandLine(context, line.substr(1));
    parsed.status = CommandStatus::kReported;
    return parsed;
  }
  if (context.kind == SessionKind::kBrowse && line.front() == '.') {
    SetBrowseLabel(context, line);
    parsed.status = CommandStatus::kReported;
    return parsed;
  }

  const FirstWord first = TakeFirstWord(line);
  const std::string name = Upper(first.word);
  const std::string_view rest = line.substr(first.end);
  // The status defaults to `kNotEditor` with the whole line as the macro line, so each early
  // return below that changes nothing hands the line to the macro layer.
  parsed.status = CommandStatus::kNotEditor;
  parsed.macro_line = std::string(line);

  uint8_t flags = 0;
  const CommandName* entry = nullptr;
  const uint16_t number = LookUpCommand(context.table, name, context.kind, &flags, &entry);
  if (number == 0) {
    // A DEFINE'd macro runs under its own name.
    if (entry != nullptr && (entry->defined == DefineKind::kCommandMacro ||
                             entry->defined == DefineKind::kProgramMacro)) {
      // The DEFINE target takes the place of the typed first word, and the rest of the line
      // follows it unchanged.
      parsed.macro_line = entry->target + std::string(rest);
      parsed.macro_kind = entry->defined;
    }
    return parsed;
  }
  // A command not available in this kind of session is treated as a macro name, not refused.
  if (!AvailableIn(number, context.kind)) return parsed;
  if (flags & kDefineNop) {
    (void)MsgShowNumber(kMsgCommandNop);
    parsed.status = CommandStatus::kReported;
    return parsed;
  }
  if (flags & kDefineDisabled) {
    (void)MsgShowNumber(kMsgCommandDisabled);
    parsed.status = CommandStatus::kReported;
    return parsed;
  }
  parsed.status = CommandStatus::kReady;
  parsed.number = number;
  parsed.operands = SplitCommandOperands(rest);
  // A ready command carries no macro line.
  parsed.macro_line.clear();
  return parsed;
}

bool DispatchCommand(CommandContext& context, uint16_t number) {
  const PrimaryCommand* row = PrimaryCommandRow(number);
  if (row == nullptr || row->handler == nullptr) return false;
  context.number = number;
  context.setting = row->setting;
  const bool pending_before = MsgPending();
  const bool ok = row->handler(context);
  // Message 211 is added only when the handler failed, no message was pending before the call, and
  // the handler set none itself.
  if (!ok && !pending_before && !MsgPending()) (void)MsgShowNumber(kMsgInvalidOperand);
  return ok;
}

}  // namespace qved
