// The line store with 1,000,000 lines: walking every line, the cleanup pass
// after one deletion and over the whole list, numbering, line access by
// number, deleting lines from the top one interaction at a time and making
// lines longer (each on 100,000 and 1,000,000 lines: the cost of one must
// not grow with the file). Load and save as whole processes are timed against cat and vim by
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

// A store of its own with `lines` lines, for benchmarks that take lines away
// or change many of them.
std::unique_ptr<LineStore> FreshStore(uint32_t lines) {
  (void)MemInit(nullptr);
  auto s = std::make_unique<LineStore>();
  (void)s->Open();
  const std::string base = "    int value = compute_something(buffer, length, flags); // ";
  LineStore::Appender appender(*s);
  for (uint32_t i = 0; i < lines; ++i) appender.Append(base + std::to_string(i % 100));
  return s;
}

// Deleting lines from the top one at a time, each deletion an interaction of
// its own (cleanup pass, the new top line's number): the cost of a deletion
// must not grow with the lines deleted before it or with the size of the
// file (compare the two sizes; items are deletions).
void BM_DeleteFrontToBack(benchmark::State& state) {
  constexpr uint32_t kDeletions = 20000;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<LineStore> s = FreshStore(static_cast<uint32_t>(state.range(0)));
    state.ResumeTiming();
    for (uint32_t i = 0; i < kDeletions; ++i) {
      s->DeleteLine(s->NextLine(s->list().first, kMaskData));
      s->CleanupPass(0);
      benchmark::DoNotOptimize(s->Number(s->NextLine(s->list().first, kMaskData)));
    }
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDeletions);
}
BENCHMARK(BM_DeleteFrontToBack)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Lines made longer one after another from the top (a CHANGE that grows
// its string on every line): a line that outgrows its room moves its text
// alone; nothing else on its page moves, so the cost of a line stays the
// same however many lines there are (items are lines).
void BM_LengthenEveryLine(benchmark::State& state) {
  const auto lines = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<LineStore> s = FreshStore(lines);
    state.ResumeTiming();
    std::string text;
    for (LineHandle h = s->NextLine(s->list().first, kMaskData); h && h != s->list().last;
         h = s->NextLine(h, kMaskData)) {
      text.assign(s->Text(h).view());
      text.insert(8, "s");
      s->ReplaceText(h, text);
    }
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_LengthenEveryLine)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One line made longer by a byte at a time up to 8000 bytes, as repeated
// changes of one line would: its text moves to a larger block now and then,
// never with the rest of its page.
void BM_LengthenOneLineRepeatedly(benchmark::State& state) {
  LineStore& s = Store();
  const LineHandle line = s.LineAt(kLines / 3);
  const std::string original(s.Text(line).view());
  for (auto _ : state) {
    std::string text = original;
    while (text.size() < 8000) {
      text += 'x';
      s.ReplaceText(line, text);
    }
    s.ReplaceText(line, original);
  }
}
BENCHMARK(BM_LengthenOneLineRepeatedly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qved
