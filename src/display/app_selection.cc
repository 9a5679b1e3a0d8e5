/*
 * Turns a selection text into a `Selection` and prepares file names for the applications it
 * starts. `SplitCommand` takes the first word as the name. A leading XCTL sets `transfer` and the
 * next word becomes the name. The rest of the text becomes the operand, and the name is looked up
 * in `kNames`; a name not in the table keeps the default `kPanel` action. `QualifyFileName` turns
 * a typed name into an absolute, normalized path, but only when the OS name check passes and the
 * path's folder exists.
 */
#include "display/app_selection.hh"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "display/global_commands.hh"
#include "platform/os_name.hh"

namespace qved {
namespace {

struct SelectionName {
  std::string_view name;
  SelectionAction action;
};

// Several names map to one action. The lookup is an exact comparison, so a name only matches when
// it is spelled as it is here, and the first matching entry wins.
constexpr SelectionName kNames[] = {
    {"END", SelectionAction::kEnd},
    {"EXIT", SelectionAction::kEnd},
    {"QFLUTIL", SelectionAction::kFileUtility},
    {"FLIST", SelectionAction::kFileUtility},
    {"QFLBROW", SelectionAction::kBrowse},
    {"BROWSE", SelectionAction::kBrowse},
    {"QFLEDIT", SelectionAction::kEdit},
    {"EDIT", SelectionAction::kEdit},
    {"QFLVIEW", SelectionAction::kView},
    {"VIEW", SelectionAction::kView},
    {"QFLPROF", SelectionAction::kProfiles},
    {"QFLFGND", SelectionAction::kForeground},
    {"QFLCREA", SelectionAction::kCreateCheck},
    {"QFLREPL", SelectionAction::kPickReplace},
    {"QFLCOPY", SelectionAction::kPickCopy},
    {"QFLMOVE", SelectionAction::kPickMove},
    {"QFLLPRT", SelectionAction::kPrinters},
};

}  // namespace

Selection ParseSelection(std::string_view text) {
  Selection selection;
  std::string_view rest;
  SplitCommand(text, selection.name, rest);
  // Only one XCTL is removed: in "XCTL XCTL EDIT" the name becomes XCTL, which is not in the
  // table, so the action stays kPanel.
  if (selection.name == "XCTL") {
    selection.transfer = true;
    // The second split reads from a copy, so the call does not take its input from the same view
    // it writes its output into.
    const std::string_view after = rest;
    SplitCommand(after, selection.name, rest);
  }
  selection.operand = std::string(rest);
  for (const SelectionName& entry : kNames) {
    if (entry.name == selection.name) {
      selection.action = entry.action;
      break;
    }
  }
  return selection;
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

std::string QualifyFileName(std::string_view name) {
  OsNameBuffer checked{OsName(name)};
  if (checked.code() != kOsOk) return {};
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(name), error);
  if (error) return {};
  // "." and ".." are resolved as text, without following links: "/tmp/a/../b.txt" becomes
  // "/tmp/b.txt". A name ending in a slash has no file name and gives empty.
  path = path.lexically_normal();
  if (!path.has_filename()) return {};
  const std::string folder = path.parent_path().string();
  struct stat info;
  // Only the folder has to exist and be a directory; the file itself may be missing.
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  std::string full = path.string();
  if (full.size() > kOsMaxName) return {};
  return full;
}

}  // namespace qved
