#pragma once
// Everything a primary command handler works on: the session's lines, what
// the screen shows of them, the run's command names, the operands of the
// command, and the services of the layers above the editor (the edit
// application implements them; the editor includes nothing from there).
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/command_operands.hh"
#include "editor/command_table.hh"
#include "editor/edit_view.hh"
#include "editor/line_store.hh"
#include "editor/transfer_slots.hh"

namespace qved {

class EditSession;
class ProfileStore;
struct CommandContext;

enum class SessionKind : uint8_t { kEdit, kView, kBrowse };

// The line commands typed into the prefix area. The line-command engine
// implements this; until one is installed, line commands are refused with
// a message.
class LineCommandEngine {
 public:
  virtual ~LineCommandEngine() = default;
  // A prefix field the user changed (or ":" on the command line): the text
  // becomes a pending line command of `line`. False when the text is empty.
  virtual bool ParsePrefix(LineHandle line, std::string_view text) = 0;
  // Runs the pending commands; false when one failed (its message is set).
  virtual bool RunLineCommands() = 0;
  // Messages for conflicting and unfinished commands.
  virtual void ReportUnfinished() = 0;
  // The typed text of the command pending on `line`, for its prefix field.
  virtual bool PendingText(LineHandle line, std::string* text) const = 0;
  // RESET COMMAND: every pending command is cancelled.
  virtual void CancelAll() = 0;
  // The copy and move commands left waiting by the last run, for the
  // transfer commands (transfer_slots.hh); an engine without them has
  // empty slots.
  virtual PendingSource TransferSource() const { return {}; }
  virtual PendingDestination TransferDestination() const { return {}; }
  // Finishes every entry marked as a copy or move source or destination
  // and empties both slots (a transfer command used them).
  virtual void FinishTransfer() {}

  // The single-line text operations that edit macro statements call
  // (SHIFT, TFLOW, TENTER, TSPLIT, TJOIN) with what the line commands of
  // the same name do; each sets its own message when it fails. An engine
  // without them refuses every one (false, nothing changed, no message).
  // "(", ")", "<" or ">" on one data line by `count` columns.
  virtual bool ShiftLine(LineHandle, char /*symbol*/, uint32_t /*count*/) { return false; }
  // Flows the paragraph that starts at the line into `column`.
  virtual bool TextFlow(LineHandle, uint32_t /*column*/) { return false; }
  // Opens `count` text-entry lines after the line (0: to the end of the
  // screen).
  virtual bool OpenTextEntry(LineHandle, uint32_t /*count*/) { return false; }
  // Splits the line at `column` and puts `count` input lines between.
  virtual bool TextSplit(LineHandle, uint32_t /*count*/, Column /*column*/) { return false; }
  // Joins the next data line to this one.
  virtual bool TextJoin(LineHandle) { return false; }
  // The lines read and written by the last text flow.
  virtual uint32_t flow_lines_read() const { return 0; }
  virtual uint32_t flow_lines_written() const { return 0; }
};

class TransferHost;

// Edit macros (the REXX layer, installed by the program's driver).
class MacroRunner {
 public:
  virtual ~MacroRunner() = default;
  // Whether a macro of that name can be found.
  virtual bool Exists(std::string_view name) = 0;
  // Runs the macro named by the first word of `command_line` with the
  // rest as its arguments on the session of `context`: 0 ran, 4 not
  // found; other results have set their own message. The macro's
  // statements reach the session through `context`.
  virtual int Run(CommandContext& context, std::string_view command_line) = 0;
};

// What commands ask of the edit application.
class CommandServices {
 public:
  virtual ~CommandServices() = default;
  // Takes what the user typed on the screen into the lines (before SAVE).
  virtual void ApplyPendingInput() {}
  // PROFILE PANEL: starts the profile panel on the current profile; false
  // when it cannot be started.
  virtual bool StartProfilePanel() { return false; }
};

struct CommandContext {
  CommandContext(LineStore& lines, EditView& shown, CommandTable& names)
      : store(lines), view(shown), table(names) {}

  EditSession* session = nullptr;
  LineStore& store;
  EditView& view;
  CommandTable& table;
  SessionKind kind = SessionKind::kEdit;
  CommandServices* services = nullptr;
  LineCommandEngine* line_commands = nullptr;
  MacroRunner* macros = nullptr;
  // The run's edit profiles (null: profiles are not kept in files).
  ProfileStore* profiles = nullptr;
  // The command comes from an edit macro statement (some commands take
  // other operand forms there).
  bool from_macro = false;
  // What COPY, MOVE, CREATE, REPLACE, CUT, PASTE and PRINT need beyond the
  // session (transfer_host.hh); null: those commands say they cannot run.
  TransferHost* transfer = nullptr;
  // The macro level: 0, or the depth of the edit macros running (labels
  // are looked up at level 1 while one runs).
  uint8_t macro_level = 0;
  // A command run by a macro statement may leave a warning return code
  // here (4: nothing found, 8: a change did not fit); the statement
  // returns it instead of 0.
  uint8_t statement_rc = 0;

  // The command being run.
  uint16_t number = 0;
  uint8_t setting = 0;
  OperandList operands;
};

}  // namespace qved
