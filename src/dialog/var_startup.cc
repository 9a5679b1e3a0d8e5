#include "dialog/var_startup.hh"

#include "dialog/pool.hh"
#include "dialog/variable_file.hh"
#include "session/deferred_work.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

bool g_user_profile_present = false;

bool PlainFileExists(std::string_view name) {
  const VarFileAccess& access = VarFileAccessInUse();
  if (access.open == nullptr) return false;
  VarFileSource source;
  if (!access.open(name, false, &source)) return false;
  if (access.close != nullptr) access.close(&source);
  return true;
}

}  // namespace

bool VarStartPhase21() {
  RecordPhase(21);
  const TreeHandle profile = PoolCreate(PoolKind::kProfile);
  if (profile == kNullHandle) return false;
  SetCurrentPool(PoolKind::kProfile, profile);
  g_user_profile_present = PlainFileExists(kUserProfileFile);
  return true;
}

void VarStartPhase24() {
  RecordPhase(24);
  (void)PoolLoad(CurrentPool(PoolKind::kProfile), kInitialProfileFile, true);
}

void VarStartPhase25() {
  RecordPhase(25);
  if (PoolLoad(CurrentPool(PoolKind::kProfile), kUserKeysFile, false) == 0) {
    RequestDeferredWork(kDeferSaveUserKeys);
  }
}

void VarStartPhase26() {
  RecordPhase(26);
  (void)PoolLoad(CurrentPool(PoolKind::kProfile), kUserProfileFile, false);
}

bool VarUserProfilePresent() {
  return g_user_profile_present;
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
  if (DeferredWorkPending(kDeferSaveUserKeys)) {
    if (KeysSave()) ClearDeferredWork(kDeferSaveUserKeys);
  }
  PoolDestroy(CurrentPool(PoolKind::kProfile));
}

}  // namespace qved
