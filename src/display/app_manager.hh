#pragma once
// The application manager of one screen area: the chain of applications
// that called one another, the selection of applications by name, and the
// commands valid in every application (global_commands.hh).
//
// The main loop calls `RunDialogStep` once per interaction with a reason;
// the manager sends the running application's driver one message at a time
// (app_driver.hh). Applications never call each other: a driver leaves a
// selection or asks to end, and the manager starts the named application on
// top of the caller or ends it and resumes the caller. The chain lives in
// ZSTACK of the area's function pool (app_state.hh), so the area switch of
// the logical screens must have selected this area's pools before any call.
//
// Settings that commands change for every logical screen (debug level,
// panel ids, help mode) live in `AppSettings`, which the session owns and
// every area's manager shares.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/app_driver.hh"
#include "display/app_host.hh"
#include "display/app_state.hh"

namespace qved {

// Reasons of a dialog step.
enum class AppReason : uint16_t {
  kStart = 1,
  kUserInput = 3,
  kSuspend = 4,
  kShow = 5,
  kLeave = 6,
  kReactivate = 7,
};

struct AppSettings {
  // The primary option panel: the first application of a screen area.
  std::string primary_panel = "QVEDPRIM";
  uint16_t debug_level = 0;  // DEBUG2, DEBUG3
  bool panel_ids = false;    // PANELID
  bool help_mode = false;    // a help panel is showing in the active area
};

// How the program was started: the start mode and name of the command line
// (an option jump, a file to open, or nothing).
struct AppStart {
  enum class Mode : uint8_t { kNone, kBareName, kEdit, kBrowse, kView };
  Mode mode = Mode::kNone;
  std::string name;
};

// How the interaction of a reason-3 step ended.
struct AppInput {
  InputEnd end = InputEnd::kEnter;
  std::string_view key_command;  // the command of a key, for InputEnd::kCommand
};

// Message numbers of the application manager.
inline constexpr uint16_t kMsgNoHelp = 123;
inline constexpr uint16_t kMsgNotAvailable = 124;
inline constexpr uint16_t kMsgCannotQualify = 126;
inline constexpr uint16_t kMsgCannotStart = 128;
inline constexpr uint16_t kMsgNotForThisApplication = 147;
inline constexpr uint16_t kMsgNoWildcardHere = 161;
inline constexpr uint16_t kMsgNotInThisBuild = 132;
inline constexpr uint16_t kMsgInvalidCommand = 133;
inline constexpr uint16_t kMsgPrinterUnknown = 134;
inline constexpr uint16_t kMsgRexxNameRefused = 135;
inline constexpr uint16_t kMsgRexxNotFound = 136;
inline constexpr uint16_t kMsgInvalidOperand = 137;
inline constexpr uint16_t kMsgChain = 138;
inline constexpr uint16_t kMsgForegroundUnknown = 139;
inline constexpr uint16_t kMsgRexxTooLarge = 140;
inline constexpr uint16_t kMsgNothingToRetrieve = 141;

class AppManager : private AppControl {
 public:
  AppManager(const AppDriverTable& drivers, AppSettings& settings, AppHost& host,
             PanelArea* panels = nullptr);
  ~AppManager() override = default;
  AppManager(const AppManager&) = delete;
  AppManager& operator=(const AppManager&) = delete;

  // Reason 1 takes `start` (the first area of the program), the others
  // `input` (reason 3). After reason 1 the chain is empty only when not even
  // the primary panel could be shown.
  void RunDialogStep(AppReason reason, const AppStart& start = {}, const AppInput& input = {});

  // Ends every application of the chain without asking (the area is being
  // freed).
  void TerminateAll();

  // The running application (empty when the chain is empty) and the chain's
  // depth.
  const AppState& Running() const { return current_; }
  uint16_t Depth() const override;

  // Starts a selection as a global command does: ZTRAIL, ZEPNAME, ZFNAME,
  // ZMSG and ZLPNAME are emptied and the selection is stored in ZSEL first.
  void SelectFromManager(std::string_view selection);

  // Processes one command as if typed on the running application's command
  // line (after the '&' prefix is taken off). Public for the global command
  // handlers.
  void ProcessCommand(std::string_view command, const AppInput& input);
  // Hands a command to the running application as its own, past the
  // global command table.
  void PassToApplication(std::string_view command, const AppInput& input);

  // Asks the main loop for a screen action after this step.
  void RequestScreen(AppScreenRequest request, uint16_t split_row);
  bool ScreenActionRequested() const { return screen_requested_; }
  // A command put the cursor somewhere itself: it stays there.
  void NoteCursorPlaced() { cursor_placed_ = true; }
  // What the drivers see of the manager, for the command handlers.
  AppControl& AsControl() { return *this; }

  AppSettings& settings() { return settings_; }
  AppHost& host() { return host_; }
  AppDriver* RunningDriver() const;

  // Ends the running application: asks its driver (message 9) when `ask`,
  // and resumes the caller. False when the driver refused.
  bool EndRunning(bool ask);
  // Ends every application above the first one; stops at one that refuses.
  void ReturnToFirst();
  // The most recent commands of the command line, newest first.
  const std::deque<std::string>& RetrieveList() const { return retrieve_; }
  // Brings back the next older command into the command line.
  void Retrieve();
  // Shows the help panel of the running application, or leaves help.
  void Help();

 private:
  // AppControl
  void LeaveSelection(std::string_view selection) override;
  void LeaveEnd() override;
  AppState& State() override { return current_; }
  PanelArea* Panels() override { return panels_; }

  bool Send(AppMessage message, const AppInteraction& interaction = {});
  void StartFirst(const AppStart& start);
  void Interact(const AppInput& input);
  void Wheel(const AppInput& input);
  // Starts `selection`; true when an application was started or ended.
  bool StartSelection(std::string_view selection, uint8_t extra_flags = 0);
  bool StartApplication(AppState state, bool transfer, std::string_view dsn, bool set_dsn);
  bool PickFile(AppKind list_kind, bool create, std::string_view name);
  void ResumeCaller();
  void RemoveRunning(bool terminate);
  void CarryOutLeftovers();
  void Remember(std::string_view command);

  const AppDriverTable& drivers_;
  AppSettings& settings_;
  AppHost& host_;
  PanelArea* panels_;
  AppState current_;
  std::optional<std::string> left_selection_;
  bool left_end_ = false;
  bool screen_requested_ = false;
  bool cursor_placed_ = false;
  // ZDSN of the caller of the application at each depth, given back when
  // that application ends.
  std::vector<std::string> handed_;
  std::deque<std::string> retrieve_;
  size_t retrieve_position_ = 0;
};

// The depth of the chain of the current function pool (getter 20).
uint16_t AppChainDepth();

}  // namespace qved
