/*
 * Runs edit macros as REXX programs in the ISREDIT environment and serves their statements back
 * through Statement. Each run pushes a MacroFrame onto frames_. Only the outermost run calls
 * Begin, which points the ISREDIT statement target at this engine and makes label table 1, and
 * End, which restores the previous target, removes that table and the saved user states, and
 * resets the context's macro fields. Statements act on the top frame, and a severe statement halts
 * the program after echoing the statement and its reason as error output.
 */
#include "macros/edit_macro.hh"

#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "dialog/tree.hh"
#include "editor/edit_scroll.hh"
#include "editor/edit_session.hh"
#include "macros/message_capture.hh"
#include "macros/rexx_run.hh"
#include "macros/rexx_run_state.hh"
#include "macros/statement_run.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

constexpr size_t kEchoMax = 256;

// Trims blanks and tabs from both ends.
std::string_view TrimView(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Deletes the dialog variables ZUS00001 ... that USER_STATE saved.
void DropUserStates(uint32_t count) {
  // The function pool is used when there is one, otherwise the shared pool; with neither there is
  // nothing to delete.
  const TreeHandle pool = CurrentPool(PoolKind::kFunction) != kNullHandle
                              ? CurrentPool(PoolKind::kFunction)
                              : CurrentPool(PoolKind::kShared);
  if (pool == kNullHandle) return;
  for (uint32_t n = 1; n <= count; ++n) {
    CvsBuffer<16> name("ZUS" + Digits(n, 5));
    (void)TreeDelete(pool, name);
  }
}

}  // namespace

EditMacroEngine::EditMacroEngine(MacroPlaces places) : places_(std::move(places)) {}

EditMacroEngine::~EditMacroEngine() = default;

bool EditMacroEngine::Exists(std::string_view name) {
  return MacroFileExists(places_, name);
}

void EditMacroEngine::Begin(CommandContext& context) {
  // A fresh scope for each outermost run, so SCAN, the user-state count and severe_shown never
  // carry over; the replaced statement target is kept for End to restore.
  scope_ = MacroRunScope{};
  scope_.previous_target = SetIsreditStatementTarget({&EditMacroEngine::Serve, this});
  // The table is created only if missing, and End destroys it only if present.
  if (context.session != nullptr && !context.session->labels().HasTable(1))
    (void)context.session->labels().CreateLabelTable(1);
}

void EditMacroEngine::End(CommandContext& context) {
  (void)SetIsreditStatementTarget(scope_.previous_target);
  if (context.session != nullptr && context.session->labels().HasTable(1))
    (void)context.session->labels().DestroyLabelTable(1);
  DropUserStates(scope_.user_states);
  context.from_macro = false;
  context.macro_level = 0;
  context.statement_rc = 0;
}

int EditMacroEngine::Run(CommandContext& context, std::string_view command_line) {
  return RunMacro(context, command_line, nullptr);
}

int EditMacroEngine::RunMacro(CommandContext& context, std::string_view command_line,
                              std::string* exit_value) {
  if (exit_value != nullptr) exit_value->clear();
  command_line = TrimView(command_line);
  // The name is the first word and the trimmed rest is the argument string: "FIND  x y" gives name
  // FIND and arguments "x y".
  const size_t end = command_line.find_first_of(" \t");
  const std::string_view name = command_line.substr(0, end);
  std::string_view arguments;
  if (end != std::string_view::npos) arguments = TrimView(command_line.substr(end));
  // An empty name or over-long arguments are reported as not started, like a missing macro, and
  // before Begin, so nothing needs undoing.
  if (name.empty() || arguments.size() > kMacroArgumentsMax) return kRexxNotStarted;
  FoundMacro found;
  if (!OpenMacroFile(places_, name, &found)) return kRexxNotStarted;

  // An empty stack marks the outermost run; only it clears interrupted_ and sets up the scope.
  const bool outermost = frames_.empty();
  if (outermost) {
    interrupted_ = false;
    Begin(context);
  }
  // The frame lives on this stack; frames_ holds its address only until pop_back below, so
  // statements served during RunRexxFile reach it through current().
  MacroFrame frame;
  frame.context = &context;
  frame.arguments = arguments;
  frames_.push_back(&frame);
  const uint8_t saved_level = context.macro_level;
  // While the macro runs, macro_level is the nesting depth; the caller's level is restored
  // afterwards.
  context.macro_level = depth();
  MsgSuppressBegin();
  RexxRunReport report;
  CvsBuffer<64> result_text;
  const int result = RunRexxFile(MacroFileAccess(), found.file, found.file_name, found.program,
                                 "ISREDIT", arguments, result_text, &report);
  if (exit_value != nullptr) exit_value->assign(result_text->view());
  MsgSuppressEnd();
  frames_.pop_back();
  context.macro_level = saved_level;
  if (report.interrupted) interrupted_ = true;
  if (outermost) {
    End(context);
    const bool ending = context.view.end_requested || context.view.cancel_requested;
    // Pending line commands run only after the outermost macro, and not when it was not found,
    // ended or cancelled the view, or already processed them.
    if (result != kRexxNotStarted && !ending && !frame.processed) ProcessLineCommands(frame);
  }
  if (result == kRexxFailed) (void)MsgShowNumber(kMsgMacroError);
  if (result == kRexxTooLarge) (void)MsgShowNumber(kMsgMacroNotRead);
  return result;
}

void EditMacroEngine::ProcessLineCommands(MacroFrame& frame) {
  frame.processed = true;
  CommandContext& context = *frame.context;
  if (context.line_commands == nullptr || context.kind == SessionKind::kBrowse) return;
  if (context.line_commands->RunLineCommands()) context.line_commands->ReportUnfinished();
  CleanupKeepingView(context.store, context.view, 0);
}

HostReply EditMacroEngine::Serve(Cvs* statement, void* engine) {
  return static_cast<EditMacroEngine*>(engine)->Statement(statement->view());
}

HostReply EditMacroEngine::Statement(std::string_view text) {
  // With no running macro, or no session, the program is halted with a severe return code.
  if (frames_.empty() || frames_.back()->context->session == nullptr)
    return {kStatementSevere, HostOutcome::kHalt};
  MacroFrame& frame = *frames_.back();
  CommandContext& context = *frame.context;
  context.from_macro = true;
  context.macro_level = depth();
  context.statement_rc = 0;

  // Messages raised while the statement runs are captured for the error echo.
  MessageCapture capture;
  StatementRun run(*this, frame);
  run.capture = &capture;
  const int rc = ExecuteStatement(run, text);

  // Not prepared is a failure outcome; below severe, the return code goes back as a normal
  // outcome.
  if (rc == kStatementNotPrepared) return {rc, HostOutcome::kFailure};
  if (rc < kStatementSevere) return {rc, HostOutcome::kNormal};
  // The statement, why it failed, and the end of the macro, as the
  // program's error output.
  std::string echo = "ISREDIT ";
  // The echo is cut at 256 characters, with "..." marking the cut.
  echo.append(text.substr(0, kEchoMax));
  if (text.size() > kEchoMax) echo += "...";
  DeliverRunOutput(echo, RexxStream::kError);
  const std::string reason = capture.Text();
  if (!reason.empty()) DeliverRunOutput(reason, RexxStream::kError);
  DeliverRunOutput("Severe error.  Program halted.", RexxStream::kError);
  scope_.severe_shown = true;
  return {rc, HostOutcome::kHalt};
}

}  // namespace qved
