// Keyed tables against std::map: locating and replacing entries in tables
// of 10,000 and 1,000,000 keys inserted in ascending order. Keys are looked
// up in a shuffled order, so the last-found node rarely helps. The tree's
// height and red-black check are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dialog/tree.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

struct Table {
  TreeHandle tree = kNullHandle;
  std::map<std::string, std::string> map;
  std::vector<std::string> probe_order;  // every key, shuffled
  TreeShape shape;
};

std::string KeyOf(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "K%07d", i);
  return key;
}

void StartMemory() {
  static bool started = false;
  if (started) return;
  MemOptions options = MemDefaultOptions();
  options.res_max_segments = options.mgr_max_segments;
  options.res_max_capacity = options.mgr_max_capacity;
  if (MemInit(&options) != MEM_OK) std::abort();
  started = true;
}

Table& TableOf(int count) {
  static std::map<int, Table> tables;
  auto [it, fresh] = tables.try_emplace(count);
  Table& t = it->second;
  if (!fresh) return t;
  StartMemory();
  // Nodes in large segments. The data items go to their own subpool of
  // 4000-byte segments as in the pools, except for a million keys: that many
  // data items in small segments would need more segments than the page
  // table has, so they share the node subpool there.
  t.tree = TreeCreate(0xF000, 0xF000, 22, count > 100000 ? 22 : 24);
  if (t.tree == kNullHandle) std::abort();
  CvsBuffer<16> key;
  CvsBuffer<16> value("value");
  for (int i = 0; i < count; ++i) {
    const std::string k = KeyOf(i);
    CvsCopyView(key, k);
    if (TreeStore(t.tree, key, value, nullptr) != kTreeOk) std::abort();
    t.map.emplace(k, "value");
    t.probe_order.push_back(k);
  }
  std::shuffle(t.probe_order.begin(), t.probe_order.end(), std::mt19937(42));
  if (TreeInspect(t.tree, &t.shape) != kTreeOk) std::abort();
  return t;
}

void Counters(benchmark::State& state, const Table& t) {
  state.counters["height"] = t.shape.height;
  state.counters["red_black_ok"] = t.shape.red_black_ok ? 1 : 0;
}

void BM_TreeLocate(benchmark::State& state) {
  Table& t = TableOf(static_cast<int>(state.range(0)));
  CvsBuffer<16> key;
  size_t i = 0;
  for (auto _ : state) {
    CvsCopyView(key, t.probe_order[i]);
    MemHandle value = kNullHandle;
    benchmark::DoNotOptimize(TreeLocate(t.tree, key, {.handle = &value}));
    benchmark::DoNotOptimize(value);
    if (++i == t.probe_order.size()) i = 0;
  }
  Counters(state, t);
}

void BM_MapFind(benchmark::State& state) {
  Table& t = TableOf(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    auto found = t.map.find(t.probe_order[i]);
    benchmark::DoNotOptimize(found);
    if (++i == t.probe_order.size()) i = 0;
  }
}

void BM_TreeStore(benchmark::State& state) {
  Table& t = TableOf(static_cast<int>(state.range(0)));
  CvsBuffer<16> key;
  CvsBuffer<16> value("replaced");
  size_t i = 0;
  for (auto _ : state) {
    CvsCopyView(key, t.probe_order[i]);
    benchmark::DoNotOptimize(TreeStore(t.tree, key, value, nullptr));
    if (++i == t.probe_order.size()) i = 0;
  }
  Counters(state, t);
}

void BM_MapStore(benchmark::State& state) {
  Table& t = TableOf(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    t.map[t.probe_order[i]] = "replaced";
    if (++i == t.probe_order.size()) i = 0;
  }
}

// The usual pattern of the variable pools: find an entry, then replace it.
void BM_TreeLocateThenStore(benchmark::State& state) {
  Table& t = TableOf(static_cast<int>(state.range(0)));
  CvsBuffer<16> key;
  CvsBuffer<16> value("again");
  size_t i = 0;
  for (auto _ : state) {
    CvsCopyView(key, t.probe_order[i]);
    benchmark::DoNotOptimize(TreeLocate(t.tree, key));
    benchmark::DoNotOptimize(TreeStore(t.tree, key, value, nullptr));
    if (++i == t.probe_order.size()) i = 0;
  }
}

void BM_MapFindThenStore(benchmark::State& state) {
  Table& t = TableOf(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    auto found = t.map.find(t.probe_order[i]);
    benchmark::DoNotOptimize(found);
    found->second = "again";
    if (++i == t.probe_order.size()) i = 0;
  }
}

// Building a table by ascending insertion.
void BM_TreeInsertAscending(benchmark::State& state) {
  StartMemory();
  const int count = static_cast<int>(state.range(0));
  CvsBuffer<16> key;
  CvsBuffer<16> value("value");
  for (auto _ : state) {
    const TreeHandle tree = TreeCreate(0xF000, 0xF000, 22, 22);
    for (int i = 0; i < count; ++i) {
      CvsCopyView(key, KeyOf(i));
      benchmark::DoNotOptimize(TreeStore(tree, key, value, nullptr));
    }
    state.PauseTiming();
    (void)TreeDestroy(tree);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_MapInsertAscending(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::map<std::string, std::string> map;
    for (int i = 0; i < count; ++i) map.emplace(KeyOf(i), "value");
    benchmark::DoNotOptimize(map);
    state.PauseTiming();
    map.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_TreeLocate)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_MapFind)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_TreeStore)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_MapStore)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_TreeLocateThenStore)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_MapFindThenStore)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_TreeInsertAscending)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapInsertAscending)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qved
