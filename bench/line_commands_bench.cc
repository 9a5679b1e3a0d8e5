// Line commands over a large file, each as one interaction (the pending
// commands run, then the cleanup pass): DD around the middle half of the
// lines, CC and A copying a tenth of them into the middle, XX of every line,
// and showing everything again (F on the group, and RESET's cleanup pass).
// The session is made and freed outside the timed part. Each runs at
// 250,000, 500,000 and 1,000,000 lines, so the time a line can be read off
// (it is linear: twice the lines, twice the time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/edit_session.hh"
#include "editor/edit_view.hh"
#include "editor/line_commands.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

class QuietHost : public EditHost {
 public:
  void ShowMessage(uint16_t, std::string_view, std::string_view) override {}
};

// A session of `lines` lines of about 57 bytes, with its line commands.
struct Bench {
  explicit Bench(uint32_t lines) {
    MemReset();
    (void)MemInit(nullptr);
    session = std::make_unique<EditSession>(&host);
    (void)session->Open();
    const std::string base = "    int value = compute_something(buffer, length, flags); // ";
    for (uint32_t i = 0; i < lines; ++i)
      session->store().AppendLoadedLine(base + std::to_string(i % 100));
    commands = std::make_unique<LineCommands>(*session, view);
    view.top = session->store().list().first;
  }
  ~Bench() {
    commands.reset();
    session.reset();
    MemReset();
  }
  void Type(uint32_t line, std::string_view text) {
    commands->ParsePrefix(session->store().LineAt(line), text);
  }
  void Type(LineHandle line, std::string_view text) { commands->ParsePrefix(line, text); }
  void Enter() {
    if (commands->RunLineCommands()) commands->ReportUnfinished();
    session->store().CleanupPass(0);
  }

  QuietHost host;
  std::unique_ptr<EditSession> session;
  EditView view;
  std::unique_ptr<LineCommands> commands;
};

void BM_DeleteBlockOfTheMiddleHalf(benchmark::State& state) {
  const auto lines = static_cast<uint32_t>(state.range(0));
  std::unique_ptr<Bench> b;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    b = std::make_unique<Bench>(lines);
    b->Type(lines / 4 + 1, "DD");
    b->Type(lines / 4 * 3, "DD");
    state.ResumeTiming();
    b->Enter();
  }
  if (b->session->store().DataLineCount() != lines / 2) state.SkipWithError("wrong count");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteBlockOfTheMiddleHalf)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

void BM_CopyATenthIntoTheMiddle(benchmark::State& state) {
  const auto lines = static_cast<uint32_t>(state.range(0));
  std::unique_ptr<Bench> b;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    b = std::make_unique<Bench>(lines);
    b->Type(1, "CC");
    b->Type(lines / 10, "CC");
    b->Type(lines / 2, "A");
    state.ResumeTiming();
    b->Enter();
  }
  if (b->session->store().DataLineCount() != lines + lines / 10) state.SkipWithError("wrong count");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CopyATenthIntoTheMiddle)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

void BM_ExcludeEverything(benchmark::State& state) {
  const auto lines = static_cast<uint32_t>(state.range(0));
  std::unique_ptr<Bench> b;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    b = std::make_unique<Bench>(lines);
    b->Type(1, "XX");
    b->Type(lines, "XX");
    state.ResumeTiming();
    b->Enter();
  }
  if (!b->session->store().NextLine(b->session->store().list().first, LINE_GROUP))
    state.SkipWithError("nothing excluded");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExcludeEverything)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

// F with a count of every line on the group of all lines.
void BM_ShowEverythingWithF(benchmark::State& state) {
  const auto lines = static_cast<uint32_t>(state.range(0));
  std::unique_ptr<Bench> b;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    b = std::make_unique<Bench>(lines);
    b->Type(1, "XX");
    b->Type(lines, "XX");
    b->Enter();
    const LineHandle group =
        b->session->store().NextLine(b->session->store().list().first, LINE_GROUP);
    // A prefix field holds six characters; a count of every line goes in
    // through the same parser (as from the command line).
    b->commands->ParsePrefix(group, "F" + std::to_string(lines));
    state.ResumeTiming();
    b->Enter();
  }
  if (b->session->store().NextLine(b->session->store().list().first, LINE_GROUP))
    state.SkipWithError("still excluded");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ShowEverythingWithF)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

// RESET EXCLUDED: the cleanup pass that dissolves every group.
void BM_ShowEverythingWithReset(benchmark::State& state) {
  const auto lines = static_cast<uint32_t>(state.range(0));
  std::unique_ptr<Bench> b;
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    b = std::make_unique<Bench>(lines);
    b->Type(1, "XX");
    b->Type(lines, "XX");
    b->Enter();
    state.ResumeTiming();
    b->session->store().CleanupPass(kResetExcluded);
  }
  if (b->session->store().NextLine(b->session->store().list().first, LINE_GROUP))
    state.SkipWithError("still excluded");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ShowEverythingWithReset)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace qved
