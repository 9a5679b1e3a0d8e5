// Memory manager costs: the MemLock/MemUnlock pair on the fast path, and a
// million 60-byte MemAllocCvs in one subpool against as many malloc calls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "memory/mem_mgr.hh"

namespace {

using namespace qved;

constexpr int kMillion = 1000000;

// Each benchmark starts from a reset, freshly initialised memory manager. Nothing below can run
// without it, so a failure aborts.
void StartManager() {
  MemReset();
  if (MemInit(nullptr) != MEM_OK) std::abort();
}

void BM_LockUnlockPair(benchmark::State& state) {
  StartManager();
  // The subpool and one 60-byte block are made before the loop, so only the lock and unlock of the
  // same handle are timed.
  const uint16_t sp = MemCreateSp(4096, 65536, 0, 18);
  const MemHandle h = MemAllocCvs(sp, 60);
  for (auto _ : state) {
    void* p = MemLock(h);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(MemUnlock(h));
  }
  MemReset();
}
BENCHMARK(BM_LockUnlockPair);

void BM_MillionMemAllocCvs60(benchmark::State& state) {
  StartManager();
  for (auto _ : state) {
    // A fresh subpool is made each iteration: its creation and the million allocations are timed,
    // and its destruction is not.
    const uint16_t sp = MemCreateSp(4096, 65536, 0, 18);
    for (int i = 0; i < kMillion; ++i) {
      MemHandle h = MemAllocCvs(sp, 60);
      benchmark::DoNotOptimize(h);
    }
    state.PauseTiming();
    if (MemDestroySp(sp) != MEM_OK) std::abort();
    state.ResumeTiming();
  }
  // Items are single allocations: the iterations times a million.
  state.SetItemsProcessed(state.iterations() * kMillion);
  MemReset();
}
BENCHMARK(BM_MillionMemAllocCvs60)->Unit(benchmark::kMillisecond);

void BM_MillionMalloc64(benchmark::State& state) {
  // The vector of pointers is made once, outside the timing. The frees are paused in the same way
  // as the subpool destruction above.
  std::vector<void*> blocks(kMillion);
  for (auto _ : state) {
    for (int i = 0; i < kMillion; ++i) {
      blocks[i] = std::malloc(64);
      benchmark::DoNotOptimize(blocks[i]);
    }
    state.PauseTiming();
    for (void* p : blocks) std::free(p);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_MillionMalloc64)->Unit(benchmark::kMillisecond);

}  // namespace
