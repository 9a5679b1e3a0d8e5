// Keyed tables: top-down red-black insertion over handle-addressed nodes.
#include "dialog/tree.hh"

#include <algorithm>
#include <cstddef>

#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

// One node block: the links, the data handles, the colour and deletion
// flags, then the key as a counted string whose capacity is its length.
struct TreeNode {
  // Every empty link holds the one sentinel handle; the head's right link holds the root.
  MemHandle left;
  MemHandle right;
  MemHandle data1;
  MemHandle data2;
  uint8_t red;
  // Set by TreeDelete: the node keeps its key and place, searches treat it as absent, and a later
  // store of the key revives it through ReplaceData.
  uint8_t deleted;
  Cvs key;  // the key's text follows
};
// NodeSize counts the key from this fixed offset.
static_assert(offsetof(TreeNode, key) == 18);

// The table record, in the node subpool.
struct TreeTable {
  // A black node flagged deleted; LessThan and Rotate rank it below every key, so the tree always
  // hangs from its right link.
  MemHandle head;
  MemHandle sentinel;
  // May come to name a deleted node, so every use rechecks the flag and the key.
  MemHandle last_found;
  uint16_t node_subpool;
  // Equals node_subpool when the usage codes matched; the destroy paths then destroy that subpool
  // once.
  uint16_t data_subpool;
  uint16_t initial_size;
  uint16_t growth;
  uint16_t node_usage;
  uint16_t data_usage;
};

constexpr uint16_t kDataSubpoolSize = 4000;
uint16_t g_debug_level = 0;

using NodeLock = MemLocked<TreeNode>;
using TableLock = MemLocked<TreeTable>;

uint16_t Id(TreeFn fn) {
  return ApiId(kComponentTree, static_cast<uint16_t>(fn));
}

// Fields before the key, the counted-string header, then the key text with capacity equal to its
// length: a 5-byte key takes 18 + sizeof(Cvs) + 5 bytes.
uint32_t NodeSize(uint16_t key_length) {
  return static_cast<uint32_t>(offsetof(TreeNode, key) + sizeof(Cvs) + key_length);
}

// A new node with an empty or given key; null when storage is refused.
MemHandle NewNode(uint16_t subpool, std::string_view key, MemHandle link, uint8_t red,
                  uint8_t deleted) {
  const uint16_t length = static_cast<uint16_t>(key.size());
  MemAllocLocked<TreeNode> node(subpool, NodeSize(length));
  if (!node) return kNullHandle;
  // The sentinel for a new leaf or the head; null for the sentinel itself until TreeCreate points
  // its links at itself.
  node->left = link;
  node->right = link;
  node->data1 = kNullHandle;
  node->data2 = kNullHandle;
  node->red = red;
  node->deleted = deleted;
  node->key.capacity = length;
  node->key.length = length;
  std::copy(key.begin(), key.end(), node->key.text());
  return node.keep();
}

// A copy of `item` in the data subpool; null for a null item. `ok` turns
// false when storage is refused.
MemHandle CopyItem(uint16_t subpool, const Cvs* item, bool* ok) {
  // A null item stays a null handle while an empty one gets its own block, so a delivered handle
  // tells them apart.
  if (item == nullptr) return kNullHandle;
  const uint16_t length = item->effective_length();
  MemAllocLocked<Cvs> copy(subpool, length);
  if (!copy) {
    *ok = false;
    return kNullHandle;
  }
  CvsCopy(copy.get(), item);
  return copy.keep();
}

void FreeItem(MemHandle h) {
  if (h != kNullHandle) (void)MemFreeCvs(h);
}

// Exchanges the child of `y` on the key's side with that child's child on
// the key's side; returns the node that moved up.
MemHandle Rotate(const Cvs* key, MemHandle y_handle, MemHandle head) {
  NodeLock y(y_handle);
  // Example: y = g and key < c's key: gc = c->left moves up, c takes gc's right subtree as its
  // left and becomes gc's right child, and y's link on that side now holds gc.
  const bool y_left = y_handle != head && CvsCompare(key, &y->key) < 0;
  const MemHandle c_handle = y_left ? y->left : y->right;
  NodeLock c(c_handle);
  MemHandle gc_handle;
  if (CvsCompare(key, &c->key) < 0) {
    gc_handle = c->left;
    NodeLock gc(gc_handle);
    c->left = gc->right;
    gc->right = c_handle;
    gc.modified();
  } else {
    gc_handle = c->right;
    NodeLock gc(gc_handle);
    c->right = gc->left;
    gc->left = c_handle;
    gc.modified();
  }
  c.modified();
  (y_left ? y->left : y->right) = gc_handle;
  y.modified();
  return gc_handle;
}

