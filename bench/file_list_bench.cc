// A folder of 100,000 files: scanning and sorting it alone, and the file
// list opened and its first screen shown through the application manager
// (the whole start of a list as a user asks for it); then scrolling a page
// down, and to the bottom and back, on the open list. The folder is made
// once under the temporary folder and kept for later runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pan_area.hh"
#include "dialog/pool.hh"
#include "dialog/variable_file.hh"
#include "display/app_manager.hh"
#include "filelist/file_list_application.hh"
#include "filelist/file_list_scan.hh"
#include "filelist/file_list_sort.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/os_files.hh"
#include "platform/screen.hh"

namespace {

using namespace qved;

// The folder holds this many files, numbered from 0 to kFiles - 1.
constexpr int kFiles = 100000;

// The .complete marker is written only after every file, so a run that stopped part way builds the
// folder again. create_directories accepts a folder that already exists.
std::string BigFolder() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "qved_file_list_bench";
  const std::string done = (folder / ".complete").string();
  if (std::filesystem::exists(done)) return folder.string();
  std::filesystem::create_directories(folder);
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    // 7919 is prime and shares no factor with 100000, so (i * 7919) % kFiles visits each number
    // once, in a scrambled order. For example, i = 1 gives file007919.c and i = 2 gives
    // file015838.dat. Each file holds its i.
    std::snprintf(name, sizeof name, "file%06d.%s", (i * 7919) % kFiles,
                  i % 3 == 0   ? "txt"
                  : i % 3 == 1 ? "c"
                               : "dat");
    std::ofstream((folder / name).string()) << i;
  }
  std::ofstream(done) << "";
  return folder.string();
}

bool OpenPanel(std::string_view name, bool, VarFileSource* source) {
  const std::string path = std::string(QVED_SOURCE_DIR "/data/") + std::string(name);
  if (!std::filesystem::is_regular_file(path)) return false;
  source->file = OsOpenRead(path);
  return source->file != kOsNoHandle;
}
void ClosePanel(VarFileSource* source) {
  if (source->file != kOsNoHandle) (void)OsClose(source->file);
}

// The file list application is registered in the drivers once, here. Every AppManager built on
// these drivers can then start a list.
struct Setup {
  HeadlessTerminal screen{24, 80};
  MsgArea messages;
  PanelSession session;
  PanelArea area;
  AppDriverTable drivers;
  AppSettings settings;
  AppHost host;
  FileListApplication lists;
  std::string folder = BigFolder();
  Setup() {
    (void)MemInit(nullptr);
    SetActiveScreen(&screen);
    DpsModeRecord mode{};
    (void)DpsInit(&mode);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile})
      SetCurrentPool(kind, PoolCreate(kind));
    MsgSetActiveArea(&messages);
    VarFileAccess access;
    access.open = &OpenPanel;
    access.close = &ClosePanel;
    (void)VarSetFileAccess(access);
    area.session = &session;
    area.part = 1;
    area.rows = 23;
    area.width = 80;
    lists.RegisterIn(drivers);
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

// The list is scanned and sorted by name with no display or dialog. The entries counter confirms
// the scan saw the whole folder.
void BM_ScanAndSort(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    FileListData data;
    (void)ResolveListPattern(s.folder, data);
    if (ScanFolder(data, 0x10) != kOsOk) state.SkipWithError("scan failed");
    data.sort_keys = {kSortName};
    SortEntries(data.entries, data.sort_keys);
    benchmark::DoNotOptimize(data.entries.data());
    state.counters["entries"] = static_cast<double>(data.entries.size());
  }
}
BENCHMARK(BM_ScanAndSort)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenListAndShowFirstScreen(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    AppManager manager(s.drivers, s.settings, s.host, &s.area);
    manager.RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, s.folder + "/*"});
    (void)DpsShow(0);
    if (s.lists.lists() != 1) state.SkipWithError("the list did not start");
    state.PauseTiming();
    manager.TerminateAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenListAndShowFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One list kept open for the scrolling benchmarks. Its start happens before the timed loop.
struct Open {
  std::unique_ptr<AppManager> manager;
  explicit Open(Setup& s) {
    manager = std::make_unique<AppManager>(s.drivers, s.settings, s.host, &s.area);
    manager->RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, s.folder + "/*"});
  }
  ~Open() { manager->TerminateAll(); }
  void Step(std::string_view command) {
    manager->RunDialogStep(AppReason::kUserInput, {}, AppInput{InputEnd::kCommand, command});
    (void)DpsShow(0);
  }
};

void BM_PageDown(benchmark::State& state) {
  Setup& s = Shared();
  Open open(s);
  for (auto _ : state) open.Step("DOWN");
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

// Each iteration is two interactions: a jump to the last of the 100,000 entries and back to the
// first.
void BM_BottomAndTop(benchmark::State& state) {
  Setup& s = Shared();
  Open open(s);
  for (auto _ : state) {
    open.Step("BOTTOM");
    open.Step("TOP");
  }
}
BENCHMARK(BM_BottomAndTop)->Unit(benchmark::kMicrosecond);

}  // namespace
