#include "driver/startup.hh"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "driver/colour_options.hh"
#include "driver/command_line.hh"
#include "driver/main_loop.hh"
#include "driver/memory_reports.hh"
#include "driver/module_map.hh"
#include "driver/option_help.hh"
#include "driver/pause_for_key.hh"
#include "driver/shutdown.hh"
#include "driver/start_facts.hh"
#include "driver/subsystem_hooks.hh"
#include "dump/dump_writer.hh"
#include "foundation/build_info.hh"
#include "foundation/char_tables.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_break.hh"
#include "platform/os_console.hh"
#include "platform/os_environment.hh"
#include "platform/os_error_text.hh"
#include "platform/os_time.hh"
#include "session/console_write.hh"
#include "session/data_file.hh"
#include "session/pending_os_command.hh"
#include "session/run_state.hh"
#include "session/search_paths.hh"

namespace qved {
namespace {

// Usage code of the session storage subpool.
constexpr uint16_t kSessionStorageUsage = 1;
constexpr uint32_t kSessionStorageSize = 4000;

void WriteStartupFailure(const std::string& text) {
  ConsoleWrite(text + "\r\n", 2);
}

// Fills the stack below the caller with 0x99 so that a dump can show how
// deep it was ever used. Bounded: the process stack grows on demand, so only
// the part the editor can reach in practice is marked.
[[gnu::noinline]] void FillFreeStack() {
  constexpr size_t kMarkedBytes = 64 * 1024;
  unsigned char area[kMarkedBytes];
  std::memset(area, 0x99, sizeof area);
  // Keeps the stores: nothing reads the area in this program.
  asm volatile("" : : "r"(area) : "memory");
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A start-up failure after phase 3: the keyboard back and the memory manager
// stopped, so that the shutdown has nothing left of them to undo.
void UndoEarlyPhases(Session& session) {
  if (session.keyboard_binary) {
    ActiveSubsystemHooks().keyboard_normal_mode();
    session.keyboard_binary = false;
  }
  if (session.memory_started) {
    SetPendingOsCommandSubpool(0);
    (void)MemTerm();
    session.memory_started = false;
  }
}

}  // namespace

void LoadTranslationFile() {
  DataFileRef ref;
  if (!OpenDataFile("ASCEBC.XLT", true, ref)) return;
  uint8_t tables[kTranslationFileSize];
  size_t filled = 0;
  while (filled < sizeof tables) {
    const uint16_t got =
        ReadDataFile(ref, tables + filled, static_cast<uint16_t>(sizeof tables - filled));
    if (got == 0 || got == 0xFFFF) break;
    filled += got;
  }
  LoadTranslationTables(tables, filled);
  CloseDataFile(ref);
}

bool RunStartupDriver(Session& session) {
  const SubsystemHooks& hooks = ActiveSubsystemHooks();
  const StartOptions& options = session.options;

  RecordPhase(0);
  if (!options.no_timing) hooks.time_processor();

  RecordPhase(1);
  if (MemInit(nullptr) != MEM_OK) {
    WriteStartupFailure(OsErrorText(kOsErrInsufficientMemory));
    session.startup_failed = true;
    return false;
  }
  session.memory_started = true;
  // Damage, MemDump and Ctrl+Alt+D write the dump file from here on.
  DumpInstall();
  DumpRegisterBeep([](unsigned frequency, unsigned duration) {
    OsBeep(static_cast<uint16_t>(frequency), static_cast<uint16_t>(duration));
  });

  // Linux is the large-memory case: class 4, the limits stay as configured.
  RecordPhase(2);
  (void)MemGetPageInfo();
  session.memory_class = 4;
  RegisterMemoryExits();

  RecordPhase(3);
  hooks.keyboard_binary_mode();
  session.keyboard_binary = true;

  RecordPhase(4);
  if (options.module_map) {
    PrintModuleMap();
    PauseForKey();
  }

  RecordPhase(5);
  if (options.show_paths) {
    std::string text = "\r\nQorvin VED path #1 = ";
    text.append(session.paths.first());
    text += "\r\nQorvin VED path #2 = ";
    text.append(session.paths.second());
    ConsoleWrite(text, 0);
    PauseForKey();
  }

  RecordPhase(6);
  session.session_subpool = MemCreateSp(kSessionStorageSize, kSessionStorageSize,
                                        options.debug_level, kSessionStorageUsage);
  if (session.session_subpool == 0) {
    WriteStartupFailure(OsErrorText(kOsErrInsufficientMemory));
    session.startup_failed = true;
    UndoEarlyPhases(session);
    return false;
  }
  SetPendingOsCommandSubpool(session.session_subpool);

  RecordPhase(10);
  std::string tried;
  OsCode failure = kOsOk;
  if (!OpenPanelLibraries(session.paths, session.libraries, tried, failure)) {
    WriteStartupFailure(tried + ":  " + OsErrorText(failure));
    session.startup_failed = true;
    UndoEarlyPhases(session);
    return false;
  }
  SetDataFileSources(DataFileSources{&session.paths, &session.libraries});
  if (options.help) {
    if (!PrintOptionHelp()) {
      WriteStartupFailure("Qorvin VED: the option help could not be written.");
      session.startup_failed = true;
    }
    return false;
  }

  RecordPhase(11);
  LoadTranslationFile();

  RecordPhase(12);
  if (!hooks.query_screen_size()) {
    session.startup_failed = true;
    UndoEarlyPhases(session);
    return false;
  }
  return true;
}

int RunEditor(std::span<const char* const> arguments) {
  Session& session = CurrentSession();
  const SubsystemHooks& hooks = ActiveSubsystemHooks();

  if (AsksForVersion(arguments)) {
    return ConsoleWrite("Qorvin VED V" QVED_VERSION "\n", 1) ? 0 : 1;
  }
  SetRunState(RunState::kStarting);

  // System information; the search paths exist before the options are read.
  // There is no system case map: the national fallback applies.
  (void)OsStartup();
  ApplyNationalCase(nullptr);
  const std::string& program = OsProgramPath();
  SetSearchPaths(session.paths, program.empty() ? nullptr : program.c_str(), OsGetEnv("QVEDPATH"),
                 UserFilesFolder(OsGetEnv("XDG_CONFIG_HOME"), OsGetEnv("HOME")));
  SetDataFileSources(DataFileSources{&session.paths, nullptr});

  ParseCommandLine(OsGetEnv("QVEDOPT"), ArgumentTextFromArguments(arguments, &IsDirectory),
                   session.options);
  SetPhaseTrace(session.options.trace);

  FillFreeStack();

  if (session.options.trace) ConsoleWrite("\r\nQorvin VED V" QVED_VERSION " loaded.\r\n", 0);

  if (!RunStartupDriver(session)) return Shutdown(session);

  RecordPhase(13);
  session.break_installed = OsBreakOn() == kOsOk;
  // Ctrl+C stops the running work; only the deliberate abort request (a
  // further press while the work does not answer) ends the program, through
  // the memory manager's abort path at its next lock.
  if (session.break_installed) MemSetAbortHook(OsAbortFlag(), &OsAbortAtCaller);

  RecordPhase(14);
  if (!session.options.keep_system_error_handling) {
    (void)OsHardErrorsOff();
    session.hard_errors_off = true;
  }

  RecordPhase(15);
  hooks.set_macro_startup_flag();
  session.macro_flag_set = true;
  // Each end hook undoes whatever its start did, so it runs in the shutdown
  // once the start was called, even when the start failed: the application
  // manager still shows the messages it holds.
  session.variables_started = true;
  PublishStartFacts(session);
  bool started = hooks.start_variable_services();
  if (started) {
    session.dialogs_started = true;
    started = hooks.start_dialogs();
  }

  if (!started) session.startup_failed = true;
  if (started) {
    RecordPhase(34);
    session.keyboard_rate_step = true;
    hooks.apply_keyboard_rate();
    hooks.query_screen_mode();
    ApplyProfileColourOptions(hooks.install_colour_table);

    RecordPhase(39);
    session.screen_up = hooks.set_up_screen();
    if (!session.screen_up) session.startup_failed = true;
    if (session.screen_up) {
      RecordPhase(40);
      RecordPhase(41);
      if (hooks.start_logical_screens()) {
        RecordPhase(45);
        SetRunState(RunState::kRunning);
        MainLoop(session);
      } else {
        // Not even the primary panel could be shown; the messages that say
        // why go to standard error with the shutdown.
        session.startup_failed = true;
      }
    }
  }
  if (session.keyboard_rate_step) hooks.restore_keyboard_rate();
  return Shutdown(session);
}

}  // namespace qved
