#pragma once
// A chain of line records that belongs to no session: lines copied out of a
// session (data and special lines alike) for COPY, MOVE, CUT and the like,
// in subpools of its own, spliced into a session by copying again, and freed
// with its subpools.
#include <cstdint>
#include <string_view>

#include "editor/line_store.hh"

namespace qved {

class LineBlock {
 public:
  LineBlock() = default;
  // A block moved from is left empty.
  LineBlock(LineBlock&& other) noexcept;
  LineBlock& operator=(LineBlock&& other) noexcept;

  // Copies the lines of `store` from `first` to `last` that a walk with
  // `mask` visits (excluded lines come out shown). False, and an empty
  // block, when storage is short.
  bool CopyFrom(const LineStore& store, LineHandle first, LineHandle last, uint16_t mask);
  // The same, chaining the copies behind the block's last line. False, and
  // the block as it was, when storage is short.
  bool AppendFrom(const LineStore& store, LineHandle first, LineHandle last, uint16_t mask);
  // Copies every line of `other` behind the block's last line, in this
  // block's subpools. False, and the block as it was, when storage is short.
  bool AppendBlock(const LineBlock& other);
  // Adds one line of `kind` (shown data or special) with `text`; null when
  // storage is short.
  LineHandle AppendLine(std::string_view text, uint16_t kind = LINE_DATA, uint16_t subtype = 0);
  // Copies every line of the block into `store` after (or before) `at`.
  // Returns the last line inserted, or null when storage ran short (then
  // nothing was inserted).
  LineHandle InsertInto(LineStore& store, LineHandle at, bool before = false) const;
  // Releases the lines and their subpools.
  void Free();

  // Calls `visit(line, kind, subtype, text)` for each line in order, with
  // one lock of the record a line; `visit` returns false to stop. The text
  // is valid during the call.
  template <typename Visit>
  void VisitLines(Visit&& visit) const {
    VisitImpl(&visit, [](void* context, LineHandle line, uint16_t kind, uint16_t subtype,
                         std::string_view text) {
      return (*static_cast<Visit*>(context))(line, kind, subtype, text);
    });
  }

  LineHandle first() const { return first_; }
  LineHandle last() const { return last_; }
  uint32_t count() const { return count_; }
  LineHandle Next(LineHandle line) const;
  uint16_t Kind(LineHandle line) const;
  uint16_t Subtype(LineHandle line) const;
  LineText Text(LineHandle line) const;

  // The lines came from a label or number range.
  bool explicit_range = false;
  // The destination of the pending copy lies inside the copied lines.
  bool overlap = false;

 private:
  using VisitFunction = bool (*)(void* context, LineHandle line, uint16_t kind, uint16_t subtype,
                                 std::string_view text);
  void VisitImpl(void* context, VisitFunction visit) const;
  LineHandle Append(std::string_view text, uint16_t kind, uint16_t subtype);
  // Frees the lines after `keep` (all when null) and makes `keep` the last.
  void TruncateAfter(LineHandle keep, uint32_t count);

  LineArena arena_;
  LineHandle first_;
  LineHandle last_;
  uint32_t count_ = 0;
};

}  // namespace qved
