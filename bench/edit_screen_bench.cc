// The edit screen over a 1,000,000-line file on a headless 24x80 screen:
// loading the file alone, against opening it in the edit application and
// showing the first screen; and one interaction (a typed character and
// Enter; DOWN MAX and back to the top). Processor time is what counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pan_area.hh"
#include "dialog/pool.hh"
#include "dialog/variable_file.hh"
#include "display/app_manager.hh"
#include "display/edit_application.hh"
#include "editor/edit_session.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/os_files.hh"
#include "platform/screen.hh"

namespace {

using namespace qved;

// One million lines is about the size the comparisons in the file comment refer to; BigFile writes
// this many lines.
constexpr int kLines = 1000000;

// An existing file under this name is reused as it stands, so the generator below runs only on the
// first run. A change to kLines or to the shape of a line takes effect only after the file in the
// temporary folder is removed.
std::string BigFile() {
  const std::string path =
      (std::filesystem::temp_directory_path() / "qved_edit_screen_bench.txt").string();
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path, std::ios::binary);
  uint32_t seed = 12345;
  for (int i = 0; i < kLines; ++i) {
    // A linear congruential step from a fixed seed, so every build writes the same lines. The
    // indent is 0, 2, 4, 6 or 8 spaces and a line has 3 to 10 words. For example, indent 2 with 4
    // words gives "  value0 buffer1 buffer2 value3 ".
    seed = seed * 1103515245u + 12345u;
    const int indent = static_cast<int>((seed >> 16) % 5) * 2;
    const int words = 3 + static_cast<int>((seed >> 8) % 8);
    std::string line(indent, ' ');
    for (int w = 0; w < words; ++w)
      line += (w % 3 == 0 ? "value" : "buffer") + std::to_string(w) + " ";
    out << line << "\n";
  }
  return path;
}

// Panel definitions are read from the data folder of the source tree. The second argument is not
// used. A missing or non-regular file returns false, so the caller sees the panel as absent.
bool OpenPanel(std::string_view name, bool, VarFileSource* source) {
  const std::string path = std::string(QVED_SOURCE_DIR "/data/") + std::string(name);
  if (!std::filesystem::is_regular_file(path)) return false;
  source->file = OsOpenRead(path);
  return source->file != kOsNoHandle;
}
// The handle is set back to kOsNoHandle, so a second close of the same source does nothing.
void ClosePanel(VarFileSource* source) {
  if (source->file != kOsNoHandle) (void)OsClose(source->file);
  source->file = kOsNoHandle;
}

// The file is made by the member initializer, before the constructor body runs. The terminal is
// made before SetActiveScreen is handed its address.
struct Setup {
  HeadlessTerminal screen{24, 80};
  MsgArea messages;
  PanelSession session;
  PanelArea area;
  AppDriverTable drivers;
  AppSettings settings;
  AppHost host;
  std::string file = BigFile();
  // The memory manager comes first, then the display services, the variable pools, the message
  // area and the panel file access. The panel area gets 23 of the screen's 24 rows.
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
  }
};

// A function-local static, so the set-up (and the big file) is made on the first benchmark that
// asks for it and kept for every later one.
Setup& Shared() {
  static Setup setup;
  return setup;
}

// Only the file load is timed here, with no display. The session is destroyed at the end of each
// iteration, inside the timed part.
void BM_LoadOnly(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    EditSession session;
    session.file_name = s.file;
    (void)session.Open();
    benchmark::DoNotOptimize(session.LoadFile(false));
  }
}
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration starts the edit application on the file and hands the first image to the screen
// with DpsShow. Teardown is kept out of the timing.
void BM_OpenAndShowFirstScreen(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    EditApplication edit;
    edit.RegisterIn(s.drivers);
    AppManager manager(s.drivers, s.settings, s.host, &s.area);
    manager.RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, s.file});
    (void)DpsShow(0);
    state.PauseTiming();
    manager.TerminateAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAndShowFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// One session kept open for the interactions.
struct Open {
  EditApplication edit;
  std::unique_ptr<AppManager> manager;
  // The edit session starts here, before the benchmark loop, so its opening is not timed.
  explicit Open(Setup& s) {
    edit.RegisterIn(s.drivers);
    manager = std::make_unique<AppManager>(s.drivers, s.settings, s.host, &s.area);
    manager->RunDialogStep(AppReason::kStart, AppStart{AppStart::Mode::kEdit, s.file});
  }
  ~Open() { manager->TerminateAll(); }
  // One user interaction, then the image is sent to the screen, as a dialog step in use would be.
  void Step(InputEnd end, std::string_view command = {}) {
    manager->RunDialogStep(AppReason::kUserInput, {}, AppInput{end, command});
    (void)DpsShow(0);
  }
};

// The cursor is set back to the same place before every key, so each iteration types into the same
// field. The letter cycles from a to z.
void BM_TypeCharacterAndEnter(benchmark::State& state) {
  Setup& s = Shared();
  Open open(s);
  KeyRecord key;
  char c = 'a';
  for (auto _ : state) {
    (void)DpsSetCsrPos(0, 5, 10, 0);
    key.code = static_cast<uint8_t>(c);
    c = c == 'z' ? 'a' : static_cast<char>(c + 1);
    (void)DpsApplyKey(&key, kPrimAscii, 1);
    open.Step(InputEnd::kEnter);
  }
}
BENCHMARK(BM_TypeCharacterAndEnter)->Unit(benchmark::kMicrosecond);

// Each iteration is two interactions: a jump to the end of the million lines and back to the
// first.
void BM_DownMaxAndTop(benchmark::State& state) {
  Setup& s = Shared();
  Open open(s);
  for (auto _ : state) {
    open.Step(InputEnd::kCommand, "DOWN MAX");
    open.Step(InputEnd::kCommand, "TOP");
  }
}
BENCHMARK(BM_DownMaxAndTop)->Unit(benchmark::kMicrosecond);

}  // namespace