// The descent of one insertion: the current node and its three ancestors,
// each held locked.
struct InsertWalk {
  const Cvs* key;
  MemHandle head;
  MemHandle sentinel;
  // x is the current node, and p, g and gg are its ancestors; TreeStore shifts them one level per
  // step and Split may rewrite x and p.
  NodeLock x, p, g, gg;

  bool LessThan(const NodeLock& node) const {
    return node.handle() != head && CvsCompare(key, &node->key) < 0;
  }

  // The sentinel, and a block that cannot be locked, count as black; SetBlack skips the sentinel,
  // so its colour is never changed there.
  bool ChildRed(MemHandle child) const {
    if (child == sentinel) return false;
    NodeLock c(child);
    return c && c->red != 0;
  }

  void SetBlack(MemHandle child) const {
    if (child == sentinel) return;
    NodeLock c(child);
    c->red = 0;
    c.modified();
  }

  // Colour flip at x; rotations when that leaves two reds in a row.
  void Split() {
    x->red = 1;
    x.modified();
    SetBlack(x->left);
    SetBlack(x->right);
    // Under a black parent the flip needs nothing more.
    if (p->red == 0) return;
    g->red = 1;
    g.modified();
    // Bent path, e.g. key above g's but below p's: the rotation at g lifts x into p's place and p
    // names it.
    if (LessThan(g) != LessThan(p)) {
      p = NodeLock(Rotate(key, g.handle(), head));
    }
    // The rotation at gg lifts that node, or p on a straight path, above g; blackening it leaves
    // the red g beneath a black node.
    x = NodeLock(Rotate(key, gg.handle(), head));
    x->red = 0;
    x.modified();
  }
};

// Descends from the root; the matching live node or null.
MemHandle Descend(const TreeTable& table, const Cvs* key) {
  NodeLock head(table.head);
  MemHandle h = head->right;
  while (h != table.sentinel) {
    NodeLock node(h);
    if (!node) return kNullHandle;
    const int order = CvsCompare(key, &node->key);
    // Keys are unique, so matching a deleted placeholder means not found.
    if (order == 0) return node->deleted ? kNullHandle : h;
    h = order < 0 ? node->left : node->right;
  }
  return kNullHandle;
}

// The search: the last-found node first, then a descent. Remembers a node
// found by descent.
MemHandle Search(TableLock& table, const Cvs* key) {
  if (table->last_found != kNullHandle) {
    NodeLock last(table->last_found);
    if (last && last->deleted == 0 && CvsEqual(&last->key, key)) return table->last_found;
  }
  const MemHandle found = Descend(*table, key);
  if (found != kNullHandle) {
    table->last_found = found;
    table.modified();
  }
  return found;
}

void DeliverItem(MemHandle item, const TreeItemOut& out) {
  if (out.handle != nullptr) *out.handle = item;
  if (out.copy != nullptr) {
    if (item == kNullHandle) {
      out.copy->length = 0;
    } else {
      MemLocked<Cvs> text(item);
      if (text) {
        CvsCopy(out.copy, text.get());
      } else {
        out.copy->length = 0;
      }
    }
  }
}

// Replaces a node's data items with the new copies and clears its deleted
// flag.
void ReplaceData(NodeLock& node, MemHandle data1, MemHandle data2) {
  // The new items are linked in before the old ones are freed; clearing the flag revives a deleted
  // placeholder.
  const MemHandle old1 = node->data1;
  const MemHandle old2 = node->data2;
  node->data1 = data1;
  node->data2 = data2;
  node->deleted = 0;
  node.modified();
  FreeItem(old1);
  FreeItem(old2);
}

// In-order recursion: placeholders are skipped but their subtrees walked; each node stays locked
// through its callback and its right subtree.
void Walk(MemHandle h, MemHandle sentinel, TreeVisitor visit, void* context) {
  if (h == sentinel || h == kNullHandle) return;
  NodeLock node(h);
  if (!node) return;
  Walk(node->left, sentinel, visit, context);
  if (node->deleted == 0) visit(&node->key, node->data1, node->data2, context);
  Walk(node->right, sentinel, visit, context);
}

