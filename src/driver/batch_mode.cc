/*
 * Runs a batch edit from start to finish. RunBatch checks the arguments, has BatchStart bring up
 * the run's services, installs a BatchConsole as the REXX console, and builds the profile host,
 * command table and macro engine. It then hands each file to EditOneFile in turn. BatchStart
 * records each stage it completed in a flag, so its destructor undoes only those, whether Start
 * stopped part-way or the run ended. The console guard is declared after BatchStart, so the
 * previous console is restored before the services stop.
 */
#include "driver/batch_mode.hh"

#include <memory>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/msg_table.hh"
#include "dialog/pool.hh"
#include "dialog/sysvar_run.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_startup.hh"
#include "driver/batch_session.hh"
#include "driver/macro_startup.hh"
#include "driver/rexx_driver_services.hh"
#include "driver/session.hh"
#include "driver/startup.hh"
#include "driver/var_data_files.hh"
#include "editor/profile_host.hh"
#include "foundation/char_tables.hh"
#include "macros/macro_interface.hh"
#include "macros/rexx_console.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_break.hh"
#include "platform/os_environment.hh"
#include "platform/os_error_text.hh"
#include "session/console_write.hh"
#include "session/data_file.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

// Written to standard error when fewer than two arguments are given, that is, no file follows the
// macro.
constexpr char kUsage[] = "usage: qved --batch MACRO FILE...\n";
// Shown with the macro's name as ZMSG01 when the first word of the macro line names no macro the
// engine can find.
constexpr uint16_t kMsgMacroNotFound = 922;

// What a batch run starts, undone in the reverse order by its destructor:
// the memory manager, the panel libraries (for the message table and
// macros kept in them), the variable pools with the message table, the
// macro interface, and Ctrl+C as a flag.
class BatchStart {
 public:
  // Returns false at the first stage that fails, and RunBatch then exits with kBatchFailed. The
  // destructor still runs and undoes only the stages whose flags were set.
  bool Start(Session& session) {
    SetRunState(RunState::kStarting);
    (void)OsStartup();
    ApplyNationalCase(nullptr);
    const std::string& program = OsProgramPath();
    // Path #1, where the user's files are written, is the user's folder
    // unless QVEDPATH names one; never the program's folder.
    SetSearchPaths(session.paths, program.empty() ? nullptr : program.c_str(), OsGetEnv("QVEDPATH"),
                   UserFilesFolder(OsGetEnv("XDG_CONFIG_HOME"), OsGetEnv("HOME")));
    // On failure `session_` stays null, so the destructor neither closes libraries nor calls
    // MemTerm for a manager that never started.
    if (MemInit(nullptr) != MEM_OK) {
      ConsoleWrite(std::string("qved: ") + OsErrorText(kOsErrInsufficientMemory) + "\n", 2);
      return false;
    }
    session_ = &session;
    session.memory_started = true;
    // Without a library the run goes on: macros may be plain files, and
    // messages are then written by their numbers.
    std::string tried;
    // `tried` and `failure` are filled by OpenPanelLibraries but not used, since a missing library
    // does not stop the run.
    OsCode failure = kOsOk;
    (void)OpenPanelLibraries(session.paths, session.libraries, tried, failure);
    SetDataFileSources(DataFileSources{&session.paths, &session.libraries});
    LoadTranslationFile();

    VarUseDriverServices(session);
    SysvarInstall();
    // `pools_` is set only once this phase succeeds; if it fails, the destructor leaves the pools
    // alone.
    if (!VarStartPhase21()) return false;
    pools_ = true;
    VarStartPhase24();
    VarStartPhase26();
    // Creates one shared and one function pool and makes each current; a null handle ends the
    // start. The destructor also destroys a profile pool when one is current.
    for (PoolKind kind : {PoolKind::kShared, PoolKind::kFunction}) {
      const TreeHandle pool = PoolCreate(kind);
      if (pool == kNullHandle) return false;
      SetCurrentPool(kind, pool);
    }
    (void)MsgLoad();
    // `messages_` lives as long as this object; the destructor clears it and detaches it as the
    // active area before it goes away.
    MsgSetActiveArea(&messages_);

    MacroUseDriverServices();
    // If registration fails, `macros_` stays false, so MacroInterfaceEnd is never called for an
    // interface that did not start.
    if (!MacroInterfaceStart()) {
      ConsoleWrite("qved: the REXX host command environments could not be registered.\n", 2);
      return false;
    }
    macros_ = true;
    // A failure here does not stop the run; `break_` only ensures OsBreakOff is paired with an
    // OsBreakOn that succeeded.
    break_ = OsBreakOn() == kOsOk;
    SetRunState(RunState::kRunning);
    return true;
  }

