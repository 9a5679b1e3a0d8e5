// Panels: loading and showing the primary option panel (from its text in
// storage), and one interaction on it (typed text, the fields read back and
// committed, filled and drawn again), on a headless 24x80 screen.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pan_api.hh"
#include "dialog/pool.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/screen.hh"

namespace {

using namespace qved;

// State both benchmarks share, built once by Shared(): the memory manager, the headless 24x80
// screen made active before DpsInit, the three current pools, the message area, and a panel area
// bound to session with 23 rows. text holds the QVEDPRIM panel source read from the source tree.
struct Setup {
  HeadlessTerminal screen{24, 80};
  MsgArea messages;
  PanelSession session;
  PanelArea area;
  std::string text;
  Setup() {
    (void)MemInit(nullptr);
    SetActiveScreen(&screen);
    DpsModeRecord mode{};
    (void)DpsInit(&mode);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      SetCurrentPool(kind, PoolCreate(kind));
    }
    MsgSetActiveArea(&messages);
    area.session = &session;
    area.rows = 23;
    std::ifstream in(QVED_SOURCE_DIR "/data/QVEDPRIM.PAN");
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
  }
};

// A function-local static, so the set-up runs for the first benchmark that asks and is reused by
// the other.
Setup& Shared() {
  static Setup setup;
  return setup;
}

// Each iteration goes through a whole panel life, from create to destroy, so no panels pile up
// across iterations.
void BM_LoadAndShowPrimaryPanel(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    const PanHandle panel = PanCreateFromText(s.area, "QVEDPRIM", s.text, 80);
    (void)PanInit(s.area, panel);
    (void)PanConnect(s.area, panel);
    (void)PanMessage(s.area, panel);
    (void)DpsShow(0);
    (void)PanDestroy(s.area, panel);
  }
}
BENCHMARK(BM_LoadAndShowPrimaryPanel);

void BM_OneInteraction(benchmark::State& state) {
  Setup& s = Shared();
  // The panel is created, initialised and connected once, outside the loop, so only the
  // interaction repeats.
  const PanHandle panel = PanCreateFromText(s.area, "QVEDPRIM", s.text, 80);
  (void)PanInit(s.area, panel);
  (void)PanConnect(s.area, panel);
  // Per iteration: the cursor is placed, the key is typed, the fields are applied and committed,
  // ZCMD is erased, the panel is filled again, its message is set and the screen is drawn.
  for (auto _ : state) {
    (void)DpsSetCsrPos(s.area.part, 1, 12, 0);
    // Each character of the typed text becomes one key record carrying its byte as the code.
    for (char ch : std::string("2")) {
      KeyRecord key;
      key.code = static_cast<uint8_t>(ch);
      (void)DpsApplyKey(&key, kPrimAscii, 1);
    }
    (void)PanApply(s.area, panel);
    (void)PanCommit(s.area, panel);
    (void)PanEraseZcmd(s.area, panel);
    (void)PanReinit(s.area, panel);
    (void)PanMessage(s.area, panel);
    (void)DpsShow(0);
  }
  (void)PanDestroy(s.area, panel);
}
BENCHMARK(BM_OneInteraction);

}  // namespace
