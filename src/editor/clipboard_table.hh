#pragma once
// The named clipboards of one program run: CUT stores lines under a name,
// CUT APPEND adds to them, PASTE copies them back, PASTE ERASE removes them.
// Each clipboard's lines are a `LineBlock` in subpools of its own. The
// clipboards live as long as the table's owner (the edit application, one
// for the run) and are never written to disk.
#include <map>
#include <string>
#include <string_view>

#include "editor/line_block.hh"

namespace qved {

inline constexpr size_t kClipboardNameMax = 8;

// Whether `name` (already upper-cased) can name a clipboard: 1 to 8
// letters, digits or "_", not beginning with a digit (so that it is a
// member name and a value ZCPQNAME keeps).
bool ClipboardNameValid(std::string_view name);
// The names no clipboard may take.
bool ClipboardNameReserved(std::string_view name);

class ClipboardTable {
 public:
  ClipboardTable() = default;
  ClipboardTable(const ClipboardTable&) = delete;
  ClipboardTable& operator=(const ClipboardTable&) = delete;

  // The clipboard of that name, or null.
  LineBlock* Find(std::string_view name);
  // Puts `lines` under `name`, freeing what it held.
  void Store(std::string_view name, LineBlock&& lines);
  // Frees the clipboard's lines and forgets it.
  void Erase(std::string_view name);
  // Frees every clipboard.
  void Clear();
  size_t size() const { return boards_.size(); }

 private:
  std::map<std::string, LineBlock, std::less<>> boards_;
};

}  // namespace qved
