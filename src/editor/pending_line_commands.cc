#include "editor/pending_line_commands.hh"

#include <algorithm>
#include <vector>

namespace qved {

bool PendingLineCommands::Add(LineStore& store, const PendingLineCommand& entry) {
  const int old = Find(entry.line);
  if (old >= 0) {
    // The line's new text replaces its command.
    entries_[old] = entry;
    (void)store.SetMarks(entry.line, MARK_PENDING, 0);
    return true;
  }
  Compact();
  if (full()) return false;
  // After the entries of lines with a lower or equal number.
  const uint32_t number = store.Number(entry.line);
  size_t at = count_;
  while (at > 0 && store.Number(entries_[at - 1].line) > number) --at;
  std::move_backward(entries_.begin() + at, entries_.begin() + count_,
                     entries_.begin() + count_ + 1);
  entries_[at] = entry;
  ++count_;
  (void)store.SetMarks(entry.line, MARK_PENDING, 0);
  return true;
}

void PendingLineCommands::Cancel(LineStore& store, size_t i) {
  if (i >= count_ || entries_[i].finished()) return;
  entries_[i].state |= kLcFinished;
  (void)store.SetMarks(entries_[i].line, 0, MARK_PENDING);
}

int PendingLineCommands::Find(LineHandle line) const {
  for (size_t i = 0; i < count_; ++i)
    if (entries_[i].line == line && !entries_[i].finished()) return static_cast<int>(i);
  return -1;
}

void PendingLineCommands::Compact() {
  const auto end = std::remove_if(entries_.begin(), entries_.begin() + count_,
                                  [](const PendingLineCommand& e) { return e.finished(); });
  count_ = static_cast<size_t>(end - entries_.begin());
}

void PendingLineCommands::SortByLine(LineStore& store) {
  Compact();
  if (count_ < 2) return;
  // Each entry's line number, and its place among the records that share
  // that number (the data line and the non-data lines after it).
  struct Key {
    uint32_t number;
    uint32_t place;
  };
  std::vector<Key> keys(count_);
  for (size_t i = 0; i < count_; ++i) keys[i] = {store.Number(entries_[i].line), 0};
  for (size_t i = 0; i < count_; ++i) {
    bool shared = false;
    for (size_t j = 0; j < count_ && !shared; ++j)
      shared = j != i && keys[j].number == keys[i].number;
    if (!shared) continue;
    // Walk from the numbered data line (the top for 0) to the entry's line.
    LineHandle at = keys[i].number == 0 ? store.list().first : store.LineAt(keys[i].number);
    uint32_t place = 0;
    while (at && at != entries_[i].line) {
      at = store.NextLine(at, kMaskMainChain);
      ++place;
    }
    keys[i].place = place;
  }
  std::vector<size_t> order(count_);
  for (size_t i = 0; i < count_; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return keys[a].number != keys[b].number ? keys[a].number < keys[b].number
                                            : keys[a].place < keys[b].place;
  });
  std::array<PendingLineCommand, kCapacity> sorted{};
  for (size_t i = 0; i < count_; ++i) sorted[i] = entries_[order[i]];
  entries_ = sorted;
}

}  // namespace qved