// Returns the black height of the subtree (sentinel links count 1), or -1
// when the red-black properties fail below.
int Check(MemHandle h, MemHandle sentinel, bool parent_red, uint32_t depth, TreeShape* shape,
          NodeLock& previous) {
  // A sentinel link ends a path: depth then counts its nodes and the link adds black height 1. A
  // lone black root gives height 1 and returns 1 + 1 = 2.
  if (h == sentinel) {
    shape->height = std::max(shape->height, depth);
    return 1;
  }
  NodeLock node(h);
  if (!node) return -1;
  ++shape->nodes;
  if (node->deleted) ++shape->deleted;
  const bool red = node->red != 0;
  if (red && parent_red) shape->red_black_ok = false;
  const int left = Check(node->left, sentinel, red, depth + 1, shape, previous);
  // >= 0 also fails an equal neighbour, so duplicate keys clear order_ok.
  if (previous && CvsCompare(&previous->key, &node->key) >= 0) shape->order_ok = false;
  // The in-order predecessor stays locked, so its key is still readable
  // after this frame's lock is gone.
  previous = NodeLock(h);
  const int right = Check(node->right, sentinel, red, depth + 1, shape, previous);
  // Unequal black heights, or a failure below, propagate -1 up to the root.
  if (left < 0 || right < 0 || left != right) {
    shape->red_black_ok = false;
    return -1;
  }
  return left + (red ? 0 : 1);
}

}  // namespace

void TreeSetDebugLevel(uint16_t level) {
  g_debug_level = level;
}

uint16_t TreeDebugLevel() {
  return g_debug_level;
}

TreeHandle TreeCreate(uint16_t initial_size, uint16_t growth, uint16_t node_usage,
                      uint16_t data_usage, uint16_t* status) {
  ApiTrace trace(Id(TreeFn::TreeCreate));
  // Undoes what was made, the data subpool only when it is separate, and reports any failure as
  // kTreeNotFound.
  auto fail = [&](uint16_t node_sp, uint16_t data_sp) {
    if (data_sp != 0 && data_sp != node_sp) (void)MemDestroySp(data_sp);
    if (node_sp != 0) (void)MemDestroySp(node_sp);
    if (status != nullptr) *status = kTreeNotFound;
    trace.exit(kTreeNotFound);
    return kNullHandle;
  };
  const uint16_t node_sp = MemCreateSp(initial_size, growth, g_debug_level, node_usage);
  if (node_sp == 0) return fail(0, 0);
  uint16_t data_sp = node_sp;
  if (data_usage != node_usage) {
    data_sp = MemCreateSp(kDataSubpoolSize, kDataSubpoolSize, g_debug_level, data_usage);
    if (data_sp == 0) return fail(node_sp, 0);
  }
  MemAllocLocked<TreeTable> table(node_sp, sizeof(TreeTable));
  if (!table) return fail(node_sp, data_sp);
  // Both sentinel and head are black and flagged deleted; the head's links start at the sentinel,
  // so an empty table's root is the sentinel.
  const MemHandle sentinel = NewNode(node_sp, {}, kNullHandle, 0, 1);
  const MemHandle head =
      sentinel == kNullHandle ? kNullHandle : NewNode(node_sp, {}, sentinel, 0, 1);
  if (head == kNullHandle) {
    table.abandon();  // before its subpool goes
    return fail(node_sp, data_sp);
  }
  {
    // Closes the sentinel's links onto itself instead of null.
    NodeLock s(sentinel);
    s->left = sentinel;
    s->right = sentinel;
    s.modified();
  }
  *table = TreeTable{head,         sentinel, kNullHandle, node_sp,   data_sp,
                     initial_size, growth,   node_usage,  data_usage};
  const TreeHandle table_handle = table.keep();
  if (status != nullptr) *status = kTreeOk;
  trace.exit(kTreeOk);
  return table_handle;
}

uint16_t TreeDestroy(TreeHandle table_handle) {
  ApiTrace trace(Id(TreeFn::TreeDestroy));
  if (table_handle == kNullHandle) return trace.exit(kTreeNullTable);
  uint16_t node_sp = 0;
  uint16_t data_sp = 0;
  {
    TableLock table(table_handle);
    if (!table) return trace.exit(kTreeNotFound);
    node_sp = table->node_subpool;
    data_sp = table->data_subpool;
  }
  // The table record, nodes and items all live in these subpools, so this frees everything and
  // leaves the handle dead; the table lock was released first.
  if (data_sp != node_sp) (void)MemDestroySp(data_sp);
  (void)MemDestroySp(node_sp);
  return trace.exit(kTreeOk);
}

