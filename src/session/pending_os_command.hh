#pragma once
// The pending operating-system command: the command text and an optional
// working directory, each a counted string in a memory-manager block. Set by
// the ZCPCMD setter and the foreground service, consumed by the main loop.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/cvs.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "memory/reset_bound.hh"

namespace qved {

namespace pending_os_command_detail {
// Reset with the memory manager: a text block from before MemReset is
// never freed or read in the next run.
inline ResetBound<uint16_t> g_subpool{0};
inline ResetBound<MemHandle> g_command{kNullHandle};
inline ResetBound<MemHandle> g_directory{kNullHandle};

inline void Store(ResetBound<MemHandle>& bound, std::string_view text) {
  MemHandle& slot = bound.get();
  if (slot != kNullHandle) {
    (void)MemFreeCvs(slot);
    slot = kNullHandle;
  }
  if (g_subpool.get() == 0) return;
  slot = MemNewCvs(g_subpool.get(), text);
}

inline std::string Take(ResetBound<MemHandle>& bound) {
  MemHandle& slot = bound.get();
  std::string text;
  if (slot == kNullHandle) return text;
  {
    MemLocked<const Cvs> cvs(slot);
    if (cvs) text.assign(cvs->view());
  }
  (void)MemFreeCvs(slot);
  slot = kNullHandle;
  return text;
}
}  // namespace pending_os_command_detail

// The subpool the texts are kept in (the session storage). 0, before the
// subpool goes away, frees whatever is pending and keeps nothing more.
inline void SetPendingOsCommandSubpool(uint16_t subpool) {
  pending_os_command_detail::g_subpool = subpool;
  if (subpool == 0) {
    pending_os_command_detail::Store(pending_os_command_detail::g_command, {});
    pending_os_command_detail::Store(pending_os_command_detail::g_directory, {});
  }
}

inline void SetPendingOsCommand(std::string_view command) {
  pending_os_command_detail::Store(pending_os_command_detail::g_command, command);
}
inline void SetPendingOsDirectory(std::string_view directory) {
  pending_os_command_detail::Store(pending_os_command_detail::g_directory, directory);
}
inline bool OsCommandPending() {
  return pending_os_command_detail::g_command.get() != kNullHandle;
}
inline bool OsDirectoryPending() {
  return pending_os_command_detail::g_directory.get() != kNullHandle;
}
// Takes the text out and frees its block; empty when none is pending.
inline std::string TakePendingOsCommand() {
  return pending_os_command_detail::Take(pending_os_command_detail::g_command);
}
inline std::string TakePendingOsDirectory() {
  return pending_os_command_detail::Take(pending_os_command_detail::g_directory);
}

}  // namespace qved
