/*
 * Sets up, runs and takes down the full-screen side of a session. SetUpFullScreen opens the
 * terminal when no screen or key input is active, starts the keyboard and display services, and
 * installs the collecting console. StartLogicalScreens then builds the applications, profile host,
 * printer service and foreground definitions, claims three reserved variable groups and starts
 * logical screen 1. ReleaseFullScreen restores what those steps replaced. The session owns the
 * FullScreen, and the helpers here reach it through CurrentSession, so each does nothing when none
 * is set up. FullScreenMainLoopHooks hands the helpers to the main loop.
 */
#include "driver/full_screen.hh"

#include <unistd.h>

#include "dialog/key_input.hh"
#include "dialog/msg_show.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "driver/macro_startup.hh"
#include "driver/session.hh"
#include "filelist/foreground_run.hh"
#include "macros/ispexec_environment.hh"
#include "macros/panel_procedures.hh"
#include "macros/rexx_console.hh"
#include "macros/rexx_run.hh"
#include "macros/rexx_source.hh"
#include "memory/mem_lock.hh"
#include "platform/dps.hh"
#include "platform/keyboard.hh"
#include "platform/os_time.hh"
#include "platform/terminal.hh"
#include "session/console_write.hh"

namespace qved {
namespace {

// Null until SetUpFullScreen has given the session a FullScreen; every helper below checks for
// that.
FullScreen* Current() {
  return CurrentSession().full_screen.get();
}
LogicalScreens* Screens() {
  FullScreen* full = Current();
  return full != nullptr ? full->screens.get() : nullptr;
}

// Maps each start mode one to one; a bare name keeps its own mode instead of becoming an explicit
// edit.
AppStart StartFromOptions(const StartOptions& options) {
  AppStart start;
  start.name = options.start_name;
  switch (options.start_mode) {
    case StartMode::kNone:
      start.mode = AppStart::Mode::kNone;
      break;
    case StartMode::kEditBare:
      start.mode = AppStart::Mode::kBareName;
      break;
    case StartMode::kEdit:
      start.mode = AppStart::Mode::kEdit;
      break;
    case StartMode::kBrowse:
      start.mode = AppStart::Mode::kBrowse;
      break;
    case StartMode::kView:
      start.mode = AppStart::Mode::kView;
      break;
  }
  return start;
}

// Reads until an action is complete. A change of the screen's size is
// carried out here: what was typed so far is taken from the old image, the
// display services take the new size, and the logical screen is laid out
// and drawn again before reading on. A resize is reported before keys
// still queued, so an Enter typed before it comes after it.
bool ReadInput() {
  // Only a read that ends with a resize loops again; any other end returns true, and a failed
  // ReadAction returns false.
  for (;;) {
    if (ReadAction() != 1) return false;
    if (KeyInputEnd() != InputEnd::kResized) return true;
    LogicalScreens* screens = Screens();
    if (screens != nullptr) screens->KeepTypedInput();
    // If the display cannot take the new size, reading goes on without laying out or redrawing the
    // screen.
    if (DpsAdoptMode() != DPS_OK) continue;
    if (screens != nullptr) {
      screens->Activate();
      screens->Redraw();
    }
  }
}

void Redraw() {
  if (LogicalScreens* screens = Screens()) screens->Redraw();
}
bool OnSplitLine() {
  LogicalScreens* screens = Screens();
  return screens != nullptr && screens->CursorOnSplitLine();
}
void ActivateUnderCursor() {
  if (LogicalScreens* screens = Screens()) screens->ActivateAreaUnderCursor();
}
void RunDialog(DialogReason reason) {
  if (LogicalScreens* screens = Screens()) screens->RunDialog(reason);
}
void SaveContext() {
  if (LogicalScreens* screens = Screens()) screens->SaveAreaContext();
}
bool EndScreen() {
  LogicalScreens* screens = Screens();
  return screens != nullptr && screens->End();
}
void SplitScreen() {
  if (LogicalScreens* screens = Screens()) screens->Split();
}
void SwapScreens() {
  if (LogicalScreens* screens = Screens()) screens->Swap();
}
void NextScreen() {
  if (LogicalScreens* screens = Screens()) screens->Next();
}
void RedrawWhole() {
  if (LogicalScreens* screens = Screens()) screens->RedrawAll();
}
void Reactivate() {
  if (LogicalScreens* screens = Screens()) screens->Activate();
}
// The indicator is blank while nothing is paged; blanks would only wipe
// what the panel shows there.
void MemoryIndicator(const std::string& text) {
  // A text made only of blanks, or an empty one, writes nothing.
  if (text.find_first_not_of(' ') == std::string::npos) return;
  CvsBuffer<8> cvs(text);
  DpsModeRecord mode{};
  // Writes 17 columns from the right edge; for 80 columns, at column 63. A screen narrower than 17
  // columns, or a failed mode query, writes nothing, so the column never goes below zero.
  if (DpsGetMode(&mode) != 0 || mode.cols < 17) return;
  (void)DpsWriteOia(cvs, static_cast<uint16_t>(mode.cols - 17), 0);
}
void Beep(uint16_t frequency, uint16_t duration) {
  OsBeep(frequency, duration);
}

bool SplitLineCheck() {
  return OnSplitLine();
}

// The ZEPR variables: the current profile of the running application of
// the active area.
uint32_t RunningProfile(ProfileHost** host) {
  // Returns 0 when there is no full screen, profile host, screens, active area or application
  // manager. The host is set only once all of them exist.
  FullScreen* full = Current();
  if (full == nullptr || !full->profiles || !full->screens) return 0;
  ScreenArea* area = full->screens->active_area();
  if (area == nullptr || !area->manager) return 0;
  *host = full->profiles.get();
  return area->manager->Running().profile_handle;
}
// A zero handle ends the check before `host` is used, so a missing host is never reached.
bool GetProfileVariable(const Cvs* name, Cvs* value) {
  ProfileHost* host = nullptr;
  const uint32_t handle = RunningProfile(&host);
  return handle != 0 && host->Get(handle, name->view(), value);
}
bool PutProfileVariable(const Cvs* name, const Cvs* value) {
  ProfileHost* host = nullptr;
  const uint32_t handle = RunningProfile(&host);
  return handle != 0 && host->Put(handle, name->view(), value->view());
}

// The ZFG variables: the foreground definition the running application of
// the active area was bound to.
std::string RunningForeground(ForegroundDefinitions** definitions) {
  // An empty name means no foreground definition is reachable; Get and Put then return false
  // without using `definitions`.
  FullScreen* full = Current();
  if (full == nullptr || !full->foreground || !full->screens) return {};
  ScreenArea* area = full->screens->active_area();
  if (area == nullptr || !area->manager) return {};
  *definitions = full->foreground.get();
  return std::string(area->manager->Running().foreground->view());
}
bool GetForegroundVariable(const Cvs* name, Cvs* value) {
  ForegroundDefinitions* definitions = nullptr;
  const std::string current = RunningForeground(&definitions);
  return !current.empty() && definitions->Get(current, name->view(), value);
}
bool PutForegroundVariable(const Cvs* name, const Cvs* value) {
  ForegroundDefinitions* definitions = nullptr;
  const std::string current = RunningForeground(&definitions);
  return !current.empty() && definitions->Put(current, name->view(), value->view());
}

// The main loop writes changed foreground definitions to search path #1.
void WriteForegroundDefinitions() {
  // Does nothing unless a definition changed. On success the changed flag is cleared; on failure
  // it stays set, and the file name and OS error text are shown as message ZMSG01 and ZMSG02.
  FullScreen* full = Current();
  if (full == nullptr || !full->foreground || !full->foreground->changed()) return;
  const Session& session = CurrentSession();
  const OsCode rc = full->foreground->Save(std::string(session.paths.first()));
  if (rc == kOsOk) {
    full->foreground->clear_changed();
    return;
  }
  (void)VarPut("ZMSG01", std::string(kForegroundFileName));
  (void)VarPut("ZMSG02", OsErrorText(rc));
  (void)MsgShowNumber(kMsgForegroundNotSaved);
}

// The ZLPR variables: the printer definition the running application of
// the active area was bound to (the printer service answers for the active
// printer while a job runs).
PrinterService* Printing(std::string* application_printer) {
  // The service is returned even without screens or an active area; the printer name then stays
  // empty and is passed on as it is.
  FullScreen* full = Current();
  if (full == nullptr || !full->printing) return nullptr;
  if (full->screens != nullptr) {
    ScreenArea* area = full->screens->active_area();
    if (area != nullptr && area->manager)
      *application_printer = std::string(area->manager->Running().printer->view());
  }
  return full->printing.get();
}
bool GetPrinterVariable(const Cvs* name, Cvs* value) {
  std::string printer;
  PrinterService* printing = Printing(&printer);
  return printing != nullptr && printing->GetVariable(printer, name->view(), value);
}
bool PutPrinterVariable(const Cvs* name, const Cvs* value) {
  std::string printer;
  PrinterService* printing = Printing(&printer);
  return printing != nullptr && printing->PutVariable(printer, name->view(), value->view());
}
// LPRTGET.
bool PrinterValues(void (*put)(std::string_view name, std::string_view value, void* context),
                   void* context) {
  std::string printer;
  PrinterService* printing = Printing(&printer);
  if (printing == nullptr) return false;
  // Hands every printer value to `put`; the result only says whether a printer service exists.
  printing->Values(put, context);
  return true;
}
// The main loop's writing back of changed definitions, to search path #1.
void WritePrinterDefinitions() {
  std::string printer;
  // Errors from saving are ignored here.
  if (PrinterService* printing = Printing(&printer))
    (void)printing->SaveChanged(std::string(CurrentSession().paths.first()));
}

// Print programs run as dialog programs through ISPEXEC.
class DialogPrintPrograms final : public PrintProgramRunner {
 public:
  // The program's answer is copied into `result` whatever RunRexx returns; that return code is
  // passed back unchanged.
  int Run(std::string_view program, std::string_view arguments, std::string* result) override {
    CvsBuffer<256> answer;
    const int ran = RunRexx(kRexxExtDialog, program, "ISPEXEC", arguments, answer.get());
    result->assign(answer->view());
    return ran;
  }
};

}  // namespace

FullScreen::FullScreen() = default;
FullScreen::~FullScreen() = default;

// A size of 0 by 0 means no terminal; any other size must pass ScreenSizeProblem, whose text goes
// to standard error.
bool CheckDialogScreen(const Session& session) {
  const VideoMode& mode = session.screen_mode;
  // Not a terminal (the size is unknown): the screen set-up decides.
  if (mode.rows == 0 && mode.cols == 0) return true;
  const std::string problem = ScreenSizeProblem(mode);
  if (problem.empty()) return true;
  ConsoleWrite(problem + "\r\n", 2);
  return false;
}

// The terminal is opened only when no screen or key input is already active. Both standard input
// and output must then be terminals, and the one Terminal serves as screen and key input.
bool SetUpFullScreen(Session& session) {
  auto full = std::make_unique<FullScreen>();
  if (ActiveScreen() == nullptr || ActiveKeyInput() == nullptr) {
    if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
      ConsoleWrite("Qorvin VED: the full screen needs a terminal on standard input and output.\r\n",
                   2);
      return false;
    }
    std::string error;
    full->terminal = Terminal::Open(&error);
    if (!full->terminal) {
      ConsoleWrite("Qorvin VED: " + error + "\r\n", 2);
      return false;
    }
    SetActiveScreen(full->terminal.get());
    SetActiveKeyInput(full->terminal.get());
  }
  // The size is checked on whatever screen is now active, whether this call opened it or not.
  const std::string problem = ScreenSizeProblem(ActiveScreen()->Mode());
  if (!problem.empty()) {
    full.reset();
    if (ActiveScreen() == nullptr) SetActiveKeyInput(nullptr);
    ConsoleWrite(problem + "\r\n", 2);
    return false;
  }
  // Keyboard and display are started separately, so a failure stops only the one that did start.
  // The active screen and key input are cleared only when this call opened the terminal.
  full->keyboard_started = KeybdInit() == KEYBD_OK;
  DpsModeRecord mode{};
  full->display_started = DpsInit(&mode) == DPS_OK;
  if (!full->keyboard_started || !full->display_started) {
    if (full->display_started) (void)DpsTerm();
    if (full->keyboard_started) (void)KeybdTerm();
    ConsoleWrite("Qorvin VED: the screen could not be set up.\r\n", 2);
    if (full->terminal) {
      SetActiveScreen(nullptr);
      SetActiveKeyInput(nullptr);
    }
    return false;
  }
  // A colour table taken from the profile before the screen existed is installed once the display
  // is up.
  if (session.colour_table) {
    CvsBuffer<kColourTableSize> table(std::string_view(
        reinterpret_cast<const char*>(session.colour_table->data()), kColourTableSize));
    (void)DpsSetCurrColors(table);
  }
  // The session's size becomes the one the display reports.
  session.screen_mode.rows = mode.rows;
  session.screen_mode.cols = mode.cols;
  (void)KeySetSplitLineCheck(&SplitLineCheck);
  // The previous console is kept for ReleaseFullScreen; `console_installed` ensures only an
  // installed console is swapped back.
  full->previous_console = TrexxSetConsole(&full->console);
  full->console_installed = true;
  // The session owns the FullScreen only on success; each earlier return destroys it here with the
  // unique_ptr.
  session.full_screen = std::move(full);
  return true;
}

