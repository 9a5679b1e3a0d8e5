// The line store with 1,000,000 lines: walking every line, the cleanup pass
// after one deletion and over the whole list, numbering, and line access by
// number. Load and save as whole processes are timed against cat and vim by
// scripts/bench_line_store.sh.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/line_store.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

constexpr uint32_t kLines = 1000000;

// One store for all benchmarks, built once (about 57 bytes a line, like the
// benchmark file).
LineStore& Store() {
  static LineStore* store = [] {
    (void)MemInit(nullptr);
    auto* s = new LineStore;
    (void)s->Open();
    const std::string base = "    int value = compute_something(buffer, length, flags); // ";
    for (uint32_t i = 0; i < kLines; ++i) s->AppendLoadedLine(base + std::to_string(i % 100));
    return s;
  }();
  return *store;
}

void BM_WalkAllLines(benchmark::State& state) {
  LineStore& s = Store();
  for (auto _ : state) {
    uint32_t n = 0;
    for (LineHandle h = s.NextLine(s.list().first, kMaskData); h && h != s.list().last;
         h = s.NextLine(h, kMaskData)) {
      ++n;
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WalkAllLines)->Unit(benchmark::kMillisecond);

void BM_VisitAllLinesWithText(benchmark::State& state) {
  LineStore& s = Store();
  for (auto _ : state) {
    size_t bytes = 0;
    s.VisitLines(s.list().first, kMaskData, [&](LineHandle, std::string_view text) {
      bytes += text.size();
      return true;
    });
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_VisitAllLinesWithText)->Unit(benchmark::kMillisecond);

// Delete one line in the middle, clean up, and put a line back: what an
// interaction that deletes a line costs, numbering included.
void BM_CleanupAfterOneDeletion(benchmark::State& state) {
  LineStore& s = Store();
  for (auto _ : state) {
    const LineHandle victim = s.LineAt(kLines / 2);
    const LineHandle before = s.PrevLine(victim, kMaskData);
    s.DeleteLine(victim);
    s.CleanupPass(0);
    const LineHandle line = s.AllocLine(LINE_DATA);
    s.ReplaceText(line, "again");
    s.InsertAfter(line, before);
    benchmark::DoNotOptimize(s.Number(s.NextLine(line, kMaskData)));
  }
}
BENCHMARK(BM_CleanupAfterOneDeletion)->Unit(benchmark::kMicrosecond);

// The whole list: RESET CHANGE walks and renumbers every record.
void BM_CleanupPassWholeList(benchmark::State& state) {
  LineStore& s = Store();
  for (auto _ : state) s.CleanupPass(kResetChange);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CleanupPassWholeList)->Unit(benchmark::kMillisecond);

// A line inserted near the top, then the number of the last line asked for:
// the renumbering from the change to the end.
void BM_RenumberAfterInsertNearTop(benchmark::State& state) {
  LineStore& s = Store();
  for (auto _ : state) {
    const LineHandle line = s.AllocLine(LINE_DATA);
    s.InsertAfter(line, s.LineAt(10));
    benchmark::DoNotOptimize(s.DataLineCount());
    s.DeleteLine(line);
    s.CleanupPass(0);
  }
}
BENCHMARK(BM_RenumberAfterInsertNearTop)->Unit(benchmark::kMillisecond);

void BM_LineAtSequential(benchmark::State& state) {
  LineStore& s = Store();
  for (auto _ : state) {
    for (uint32_t n = 1; n <= kLines; ++n) benchmark::DoNotOptimize(s.LineAt(n));
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LineAtSequential)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qved
