#pragma once
// Work that settings changes request and the main loop carries out after
// the current input has been processed: the setters raise the bits, the
// driver's main loop clears them as it does the work.
#include <cstdint>

namespace qved {

enum DeferredWork : uint8_t {
  kDeferColoursChanged = 0x02,  // full redisplay
  kDeferKeyboardRate = 0x04,    // apply the typematic rate and delay
  kDeferScreenLayout = 0x08,    // re-activate the logical screen with its layout
  kDeferForegroundDefs = 0x10,  // write the foreground definitions back
  kDeferPrinterDefs = 0x40,     // write the printer definitions back
  kDeferSaveUserKeys = 0x80,    // save the user key pool
};

namespace deferred_work_detail {
inline uint8_t g_flags = 0;
}

inline void RequestDeferredWork(uint8_t bits) {
  deferred_work_detail::g_flags |= bits;
}
inline bool DeferredWorkPending(uint8_t bit) {
  return (deferred_work_detail::g_flags & bit) != 0;
}
inline void ClearDeferredWork(uint8_t bits) {
  deferred_work_detail::g_flags = static_cast<uint8_t>(deferred_work_detail::g_flags & ~bits);
}
inline uint8_t DeferredWorkFlags() {
  return deferred_work_detail::g_flags;
}

}  // namespace qved
