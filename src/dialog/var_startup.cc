/*
 * Runs the variable layer's start-up phases and its shutdown, and keeps what start-up found of the
 * user's files in one file-local record so that later saves can refuse to overwrite them. Phase 21
 * must run first, because it creates and installs the profile pool that phases 24 to 26 load into
 * and that shutdown saves and destroys. StartVariableServices runs the phases in order, slots in
 * the other subsystems' steps, and destroys the pool again when one of them fails.
 */
#include "dialog/var_startup.hh"

#include <string>

#include "dialog/pool.hh"
#include "dialog/variable_file.hh"
#include "session/deferred_work.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

// What phase 21 and the loads found of the user's files under path #1.
struct UserFilesAtStart {
  bool profile_present = false;
  OsCode profile_unreadable = kOsOk;  // the file exists but could not be read
  OsCode keys_unreadable = kOsOk;
};
UserFilesAtStart g_user_files;

// Opens the file through the installed access without searching library members, then closes it at
// once; with no open function installed, nothing is found.
bool PlainFileExists(std::string_view name) {
  const VarFileAccess& access = VarFileAccessInUse();
  if (access.open == nullptr) return false;
  VarFileSource source;
  if (!access.open(name, false, &source)) return false;
  if (access.close != nullptr) access.close(&source);
  return true;
}

// The code when the user's file `name` exists under path #1 but cannot be
// read: the lookup then finds another file of that name, or none.
OsCode UnreadableUnderFirstPath(std::string_view name) {
  const VarFileAccess& access = VarFileAccessInUse();
  if (access.save_directory == nullptr) return kOsOk;
  return VarExistingFileUnreadable(access.save_directory() + std::string(name));
}

}  // namespace

bool VarStartPhase21() {
  RecordPhase(21);
  const TreeHandle profile = PoolCreate(PoolKind::kProfile);
  if (profile == kNullHandle) return false;
  SetCurrentPool(PoolKind::kProfile, profile);
  // This reset keeps findings from an earlier start-up from carrying over into this one.
  g_user_files = UserFilesAtStart{};
  g_user_files.profile_present = PlainFileExists(kUserProfileFile);
  return true;
}

void VarStartPhase24() {
  RecordPhase(24);
  (void)PoolLoad(CurrentPool(PoolKind::kProfile), kInitialProfileFile, true);
}

void VarStartPhase25() {
  RecordPhase(25);
  g_user_files.keys_unreadable = UnreadableUnderFirstPath(kUserKeysFile);
  // A PoolLoad result of 0 is treated as the file not having been loaded, so writing the keys file
  // is scheduled for shutdown.
  if (PoolLoad(CurrentPool(PoolKind::kProfile), kUserKeysFile, false) == 0) {
    RequestDeferredWork(kDeferSaveUserKeys);
  }
}

void VarStartPhase26() {
  RecordPhase(26);
  g_user_files.profile_unreadable = UnreadableUnderFirstPath(kUserProfileFile);
  (void)PoolLoad(CurrentPool(PoolKind::kProfile), kUserProfileFile, false);
}

bool VarUserProfilePresent() {
  return g_user_files.profile_present;
}

OsCode VarUserFileUnreadableAtStart(std::string_view file_name) {
  if (file_name == kUserProfileFile) return g_user_files.profile_unreadable;
  if (file_name == kUserKeysFile) return g_user_files.keys_unreadable;
  return kOsOk;
}

bool StartVariableServices(const VarStartupSteps& steps) {
  if (!VarStartPhase21()) return false;
  if (steps.load_key_tables != nullptr && !steps.load_key_tables()) {
    PoolDestroy(CurrentPool(PoolKind::kProfile));
    return false;
  }
  VarStartPhase24();
  VarStartPhase25();
  VarStartPhase26();
  if (steps.load_messages != nullptr && !steps.load_messages()) {
    PoolDestroy(CurrentPool(PoolKind::kProfile));
    return false;
  }
  return true;
}

void EndVariableServices() {
  if (CurrentPool(PoolKind::kProfile) == kNullHandle) return;
  (void)ProfileSave();
  // The key file is written only when its save was requested, and the request is cleared only when
  // that write succeeded.
  if (DeferredWorkPending(kDeferSaveUserKeys)) {
    if (KeysSave()) ClearDeferredWork(kDeferSaveUserKeys);
  }
  PoolDestroy(CurrentPool(PoolKind::kProfile));
}

}  // namespace qved