// Applications register their drivers before LogicalScreens is built from the driver list. The
// edit start options take /L's position and, only when given, /I's macro and /P's profile.
bool StartLogicalScreens(Session& session) {
  FullScreen* full = session.full_screen.get();
  if (full == nullptr) return false;
  full->panel_dialog = std::make_unique<PanelDialog>();
  full->procedures = std::make_unique<RexxPanelProcedures>();
  full->panels.procedures = full->procedures.get();
  full->drivers.Register(AppKind::kPanel, full->panel_dialog.get());
  full->edit = std::make_unique<EditApplication>();
  full->edit->RegisterIn(full->drivers);
  EditStartOptions edit_start;
  edit_start.position_given = session.options.position_given;
  edit_start.line = session.options.initial_line;
  edit_start.column = session.options.initial_column;
  if (session.options.i_given) edit_start.initial_macro = session.options.initial_macro;
  if (session.options.p_given) edit_start.profile = session.options.p_name;
  full->edit->set_start_options(edit_start);
  full->edit_macros = std::make_unique<EditMacroEngine>(MacroPlacesOf(session));
  full->edit->set_macros(full->edit_macros.get());
  ProfilePaths profile_paths;
  profile_paths.path1 = std::string(session.paths.first());
  profile_paths.path2 = std::string(session.paths.second());
  profile_paths.allow_new_files = Sysvars().write_every_profile;
  full->profiles = std::make_unique<ProfileHost>(profile_paths);
  (void)full->profiles->Init();
  full->edit->set_profiles(&full->profiles->store());
  // Printing: the definitions (ZLPACT names one of them afterwards), the
  // editor's PRINT, the printer list, the ZLPR variables and LPRTGET.
  full->print_programs = std::make_unique<DialogPrintPrograms>();
  full->printing = std::make_unique<PrinterService>(full->print_programs.get());
  // Loads the printer definitions before the editor and file lists are given the service.
  full->printing->Load();
  full->edit->set_printer(full->printing.get());
  // Each previous owner is kept, and each `*_owned` flag is set, so ReleaseFullScreen hands back
  // exactly the groups claimed here.
  full->previous_printer_owner = ReservedSetOwner(
      ReservedGroup::kPrinter, ReservedOwner{&GetPrinterVariable, &PutPrinterVariable});
  full->printer_variables_owned = true;
  {
    // SetIspexecServices returns the set it replaces, so setting an empty set reads the current
    // one. Only the printer-values entry is changed before the set is put back.
    IspexecServices services = SetIspexecServices(IspexecServices{});
    services.printer_values = &PrinterValues;
    (void)SetIspexecServices(services);
  }
  // The file lists and the foreground definitions they run.
  full->foreground = std::make_unique<ForegroundDefinitions>();
  // The file lists get the same profile store and printer service as the editor.
  full->foreground->Load();
  full->file_list = std::make_unique<FileListApplication>();
  FileListServices list_services;
  list_services.foreground = full->foreground.get();
  list_services.profiles = &full->profiles->store();
  list_services.printers = full->printing.get();
  list_services.printing = full->printing.get();
  full->file_list->set_services(list_services);
  full->file_list->RegisterIn(full->drivers);
  full->previous_foreground_owner = ReservedSetOwner(
      ReservedGroup::kForeground, ReservedOwner{&GetForegroundVariable, &PutForegroundVariable});
  full->foreground_variables_owned = true;
  full->previous_profile_owner = ReservedSetOwner(
      ReservedGroup::kEditProfile, ReservedOwner{&GetProfileVariable, &PutProfileVariable});
  full->profile_variables_owned = true;
  // The depth of the chain and the number of the logical screen, for the
  // system variables.
  SysvarStart().application_depth = &AppChainDepth;
  // Logical screen 1 is reported while no screens exist.
  SysvarStart().active_logical_screen = [] {
    LogicalScreens* screens = Screens();
    return screens != nullptr ? screens->current_number() : uint16_t{1};
  };
  full->screens = std::make_unique<LogicalScreens>(full->drivers, full->settings, full->panels);
  // The services capture the raw FullScreen pointer; they stay valid while the session holds it,
  // which ReleaseFullScreen does not change.
  full->screens->services().print_text = [full](std::string_view text) {
    full->printing->PrintText(text, "Screen");
  };
  full->screens->services().printer_exists = [full](std::string_view name) {
    return full->printing->Exists(name);
  };
  full->screens->services().run_rexx = [](std::string_view program, std::string_view arguments) {
    return RunRexx(kRexxExtDialog, program, "ISPEXEC", arguments, nullptr);
  };
  // Shows what the collecting console gathered from REXX output.
  full->screens->services().show_output = [full] { return full->console.ShowCollected(); };
  full->screens->services().open_profile = [full](std::string_view name) {
    return full->profiles->Open(name);
  };
  full->screens->services().close_profile = [full](uint32_t handle) {
    (void)full->profiles->Close(handle);
  };
  full->screens->services().run_foreground = [full](std::string_view name) {
    return RunForegroundDef(*full->foreground, name) ? AppServiceResult::kDone
                                                     : AppServiceResult::kFailed;
  };
  full->screens->services().foreground_exists = [full](std::string_view name) {
    return full->foreground->Find(name) != nullptr;
  };
  // Init must come first; the result of starting screen 1 with the command line's start is this
  // function's result.
  full->screens->Init(session.session_subpool);
  return full->screens->Start(1, StartFromOptions(session.options));
}

