// Keyed tables: storing, replacing, deleting by marking, the last-found
// node, walks in key order, the red-black shape after many changes, and the
// statuses and trace entries of the API.
#include "dialog/tree.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "memory/mem_mgr.hh"
#include "memory/mem_state.hh"

namespace qved {
namespace {

// Every test runs on a fresh memory manager with one table. In TreeCreate the third and fourth
// arguments become the usages of the node and data subpools, which
// DupEmptiesTheTableWithTheSameParameters reads back as 28 and 34.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    table_ = TreeCreate(4000, 8000, 28, 34);
    ASSERT_NE(table_, kNullHandle);
  }
  // The handle is checked because a test may replace the table, as TreeDup does.
  void TearDown() override {
    if (table_ != kNullHandle) {
      EXPECT_EQ(TreeDestroy(table_), kTreeOk);
    }
    MemReset();
  }

  // A null d1 or d2 passes a null item, which differs from an empty one. The tree status is
  // returned unchanged.
  uint16_t Store(const std::string& key, const char* d1, const char* d2 = nullptr) {
    CvsBuffer<64> k(key);
    CvsBuffer<256> a(d1 ? d1 : "");
    CvsBuffer<256> b(d2 ? d2 : "");
    return TreeStore(table_, k, d1 ? a.get() : nullptr, d2 ? b.get() : nullptr);
  }
  // The first data item as text, "<null>" for a null item, "<none>" when the
  // key is not found.
  std::string Value(const std::string& key) {
    CvsBuffer<64> k(key);
    CvsBuffer<256> out;
    MemHandle h = 0;
    if (TreeLocate(table_, k, {.copy = out, .handle = &h}) != kTreeOk) return "<none>";
    return h == kNullHandle ? "<null>" : std::string(out->view());
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    // The context pointer is the vector, so the keys arrive in the order the walk visits them.
    EXPECT_EQ(TreeTraverse(
                  table_,
                  [](const Cvs* key, MemHandle, MemHandle, void* context) {
                    static_cast<std::vector<std::string>*>(context)->emplace_back(key->view());
                  },
                  &keys),
              kTreeOk);
    return keys;
  }
  TreeShape Shape() {
    TreeShape shape;
    EXPECT_EQ(TreeInspect(table_, &shape), kTreeOk);
    return shape;
  }

  TreeHandle table_ = kNullHandle;
};

TEST_F(TreeTest, StoresReplacesAndLocatesBothItems) {
  EXPECT_EQ(Value("A"), "<none>");
  EXPECT_EQ(Store("A", "one", "attr"), kTreeOk);
  EXPECT_EQ(Value("A"), "one");
  EXPECT_EQ(Store("A", "two"), kTreeOk);
  EXPECT_EQ(Value("A"), "two");

  // Null and empty items differ: a null item reports handle 0.
  CvsBuffer<8> key("A");
  CvsBuffer<8> copy("xyz");
  MemHandle h2 = 1;
  // The empty first options leave item one alone, and the second options ask for item two.
  // Store("A", "two") passed a null second item, so h2 goes from 1 to 0 and the copy, preloaded
  // with "xyz", ends with length 0.
  EXPECT_EQ(TreeLocate(table_, key, {}, {.copy = copy, .handle = &h2}), kTreeOk);
  EXPECT_EQ(h2, kNullHandle);
  EXPECT_EQ(copy->length, 0);
  EXPECT_EQ(Store("E", ""), kTreeOk);
  EXPECT_EQ(Value("E"), "");

  // A copy is cut at the caller's capacity.
  EXPECT_EQ(Store("LONG", "0123456789"), kTreeOk);
  CvsBuffer<4> small;
  CvsBuffer<8> long_key("LONG");
  // A four-byte buffer takes "0123" from the ten stored characters, and the status is still
  // kTreeOk.
  EXPECT_EQ(TreeLocate(table_, long_key, {.copy = small}), kTreeOk);
  EXPECT_EQ(small->view(), "0123");
}

TEST_F(TreeTest, KeysAreExactAndAPrefixSortsFirst) {
  for (const char* k : {"AB", "b", "A", "B", "", "AA"}) ASSERT_EQ(Store(k, k), kTreeOk);
  // Keys compare byte by byte: the empty key comes first, a prefix sorts before its longer keys,
  // and upper case sorts before lower case.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"", "A", "AA", "AB", "B", "b"}));
  EXPECT_EQ(Value("a"), "<none>") << "no case folding";
  EXPECT_EQ(Value(""), "");
}

