#pragma once
// Positions in text come in two bases. A `Column` counts from 1 (what the user
// sees and types: FIND columns, bounds, LRECL, 1-based search results); an
// `Offset` counts from 0 (indexes into a text, screen cells). They do not mix
// by accident: the only ways across are the named conversions below.
#include <compare>
#include <cstdint>

namespace qved {

template <typename Tag>
class Position {
 public:
  constexpr Position() = default;
  constexpr explicit Position(uint32_t value) : value_(value) {}
  constexpr uint32_t value() const { return value_; }
  constexpr auto operator<=>(const Position&) const = default;
  // Moving a position by a count stays in the same base.
  constexpr Position operator+(uint32_t count) const { return Position(value_ + count); }
  constexpr Position operator-(uint32_t count) const { return Position(value_ - count); }
  constexpr Position& operator+=(uint32_t count) { value_ += count; return *this; }
  constexpr Position& operator-=(uint32_t count) { value_ -= count; return *this; }
  // The distance between two positions of one base is a plain count.
  constexpr uint32_t operator-(Position other) const { return value_ - other.value_; }

 private:
  uint32_t value_ = 0;
};

struct ColumnTag {};
struct OffsetTag {};
using Column = Position<ColumnTag>;  // 1-based; Column(0) means "none"
using Offset = Position<OffsetTag>;  // 0-based

constexpr Offset ToOffset(Column column) { return Offset(column.value() - 1); }
constexpr Column ToColumn(Offset offset) { return Column(offset.value() + 1); }

}  // namespace qved
