#pragma once
// The full-screen session: the terminal (or the screen and keys a caller
// attached before start-up, as the end-to-end tests do), the display
// services and the keyboard component over it, the table of application
// drivers, the settings the global commands change for every logical
// screen, and the logical screens. The session owns one while the screen is
// up; start-up builds it at phases 39 to 41 and the shutdown takes it down.
#include <memory>
#include <string>

#include "dialog/pan_area.hh"
#include "dialog/pan_procedure.hh"
#include "dialog/reserved_names.hh"
#include "display/app_driver.hh"
#include "display/app_manager.hh"
#include "display/edit_application.hh"
#include "display/panel_dialog.hh"
#include "driver/logical_screens.hh"
#include "driver/main_loop.hh"
#include "driver/screen_console.hh"
#include "editor/profile_host.hh"
#include "filelist/file_list_application.hh"
#include "filelist/foreground_definitions.hh"
#include "filelist/printer_service.hh"
#include "macros/edit_macro.hh"
#include "platform/os_console.hh"

namespace qved {

class Terminal;
struct Session;

struct FullScreen {
  FullScreen();
  ~FullScreen();

  std::unique_ptr<Terminal> terminal;  // null when the caller attached a screen
  bool terminal_released = false;
  OsTerminalHooks terminal_hooks;  // while released: the terminal's own
  bool keyboard_started = false;
  bool display_started = false;
  AppDriverTable drivers;
  AppSettings settings;
  PanelSession panels;
  std::unique_ptr<PanelProcedureRunner> procedures;
  std::unique_ptr<PanelDialog> panel_dialog;
  std::unique_ptr<EditApplication> edit;
  std::unique_ptr<EditMacroEngine> edit_macros;
  // The file lists (kinds 2 to 11) and the run's foreground definitions.
  std::unique_ptr<FileListApplication> file_list;
  std::unique_ptr<ForegroundDefinitions> foreground;
  bool foreground_variables_owned = false;
  ReservedOwner previous_foreground_owner;
  // The run's edit profiles and the current profile of each application.
  std::unique_ptr<ProfileHost> profiles;
  bool profile_variables_owned = false;
  ReservedOwner previous_profile_owner;
  // The run's printer definitions and print jobs.
  std::unique_ptr<PrintProgramRunner> print_programs;
  std::unique_ptr<PrinterService> printing;
  bool printer_variables_owned = false;
  ReservedOwner previous_printer_owner;
  std::unique_ptr<LogicalScreens> screens;
  // The terminal of REXX programs while the screen is up, and the one it
  // replaced.
  ScreenConsole console;
  RexxConsole* previous_console = nullptr;
  bool console_installed = false;
};

// Phase 31: the dialog start-up's own check: false, with the reason on
// standard error, when the screen is smaller than 80 columns by 4 rows.
bool CheckDialogScreen(const Session& session);

// Phase 39: takes the terminal (unless a screen and key input are already
// attached), starts the keyboard component and the display services.
// False, with the reason on standard error, when the screen cannot be had.
bool SetUpFullScreen(Session& session);
// Phases 40 and 41: the logical-screen table and logical screen 1 with what
// the command line asked for. False when its first dialog ended at once.
bool StartLogicalScreens(Session& session);
// Shutdown step 3: every logical screen ends, the display services and the
// keyboard component stop, the terminal is given back.
void ReleaseFullScreen(Session& session);
// The message the last screen area still held when it ended (its long text,
// or the short one when it has none), written to standard error by the
// shutdown, so that a message about the last action is not lost.
void WriteHeldMessages(const Session& session);

// Around an operating-system command: the terminal is given back to the
// shell until the user has seen the command's output and pressed a key,
// then taken again and the current logical screen drawn whole.
void ReleaseScreenForCommand();
void TakeScreenBackAfterCommand();

// The main loop's steps over the logical screens of the current session.
MainLoopHooks FullScreenMainLoopHooks();

}  // namespace qved
