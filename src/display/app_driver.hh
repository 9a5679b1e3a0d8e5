#pragma once
// The drivers of the applications and the table the application manager
// finds them in.
//
// The manager never knows what an application does: it sends the driver of
// the running application's kind one message at a time with the
// application's state, and the driver answers whether it did it. A driver
// may leave a selection (start another application on top of this one) or
// ask to end through the `AppControl` it is handed. Drivers live in the
// subsystems that own the applications (the panel dialog here, the edit
// driver here, the file list above); each fills its slots of the table,
// which the session owns and every logical screen shares.
#include <array>
#include <cstdint>
#include <string_view>

#include "dialog/key_input.hh"
#include "display/app_state.hh"

namespace qved {

struct PanelArea;

enum class AppMessage : uint16_t {
  kStart = 1,       // create the session from ZDSN and the kind
  kResume = 2,      // a called application ended
  kInteract = 3,    // process the interaction just made
  kDisconnect = 4,  // the screen area is taken away
  kShow = 5,        // show the display again
  kTakeInput = 6,   // take the user's input into the data without acting on it
  kRebuild = 7,     // rebuild and show the display after a re-activation
  kSuspend = 8,     // another application starts on top
  kEnd = 9,         // the user asked to end; the driver may refuse
  kTerminate = 10,  // destroy the session
};

// What the running application is asked to act on with kInteract: the
// command that was not the manager's (empty when there is none) and how the
// input ended. With InputEnd::kWheel the command is "UP" or "DOWN" from the
// mouse wheel, sent only to kinds that take those commands, with the
// command line left as it was typed: a driver scrolls by the rows its
// scroll amount means (a number of lines, a page, half a page), or a few
// rows where the amount is no count of rows (CSR, MAX).
struct AppInteraction {
  std::string_view command;
  InputEnd input_end = InputEnd::kEnter;
};

// What a driver may ask of the manager while it handles a message.
class AppControl {
 public:
  virtual ~AppControl() = default;
  // Starts `selection` on top of the running application once the message
  // is handled (a later call replaces an earlier one).
  virtual void LeaveSelection(std::string_view selection) = 0;
  // Ends the running application once the message is handled, as END
  // would, without asking the driver again.
  virtual void LeaveEnd() = 0;
  // The running application's state; a driver may set `session` and the
  // names, which the manager writes back into the chain.
  virtual AppState& State() = 0;
  // The number of applications in the chain, the running one included.
  virtual uint16_t Depth() const = 0;
  // The panel context of the screen area (null where there is none).
  virtual PanelArea* Panels() = 0;
};

class AppDriver {
 public:
  virtual ~AppDriver() = default;
  // Handles one message. False from kStart or kResume: the application
  // cannot run (the manager removes it); from kEnd: the driver refuses to
  // end; from others: ignored. A driver ignores codes it does not use and
  // answers true for them.
  virtual bool Message(AppMessage message, AppControl& control,
                       const AppInteraction& interaction) = 0;

  // The command line of the application's display, for the commands that
  // work on it (RETRIEVE, CRETRIEV, CURSOR, DATA). A display without one
  // answers false and ignores the rest.
  virtual bool HasCommandLine(AppControl&) { return false; }
  virtual bool CursorOnCommandLine(AppControl&) { return false; }
  virtual void PutCursorOnCommandLine(AppControl&) {}
  // Puts the cursor on the first data field below the command line.
  virtual void PutCursorOnData(AppControl&) {}
  // Replaces the command line's text (RETRIEVE) and leaves the cursor at
  // its end.
  virtual void SetCommandLine(AppControl&, std::string_view) {}

  // The help panel of the running application, empty when it has none.
  virtual std::string_view HelpPanel(AppControl&) { return {}; }

  // The program name of a panel dialog whose panel exists (kind 1 only):
  // checked before a panel selection is started, so that a missing panel
  // leaves the caller undisturbed.
  virtual bool PanelExists(std::string_view) { return true; }
};

// One slot per kind; an empty slot means the application is not part of
// this build, and selecting it says so.
class AppDriverTable {
 public:
  void Register(AppKind kind, AppDriver* driver) {
    const auto n = static_cast<uint16_t>(kind);
    if (n < kAppKindLimit) drivers_[n] = driver;
  }
  AppDriver* Find(AppKind kind) const {
    const auto n = static_cast<uint16_t>(kind);
    return n < kAppKindLimit ? drivers_[n] : nullptr;
  }

 private:
  std::array<AppDriver*, kAppKindLimit> drivers_{};
};

}  // namespace qved