TEST_F(TreeTest, DeleteMarksAndAStoreReusesTheNode) {
  ASSERT_EQ(Store("K", "v1"), kTreeOk);
  ASSERT_EQ(Store("L", "w"), kTreeOk);
  CvsBuffer<8> k("K");
  EXPECT_EQ(TreeDelete(table_, k), kTreeOk);
  EXPECT_EQ(Value("K"), "<none>");
  EXPECT_EQ(TreeDelete(table_, k), kTreeNotFound) << "already deleted";
  EXPECT_EQ(Keys(), std::vector<std::string>{"L"});
  // A delete only marks the node, so the count stays at 2 with one node deleted. The later store
  // of K clears the mark instead of adding a node.
  EXPECT_EQ(Shape().nodes, 2u);
  EXPECT_EQ(Shape().deleted, 1u);

  ASSERT_EQ(Store("K", "v2"), kTreeOk);
  EXPECT_EQ(Value("K"), "v2");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"K", "L"}));
  EXPECT_EQ(Shape().nodes, 2u) << "the node was reused";
  EXPECT_EQ(Shape().deleted, 0u);

  CvsBuffer<8> missing("M");
  EXPECT_EQ(TreeDelete(table_, missing), kTreeNotFound);
  EXPECT_EQ(Shape().nodes, 2u);
}

TEST_F(TreeTest, DeleteFreesTheDataItems) {
  MemSpInfo before;
  ASSERT_EQ(MemGetSpInfo(TreeDataSubpool(table_), &before), MEM_OK);
  ASSERT_EQ(Store("K", "value", "attribute"), kTreeOk);
  ASSERT_EQ(Store("K", "again", "twice"), kTreeOk);
  CvsBuffer<8> k("K");
  ASSERT_EQ(TreeDelete(table_, k), kTreeOk);
  MemSpInfo after;
  ASSERT_EQ(MemGetSpInfo(TreeDataSubpool(table_), &after), MEM_OK);
  // Two stores of two items each make 4 allocations. The replacement frees the first pair and the
  // delete frees the second, which gives 4 frees.
  EXPECT_EQ(after.alloc_count - before.alloc_count, 4u);
  EXPECT_EQ(after.free_count - before.free_count, 4u);
}

TEST_F(TreeTest, LastFoundNodeAnswersWithoutADescentAndFollowsDeletion) {
  ASSERT_EQ(Store("X", "1"), kTreeOk);
  ASSERT_EQ(Store("Y", "2"), kTreeOk);
  EXPECT_EQ(Value("X"), "1");
  // The remembered node is replaced in place by the next store of its key.
  ASSERT_EQ(Store("X", "3"), kTreeOk);
  EXPECT_EQ(Value("X"), "3");
  CvsBuffer<8> x("X");
  ASSERT_EQ(TreeDelete(table_, x), kTreeOk);
  // Even after X is found and then deleted, a lookup must not answer from the remembered node.
  EXPECT_EQ(Value("X"), "<none>") << "a deleted last-found node does not answer";
  ASSERT_EQ(Store("X", "4"), kTreeOk);
  EXPECT_EQ(Value("X"), "4");
  EXPECT_EQ(Shape().nodes, 2u);
}

TEST_F(TreeTest, NullTableAndNullArguments) {
  CvsBuffer<8> k("K");
  TreeShape shape;
  TreeHandle none = kNullHandle;
  EXPECT_EQ(TreeLocate(kNullHandle, k), kTreeNullTable);
  EXPECT_EQ(TreeStore(kNullHandle, k, nullptr, nullptr), kTreeNullTable);
  EXPECT_EQ(TreeDelete(kNullHandle, k), kTreeNullTable);
  EXPECT_EQ(TreeTraverse(kNullHandle, nullptr, nullptr), kTreeNullTable);
  EXPECT_EQ(TreeDestroy(kNullHandle), kTreeNullTable);
  EXPECT_EQ(TreeDup(&none), kTreeNullTable);
  EXPECT_EQ(TreeInspect(kNullHandle, &shape), kTreeNullTable);
  // On a live table a null key gives kTreeNotFound, not kTreeNullTable.
  EXPECT_EQ(TreeStore(table_, nullptr, nullptr, nullptr), kTreeNotFound);
}

TEST_F(TreeTest, DupEmptiesTheTableWithTheSameParameters) {
  ASSERT_EQ(Store("A", "1"), kTreeOk);
  // TreeDup writes a new empty table into the handle. Its subpools keep the usages 28 and 34.
  EXPECT_EQ(TreeDup(&table_), kTreeOk);
  ASSERT_NE(table_, kNullHandle);
  EXPECT_TRUE(Keys().empty());
  MemSpInfo node_info;
  MemSpInfo data_info;
  ASSERT_EQ(MemGetSpInfo(TreeNodeSubpool(table_), &node_info), MEM_OK);
  ASSERT_EQ(MemGetSpInfo(TreeDataSubpool(table_), &data_info), MEM_OK);
  EXPECT_EQ(node_info.usage, 28);
  EXPECT_EQ(data_info.usage, 34);
}

