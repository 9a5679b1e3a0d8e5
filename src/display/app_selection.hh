#pragma once
// Selection names: a selection (ZSEL, or a command text an application
// builds) is a program name, optionally preceded by XCTL (the new
// application takes the place of the current one), then an operand. The
// name is matched against a fixed list; any other name is a panel.
#include <string>
#include <string_view>

#include "display/app_state.hh"

namespace qved {

enum class SelectionAction : uint8_t {
  kEnd,          // END, EXIT
  kFileUtility,  // QFLUTIL, FLIST
  kBrowse,       // QFLBROW, BROWSE
  kEdit,         // QFLEDIT, EDIT
  kView,         // QFLVIEW, VIEW
  kProfiles,     // QFLPROF
  kForeground,   // QFLFGND
  kCreateCheck,  // QFLCREA
  kPickReplace,  // QFLREPL
  kPickCopy,     // QFLCOPY
  kPickMove,     // QFLMOVE
  kPrinters,     // QFLLPRT
  kPanel,        // any other name
};

struct Selection {
  bool transfer = false;  // XCTL
  std::string name;       // upper-cased
  std::string operand;    // the rest, trimmed, as typed
  SelectionAction action = SelectionAction::kPanel;
};

Selection ParseSelection(std::string_view text);

// Whether a file name is a pattern ('*' or '?').
bool HasWildcard(std::string_view name);

// The full name of a file: absolute, with "." and ".." resolved, its folder
// existing. Empty when it cannot be had (empty, too long, no such folder).
std::string QualifyFileName(std::string_view name);

}  // namespace qved
