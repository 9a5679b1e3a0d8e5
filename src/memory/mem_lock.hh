#pragma once
// Scoped access to a block: `MemLocked<T>` locks in its constructor and
// unlocks (MemUnlock, or MemModUnlock once marked modified) in its
// destructor, on every path. `MemAllocLocked<T>` is the same for a block
// being created and filled. `Handle<T>` types a raw handle so that a text
// handle is never locked as a line record; its 32-bit value keeps the
// manager's format (page-table entry : offset).
#include <string_view>
#include <type_traits>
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

template <typename T>
class MemAllocLocked;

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
  friend class MemAllocLocked<T>;
  // Takes over a lock already held.
  MemLocked(MemHandle h, T* pointer, bool modified)
      : handle_(h), pointer_(pointer), modified_(modified) {}

  MemHandle handle_ = kNullHandle;
  T* pointer_ = nullptr;
  bool modified_ = false;
};

// A new block, locked while it is filled: allocated in the constructor, and
// owned by this object until `keep()` hands its handle over (unlocked as
// modified) or `keep_locked()` hands over the lock itself. A block never
// handed over is unlocked and freed when the object goes, so an early return
// leaks neither the lock nor the block. For T = Cvs the length is the text
// capacity and the block is a counted string (MemAllocLockCvs, length 0);
// for any other T it is `length` bytes (MemAllocLock).
//
// The block must be handed over or abandoned before its subpool is
// destroyed: the destructor frees into the subpool.
template <typename T = void>
class [[nodiscard]] MemAllocLocked {
  static constexpr bool kCvs = std::is_same_v<std::remove_const_t<T>, Cvs>;

 public:
  MemAllocLocked(uint16_t subpool, uint32_t length) : length_(length) {
    if constexpr (kCvs) {
      pointer_ = MemAllocLockCvs(subpool, length, &handle_);
    } else {
      pointer_ = static_cast<T*>(MemAllocLock(subpool, length, &handle_));
    }
    if (pointer_ == nullptr) handle_ = kNullHandle;
  }
  MemAllocLocked(const MemAllocLocked&) = delete;
  MemAllocLocked& operator=(const MemAllocLocked&) = delete;
  ~MemAllocLocked() { abandon(); }

  // False when storage was refused (the manager's last error says why).
  explicit operator bool() const { return pointer_ != nullptr; }
  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  template <typename U = T>
  U& operator*() const {
    return *pointer_;
  }
  MemHandle handle() const { return handle_; }

  // Ends the filling: unlocks the block as modified and hands its handle to
  // the caller, who now owns the block. Null when storage was refused.
  [[nodiscard]] MemHandle keep() {
    if (pointer_ == nullptr) return kNullHandle;
    (void)MemModUnlock(handle_);
    pointer_ = nullptr;
    return std::exchange(handle_, kNullHandle);
  }

  // Hands over the block still locked, for a block held locked while in use
  // (a work area); the lock unlocks as modified.
  [[nodiscard]] MemLocked<T> keep_locked() {
    MemLocked<T> lock(handle_, pointer_, true);
    pointer_ = nullptr;
    handle_ = kNullHandle;
    return lock;
  }

  // Unlocks and frees the block now.
  void abandon() {
    if (pointer_ == nullptr) return;
    if constexpr (kCvs) {
      (void)MemUnlockFreeCvs(handle_);
    } else {
      (void)MemUnlockFree(handle_, length_);
    }
    pointer_ = nullptr;
    handle_ = kNullHandle;
  }

 private:
  MemHandle handle_ = kNullHandle;
  T* pointer_ = nullptr;
  uint32_t length_;
};

// A new counted-string block in `subpool` holding `text` (its capacity the
// length of the text); null when storage is refused.
[[nodiscard]] inline MemHandle MemNewCvs(uint16_t subpool, std::string_view text) {
  MemAllocLocked<Cvs> block(subpool, static_cast<uint32_t>(text.size()));
  if (!block) return kNullHandle;
  CvsCopyView(block.get(), text);
  return block.keep();
}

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
