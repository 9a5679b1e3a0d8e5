/*
 * Binds the primary search commands, their repeats, DELETE and SORT to their runners. Each command
 * builds settings from the session's profile and bounds (defaults when there is no session) and
 * passes the operand texts to the runner, with a CommandEnvironment that resolves labels and polls
 * the break flag. It then applies the outcome to the view, the macro return code and the dialog
 * variables. FIND, CHANGE, EXCLUDE and SEEK go ParseAndSearch, then Search, RunSearch and Report;
 * RFIND and RCHANGE rebuild a request from the session's SearchMemory instead of parsing. Without
 * a session, a search uses a local memory that is dropped on return, so nothing is remembered
 * between commands.
 */
#include "editor/search_commands.hh"

#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"
#include "editor/command_dispatch.hh"
#include "editor/delete_command.hh"
#include "editor/edit_scroll.hh"
#include "editor/edit_session.hh"
#include "editor/primary_command.hh"
#include "editor/search_run.hh"
#include "editor/session_labels.hh"
#include "editor/sort_command.hh"
#include "platform/os_break.hh"
#include "platform/record_file.hh"

namespace qved {
namespace {

// Shown when RFIND or RCHANGE has no remembered search, or RCHANGE has no remembered change
// string.
constexpr uint16_t kMsgNothingToRepeat = 213;

// Shows message `number` and returns false, so a refusing command can report and return in one
// statement.
bool Message(uint16_t number) {
  (void)MsgShowNumber(number);
  return false;
}

// Labels through the session's label lookup (its message is set there).
class ContextEnvironment : public CommandEnvironment {
 public:
  explicit ContextEnvironment(CommandContext& context) : context_(context) {}
  bool ResolveLabel(std::string_view label, LineHandle* line) override {
    return FindLabelLine(context_, label, line);
  }
  // Polls the platform break flag; the search walk asks only once every kInterruptStride lines.
  bool InterruptPending() override { return OsBreakPending(); }