TEST_F(TreeTest, EqualUsagesShareOneSubpool) {
  // With equal node and data usages of 80, both handles name one subpool. The fixture table, with
  // 28 and 34, has two.
  const TreeHandle shared = TreeCreate(4000, 4000, 80, 80);
  ASSERT_NE(shared, kNullHandle);
  EXPECT_EQ(TreeNodeSubpool(shared), TreeDataSubpool(shared));
  EXPECT_NE(TreeNodeSubpool(table_), TreeDataSubpool(table_));
  EXPECT_EQ(TreeDestroy(shared), kTreeOk);
}

TEST_F(TreeTest, AscendingInsertionStaysBalanced) {
  constexpr int kCount = 1000;
  for (int i = 0; i < kCount; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "K%04d", i);
    ASSERT_EQ(Store(key, key), kTreeOk);
  }
  const TreeShape shape = Shape();
  EXPECT_TRUE(shape.red_black_ok);
  EXPECT_TRUE(shape.order_ok);
  EXPECT_EQ(shape.nodes, static_cast<uint32_t>(kCount));
  // For 1000 keys the bound is 2 * ceil(log2(1001)) = 2 * 10 = 20 levels.
  EXPECT_LE(shape.height, 2 * std::ceil(std::log2(kCount + 1)));
}

// Random stores and deletes against std::map as the model, checking the
// red-black properties and the order as the tree grows.
TEST_F(TreeTest, RandomChangesAgreeWithAModel) {
  // The fixed seed makes every run take the same steps.
  std::mt19937 random(12345);
  std::map<std::string, std::string> model;
  std::map<std::string, bool> ever;
  for (int step = 0; step < 6000; ++step) {
    // Keys are drawn from 1500 names, and about one step in four is a delete. The expected delete
    // status comes from whether the model holds the key.
    const std::string key = "V" + std::to_string(random() % 1500);
    if (random() % 4 == 0) {
      CvsBuffer<16> k(key);
      const uint16_t expected = model.count(key) ? kTreeOk : kTreeNotFound;
      ASSERT_EQ(TreeDelete(table_, k), expected) << key;
      model.erase(key);
    } else {
      const std::string value = std::to_string(step);
      ASSERT_EQ(Store(key, value.c_str()), kTreeOk);
      model[key] = value;
      ever[key] = true;
    }
    // The shape is checked at steps 0, 997 and so on up to 5982, which is seven checks.
    if (step % 997 == 0) {
      const TreeShape shape = Shape();
      ASSERT_TRUE(shape.red_black_ok) << step;
      ASSERT_TRUE(shape.order_ok) << step;
    }
  }
  std::vector<std::string> expected_keys;
  for (const auto& [k, v] : model) {
    expected_keys.push_back(k);
    EXPECT_EQ(Value(k), v);
  }
  EXPECT_EQ(Keys(), expected_keys);
  const TreeShape shape = Shape();
  // Deleted nodes are only marked and are reused by the next store, so the node count equals the
  // number of distinct keys ever stored.
  EXPECT_EQ(shape.nodes, ever.size());
  EXPECT_EQ(shape.nodes - shape.deleted, model.size());
  EXPECT_TRUE(shape.red_black_ok);
}

TEST_F(TreeTest, TraversalCallbackMayReplaceData) {
  for (const char* k : {"C", "A", "B"}) ASSERT_EQ(Store(k, "old"), kTreeOk);
  struct Context {
    TreeHandle table;
    int visits = 0;
  } context{table_};
  ASSERT_EQ(TreeTraverse(
                table_,
                [](const Cvs* key, MemHandle, MemHandle, void* c) {
                  auto* ctx = static_cast<Context*>(c);
                  ++ctx->visits;
                  CvsBuffer<8> k(key->view());
                  CvsBuffer<8> v("new");
                  // Storing to a key that already exists during the walk only replaces data. The
                  // walk still makes three visits.
                  EXPECT_EQ(TreeStore(ctx->table, k, v, nullptr), kTreeOk);
                },
                &context),
            kTreeOk);
  EXPECT_EQ(context.visits, 3);
  EXPECT_EQ(Value("A"), "new");
  EXPECT_EQ(Value("C"), "new");
}

