#pragma once
// A value that lives only as long as the memory manager's current
// generation: after MemReset, or after the last MemTerm has released
// everything, it reads as its initial value again. State
// kept outside the manager that holds handles (a table's tree, the current
// pools, a pending text) uses it, so a handle from before a reset is never
// locked or freed in the next run of the manager.
#include <cstdint>
#include <utility>

#include "memory/mem_mgr.hh"

namespace qved {

// How many times the manager was reset or ended: every handle given out
// belongs to one generation and means nothing in a later one.
uint32_t MemGeneration();

template <typename T>
class ResetBound {
 public:
  constexpr explicit ResetBound(T initial = T{}) : initial_(initial), value_(initial) {}

  T& get() {
    const uint32_t now = MemGeneration();
    if (generation_ != now) {
      value_ = initial_;
      generation_ = now;
    }
    return value_;
  }
  ResetBound& operator=(T value) {
    get() = std::move(value);
    return *this;
  }

 private:
  T initial_;
  T value_;
  uint32_t generation_ = 0;
};

}  // namespace qved
