/*
 * Keeps a session's labels in keyed tree tables, one per level, storing each label's packed entry
 * under both its padded name key and its line-handle key. SetLabel first clears the line's and the
 * name's earlier entries, writes both keys with the incomplete flag set, then rewrites them with
 * the flag cleared; lookups ignore entries still flagged. DeleteBoth removes the pair together
 * and, at level 0, clears MARK_LABEL on the line through the attached store. FindLabel computes
 * the reserved .Z labels from the store and otherwise searches from the caller's level down to 0.
 */
#include "editor/label_table.hh"

#include <cstring>

#include "foundation/char_tables.hh"

namespace qved {
namespace {

constexpr uint16_t kLabelNodeUsage = 42;
constexpr uint16_t kLabelDataUsage = 43;

// A stored entry: the 9 key bytes, the line handle, the level, the flag.
constexpr uint16_t kStoredEntrySize = kLabelKeyLength + 4 + 2 + 2;

// The line key is the 4 bytes of the handle's raw value in host byte order.
void LineKey(LineHandle line, Cvs* key) {
  const uint32_t raw = line.raw();
  CvsCopyBytes(key, &raw, sizeof raw);
}

// Layout of the 17 bytes: 0..8 the padded key, 9..12 the handle, 13..14 the level, 15..16 the
// incomplete flag.
void Pack(const LabelEntry& entry, Cvs* out) {
  uint8_t bytes[kStoredEntrySize] = {};
  std::memcpy(bytes, entry.label->text(), kLabelKeyLength);
  const uint32_t raw = entry.line.raw();
  std::memcpy(bytes + 9, &raw, 4);
  std::memcpy(bytes + 13, &entry.level, 2);
  std::memcpy(bytes + 15, &entry.incomplete, 2);
  CvsCopyBytes(out, bytes, sizeof bytes);
}

bool Unpack(const Cvs* in, LabelEntry* entry) {
  // A stored value of any other length is not taken as an entry.
  if (in->effective_length() != kStoredEntrySize) return false;
  const char* p = in->text();
  CvsCopyView(entry->label, std::string_view(p, kLabelKeyLength));
  uint32_t raw = 0;
  std::memcpy(&raw, p + 9, 4);
  entry->line = LineHandle(raw);
  std::memcpy(&entry->level, p + 13, 2);
  std::memcpy(&entry->incomplete, p + 15, 2);
  return true;
}

}  // namespace

bool MakeLabelKey(std::string_view text, Cvs* key) {
  CvsBuffer<16> work;
  if (text.empty() || text.front() != '.') {
    // A 9-character text without a period loses its last character to make room: "ABCDEFGHI"
    // becomes ".ABCDEFGH".
    if (text.size() == kLabelKeyLength) text = text.substr(0, kLabelKeyLength - 1);
    if (text.size() > kLabelKeyLength - 1) return false;
    CvsCopyView(work, ".");
    CvsAppendView(work, text);
  } else {
    while (text.size() > 1 && text.back() == ' ') text.remove_suffix(1);
    if (text.size() > kLabelKeyLength) return false;
    CvsCopyView(work, text);
  }
  CvsUpper(work);
  CvsCopy(key, work);
  CvsAppendFill(key, ' ', static_cast<uint16_t>(kLabelKeyLength - work->length));
  return key->length == kLabelKeyLength;
}

LabelTables::~LabelTables() {
  for (uint16_t level = 0; level < kLabelLevels; ++level) (void)DestroyLabelTable(level);
}

uint16_t LabelTables::CreateLabelTable(uint16_t level) {
  if (level >= kLabelLevels) return kLabelInvalid;
  // An existing table is kept and reported as success, so repeated creation is harmless.
  if (tables_[level] != kNullHandle) return kLabelOk;
  tables_[level] = TreeCreate(4096, 4096, kLabelNodeUsage, kLabelDataUsage);
  return tables_[level] != kNullHandle ? kLabelOk : kLabelStorageFailure;
}

uint16_t LabelTables::DestroyLabelTable(uint16_t level) {
  if (level >= kLabelLevels) return kLabelInvalid;
  if (tables_[level] == kNullHandle) return kLabelOk;
  const uint16_t rc = TreeDestroy(tables_[level]);
  // The handle is cleared even when the tree reports a failure.
  tables_[level] = kNullHandle;
  return rc == kTreeOk ? kLabelOk : kLabelTableFailure;
}

bool LabelTables::ReadEntry(uint16_t level, const Cvs* key, LabelEntry* entry) const {
  if (!HasTable(level)) return false;
  CvsBuffer<32> data;
  if (TreeLocate(tables_[level], key, {.copy = data}) != kTreeOk) return false;
  return Unpack(data, entry);
}

uint16_t LabelTables::DeleteBoth(uint16_t level, const LabelEntry& entry) {
  CvsBuffer<4> line_key;
  LineKey(entry.line, line_key);
  // Both deletes are attempted whatever the first returns, and the mark is cleared either way.
  const uint16_t a = TreeDelete(tables_[level], entry.label);
  const uint16_t b = TreeDelete(tables_[level], line_key);
  if (level == 0 && store_ != nullptr) store_->SetMarks(entry.line, 0, MARK_LABEL);
  return a == kTreeOk && b == kTreeOk ? kLabelOk : kLabelTableFailure;
}

uint16_t LabelTables::SetLabel(const LabelEntry& request) {
  const uint16_t level = request.level;
  if (!request.line || level >= kLabelLevels || !HasTable(level)) return kLabelInvalid;
  CvsBuffer<kLabelKeyLength> key;
  if (!MakeLabelKey(request.label->view(), key)) return kLabelInvalid;
  // The name without its period and padding must be non-empty, must not begin with the reserved
  // "Z", and has at most 5 characters at level 0 or 8 at level 1; ".ABCDEF" is accepted at level 1
  // only.
  std::string_view name = key->view().substr(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty() || name.front() == 'Z') return kLabelInvalid;
  if (name.size() > (level == 0 ? 5u : 8u)) return kLabelInvalid;
  // A line has one label per level, and a label one line.
  (void)RemoveLabelOfLine(request.line, level);
  (void)RemoveLabel(key->view(), level);

  LabelEntry entry;
  CvsCopy(entry.label, key);
  entry.line = request.line;
  entry.level = level;
  // The first writes carry the flag, so an entry cut short is never found; if the line-key write
  // fails, the name key is removed again.
  entry.incomplete = 1;
  CvsBuffer<32> packed;
  Pack(entry, packed);
  CvsBuffer<4> line_key;
  LineKey(entry.line, line_key);
  if (TreeStore(tables_[level], key, packed, nullptr) != kTreeOk) return kLabelStorageFailure;
  if (TreeStore(tables_[level], line_key, packed, nullptr) != kTreeOk) {
    (void)TreeDelete(tables_[level], key);
    return kLabelStorageFailure;
  }
  // Rewrites both keys with the flag cleared; if this fails, entries still flagged may remain,
  // which FindLabel and LabelOfLine ignore.
  entry.incomplete = 0;
  Pack(entry, packed);
  if (TreeStore(tables_[level], key, packed, nullptr) != kTreeOk ||
      TreeStore(tables_[level], line_key, packed, nullptr) != kTreeOk) {
    return kLabelTableFailure;
  }
  if (level == 0 && store_ != nullptr) store_->SetMarks(entry.line, MARK_LABEL, 0);
  return kLabelOk;
}

uint16_t LabelTables::FindLabel(LabelRequest& request) const {
  if (request.level >= kLabelLevels) return kLabelInvalid;
  CvsBuffer<kLabelKeyLength> key;
  if (!MakeLabelKey(request.name, key)) return kLabelNotFound;
  std::string_view name = key->view();
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  // name[0] is the period, so a 'Z' after it selects a computed system label.
  if (name.size() >= 2 && name[1] == 'Z') {
    if (store_ == nullptr) return kLabelNotFound;
    const std::string_view rest = name.substr(2);
    const LineList& list = store_->list();
    LineHandle line;
    if (rest == "F" || rest == "FIRST") {
      line = store_->NextLine(list.first, kMaskData);
    } else if (rest == "L" || rest == "LAST") {
      line = store_->PrevLine(list.last, kMaskData);
    } else if (rest == "CSR") {
      // For .ZCSR: the data line found by LastLine from the cursor; when there is none, or it is
      // the top marker, the next data line after the cursor (or after the top marker when there is
      // no cursor).
      line = request.cursor ? store_->LastLine(request.cursor, kMaskData) : LineHandle();
      if (!line || line == list.first)
        line = store_->NextLine(request.cursor ? request.cursor : list.first, kMaskData);
    } else {
      return kLabelNotFound;
    }
    // Markers are never returned, so a store without data lines finds none of these labels.
    if (!line || line == list.last || line == list.first) return kLabelNotFound;
    request.line = line;
    request.found_level = request.level;
    return kLabelOk;
  }
  // Searches from the caller's level down to 0, so a macro at level 1 also finds user labels its
  // own labels do not shadow; found_level reports where.
  for (int level = request.level; level >= 0; --level) {
    LabelEntry entry;
    if (ReadEntry(static_cast<uint16_t>(level), key, &entry) && entry.incomplete == 0) {
      request.line = entry.line;
      request.found_level = static_cast<uint16_t>(level);
      return kLabelOk;
    }
  }
  return kLabelNotFound;
}

uint16_t LabelTables::LabelOfLine(LineHandle line, uint16_t level, Cvs* label) const {
  if (level >= kLabelLevels || !line) return kLabelInvalid;
  CvsBuffer<4> line_key;
  LineKey(line, line_key);
  LabelEntry entry;
  if (!ReadEntry(level, line_key, &entry) || entry.incomplete != 0) return kLabelNotFound;
  CvsCopy(label, entry.label);
  return kLabelOk;
}

uint16_t LabelTables::RemoveLabelOfLine(LineHandle line, uint16_t level) {
  if (level >= kLabelLevels || !line) return kLabelInvalid;
  CvsBuffer<4> line_key;
  LineKey(line, line_key);
  LabelEntry entry;
  // Unlike LabelOfLine, an entry still flagged incomplete is removed as well.
  if (!ReadEntry(level, line_key, &entry)) return kLabelNotFound;
  return DeleteBoth(level, entry);
}

uint16_t LabelTables::RemoveLabel(std::string_view name, uint16_t level) {
  if (level >= kLabelLevels) return kLabelInvalid;
  CvsBuffer<kLabelKeyLength> key;
  if (!MakeLabelKey(name, key)) return kLabelInvalid;
  LabelEntry entry;
  if (!ReadEntry(level, key, &entry)) return kLabelNotFound;
  return DeleteBoth(level, entry);
}

void LabelTables::RemoveLabelsOfLine(LineHandle line) {
  // Results are ignored; a level without a table or a label simply reports not found.
  for (uint16_t level = 0; level < kLabelLevels; ++level) (void)RemoveLabelOfLine(line, level);
}

}  // namespace qved
