/*
 * Reads and writes named variables: each name is checked and normalised first, names in a reserved
 * group go to that group's owner, and all others live in keyed tables searched in the order
 * function pool, shared pool, profile pool. An entry's first data item is the value and its second
 * an attribute record, which can route a read through a getter runner or a write through a setter,
 * or, for key entries in the profile, fill an empty value with a key definition and request a
 * deferred save. The string_view overloads wrap the counted-string functions.
 */
#include "dialog/var_access.hh"

#include <vector>

#include "dialog/reserved_names.hh"
#include "dialog/var_attribute.hh"
#include "dialog/var_hooks.hh"
#include "dialog/var_name.hh"
#include "memory/mem_lock.hh"
#include "session/deferred_work.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

constexpr uint16_t kOwnerValueCapacity = 256;
constexpr uint16_t kKeyDefinitionCapacity = 1024;

// Reads `name` (valid, upper-case) from one pool; null when absent.
MemHandle ReadFrom(TreeHandle pool, const Cvs* name) {
  if (pool == kNullHandle) return kNullHandle;
  MemHandle value = kNullHandle;
  MemHandle attribute_handle = kNullHandle;
  if (TreeLocate(pool, name, {.handle = &value}, {.handle = &attribute_handle}) != kTreeOk) {
    return kNullHandle;
  }
  if (attribute_handle == kNullHandle) return value;
  MemLocked<Cvs> attribute(attribute_handle);
  // Only a getter attribute with a runner installed replaces the stored value with the runner's
  // result.
  if (!attribute || VarReadAttribute(attribute.get()).type != kVarGetter) return value;
  const VarGetterRunner getter = VarGetterRunnerInUse();
  if (getter == nullptr) return value;
  // The getter stores a new value (and the same attribute) under the name:
  // work from a copy of the attribute, not the block it replaces.
  const VarAttributeRecord copy = VarMakeAttributeRecord(VarReadAttribute(attribute.get()));
  (void)attribute.release();
  return getter(pool, name, copy);
}

// A reserved name's value from its owner, placed in the profile pool.
MemHandle ReadReserved(ReservedGroup group, const Cvs* name) {
  // The owner is asked on every read; its answer is stored in the profile pool with a null
  // attribute, and the returned handle refers to that stored copy, which the next read replaces.
  const ReservedOwner owner = ReservedOwnerOf(group);
  const TreeHandle profile = CurrentPool(PoolKind::kProfile);
  if (owner.get == nullptr || profile == kNullHandle) return kNullHandle;
  CvsBuffer<kOwnerValueCapacity> value;
  if (!owner.get(name, value)) return kNullHandle;
  if (TreeStore(profile, name, value, nullptr) != kTreeOk) return kNullHandle;
  MemHandle stored = kNullHandle;
  if (TreeLocate(profile, name, {.handle = &stored}) != kTreeOk) return kNullHandle;
  return stored;
}

int WriteReserved(ReservedGroup group, const Cvs* name, const Cvs* value) {
  const ReservedOwner owner = ReservedOwnerOf(group);
  // 1 only when the owner has a put function and it accepts the value.
  return owner.put != nullptr && owner.put(name, value) ? 1 : 0;
}

bool Has(TreeHandle pool, const Cvs* name) {
  return pool != kNullHandle && TreeLocate(pool, name) == kTreeOk;
}

// Writes into one pool, honouring the entry's attribute.
int WriteTo(TreeHandle pool, bool profile, const Cvs* name, const Cvs* value) {
  // Returns 1 on success, 0 on failure or a null pool.
  if (pool == kNullHandle) return 0;
  // The stored attribute record is kept as it is, even an unusual one.
  MemHandle attribute_handle = kNullHandle;
  CvsBuffer<8> stored_record;
  const Cvs* kept = nullptr;
  VarAttribute attribute;
  // The attribute is read only for an existing entry with a non-null record; its stored copy, cut
  // at the buffer's capacity, is passed back as the new second item so the attribute survives the
  // write.
  if (TreeLocate(pool, name, {}, {.copy = stored_record, .handle = &attribute_handle}) == kTreeOk &&
      attribute_handle != kNullHandle) {
    kept = stored_record;
    attribute = VarReadAttribute(kept);
  }

  int result = 1;
  switch (attribute.type) {
    // A getter entry ignores the write but still reports 1.
    case kVarGetter:
      break;
    case kVarSetter:
      // The setter hook does any storing; the result stays 1.
      VarRunSetter(pool, name, value, kept);
      break;
    case kVarKey:
      if (profile) {
        CvsBuffer<kKeyDefinitionCapacity> definition;
        const Cvs* stored_value = value;
        const VarKeyDefinitionLookup lookup = VarKeyDefinitionLookupInUse();
        // An empty value for a profile key entry is replaced by its definition when the lookup
        // hook finds one.
        if (value->effective_length() == 0 && lookup != nullptr &&
            lookup(attribute.number, definition)) {
          stored_value = definition;
        }
        result = TreeStore(pool, name, stored_value, kept) == kTreeOk ? 1 : 0;
        // The deferred save of the user keys is skipped for writes made inside a setter while the
        // run is still starting.
        if (result == 1 && !(VarSetterNesting() > 0 && CurrentRunState() == RunState::kStarting)) {
          RequestDeferredWork(kDeferSaveUserKeys);
        }
        break;
      }
      // A key entry outside the profile is stored like any other.
      [[fallthrough]];
    default:
      result = TreeStore(pool, name, value, kept) == kTreeOk ? 1 : 0;
      break;
  }
  // In debug mode a profile write of ZCMD runs the storage check hook, when one is installed.
  if (profile && VarDebugMode() && name->view() == "ZCMD") {
    if (const VarStorageCheck check = VarStorageCheckInUse()) check();
  }
  return result;
}

}  // namespace

