#pragma once
// Labels: names of lines for ranges, destinations and macro line pointers.
// Each session keeps two keyed tables, level 0 for the user's labels (for
// the whole session) and level 1 for the labels of the running edit macro
// (created when the macro starts, destroyed when it ends). Every label is
// stored twice with the same entry: under its key (the period and the name,
// upper-cased, blank-padded to 9) and under the 4 bytes of its line handle,
// so a line carries at most one label per level and a label names at most
// one line per level. A line with a level-0 label carries MARK_LABEL.
//
// The system labels .ZCSR, .ZF, .ZFIRST, .ZL and .ZLAST are computed, never
// stored; names beginning with "Z" after the period are reserved for them.
#include <cstdint>
#include <string_view>

#include "dialog/tree.hh"
#include "editor/line_store.hh"
#include "foundation/cvs.hh"

namespace qved {

// Results of the label operations.
enum LabelResult : uint16_t {
  kLabelOk = 0,
  kLabelInvalid = 1,  // level above 1, no line, empty, reserved or too long a name
  kLabelTableFailure = 3,
  kLabelStorageFailure = 4,
  kLabelNotFound = 5,
};

inline constexpr uint16_t kLabelLevels = 2;
inline constexpr uint16_t kLabelKeyLength = 9;

struct LabelEntry {
  CvsBuffer<kLabelKeyLength> label;  // ".NAME" padded with blanks
  LineHandle line;
  uint16_t level = 0;
  uint16_t incomplete = 0;  // set while the entry is being stored
};

// A label lookup: the name and the caller's level in; the line and the
// level it was found at out. `cursor` is the cursor line for .ZCSR.
struct LabelRequest {
  std::string_view name;
  uint16_t level = 0;
  LineHandle cursor;
  LineHandle line;
  uint16_t found_level = 0;
};

// The key of a label text: upper-cased, a period put in front when there is
// none (a 9-character text is first cut to 8), blank-padded to 9. False when
// the text does not fit in a key.
bool MakeLabelKey(std::string_view text, Cvs* key);

class LabelTables {
 public:
  LabelTables() = default;
  LabelTables(const LabelTables&) = delete;
  LabelTables& operator=(const LabelTables&) = delete;
  ~LabelTables();

  void Attach(LineStore* store) { store_ = store; }

  [[nodiscard]] uint16_t CreateLabelTable(uint16_t level);
  [[nodiscard]] uint16_t DestroyLabelTable(uint16_t level);
  bool HasTable(uint16_t level) const {
    return level < kLabelLevels && tables_[level] != kNullHandle;
  }

  [[nodiscard]] uint16_t SetLabel(const LabelEntry& entry);
  [[nodiscard]] uint16_t FindLabel(LabelRequest& request) const;
  // The label of `line` at `level` into `label` (the padded key).
  [[nodiscard]] uint16_t LabelOfLine(LineHandle line, uint16_t level, Cvs* label) const;
  [[nodiscard]] uint16_t RemoveLabelOfLine(LineHandle line, uint16_t level);
  [[nodiscard]] uint16_t RemoveLabel(std::string_view name, uint16_t level);
  // Both levels' labels of a line (a deleted line, RESET LABEL).
  void RemoveLabelsOfLine(LineHandle line);

 private:
  bool ReadEntry(uint16_t level, const Cvs* key, LabelEntry* entry) const;
  uint16_t DeleteBoth(uint16_t level, const LabelEntry& entry);

  LineStore* store_ = nullptr;
  TreeHandle tables_[kLabelLevels] = {kNullHandle, kNullHandle};
};

}  // namespace qved
