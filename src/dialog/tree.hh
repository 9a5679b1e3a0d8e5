#pragma once
// Keyed tables (`Tree`, component 9): a red-black tree that maps a name to
// two data items, each an arbitrary counted string copied into the table.
// Every node and every data item is a separate memory-manager block
// addressed by a handle, so that large values are never locked together with
// the tree; a block is locked only while it is read or written.
//
// Keys are compared byte by byte, the shorter first when one is a prefix of
// the other (`CvsCompare`); no case folding happens here.
//
// Insertion is top-down (splits and rotations on the way down, from a head
// node whose right link holds the root, with one shared sentinel for every
// empty link). Deletion only marks a node and frees its data: the node stays
// in place as a placeholder that a later store of the same key reuses. The
// table remembers the node of the last successful search, so the usual
// "find, then replace" costs one descent.
//
// Every API function reports its entry and exit to the memory manager's
// trace with 0x900 + its number and returns one of the statuses below.
#include <cstdint>

#include "foundation/cvs.hh"
#include "memory/mem_types.hh"

namespace qved {

// Handle of a table record; kNullHandle means "no table".
using TreeHandle = MemHandle;

// Statuses of every operation.
inline constexpr uint16_t kTreeOk = 0;
inline constexpr uint16_t kTreeNotFound = 2;   // not found, or a storage failure
inline constexpr uint16_t kTreeNullTable = 3;  // the table handle is null

// API numbers (trace identifiers 0x901 to 0x907).
enum class TreeFn : uint16_t {
  TreeCreate = 1,
  TreeDestroy,
  TreeDup,
  TreeLocate,
  TreeStore,
  TreeDelete,
  TreeTraverse,
};

// Where `TreeLocate` delivers one data item. Either or both may be set:
// `copy` receives a copy of the item (cut at its capacity; emptied for a null
// item), `handle` the item's own block (0 for a null item), which stays valid
// until the entry is next stored or deleted.
struct TreeItemOut {
  Cvs* copy = nullptr;
  MemHandle* handle = nullptr;
};

// The options given to the subpools that tables create: the debug level of
// the start-up options (0, 2 or 4). Set by the start-up before phase 21.
void TreeSetDebugLevel(uint16_t level);
uint16_t TreeDebugLevel();

// Creates a table: the node subpool (initial size and growth as the minimum
// and maximum segment lengths, `node_usage` as its usage code) and, when
// `data_usage` differs, a data subpool of its own (4000, 4000). Returns the
// table handle, or null with `*status` (when given) = kTreeNotFound after
// removing everything it created.
[[nodiscard]] TreeHandle TreeCreate(uint16_t initial_size, uint16_t growth, uint16_t node_usage,
                                    uint16_t data_usage, uint16_t* status = nullptr);

// Frees the whole table by destroying its subpools.
[[nodiscard]] uint16_t TreeDestroy(TreeHandle table);

// Destroys the table and creates an empty one with the same creation
// parameters; `*table` receives the new handle (null when that failed).
[[nodiscard]] uint16_t TreeDup(TreeHandle* table);

// Finds `key`. On success delivers each data item as `data1` and `data2` ask.
[[nodiscard]] uint16_t TreeLocate(TreeHandle table, const Cvs* key, TreeItemOut data1 = {},
                                  TreeItemOut data2 = {});

// Inserts `key` with copies of `data1` and `data2`, or replaces the data of
// an existing or deleted entry with that key. A null argument stores a null
// item; an empty string stores an empty (non-null) item.
[[nodiscard]] uint16_t TreeStore(TreeHandle table, const Cvs* key, const Cvs* data1,
                                 const Cvs* data2);

// Frees the entry's data items and marks it deleted. kTreeNotFound when the
// key is not present (nothing changes).
[[nodiscard]] uint16_t TreeDelete(TreeHandle table, const Cvs* key);

// Calls `visit` for every entry that is not deleted, in ascending key order,
// with the key (locked for the call) and the handles of both data items (0
// for a null item). The callback may read the table and replace data of
// existing keys, but must not insert new keys into the table it walks.
using TreeVisitor = void (*)(const Cvs* key, MemHandle data1, MemHandle data2, void* context);
[[nodiscard]] uint16_t TreeTraverse(TreeHandle table, TreeVisitor visit, void* context);

// ---------------------------------------------------------------------------
// Inspection for tests and benchmarks (not API functions; no trace).

struct TreeShape {
  uint32_t nodes = 0;    // nodes in the tree, deleted placeholders included
  uint32_t deleted = 0;  // of which marked deleted
  uint32_t height = 0;   // longest path from the root to a sentinel link, in nodes
  // Red-black properties: no red node has a red child, every path from the
  // root has the same number of black nodes, and the root is black.
  bool red_black_ok = true;
  // An in-order walk meets the keys in strictly ascending order.
  bool order_ok = true;
};
[[nodiscard]] uint16_t TreeInspect(TreeHandle table, TreeShape* shape);

// The subpools behind a table (0 when the handle is null).
uint16_t TreeNodeSubpool(TreeHandle table);
uint16_t TreeDataSubpool(TreeHandle table);

}  // namespace qved