// Screens end first, while the services they call are still in place. Then the reserved owners,
// ISPEXEC printer values, console and split-line check are restored, display and keyboard are
// stopped, and the terminal goes last. The FullScreen itself stays with the session.
void ReleaseFullScreen(Session& session) {
  FullScreen* full = session.full_screen.get();
  if (full == nullptr) return;
  if (full->screens) full->screens->EndAll();
  SysvarStart().application_depth = nullptr;
  SysvarStart().active_logical_screen = nullptr;
  if (full->foreground_variables_owned) {
    (void)ReservedSetOwner(ReservedGroup::kForeground, full->previous_foreground_owner);
    full->foreground_variables_owned = false;
  }
  if (full->printer_variables_owned) {
    (void)ReservedSetOwner(ReservedGroup::kPrinter, full->previous_printer_owner);
    // The same read-and-put-back as at start, this time removing the printer-values entry.
    IspexecServices services = SetIspexecServices(IspexecServices{});
    services.printer_values = nullptr;
    (void)SetIspexecServices(services);
    full->printer_variables_owned = false;
  }
  if (full->profile_variables_owned) {
    (void)ReservedSetOwner(ReservedGroup::kEditProfile, full->previous_profile_owner);
    full->profile_variables_owned = false;
  }
  if (full->console_installed) (void)TrexxSetConsole(full->previous_console);
  full->console_installed = false;
  (void)KeySetSplitLineCheck(nullptr);
  if (full->display_started) (void)DpsTerm();
  if (full->keyboard_started) (void)KeybdTerm();
  full->display_started = full->keyboard_started = false;
  if (full->terminal) {
    SetActiveScreen(nullptr);
    SetActiveKeyInput(nullptr);
    full->terminal.reset();
  }
}

