/*
 * Takes and drops the edit session's lock on its file. Acquire first opens the file alone to learn
 * whether anyone else has it open, closes that probe, then reopens the file in read mode and keeps
 * that handle. Reacquire reopens without the probe.
 */
#include "display/edit_file_lock.hh"

namespace qved {

EditFileLock::Probe EditFileLock::Acquire(const std::string& name) {
  Release();
  const OsHandle alone = OsOpen(OsName(name), kOsAccessRead | kOsDenyReadWrite);
  if (alone == kOsNoHandle) {
    const OsCode error = OsLastError();
    if (error == kOsErrSharingViolation) return Probe::kInUse;
    if (error == kOsErrFileNotFound || error == kOsErrPathNotFound) return Probe::kNoFile;
    return Probe::kNoLock;
  }
  (void)OsClose(alone);
  handle_ = OsOpen(OsName(name), kOsModeRead);
  return handle_ != kOsNoHandle ? Probe::kHeld : Probe::kNoLock;
}

void EditFileLock::Reacquire(const std::string& name) {
  Release();
  handle_ = OsOpen(OsName(name), kOsModeRead);
}

void EditFileLock::Release() {
  if (handle_ != kOsNoHandle) (void)OsClose(handle_);
  handle_ = kOsNoHandle;
}

}  // namespace qved