 private:
  CommandContext& context_;
};

// Without a session only browse and the store's line limit are set; bounds, record length and the
// profile flags keep SearchSettings' defaults. CASESEN counts as sensitive only for the value 2,
// and CHGSHIFT 1 selects column shifting while any other value selects data shifting.
SearchSettings SettingsOf(const CommandContext& context) {
  SearchSettings s;
  s.browse = context.kind == SessionKind::kBrowse;
  s.line_limit = context.store.line_limit();
  if (const EditSession* session = context.session) {
    const EditProfile& profile = session->profile();
    s.left_bound = session->left_bound();
    s.right_bound = session->right_bound();
    s.record_length = session->record_length();
    s.fixed_records = (profile.output_format & kRecFormatMask) == kRecFixed;
    s.case_sensitive = profile.case_sense == 2;
    s.caps = profile.caps == kProfileOn;
    s.shift = profile.chg_shift == 1 ? ChangeShift::kColumns : ChangeShift::kData;
  }
  return s;
}

// Collects operand texts from index `from` onward; RFIND and RCHANGE pass 1 to skip the command
// name they were given.
std::vector<std::string_view> OperandTexts(const CommandContext& context, size_t from = 0) {
  std::vector<std::string_view> texts;
  for (size_t i = from; i < context.operands.size(); ++i) texts.push_back(context.operands[i].text);
  return texts;
}

// A cursor counts only when it has both a line and a nonzero column. The bottom is reached by
// stepping down from the displayable top at most lines_shown - 1 times, stopping early at the end
// of the data: with 20 lines shown it is the 20th displayable line, or the last one there is.
SearchScreen ScreenOf(const CommandContext& context) {
  const EditView& view = context.view;
  SearchScreen screen;
  if (view.cursor_line && view.cursor_column.value() != 0) {
    screen.cursor = SearchPosition{view.cursor_line, view.cursor_column};
  }
  screen.top = NearestDisplayable(context.store, view.top);
  LineHandle h = screen.top;
  for (uint32_t i = 1; i < view.lines_shown && h; ++i) {
    const LineHandle next = context.store.NextLine(h, kMaskDisplayable);
    if (!next) break;
    h = next;
  }
  screen.bottom = h;
  return screen;
}

// The cursor goes to the occurrence found, and the line and column into
// view.
void PlaceCursor(CommandContext& context, const SearchPosition& at, uint16_t length) {
  EditView& view = context.view;
  view.cursor_line = at.line;
  view.cursor_column = at.column;
  view.request = CursorRequest::kPlace;
  // The top moves only when the line is not already on screen.
  if (!LineShown(context.store, view, at.line))
    view.top = NearestDisplayable(context.store, at.line);
  // `first` is the 0-based column of the occurrence. When it starts left of the window or ends
  // past its right edge, the window moves to 0 if the occurrence fits within the first `width`
  // columns, else to the occurrence's start, capped by max_left_column when that is set. With
  // width 80, an occurrence at column 100 of length 5 gives first 99; 104 > 80, so left_column
  // becomes 99.
  const uint32_t first = at.column.value() - 1;
  const uint32_t width = view.window_width;
  if (width != 0 && (first < view.left_column || first + length > view.left_column + width)) {
    view.left_column = first + length <= width ? 0 : first;
    if (view.max_left_column != 0 && view.left_column > view.max_left_column) {
      view.left_column = view.max_left_column;
    }
  }
}

void PutNumber(std::string_view name, uint64_t value) {
  (void)VarPut(name, std::to_string(value));
}

// Sets the variables the message texts use and shows the outcome's message. Returns whether the
// search was carried out. CHANGE puts its changed counts in ZTIMES and ZLINES; every other verb
// puts its found counts there.
bool Report(const SearchRequest& request, const SearchOutcome& out) {
  // A label that does not exist: the label lookup has said so.
  if (out.message == 212) return false;
  (void)VarPut("ZSTR1", out.zstr1);
  (void)VarPut("ZSTR2", out.zstr2);
  const bool change = request.verb == SearchVerb::kChange;
  PutNumber("ZTIMES", change ? out.strings_changed : out.strings_found);
  PutNumber("ZLINES", change ? out.lines_changed : out.lines_found);
  PutNumber("ZCOL1", out.zcol1.value());
  PutNumber("ZCOL2", out.zcol2.value());
  if (out.message != 0) (void)MsgShowNumber(out.message);
  return out.carried_out;
}

// The session's memory lets RunSearch record the result, where the cursor was left and the request
// for later repeats. View cleanup runs only when lines were shown or hidden.
bool Search(CommandContext& context, SearchRequest request) {
  SearchMemory scratch;
  SearchMemory& memory = context.session != nullptr ? context.session->search : scratch;
  ContextEnvironment environment(context);
  const SearchSettings settings = SettingsOf(context);
  const SearchOutcome out =
      RunSearch(context.store, settings, request, ScreenOf(context), memory, environment);
  if (out.found) PlaceCursor(context, out.first, out.found_length);
  if (out.structure_changed) CleanupKeepingView(context.store, context.view, 0);
  // A macro tests what the search did in its return code: 4 nothing found,
  // 8 a change that did not fit.
  if (context.from_macro && out.carried_out) {
    // Lines in error take precedence over finding nothing. A refused search (carried_out false)
    // leaves statement_rc as it was.
    if (out.lines_in_error > 0)
      context.statement_rc = 8;
    else if (out.strings_found == 0)
      context.statement_rc = 4;
  }
  return Report(request, out);
}

// `from` skips leading operands. The remembered find and change strings are passed in for "*"
// operands. A parse fault is shown and returns false before anything runs.
bool ParseAndSearch(CommandContext& context, SearchVerb verb, size_t from = 0) {
  SearchMemory scratch;
  const SearchMemory& memory = context.session != nullptr ? context.session->search : scratch;
  const SearchSettings settings = SettingsOf(context);
  SearchParseContext parse;
  parse.record_length = settings.record_length;
  parse.browse = settings.browse;
  parse.previous_find = memory.previous_find();
  parse.previous_change = memory.previous_change();
  const std::vector<std::string_view> operands = OperandTexts(context, from);
  SearchRequest request;
  const uint16_t fault = ParseSearchOperands(verb, operands, parse, &request);
  if (fault != 0) return Message(fault);
  return Search(context, std::move(request));
}

// RFIND and RCHANGE without operands: the remembered search again, from
// the cursor.
bool Repeat(CommandContext& context, bool change) {
  // With operands, the remembered search plays no part: FIND, CHANGE or EXCLUDE parses the
  // remaining operands as a fresh command. Any other name, SEEK included, is refused.
  if (!context.operands.empty()) {
    // The first operand names the search command to run.
    const std::string name = context.operands[0].Upper();
    switch (LookUpCommand(context.table, name, context.kind)) {
      case kCmdFind:
        return ParseAndSearch(context, SearchVerb::kFind, 1);
      case kCmdChange:
        return ParseAndSearch(context, SearchVerb::kChange, 1);
      case kCmdExclude:
        return ParseAndSearch(context, SearchVerb::kExclude, 1);
      default:
        return Message(kMsgInvalidOperand);
    }
  }
  if (context.session == nullptr) return Message(kMsgNothingToRepeat);
  const SearchMemory& memory = context.session->search;
  // RCHANGE needs a remembered change string as well; RFIND needs only a remembered request.
  if (!memory.has_request || (change && !memory.has_change)) return Message(kMsgNothingToRepeat);
  SearchRequest request = memory.request;
  // RCHANGE always changes. RFIND after a CHANGE only finds the remembered find string, and
  // EXCLUDE or SEEK repeats as itself.
  if (change) {
    request.verb = SearchVerb::kChange;
  } else if (request.verb == SearchVerb::kChange) {
    request.verb = SearchVerb::kFind;
  }
  // A FIRST, LAST or ALL request becomes a cursor search in the direction it walked: LAST goes
  // backward, FIRST and ALL go forward. NEXT and PREV keep theirs. Clearing `all` makes the repeat
  // stop at the first occurrence.
  if (request.start != SearchStart::kCursor) {
    request.direction = request.start == SearchStart::kLast ? SearchDirection::kBackward
                                                            : SearchDirection::kForward;
  }
  request.start = SearchStart::kCursor;
  request.all = false;
  return Search(context, std::move(request));
}

}  // namespace

bool CmdFind(CommandContext& context) {
  return ParseAndSearch(context, SearchVerb::kFind);
}

bool CmdChange(CommandContext& context) {
  return ParseAndSearch(context, SearchVerb::kChange);
}

bool CmdExclude(CommandContext& context) {
  return ParseAndSearch(context, SearchVerb::kExclude);
}

bool CmdSeek(CommandContext& context) {
  return ParseAndSearch(context, SearchVerb::kSeek);
}

bool CmdRfind(CommandContext& context) {
  return Repeat(context, false);
}

bool CmdRchange(CommandContext& context) {
  return Repeat(context, true);
}

// View cleanup runs only when lines were deleted. A macro gets 4 when the command ran but removed
// nothing, and ZMSG01 is set only when the outcome carries text for it.
bool CmdDelete(CommandContext& context) {
  ContextEnvironment environment(context);
  const std::vector<std::string_view> operands = OperandTexts(context);
  const DeleteOutcome out = DeleteLines(context.store, operands, context.from_macro, environment);
  if (out.deleted > 0) CleanupKeepingView(context.store, context.view, 0);
  if (context.from_macro && out.carried_out && out.deleted == 0) context.statement_rc = 4;
  if (out.message == 212) return false;  // the label lookup said so
  if (!out.zmsg01.empty()) (void)VarPut("ZMSG01", out.zmsg01);
  (void)MsgShowNumber(out.message);
  return out.carried_out;
}

// Only the bounds and the record length come from the session; without one, SortSettings keeps its
// defaults. Returns true with no message when the outcome has none.
bool CmdSort(CommandContext& context) {
  ContextEnvironment environment(context);
  SortSettings settings;
  if (context.session != nullptr) {
    settings.left_bound = context.session->left_bound();
    settings.right_bound = context.session->right_bound();
    settings.record_length = context.session->record_length();
  }
  const std::vector<std::string_view> operands = OperandTexts(context);
  const SortOutcome out = SortLines(context.store, settings, operands, environment);
  if (out.message == 212) return false;
  if (out.message != 0) return Message(out.message);
  return true;
}

}  // namespace qved