// Writes what logical screens still held when they ended, preferring the long text, then the edit
// application's notes.
void WriteHeldMessages(const Session& session) {
  const FullScreen* full = session.full_screen.get();
  if (full == nullptr || !full->screens) return;
  // One line: the long text says what the short one does, at more length.
  const std::string& text =
      full->screens->held_long().empty() ? full->screens->held_short() : full->screens->held_long();
  if (!text.empty()) ConsoleWrite(text + "\r\n", 2);
  // Sessions taken down with unsaved changes say where their lines went.
  if (full->edit) {
    for (const std::string& note : full->edit->rescue_notes()) ConsoleWrite(note + "\r\n", 2);
  }
}

// Acts only when this program opened the terminal and has not already released it, so repeated
// calls do nothing.
void ReleaseScreenForCommand() {
  FullScreen* full = Current();
  if (full == nullptr || !full->terminal || full->terminal_released) return;
  // The program's own hand-over of the terminal is held off until the user
  // has read what the command wrote.
  full->terminal_hooks = OsCurrentTerminalHooks();
  // Saves the current hooks for TakeScreenBackAfterCommand, then installs a copy with suspend and
  // resume removed before suspending the terminal.
  OsTerminalHooks held = full->terminal_hooks;
  held.suspend = nullptr;
  held.resume = nullptr;
  OsSetTerminalHooks(held);
  full->terminal->Suspend();
  full->terminal_released = true;
}

