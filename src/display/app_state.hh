#pragma once
// The state of one application in a screen area's chain of applications,
// and the chain itself.
//
// The chain is the value of the dialog variable ZSTACK in the area's
// function pool: one fixed-size block per application, the running one
// first, then its callers, the most recent caller first. The application
// manager works on a copy of the first block and writes it back after every
// start, resume and interaction. Keeping the chain in a variable lets a
// dialog program look at it and ties it to the area: switching areas
// switches the function pool, and with it the chain.
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/cvs.hh"

namespace qved {

// What runs: kind 1 is a panel dialog, 2 to 14 the built-in applications.
enum class AppKind : uint16_t {
  kNone = 0,
  kPanel = 1,
  kFileUtility = 2,   // QFLUTIL
  kFileBrowse = 3,    // QFLBROW
  kFileEdit = 4,      // QFLEDIT
  kFileView = 5,      // QFLVIEW
  kPickCopy = 6,      // QFLCOPY
  kForeground = 7,    // QFLFGND
  kPrinters = 8,      // QFLLPRT
  kPickMove = 9,      // QFLMOVE
  kProfiles = 10,     // QFLPROF
  kPickReplace = 11,  // QFLREPL
  kBrowse = 12,       // QBROW
  kEdit = 13,         // QEDIT
  kView = 14,         // QVIEW
};
inline constexpr uint16_t kAppKindLimit = 15;

// The file lists (2 to 11) and the edit driver's kinds (12 to 14).
bool IsFileListKind(AppKind kind);
bool IsEditKind(AppKind kind);
// The program name of kinds 2 to 14 ("QFLUTIL" ... "QVIEW"); empty else.
std::string_view AppKindProgram(AppKind kind);
// What a user calls the application, for messages ("the file list").
std::string_view AppKindDescription(AppKind kind);

// Flag byte 0 of the state.
inline constexpr uint8_t kAppFlagHelp = 0x01;      // a help panel shown by HELP
inline constexpr uint8_t kAppFlagTransfer = 0x02;  // started by XCTL
// Flag byte 1 is reserved and kept as it is.

struct AppState {
  AppKind kind = AppKind::kNone;
  uint8_t flags[2] = {0, 0};
  // The driver's own reference to the application's session (a panel, a
  // file list, an edit session); 0 until the driver has created it.
  uint32_t session = 0;
  CvsBuffer<8> program;
  CvsBuffer<8> foreground;  // foreground definition name
  CvsBuffer<8> printer;     // printer definition name
  // The current edit profile: its name (empty: none) and the editor's
  // handle of the open profile.
  CvsBuffer<8> profile;
  uint32_t profile_handle = 0;

  bool empty() const { return kind == AppKind::kNone; }
};

// The size of one block of ZSTACK, and the most blocks the chain holds.
inline constexpr uint16_t kAppStateBlockSize = 48;
inline constexpr uint16_t kAppChainLimit = 40;

// The block form of a state and back. Names longer than 8 characters are
// cut; a block of the wrong size gives nothing.
void EncodeAppState(const AppState& state, char (&block)[kAppStateBlockSize]);
std::optional<AppState> DecodeAppState(std::string_view block);

// The chain in the current function pool. Every call reads or writes
// ZSTACK there (creating it empty when missing); without a function pool
// the chain is empty and cannot grow.
class AppChain {
 public:
  // The number of applications in the chain (the depth).
  static uint16_t Depth();
  // The state at `index` (0 = the running application); nothing when the
  // chain is shorter.
  static std::optional<AppState> At(uint16_t index);
  // Puts `state` in front. False when the chain already holds the limit or
  // the variable cannot be written.
  static bool Push(const AppState& state);
  // Writes `state` over the first block (nothing when the chain is empty).
  static void ReplaceFirst(const AppState& state);
  // Removes the first block and returns it.
  static std::optional<AppState> Pop();
  // Empties the chain.
  static void Clear();
};

}  // namespace qved