uint16_t TreeDup(TreeHandle* table_handle) {
  ApiTrace trace(Id(TreeFn::TreeDup));
  if (table_handle == nullptr || *table_handle == kNullHandle) return trace.exit(kTreeNullTable);
  // No entries are copied: the table is destroyed and an empty one made with the same four
  // creation values; if that fails, *table_handle is null and kTreeNotFound is returned.
  TreeTable params;
  {
    TableLock table(*table_handle);
    if (!table) return trace.exit(kTreeNotFound);
    params = *table;
  }
  (void)TreeDestroy(*table_handle);
  uint16_t status = kTreeOk;
  *table_handle =
      TreeCreate(params.initial_size, params.growth, params.node_usage, params.data_usage, &status);
  return trace.exit(status);
}

uint16_t TreeLocate(TreeHandle table_handle, const Cvs* key, TreeItemOut data1, TreeItemOut data2) {
  ApiTrace trace(Id(TreeFn::TreeLocate));
  if (table_handle == kNullHandle) return trace.exit(kTreeNullTable);
  if (key == nullptr) return trace.exit(kTreeNotFound);
  TableLock table(table_handle);
  if (!table) return trace.exit(kTreeNotFound);
  // Search may move last_found to the node it finds.
  const MemHandle found = Search(table, key);
  if (found == kNullHandle) return trace.exit(kTreeNotFound);
  NodeLock node(found);
  if (!node) return trace.exit(kTreeNotFound);
  DeliverItem(node->data1, data1);
  DeliverItem(node->data2, data2);
  return trace.exit(kTreeOk);
}

uint16_t TreeStore(TreeHandle table_handle, const Cvs* key, const Cvs* data1, const Cvs* data2) {
  ApiTrace trace(Id(TreeFn::TreeStore));
  if (table_handle == kNullHandle) return trace.exit(kTreeNullTable);
  if (key == nullptr) return trace.exit(kTreeNotFound);
  TableLock table(table_handle);
  if (!table) return trace.exit(kTreeNotFound);

  bool ok = true;
  // Items are copied before the tree is touched, so a refused allocation leaves the table
  // unchanged.
  const MemHandle copy1 = CopyItem(table->data_subpool, data1, &ok);
  // Skipped when the first copy failed; freeing a null copy1 then does nothing.
  const MemHandle copy2 = ok ? CopyItem(table->data_subpool, data2, &ok) : kNullHandle;
  if (!ok) {
    FreeItem(copy1);
    return trace.exit(kTreeNotFound);
  }

  // Fast path for the remembered live node; a deleted one falls through to the descent, which
  // finds and revives it.
  if (table->last_found != kNullHandle) {
    NodeLock last(table->last_found);
    if (last && last->deleted == 0 && CvsEqual(&last->key, key)) {
      ReplaceData(last, copy1, copy2);
      return trace.exit(kTreeOk);
    }
  }

  // x, p and g start at the head and less at false, so the first step reads the head's right link,
  // the root.
  InsertWalk walk{key, table->head, table->sentinel, {}, {}, {}, {}};
  walk.x = NodeLock(table->head);
  walk.p = NodeLock(table->head);
  walk.g = NodeLock(table->head);
  // `less` is the side of the key at x, compared once per node.
  bool less = false;
  // The child on the key's side, locked while its colour is tested and kept
  // as the next x unless a split changes the path.
  NodeLock ahead;
  for (;;) {
    // Shifting drops the old gg lock; p is now the node whose child is examined.
    walk.gg = std::move(walk.g);
    walk.g = std::move(walk.p);
    walk.p = std::move(walk.x);
    const MemHandle next = less ? walk.p->left : walk.p->right;
    if (next == walk.sentinel) break;
    // Reuses the lock taken as `ahead` when the path did not change.
    walk.x = ahead.handle() == next ? std::move(ahead) : NodeLock(next);
    if (!walk.x) {
      FreeItem(copy1);
      FreeItem(copy2);
      return trace.exit(kTreeNotFound);
    }
    const int order = CvsCompare(key, &walk.x->key);
    // A live key or a deleted placeholder takes the new data and is remembered.
    if (order == 0) {
      ReplaceData(walk.x, copy1, copy2);
      table->last_found = walk.x.handle();
      table.modified();
      return trace.exit(kTreeOk);
    }
    less = order < 0;
    const MemHandle near = less ? walk.x->left : walk.x->right;
    const MemHandle far = less ? walk.x->right : walk.x->left;
    ahead = near == walk.sentinel ? NodeLock() : NodeLock(near);
    // Both children red: split on the way down, so the new leaf needs at most one fix-up at the
    // bottom.
    if (ahead && ahead->red != 0 && walk.ChildRed(far)) {
      ahead = NodeLock();
      const MemHandle before = walk.x.handle();
      walk.Split();
      // A rotation put another node at x.
      if (walk.x.handle() != before) less = walk.LessThan(walk.x);
    }
  }

  // A red leaf with sentinel links and a copy of the key; if it cannot be made, both item copies
  // are freed.
  const MemHandle fresh =
      NewNode(table->node_subpool, key->view(), walk.sentinel, /*red=*/1, /*deleted=*/0);
  if (fresh == kNullHandle) {
    FreeItem(copy1);
    FreeItem(copy2);
    return trace.exit(kTreeNotFound);
  }
  (walk.LessThan(walk.p) ? walk.p->left : walk.p->right) = fresh;
  walk.p.modified();
  walk.x = NodeLock(fresh);
  walk.x->data1 = copy1;
  walk.x->data2 = copy2;
  walk.x.modified();
  // The leaf's sentinel children stay black, so this only acts on a red parent.
  walk.Split();
  {
    NodeLock head(table->head);
    // A flip or rotation at the top can leave the root red; it is made black again.
    walk.SetBlack(head->right);
  }
  table->last_found = fresh;
  table.modified();
  return trace.exit(kTreeOk);
}