void TakeScreenBackAfterCommand() {
  FullScreen* full = Current();
  if (full == nullptr) return;
  // The screens are activated again even when no terminal was released.
  if (full->terminal && full->terminal_released) {
    OsSetTerminalHooks(full->terminal_hooks);
    full->terminal->Resume();
    full->terminal_released = false;
  }
  if (full->screens) full->screens->Activate();
}

MainLoopHooks FullScreenMainLoopHooks() {
  // Starts from the default hooks and replaces only those that need the screen; the others keep
  // their defaults.
  MainLoopHooks hooks = DefaultMainLoopHooks();
  hooks.write_memory_indicator = &MemoryIndicator;
  hooks.redraw_visible_areas = &Redraw;
  hooks.read_input = &ReadInput;
  hooks.cursor_on_split_line = &OnSplitLine;
  hooks.activate_area_under_cursor = &ActivateUnderCursor;
  hooks.run_dialog = &RunDialog;
  hooks.save_area_context = &SaveContext;
  hooks.end_logical_screen = &EndScreen;
  hooks.split_screen = &SplitScreen;
  hooks.swap_screens = &SwapScreens;
  hooks.next_logical_screen = &NextScreen;
  hooks.beep = &Beep;
  hooks.redraw_whole_screen = &RedrawWhole;
  hooks.reactivate_logical_screen = &Reactivate;
  hooks.write_foreground_definitions = &WriteForegroundDefinitions;
  hooks.write_printer_definitions = &WritePrinterDefinitions;
  return hooks;
}

}  // namespace qved