MemHandle VarGet(const Cvs* name) {
  VarName upper;
  if (name == nullptr || !VarNormaliseName(name->view(), upper)) return kNullHandle;
  const ReservedGroup group = ReservedGroupOf(upper->view());
  if (group != ReservedGroup::kNone) return ReadReserved(group, upper);
  for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
    const TreeHandle pool = CurrentPool(kind);
    // Has is tested first so the first pool holding the name wins, even if its value there is
    // null.
    if (pool == kNullHandle || !Has(pool, upper)) continue;
    return ReadFrom(pool, upper);
  }
  return kNullHandle;
}

int VarPut(const Cvs* name, const Cvs* value) {
  VarName upper;
  if (name == nullptr || value == nullptr || !VarNormaliseName(name->view(), upper)) return 0;
  const ReservedGroup group = ReservedGroupOf(upper->view());
  if (group != ReservedGroup::kNone) return WriteReserved(group, upper, value);
  const TreeHandle function = CurrentPool(PoolKind::kFunction);
  // Existing names are updated where they are found; a new name always goes to the profile pool.
  if (Has(function, upper)) return WriteTo(function, false, upper, value);
  const TreeHandle shared = CurrentPool(PoolKind::kShared);
  if (Has(shared, upper)) return WriteTo(shared, false, upper, value);
  return WriteTo(CurrentPool(PoolKind::kProfile), true, upper, value);
}

MemHandle VarGetFrom(PoolKind kind, const Cvs* name) {
  VarName upper;
  if (name == nullptr || !VarNormaliseName(name->view(), upper)) return kNullHandle;
  const ReservedGroup group = ReservedGroupOf(upper->view());
  if (group != ReservedGroup::kNone) return ReadReserved(group, upper);
  // Only the given pool is read; reserved names still come from their owner.
  return ReadFrom(CurrentPool(kind), upper);
}

int VarPutTo(PoolKind kind, const Cvs* name, const Cvs* value) {
  VarName upper;
  if (name == nullptr || value == nullptr || !VarNormaliseName(name->view(), upper)) return 0;
  const ReservedGroup group = ReservedGroupOf(upper->view());
  if (group != ReservedGroup::kNone) return WriteReserved(group, upper, value);
  // Only the profile pool gets key-entry handling.
  return WriteTo(CurrentPool(kind), kind == PoolKind::kProfile, upper, value);
}

namespace {

bool CopyOut(MemHandle handle, Cvs* value) {
  if (handle == kNullHandle) return false;
  MemLocked<Cvs> text(handle);
  if (!text) return false;
  CvsCopy(value, text.get());
  return true;
}

}  // namespace

bool VarGetText(std::string_view name, Cvs* value) {
  // Names longer than kVarNameMax fail before a VarName is built.
  if (name.size() > kVarNameMax) return false;
  VarName n(name);
  return CopyOut(VarGet(n), value);
}

bool VarGetTextFrom(PoolKind kind, std::string_view name, Cvs* value) {
  if (name.size() > kVarNameMax) return false;
  VarName n(name);
  return CopyOut(VarGetFrom(kind, n), value);
}

namespace {

// Runs `put` with `value` held as a counted string of exactly its size.
template <typename Put>
int PutText(std::string_view name, std::string_view value, Put put) {
  if (name.size() > kVarNameMax || value.size() > 0xFFFF) return 0;
  VarName n(name);
  // Header plus value bytes, with capacity exactly the value's size: "abc" takes sizeof(Cvs) + 3
  // bytes with capacity 3; values over 0xFFFF were refused above because the capacity is cast to
  // uint16_t.
  std::vector<char> storage(sizeof(Cvs) + value.size());
  auto* text = reinterpret_cast<Cvs*>(storage.data());
  text->capacity = static_cast<uint16_t>(value.size());
  CvsCopyView(text, value);
  return put(n, text);
}

}  // namespace

int VarPut(std::string_view name, std::string_view value) {
  return PutText(name, value, [](const Cvs* n, const Cvs* text) { return VarPut(n, text); });
}

int VarPutTo(PoolKind kind, std::string_view name, std::string_view value) {
  return PutText(name, value,
                 [kind](const Cvs* n, const Cvs* text) { return VarPutTo(kind, n, text); });
}

}  // namespace qved
