/*
 * Creates, destroys and tracks variable pools. Each kind has fixed storage parameters for
 * TreeCreate, and one current pool handle per kind is kept in a three-slot array indexed by the
 * PoolKind value (function 0, shared 1, profile 2). PoolDestroy clears any slot that still names
 * the destroyed pool, so CurrentPool does not hand out a released handle.
 */
#include "dialog/pool.hh"

#include "memory/reset_bound.hh"

namespace qved {
namespace {

struct CurrentPools {
  TreeHandle pools[3] = {kNullHandle, kNullHandle, kNullHandle};
};
ResetBound<CurrentPools> g_current_slot;
TreeHandle (&Current())[3] {
  return g_current_slot.get().pools;
}

}  // namespace

// Function pools get their parameters from the final return, so any kind value not matched above
// also gets {4000, 8000, 32, 38}.
PoolParameters PoolParametersOf(PoolKind kind) {
  switch (kind) {
    case PoolKind::kProfile:
      return {4000, 8000, 28, 34};
    case PoolKind::kShared:
      return {4000, 8000, 30, 36};
    case PoolKind::kFunction:
      break;
  }
  return {4000, 8000, 32, 38};
}

TreeHandle PoolCreate(PoolKind kind) {
  const PoolParameters p = PoolParametersOf(kind);
  return TreeCreate(p.initial_size, p.growth, p.node_usage, p.data_usage);
}

// A null pool is ignored; otherwise every slot holding it is emptied before the tree is destroyed.
void PoolDestroy(TreeHandle pool) {
  if (pool == kNullHandle) return;
  for (TreeHandle& current : Current()) {
    if (current == pool) current = kNullHandle;
  }
  (void)TreeDestroy(pool);
}

TreeHandle CurrentPool(PoolKind kind) {
  // No range check: the cast value must be 0 to 2 to stay inside the slot array.
  return Current()[static_cast<int>(kind)];
}

void SetCurrentPool(PoolKind kind, TreeHandle pool) {
  Current()[static_cast<int>(kind)] = pool;
}

TreeHandle PoolCreateShared() {
  const TreeHandle pool = PoolCreate(PoolKind::kShared);
  // The load result is ignored, so a pool is returned even when the file was not found.
  if (pool != kNullHandle) (void)PoolLoad(pool, "QVEDISHR.VP", true);
  return pool;
}

}  // namespace qved
