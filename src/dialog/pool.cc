#include "dialog/pool.hh"

namespace qved {
namespace {

TreeHandle g_current[3] = {kNullHandle, kNullHandle, kNullHandle};

}  // namespace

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

void PoolDestroy(TreeHandle pool) {
  if (pool == kNullHandle) return;
  for (TreeHandle& current : g_current) {
    if (current == pool) current = kNullHandle;
  }
  (void)TreeDestroy(pool);
}

TreeHandle CurrentPool(PoolKind kind) {
  return g_current[static_cast<int>(kind)];
}

void SetCurrentPool(PoolKind kind, TreeHandle pool) {
  g_current[static_cast<int>(kind)] = pool;
}

TreeHandle PoolCreateShared() {
  const TreeHandle pool = PoolCreate(PoolKind::kShared);
  if (pool != kNullHandle) (void)PoolLoad(pool, "QVEDISHR.VP", true);
  return pool;
}

}  // namespace qved
