#pragma once
// Logical screens: up to four independent sessions of dialogs, each shown
// in one or two screen areas divided by a split line, and the switching of
// the working context between areas.
//
// A logical screen is a slot with one or two visible areas; area 1 covers
// the rows above the split row, area 2 those below it. Each area runs its
// own application manager over its own function and shared pools and
// messages. `AreaSelect` makes an area the working context: its pools
// become the current pools, its messages the messages' active area and its
// memory reports the ones the memory exits fill; everything else then works
// on "the current area" without being told which.
//
// The layout is handed to the display services as parts: one part for a
// single area, else area 1, the split line and area 2. The bottom row of
// the screen is the status line and belongs to no area.
//
// The logical screens are also what the application manager asks for
// screen actions, the cursor and the services of the layers above it
// (`AppHost`).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "display/app_host.hh"
#include "display/app_manager.hh"
#include "driver/main_loop.hh"
#include "driver/screen_area.hh"
#include "memory/mem_types.hh"

namespace qved {

inline constexpr uint16_t kLogicalScreenSlots = 4;

class LogicalScreens : public AppHost {
 public:
  // The services of the layers above the application manager, installed
  // by the driver; empty ones are "not available".
  struct Services {
    std::function<int(std::string_view, std::string_view)> run_rexx;
    // Shows what programs wrote during the step; true when it showed
    // anything (the screen is drawn again then).
    std::function<bool()> show_output;
    // Edit profiles of the applications (the run's profile host).
    std::function<uint32_t(std::string_view)> open_profile;
    std::function<void(uint32_t)> close_profile;
    // Foreground definitions: run one (USER name), and whether one exists.
    std::function<AppServiceResult(std::string_view)> run_foreground;
    std::function<bool(std::string_view)> foreground_exists;
    // Printing (the run's printer service): the screen's rows, and whether
    // a printer definition exists.
    std::function<void(std::string_view)> print_text;
    std::function<bool(std::string_view)> printer_exists;
  };

  LogicalScreens(const AppDriverTable& drivers, AppSettings& settings, PanelSession& panels);
  ~LogicalScreens() override;
  LogicalScreens(const LogicalScreens&) = delete;
  LogicalScreens& operator=(const LogicalScreens&) = delete;

  // Phase 40: clears the slots; `subpool` is the session storage (the
  // split line lives there).
  void Init(uint16_t subpool);
  // Starts logical screen n (1 to 4) with its first area (phases 42 to
  // 44); `start` is what the command line asked for (the first screen
  // only). False when the first dialog ended the screen at once.
  bool Start(uint16_t n, const AppStart& start = {});

  // The main loop's steps.
  bool CursorOnSplitLine();
  void ActivateAreaUnderCursor();
  void RunDialog(DialogReason reason);
  void SaveAreaContext();
  // The screen actions. `End` answers whether a logical screen remains.
  bool End();
  void Split();
  void Swap();
  void Next();
  // Re-activates the current logical screen (after a change of size, a
  // command run outside, or a return to it).
  void Activate();
  // Before the screen changes size: what was typed into each visible area
  // goes into its dialog and the cursor's place is kept (in the area it is
  // in now), as when the user leaves the logical screen, so that
  // `Activate` shows both again.
  void KeepTypedInput() {
    ActivateAreaUnderCursor();
    Save();
  }
  // Shows every visible area: (re)connects its display and its messages.
  void Redraw();
  // Connects every visible area's display again, as after a colour change.
  void RedrawAll();
  // Ends every area of every logical screen (shutdown); pending messages of
  // the last area are kept for the shutdown to write.
  void EndAll();

  uint16_t current_number() const { return current_; }
  uint16_t screens_in_use() const { return in_use_count_; }
  ScreenArea* active_area();
  std::string Tag() const;
  // The messages the last area still held when it ended (shutdown writes
  // them to standard error).
  const std::string& held_short() const { return held_short_; }
  const std::string& held_long() const { return held_long_; }

  Services& services() { return services_; }

  // AppHost
  void RequestScreenAction(AppScreenRequest request, uint16_t split_row) override;
  uint16_t CursorScreenRow() override;
  uint16_t ScreenRows() override;
  bool RestrictNextTo(uint16_t n) override;
  std::string ScreenText() override;
  uint16_t AreaSubpool() override;
  void ReactivateScreen() override;
  void RedrawScreens() override;
  int RunRexx(std::string_view program, std::string_view arguments) override;
  uint32_t OpenProfile(std::string_view name) override;
  void CloseProfile(uint32_t handle) override;
  AppServiceResult RunForeground(std::string_view name) override;
  bool ForegroundExists(std::string_view name) override;
  AppServiceResult PrintText(std::string_view text) override;
  bool PrinterExists(std::string_view name) override;

 private:
  struct Slot {
    bool in_use = false;
    uint16_t number = 0;
    uint8_t visible = 1;      // areas shown: 1 or 2
    uint8_t active = 0;       // 1 or 2, 0 while none
    uint8_t last_action = 1;  // where the last action happened
    uint16_t split_row = 0;   // rows - 1 with one area
    uint16_t rows = 0;        // the screen's rows when it was laid out
    ScreenArea* area[2] = {nullptr, nullptr};
  };

  Slot& slot() { return slots_[current_ - 1]; }
  // Makes area a (1 or 2) of the current slot the working context; 0
  // saves the working context and selects none.
  void AreaSelect(uint8_t a);
  bool StartArea(uint8_t a, const AppStart& start);
  void FreeArea(ScreenArea& area);
  // Keeps the active area's pending messages for the shutdown to write.
  void HoldMessages();
  void Layout();
  void Step(uint8_t a, AppReason reason);
  void CursorInto(uint8_t a);
  void Save();
  uint16_t Rows() const;
  uint16_t Cols() const;
  void DrawSplitLine();

  const AppDriverTable& drivers_;
  AppSettings& settings_;
  PanelSession& panel_session_;
  Services services_;
  std::array<Slot, kLogicalScreenSlots> slots_;
  std::array<ScreenArea, 2 * kLogicalScreenSlots> areas_;
  std::array<bool, kLogicalScreenSlots> next_allowed_{true, true, true, true};
  uint16_t current_ = 1;
  uint16_t in_use_count_ = 0;
  uint8_t selected_ = 0;
  uint16_t subpool_ = 0;
  MemHandle split_block_ = kNullHandle;
  uint16_t split_width_ = 0;
  uint16_t split_request_ = 0;
  AppStart pending_start_;
  std::string held_short_, held_long_;
};

}  // namespace qved