  // Undoes the stages in reverse order. The memory manager is stopped last, after the pools and
  // libraries that were set up under it. The data-file sources are reset without libraries, so
  // later lookups do not reach closed ones.
  ~BatchStart() {
    SetRunState(RunState::kEnding);
    if (break_) (void)OsBreakOff();
    if (macros_) MacroInterfaceEnd();
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    MsgUnload();
    if (pools_) {
      for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
        if (CurrentPool(kind) != kNullHandle) PoolDestroy(CurrentPool(kind));
      }
    }
    if (session_ != nullptr) {
      ClosePanelLibraries(session_->libraries);
      SetDataFileSources(DataFileSources{&session_->paths, nullptr});
      (void)MemTerm();
      session_->memory_started = false;
    }
  }

 private:
  Session* session_ = nullptr;
  MsgArea messages_;
  bool pools_ = false;
  bool macros_ = false;
  bool break_ = false;
};

}  // namespace

// `arguments[0]` is the macro line and every later entry is a file, so at least two are needed;
// for example, "FIX a.txt" gives one file.
int RunBatch(std::span<const char* const> arguments) {
  if (arguments.size() < 2) {
    ConsoleWrite(kUsage, 2);
    return kBatchUsage;
  }
  Session& session = CurrentSession();
  // Declared before the console and its guard, so the services outlive them and stop after the
  // console is restored.
  BatchStart start;
  if (!start.Start(session)) return kBatchFailed;

  BatchConsole console;
  RexxConsole* const previous_console = TrexxSetConsole(&console);
  // Puts the previous console back on every return from RunBatch, including the early return for a
  // macro that is not found.
  struct ConsoleBack {
    RexxConsole* previous;
    ~ConsoleBack() { (void)TrexxSetConsole(previous); }
  } console_back{previous_console};

  // Profiles are read from search paths #1 and #2; the write_every_profile setting decides whether
  // new profile files may be created.
  ProfilePaths profile_paths;
  profile_paths.path1 = std::string(session.paths.first());
  profile_paths.path2 = std::string(session.paths.second());
  profile_paths.allow_new_files = Sysvars().write_every_profile;
  ProfileHost profiles(profile_paths);
  (void)profiles.Init();
  CommandTable table;
  EditMacroEngine engine(MacroPlacesOf(session));

  BatchRun run;
  run.engine = &engine;
  run.table = &table;
  run.profiles = &profiles.store();
  run.console = &console;
  run.macro_line = arguments[0];
  // The macro's name is the macro line up to its first blank or tab; for "FIX 3 4" it is "FIX".
  // The whole line, arguments included, is what each file's run receives.
  const std::string macro_name = run.macro_line.substr(0, run.macro_line.find_first_of(" \t"));
  // An empty name, as from a macro word that begins with a blank, or an unknown macro ends the run
  // with exit code 2 before any file is touched.
  if (macro_name.empty() || !engine.Exists(macro_name)) {
    console.Message(BatchConsole::MessageText(kMsgMacroNotFound, macro_name));
    return kBatchUsage;
  }

  bool failed = false;
  // Files are edited in the order given. A failure is remembered and the loop goes on; an
  // interruption ends the run at once with 130.
  for (size_t i = 1; i < arguments.size(); ++i) {
    const BatchOutcome outcome = EditOneFile(run, arguments[i]);
    // Clears the file name so that messages written after this file are not tagged with its name.
    console.set_file({});
    if (outcome == BatchOutcome::kInterrupted) return kBatchInterrupted;
    if (outcome == BatchOutcome::kFailed) failed = true;
    // Catches a Ctrl+C that arrives after EditOneFile has returned, so no further file is started.
    if (OsBreakPending()) return kBatchInterrupted;
  }
  return failed ? kBatchFailed : kBatchOk;
}

}  // namespace qved
