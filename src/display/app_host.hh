#pragma once
// What the application manager needs from the subsystems above it: the
// logical screens (split, swap, end, the cursor), the REXX interpreter,
// printing, foreground definitions and edit profiles. The driver implements
// it; a service that is not part of the build answers "not available", and
// the manager says so to the user.
#include <cstdint>
#include <string>
#include <string_view>

namespace qved {

// Screen actions a command asks for; the main loop carries them out after
// the dialog step.
enum class AppScreenRequest : uint16_t {
  kEndScreen = 1,
  kSplit = 3,
  kSwap = 4,
  kNextScreen = 5,
};

// The outcome of a service a later subsystem provides.
enum class AppServiceResult : uint8_t {
  kDone,
  kFailed,        // it ran and reported its own message
  kNotAvailable,  // not part of this build
};

class AppHost {
 public:
  virtual ~AppHost() = default;

  // Logical screens.
  virtual void RequestScreenAction(AppScreenRequest, uint16_t /*split_row*/) {}
  // The cursor's screen row, for SPLIT without an operand.
  virtual uint16_t CursorScreenRow() { return 0; }
  // The number of screen rows, to limit a SPLIT operand.
  virtual uint16_t ScreenRows() { return 24; }
  // Lets the next NEXT go only to logical screen n (1 to 4); false when n
  // is above the maximum number of logical screens.
  virtual bool RestrictNextTo(uint16_t /*n*/) { return false; }
  // The rows of the active area as text, top to bottom (PRINT).
  virtual std::string ScreenText() { return {}; }
  // The storage subpool of the active area (LOCKVIOL).
  virtual uint16_t AreaSubpool() { return 0; }
  // Lays the current logical screen out again and redraws it (DEBUG2,
  // DEBUG3), or only redraws every visible area (PANELID).
  virtual void ReactivateScreen() {}
  virtual void RedrawScreens() {}

  // REXX: runs `program` through the ISPEXEC environment with `arguments`.
  // The interpreter's own result code: 0 ran, 4 not found, 5 error, 6 too
  // large.
  virtual int RunRexx(std::string_view /*program*/, std::string_view /*arguments*/) { return -1; }
  // Prints `text` (lines ended by "\n") with the active printer.
  virtual AppServiceResult PrintText(std::string_view) { return AppServiceResult::kNotAvailable; }
  // Runs the foreground definition `name`.
  virtual AppServiceResult RunForeground(std::string_view) {
    return AppServiceResult::kNotAvailable;
  }
  virtual bool ForegroundExists(std::string_view) { return false; }
  virtual bool PrinterExists(std::string_view) { return false; }
  // Opens an edit profile; 0 when it cannot be had.
  virtual uint32_t OpenProfile(std::string_view) { return 0; }
  virtual void CloseProfile(uint32_t) {}
};

}  // namespace qved
