#pragma once
// The pending line commands of one edit session: at most 99 entries, one
// per line, kept in the order of their lines in the file. An entry lives
// from the prefix field that created it until its command finishes, its
// line is deleted or excluded, or RESET COMMAND; a line with an entry
// carries MARK_PENDING, and its prefix field shows the entry's text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/line_store.hh"
#include "editor/prefix_command.hh"

namespace qved {

// State bits of an entry.
inline constexpr uint8_t kLcWaiting = 0x01;      // a block half, or a transfer part
inline constexpr uint8_t kLcNumberTyped = 0x02;  // a number was typed
inline constexpr uint8_t kLcFinished = 0x04;
inline constexpr uint8_t kLcSource = 0x08;       // copy or move source
inline constexpr uint8_t kLcDestination = 0x10;  // copy, move or overlay destination
inline constexpr uint8_t kLcVisited = 0x20;      // run by the current pass

struct PendingLineCommand {
  LineHandle line;
  uint16_t index = 0;  // into the line command table
  uint8_t state = 0;
  uint32_t count = 0;
  char text[kPrefixTextMax] = {};  // as typed, for the prefix field and messages
  uint8_t text_length = 0;

  std::string_view typed() const { return {text, text_length}; }
  bool finished() const { return state & kLcFinished; }
};

class PendingLineCommands {
 public:
  static constexpr size_t kCapacity = 99;

  size_t size() const { return count_; }
  bool full() const { return count_ == kCapacity; }
  PendingLineCommand& operator[](size_t i) { return entries_[i]; }
  const PendingLineCommand& operator[](size_t i) const { return entries_[i]; }

  // Adds the command for its line (replacing the line's unfinished entry)
  // in line order, and marks the line. False when the table is full.
  bool Add(LineStore& store, const PendingLineCommand& entry);
  // Finishes entry `i` and takes the mark off its line.
  void Cancel(LineStore& store, size_t i);
  // The unfinished entry of `line`, or -1.
  int Find(LineHandle line) const;
  // Drops finished entries, keeping the order.
  void Compact();
  // Puts the entries in the order of their lines again (lines move and
  // numbers change between interactions).
  void SortByLine(LineStore& store);

 private:
  std::array<PendingLineCommand, kCapacity> entries_{};
  size_t count_ = 0;
};

}  // namespace qved
