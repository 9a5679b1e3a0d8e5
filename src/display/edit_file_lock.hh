#pragma once
// The lock an edit session holds on its file while it runs, so that a
// second edit of the same file (in this program or another) is noticed.
//
// The session keeps the file open with writing denied to others (a shared
// advisory lock): readers, browse and view go on as usual, and an edit that
// wants the file finds it taken when it asks for it alone. A save replaces
// the file with a new one, so the lock is taken again on the new file.
#include <string>

#include "platform/os_files.hh"

namespace qved {

class EditFileLock {
 public:
  enum class Probe { kHeld, kNoFile, kInUse, kNoLock };

  EditFileLock() = default;
  ~EditFileLock() { Release(); }
  EditFileLock(const EditFileLock&) = delete;
  EditFileLock& operator=(const EditFileLock&) = delete;

  // Asks for the file alone; when that works, keeps it with writing denied
  // to others. kInUse: someone else holds it; kNoFile: it does not exist
  // (yet); kNoLock: it could not be opened for another reason.
  Probe Acquire(const std::string& name);
  // After a save: the lock moves to the file now under the name.
  void Reacquire(const std::string& name);
  void Release();
  bool held() const { return handle_ != kOsNoHandle; }

 private:
  OsHandle handle_ = kOsNoHandle;
};

}  // namespace qved
