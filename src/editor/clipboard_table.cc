/*
 * Keeps the run's named clipboards in a map from name to `LineBlock`, and checks clipboard names:
 * a valid name must be short, a valid variable name and upper-case, and two fixed names are
 * reserved.
 */
#include "editor/clipboard_table.hh"

#include "dialog/var_name.hh"

namespace qved {

bool ClipboardNameValid(std::string_view name) {
  if (name.empty() || name.size() > kClipboardNameMax || !VarNameValid(name)) return false;
  // Lower-case letters are refused, so callers must upper-case the name before checking it;
  // `VarNameValid` decides the other characters.
  for (char c : name)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

bool ClipboardNameReserved(std::string_view name) {
  return name == "OS2CLIP" || name == "WINCLIP";
}

LineBlock* ClipboardTable::Find(std::string_view name) {
  const auto it = boards_.find(name);
  return it == boards_.end() ? nullptr : &it->second;
}

void ClipboardTable::Store(std::string_view name, LineBlock&& lines) {
  const auto it = boards_.find(name);
  if (it != boards_.end()) {
    // The old lines are freed first, because move-assigning over them would otherwise leave what
    // they held unreleased.
    it->second.Free();
    it->second = std::move(lines);
  } else {
    boards_.emplace(std::string(name), std::move(lines));
  }
}

void ClipboardTable::Erase(std::string_view name) {
  const auto it = boards_.find(name);
  if (it == boards_.end()) return;
  // The lines are freed before the map entry goes, for the same reason as in `Store`.
  it->second.Free();
  boards_.erase(it);
}

void ClipboardTable::Clear() {
  for (auto& [name, lines] : boards_) lines.Free();
  boards_.clear();
}

}  // namespace qved
