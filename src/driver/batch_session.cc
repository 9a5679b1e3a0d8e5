/*
 * Edits one file of a batch run. It takes the file's lock, opens an EditSession with a profile
 * chosen from the file name and loads the file. It then runs the macro in a CommandContext built
 * around a fresh EditView, and turns the view's END and CANCEL flags and the session's change
 * state into an outcome. BatchHost is the session's EditHost: it writes messages to the console at
 * once and releases the lock when pending input is applied. A local guard closes an opened profile
 * on every return.
 */
#include "driver/batch_session.hh"

#include "display/edit_file_lock.hh"
#include "editor/command_context.hh"
#include "editor/edit_session.hh"
#include "editor/edit_view.hh"
#include "editor/line_commands.hh"
#include "macros/rexx_run.hh"
#include "platform/os_break.hh"

namespace qved {
namespace {

// Message numbers used for this file: kMsgSaved is the one BatchHost suppresses; each other is
// written through MessageText.
constexpr uint16_t kMsgSaved = 168;
constexpr uint16_t kMsgFileInUse = 512;
constexpr uint16_t kMsgAutosaveOff = 508;
constexpr uint16_t kMsgDidNotEnd = 918;
constexpr uint16_t kMsgNoSuchFile = 919;
constexpr uint16_t kMsgStopped = 920;
constexpr uint16_t kMsgNotRead = 921;

// The session's messages go to standard error at once; a save gives the
// file's lock up first, since it puts a new file in the old one's place.
class BatchHost final : public EditHost {
 public:
  // Holds references to a console and lock that EditOneFile declares before the host, so both
  // outlive it.
  BatchHost(BatchConsole& console, EditFileLock& lock) : console_(console), lock_(lock) {}
  void ShowMessage(uint16_t number, std::string_view zmsg01, std::string_view zmsg02) override {
    // That a save went well needs no saying.
    if (number == kMsgSaved) return;
    console_.Message(BatchConsole::MessageText(number, zmsg01, zmsg02));
  }
  // A batch run has no typed input to apply; each call only releases the file's lock.
  void ApplyPendingInput(EditSession&) override { lock_.Release(); }
  // With no screen, progress display and key waits do nothing, so no load or save ever waits for a
  // key.
  void ShowProgress(const ProgressRows&) override {}
  void WaitForKey() override {}
  void EndProgress() override {}

 private:
  BatchConsole& console_;
  EditFileLock& lock_;
};

}  // namespace

// Sets the console's file name first, so every message below is written after it; RunBatch clears
// the name when this returns.
BatchOutcome EditOneFile(BatchRun& run, const std::string& file_name) {
  BatchConsole& console = *run.console;
  console.set_file(file_name);
  EditFileLock lock;
  BatchHost host(console, lock);
  EditSession session(&host);
  session.mode = SessionMode::kEdit;
  session.file_name = file_name;

  // When there is no profile store, or it cannot open this profile, the session gets built-in
  // values under the same profile name.
  const std::string profile_name = ChooseProfileName(file_name, {});
  const bool profile_open =
      run.profiles != nullptr && run.profiles->OpenProfile(profile_name, session.profile());
  if (!profile_open) SetBuiltInProfile(session.profile(), profile_name);
  // Closes the profile, under the name the session holds, on every return, but only when the store
  // opened it. It is declared after the session, so it runs before the session is destroyed.
  struct ProfileCloser {
    BatchRun& run;
    EditSession& session;
    bool open;
    ~ProfileCloser() {
      if (open) (void)run.profiles->CloseProfile(session.profile().name->view(), session.profile());
    }
  } closer{run, session, profile_open};

  // Only an in-use answer stops the file; any other probe result lets the edit go on.
  if (lock.Acquire(file_name) == EditFileLock::Probe::kInUse) {
    console.Message(BatchConsole::MessageText(kMsgFileInUse, file_name));
    return BatchOutcome::kFailed;
  }
  if (!session.Open()) {
    console.Message(BatchConsole::MessageText(kMsgNotRead));
    return BatchOutcome::kFailed;
  }
  // Pending messages from the load are flushed before its result is judged, so they come out ahead
  // of this function's own message.
  const uint16_t loaded = session.LoadFile(false);
  console.FlushPending();
  if (loaded == kLoadNotFound) {
    console.Message(BatchConsole::MessageText(kMsgNoSuchFile));
    return BatchOutcome::kFailed;
  }
  // Checks for Ctrl+C even after a complete load, so the macro never starts once a stop was asked
  // for.
  if (loaded == kLoadInterrupted || OsBreakPending()) {
    console.Message(BatchConsole::MessageText(kMsgStopped));
    return BatchOutcome::kInterrupted;
  }
  if (loaded != kLoadComplete) {
    console.Message(BatchConsole::MessageText(kMsgNotRead));
    return BatchOutcome::kFailed;
  }
  // The load itself must not count as a change; from here on, `data_changed` reflects only what
  // the macro did.
  session.store().clear_data_changed();

  EditView view;
  view.top = session.store().list().first;
  CommandContext context(session.store(), view, *run.table);
  LineCommands line_commands(session, view);
  context.session = &session;
  context.line_commands = &line_commands;
  context.kind = SessionKind::kEdit;
  context.macros = run.engine;
  context.profiles = run.profiles;

  // Runs with the full macro line, so the macro gets the same arguments for every file.
  const int result = run.engine->Run(context, run.macro_line);
  console.FlushPending();
  // Interruption is checked before the result, so a stopped macro leaves the file as it was
  // whatever it returned.
  if (run.engine->interrupted() || OsBreakPending()) {
    console.Message(BatchConsole::MessageText(kMsgStopped));
    return BatchOutcome::kInterrupted;
  }
  // Any result other than kRexxRan fails the file without writing it.
  if (result != kRexxRan) return BatchOutcome::kFailed;
  // CANCEL succeeds and nothing is written.
  if (view.cancel_requested) return BatchOutcome::kSucceeded;
  if (!view.end_requested) {
    // A SAVE after which nothing changed has written what the macro made.
    if (session.saved_this_session && !session.store().data_changed())
      return BatchOutcome::kSucceeded;
    console.Message(BatchConsole::MessageText(kMsgDidNotEnd));
    return BatchOutcome::kFailed;
  }
  // END with no change since the load, or since the last SAVE, has nothing to write.
  if (!session.store().data_changed()) return BatchOutcome::kSucceeded;
  // The profile's autosave setting decides END with changes. On: the file is saved. Off without
  // prompting: it succeeds and the changes are dropped. Any other setting: it fails without
  // writing.
  switch (session.profile().autosave) {
    case kAutosaveOn:
      // A save that fails has said why.
      return session.SaveFile() ? BatchOutcome::kSucceeded : BatchOutcome::kFailed;
    case kAutosaveOffNoPrompt:
      return BatchOutcome::kSucceeded;
    default:
      console.Message(BatchConsole::MessageText(kMsgAutosaveOff));
      return BatchOutcome::kFailed;
  }
}

}  // namespace qved
