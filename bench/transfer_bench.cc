// Moving many lines through the data transfer commands: CUT of a whole
// file into a clipboard, PASTE of that clipboard, and CREATE of a new file
// from a range, each at 125,000 to 500,000 lines (about 57 bytes a line),
// beside SAVE of the same lines, which they should stay within two times
// of. Each reports its complexity over the sizes: all should be linear.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "editor/clipboard_table.hh"
#include "editor/command_dispatch.hh"
#include "editor/edit_session.hh"
#include "editor/transfer_commands.hh"
#include "editor/transfer_host.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

class BenchHost final : public TransferHost {
 public:
  TransferState& State() override { return state; }
  ClipboardTable& Clipboards() override { return clipboards; }
  bool StartSelection(std::string_view, std::string_view) override { return false; }
  bool FileBeingEdited(std::string_view) override { return false; }
  bool PrintLines(LineSource&, std::string_view) override { return false; }

  TransferState state;
  ClipboardTable clipboards;
};

MsgArea g_messages;

// The run's memory, variable pools and message area, made once.
void StartRun() {
  static bool started = [] {
    (void)MemInit(nullptr);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile})
      SetCurrentPool(kind, PoolCreate(kind));
    MsgSetActiveArea(&g_messages);
    return true;
  }();
  (void)started;
}

// The message a command left (without a message table, its id).
std::string Message() {
  if (g_messages.short_text == kNullHandle) return "";
  MemLocked<Cvs> text(g_messages.short_text);
  return std::string(text->view());
}

std::string Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qved-transfer-bench-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return folder;
}

// An edit session of `lines` lines, with the commands' context.
struct Edit {
  explicit Edit(int64_t lines, BenchHost& host) {
    (void)session.Open();
    session.file_name = Folder() + "/edited.txt";
    const std::string base = "    int value = compute_something(buffer, length, flags); // ";
    for (int64_t i = 0; i < lines; ++i)
      session.store().AppendLoadedLine(base + std::to_string(i % 100));
    context.session = &session;
    context.transfer = &host;
    context.from_macro = true;  // line numbers as range and destination
  }
  // Runs one command as a macro statement would; false when it left a
  // message other than `expected`.
  bool Run(const std::string& line, std::string_view expected) {
    MsgClearPending();
    ParsedPrimaryCommand parsed = ParseCommandLine(context, line);
    if (parsed.status != CommandStatus::kReady) return false;
    context.operands = std::move(parsed.operands);
    (void)DispatchCommand(context, parsed.number);
    session.store().CleanupPass(0);
    return Message() == expected;
  }

  EditSession session;
  EditView view;
  CommandTable table;
  CommandContext context{session.store(), view, table};
};

void Fail(benchmark::State& state, const char* what) {
  state.SkipWithError(what);
}

void BM_CutWholeFile(benchmark::State& state) {
  StartRun();
  BenchHost host;
  Edit edit(state.range(0), host);
  const std::string cut = "cut 1 " + std::to_string(state.range(0));
  for (auto _ : state) {
    if (!edit.Run(cut, "QSM1103")) Fail(state, "CUT failed");
  }
  host.clipboards.Clear();
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CutWholeFile)
    ->Arg(125000)
    ->Arg(250000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// PASTE of a clipboard of N lines into a file of one line; the pasted lines
// are taken out again outside the timing.
void BM_PasteIntoAFile(benchmark::State& state) {
  StartRun();
  BenchHost host;
  {
    Edit source(state.range(0), host);
    if (!source.Run("cut 1 " + std::to_string(state.range(0)), "QSM1103"))
      Fail(state, "CUT failed");
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto target = std::make_unique<Edit>(1, host);
    state.ResumeTiming();
    if (!target->Run("paste after 1", "QSM1105")) Fail(state, "PASTE failed");
    state.PauseTiming();
    target.reset();
    state.ResumeTiming();
  }
  host.clipboards.Clear();
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PasteIntoAFile)
    ->Arg(125000)
    ->Arg(250000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_CreateFromARange(benchmark::State& state) {
  StartRun();
  BenchHost host;
  Edit edit(state.range(0), host);
  const std::string target = Folder() + "/created.txt";
  const std::string create = "create " + target + " 1 " + std::to_string(state.range(0));
  for (auto _ : state) {
    if (!edit.Run(create, "QSM1401")) Fail(state, "CREATE failed");
    state.PauseTiming();
    unlink(target.c_str());
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateFromARange)
    ->Arg(125000)
    ->Arg(250000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// What the three are measured against: SAVE of the same lines.
void BM_SaveSameLines(benchmark::State& state) {
  StartRun();
  BenchHost host;
  Edit edit(state.range(0), host);
  edit.session.file_name = Folder() + "/saved.txt";
  for (auto _ : state) {
    if (!edit.session.SaveFile()) Fail(state, "SAVE failed");
  }
  unlink(edit.session.file_name.c_str());
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveSameLines)
    ->Arg(125000)
    ->Arg(250000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace qved