TEST(TreeStorage, DebugSubpoolsCheckEveryChange) {
  // With the debug level in the subpool options every block carries a
  // checksum: a change made without marking the block modified stops here.
  MemReset();
  ASSERT_EQ(MemInit(nullptr), MEM_OK);
  // The debug level is set only around TreeCreate, so it reaches this table's subpools. Resetting
  // it to 0 keeps later tables free of it.
  TreeSetDebugLevel(MEM_SP_XDEBUG);
  const TreeHandle table = TreeCreate(4000, 8000, 28, 34);
  TreeSetDebugLevel(0);
  ASSERT_NE(table, kNullHandle);
  for (int i = 0; i < 300; ++i) {
    // 7919 is prime and shares no factor with 300, so i = 0..299 gives each key 0..299 once; for
    // example, i = 1 gives 119. Every third step deletes the key it has just stored.
    CvsBuffer<8> k(std::to_string((i * 7919) % 300));
    CvsBuffer<8> v(std::to_string(i));
    ASSERT_EQ(TreeStore(table, k, v, nullptr), kTreeOk);
    if (i % 3 == 0) {
      ASSERT_EQ(TreeDelete(table, k), kTreeOk);
    }
  }
  TreeShape shape;
  ASSERT_EQ(TreeInspect(table, &shape), kTreeOk);
  EXPECT_TRUE(shape.red_black_ok);
  EXPECT_EQ(MemGetPageInfo()->sticky_code, MEM_OK);
  EXPECT_EQ(MemGetPageInfo()->total_lock_count, 0) << "every lock was released";
  EXPECT_EQ(TreeDestroy(table), kTreeOk);
  MemReset();
}

TEST(TreeStorage, CreateFailsCleanlyWithoutTheManager) {
  MemReset();
  uint16_t status = kTreeOk;
  // Without MemInit, creation gives the null handle and reports kTreeNotFound through the status
  // pointer.
  EXPECT_EQ(TreeCreate(4000, 8000, 28, 34, &status), kNullHandle);
  EXPECT_EQ(status, kTreeNotFound);
}

TEST(TreeTrace, EveryCallReportsEntryAndExitWithItsNumber) {
  MemReset();
  MemOptions options = MemDefaultOptions();
  options.trace_length = 4096;
  options.global_options = MEM_OPT_NO_TIME_ENTRIES;
  // Time entries are turned off, so the trace holds only entries like the API ones counted below.
  ASSERT_EQ(MemInit(&options), MEM_OK);
  TreeHandle table = TreeCreate(4000, 8000, 28, 34);
  ASSERT_NE(table, kNullHandle);
  CvsBuffer<8> k("K");
  ASSERT_EQ(TreeStore(table, k, nullptr, nullptr), kTreeOk);
  ASSERT_EQ(TreeLocate(table, k), kTreeOk);
  ASSERT_EQ(TreeDelete(table, k), kTreeOk);
  ASSERT_EQ(TreeDelete(table, k), kTreeNotFound);
  ASSERT_EQ(TreeTraverse(table, nullptr, nullptr), kTreeOk);
  ASSERT_EQ(TreeDup(&table), kTreeOk);
  ASSERT_EQ(TreeDestroy(table), kTreeOk);

  // Collect the API entries: identifier in data[0]; the exit code follows
  // in the exit entry.
  const MemStateView view = MemGetStateView();
  const MmcStruc& m = *view.mmc;
  std::vector<MemTraceEntry> api;
  // The walk goes from trace_start to trace_next in 8-byte steps, copying each entry out. It keeps
  // API entries whose identifier has 0x09 as its high byte.
  for (uint16_t o = m.trace_start; o < m.trace_next; o += 8) {
    MemTraceEntry e;
    std::memcpy(&e, view.trace.data() + o, sizeof e);
    if (e.type == kTraceApi && (e.data[0] & 0xFF00) == 0x900) api.push_back(e);
  }
  std::vector<uint16_t> ids;
  for (const MemTraceEntry& e : api) ids.push_back(e.data[0]);
  // Each call gives an entry and an exit; TreeDup nests a destroy and a create.
  const std::vector<uint16_t> expected = {0x901, 0x901, 0x905, 0x905, 0x904, 0x904, 0x906,
                                          0x906, 0x906, 0x906, 0x907, 0x907, 0x903, 0x902,
                                          0x902, 0x901, 0x901, 0x903, 0x902, 0x902};
  EXPECT_EQ(ids, expected);
  // The exits of the two deletes carry their statuses.
  std::vector<uint16_t> delete_exits;
  for (const MemTraceEntry& e : api) {
    // Among delete entries, data[2] equal to 1 picks the exit, and data[1] is read as the status
    // returned.
    if (e.data[0] == 0x906 && e.data[2] == 1) delete_exits.push_back(e.data[1]);
  }
  EXPECT_EQ(delete_exits, (std::vector<uint16_t>{kTreeOk, kTreeNotFound}));
  MemReset();
}

}  // namespace
}  // namespace qved
