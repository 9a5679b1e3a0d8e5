#pragma once
// Scoped access to a block: `MemLocked<T>` locks in its constructor and
// unlocks (MemUnlock, or MemModUnlock once marked modified) in its
// destructor, on every path. `Handle<T>` types a raw handle so that a text
// handle is never locked as a line record; its 32-bit value keeps the
// manager's format (page-table entry : offset).
#include <utility>

#include "memory/mem_mgr.hh"

namespace qved {

template <typename T>
class Handle {
 public:
  constexpr Handle() = default;
  constexpr explicit Handle(MemHandle raw) : raw_(raw) {}
  constexpr MemHandle raw() const { return raw_; }
  constexpr explicit operator bool() const { return raw_ != kNullHandle; }
  constexpr bool operator==(const Handle&) const = default;

 private:
  MemHandle raw_ = kNullHandle;
};

template <typename T = void>
class [[nodiscard]] MemLocked {
 public:
  MemLocked() = default;
  // A null handle locks nothing (and is no error).
  explicit MemLocked(MemHandle h)
      : handle_(h), pointer_(h != kNullHandle ? static_cast<T*>(MemLock(h)) : nullptr) {}
  explicit MemLocked(Handle<T> h) : MemLocked(h.raw()) {}
  MemLocked(const MemLocked&) = delete;
  MemLocked& operator=(const MemLocked&) = delete;
  MemLocked(MemLocked&& other) noexcept
      : handle_(std::exchange(other.handle_, kNullHandle)),
        pointer_(std::exchange(other.pointer_, nullptr)),
        modified_(other.modified_) {}
  MemLocked& operator=(MemLocked&& other) noexcept {
    if (this != &other) {
      release();
      handle_ = std::exchange(other.handle_, kNullHandle);
      pointer_ = std::exchange(other.pointer_, nullptr);
      modified_ = other.modified_;
    }
    return *this;
  }
  ~MemLocked() { release(); }

  // False when the lock failed (the manager's last error says why).
  explicit operator bool() const { return pointer_ != nullptr; }
  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  template <typename U = T>
  U& operator*() const {
    return *pointer_;
  }
  MemHandle handle() const { return handle_; }
  // The block will be unlocked with MemModUnlock.
  void modified() { modified_ = true; }

  // Unlocks now; returns the unlock's code (MEM_OK when nothing was locked).
  MemCode release() {
    MemCode rc = MEM_OK;
    if (pointer_ != nullptr) {
      rc = modified_ ? MemModUnlock(handle_) : MemUnlock(handle_);
      pointer_ = nullptr;
    }
    return rc;
  }

 private:
  MemHandle handle_ = kNullHandle;
  T* pointer_ = nullptr;
  bool modified_ = false;
};

// Reports a component API function's entry and exit to the trace:
//   ApiTrace trace(ApiId(kComponentDps, 23));  ...  return trace.exit(rc);
class [[nodiscard]] ApiTrace {
 public:
  explicit ApiTrace(uint16_t api_id) : api_id_(api_id) { MemTraceApiEntry(api_id); }
  ApiTrace(const ApiTrace&) = delete;
  ApiTrace& operator=(const ApiTrace&) = delete;
  ~ApiTrace() {
    if (!exited_) MemTraceApiExit(api_id_, 0);
  }
  template <typename Code>
  Code exit(Code rc) {
    exited_ = true;
    MemTraceApiExit(api_id_, static_cast<uint16_t>(rc));
    return rc;
  }

 private:
  uint16_t api_id_;
  bool exited_ = false;
};

}  // namespace qved