uint16_t TreeDelete(TreeHandle table_handle, const Cvs* key) {
  ApiTrace trace(Id(TreeFn::TreeDelete));
  if (table_handle == kNullHandle) return trace.exit(kTreeNullTable);
  if (key == nullptr) return trace.exit(kTreeNotFound);
  TableLock table(table_handle);
  if (!table) return trace.exit(kTreeNotFound);
  const MemHandle found = Search(table, key);
  if (found == kNullHandle) return trace.exit(kTreeNotFound);
  NodeLock node(found);
  if (!node) return trace.exit(kTreeNotFound);
  // The node stays as a placeholder and last_found is left as is; deleting the key again finds
  // nothing.
  FreeItem(node->data1);
  FreeItem(node->data2);
  node->data1 = kNullHandle;
  node->data2 = kNullHandle;
  node->deleted = 1;
  node.modified();
  return trace.exit(kTreeOk);
}

uint16_t TreeTraverse(TreeHandle table_handle, TreeVisitor visit, void* context) {
  ApiTrace trace(Id(TreeFn::TreeTraverse));
  if (table_handle == kNullHandle) return trace.exit(kTreeNullTable);
  MemHandle root = kNullHandle;
  MemHandle sentinel = kNullHandle;
  {
    // These locks end before the walk, so the visitor can lock the table itself.
    TableLock table(table_handle);
    if (!table) return trace.exit(kTreeNotFound);
    NodeLock head(table->head);
    root = head->right;
    sentinel = table->sentinel;
  }
  if (visit != nullptr) Walk(root, sentinel, visit, context);
  return trace.exit(kTreeOk);
}

uint16_t TreeInspect(TreeHandle table_handle, TreeShape* shape) {
  // shape must be non-null; it is reset only after the null-handle check.
  if (table_handle == kNullHandle) return kTreeNullTable;
  *shape = TreeShape{};
  TableLock table(table_handle);
  if (!table) return kTreeNotFound;
  NodeLock head(table->head);
  const MemHandle root = head->right;
  if (root != table->sentinel) {
    NodeLock r(root);
    if (r->red) shape->red_black_ok = false;
  }
  NodeLock previous;
  // previous starts unlocked, so the first in-order key is compared with nothing.
  if (Check(root, table->sentinel, false, 0, shape, previous) < 0) shape->red_black_ok = false;
  return kTreeOk;
}

uint16_t TreeNodeSubpool(TreeHandle table_handle) {
  if (table_handle == kNullHandle) return 0;
  TableLock table(table_handle);
  return table ? table->node_subpool : 0;
}

uint16_t TreeDataSubpool(TreeHandle table_handle) {
  if (table_handle == kNullHandle) return 0;
  TableLock table(table_handle);
  return table ? table->data_subpool : 0;
}

}  // namespace qved
