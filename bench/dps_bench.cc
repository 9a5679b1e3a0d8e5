// The display services on a 200x60 screen: one key applied to a field, and a
// full redraw of the image (every field drawn again and the whole image
// handed to the screen).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/terminal.hh"

namespace qved {
namespace {

constexpr uint16_t kRows = 60, kCols = 200;

// An edit-screen-like layout: on every row a prefix field of 8 cells and a
// data field over the rest of the row.
class Screen60x200 {
 public:
  Screen60x200() : term_(kRows, kCols) {
    MemReset();
    (void)MemInit(nullptr);
    SetActiveScreen(&term_);
    SetActiveKeyInput(&term_);
    DpsModeRecord mode;
    (void)DpsInit(&mode);
    (void)DpsSetBusy(0);
    sp_ = MemCreateSp(65536, 65536, 0, 18);
    const uint16_t fields = 2 * (kRows - 1);
    auto* base = static_cast<uint8_t*>(MemAllocLock(sp_, DpsFieldBlockSize(fields), &block_));
    std::memset(base, 0, DpsFieldBlockSize(fields));
    auto* header = reinterpret_cast<DpsFieldBlockHeader*>(base);
    header->field_count = fields;
    header->current_field = 0xFFFF;
    std::vector<char> text(kCols, 'x');
    for (uint16_t i = 0; i < fields; ++i) {
      auto* f = reinterpret_cast<DpsField*>(base + DpsFieldOffset(i));
      const bool prefix = i % 2 == 0;
      f->row = i / 2;
      f->column = prefix ? 0 : 8;
      f->width = prefix ? 8 : kCols - 8;
      f->attribute = prefix ? 0 : 1;
      f->flags = kDpsFieldDisplay;
      f->max_length = f->width;
      MemHandle h;
      Cvs* v = MemAllocLockCvs(sp_, f->width, &h);
      const uint16_t length = prefix ? 6 : 150;
      std::memcpy(v->text(), text.data(), length);
      v->length = length;
      (void)MemModUnlock(h);
      f->value = h;
    }
    (void)MemModUnlock(block_);
    (void)DpsConnectPart(1, block_, 0);
  }
  ~Screen60x200() {
    (void)DpsTerm();
    SetActiveScreen(nullptr);
    SetActiveKeyInput(nullptr);
    MemReset();
  }
  HeadlessTerminal& term() { return term_; }

 private:
  HeadlessTerminal term_;
  uint16_t sp_ = 0;
  MemHandle block_ = kNullHandle;
};

void BM_ApplyKeyToField(benchmark::State& state) {
  Screen60x200 screen;
  const auto insert = static_cast<int>(state.range(0));
  if (insert == 2) (void)DpsApplyKey(nullptr, kPrimInsLogical, 0);
  KeyRecord key;
  key.code = 'a';
  uint16_t col = 9;
  (void)DpsSetCsrPos(1, 30, col, 0);
  for (auto _ : state) {
    if (DpsApplyKey(&key, kPrimAscii, 0) != DPS_OK || ++col == kCols - 1) {
      col = 9;
      state.PauseTiming();
      (void)DpsRollbackAll(1, 0);
      (void)DpsSetCsrPos(1, 30, col, 0);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ApplyKeyToField)->Arg(0)->Arg(2)->ArgName("insert");

void BM_CursorPrimitive(benchmark::State& state) {
  Screen60x200 screen;
  const auto primitive = static_cast<uint16_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(DpsApplyKey(nullptr, primitive, 0));
}
BENCHMARK(BM_CursorPrimitive)
    ->Arg(kPrimRightLogical)
    ->Arg(kPrimTab)
    ->Arg(kPrimRightWord)
    ->ArgName("primitive");

// Every field drawn again into the image, then the image sent whole.
void BM_FullRedraw(benchmark::State& state) {
  Screen60x200 screen;
  for (auto _ : state) {
    (void)DpsUpdatePart(1);
    (void)DpsShow(0);
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_FullRedraw);

// The terminal's share of a full redraw: every row of a 200x60 image differs
// from what the terminal shows, is turned into glyphs and colours and sent
// (to /dev/null, as an xterm with 256 colours).
void BM_TerminalFullRedraw(benchmark::State& state) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LINES", "60", 1);
  setenv("COLUMNS", "200", 1);
  FILE* out = std::fopen("/dev/null", "w");
  FILE* in = std::fopen("/dev/null", "r");
  std::string error;
  std::unique_ptr<Terminal> terminal = Terminal::Open(&error, out, in);
  if (!terminal) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<uint8_t> images[2];
  for (int k = 0; k < 2; ++k) {
    images[k].resize(2u * kRows * kCols);
    for (size_t i = 0; i < images[k].size(); i += 2) {
      images[k][i] = static_cast<uint8_t>(k == 0 ? 'a' + (i / 2) % 26 : 0xB0 + (i / 2) % 40);
      images[k][i + 1] = static_cast<uint8_t>(k == 0 ? 0x07 : 0x1F);
    }
  }
  int k = 0;
  for (auto _ : state) {
    terminal->Show(images[k].data(), kCols, 0, kRows * kCols);
    k ^= 1;
  }
  terminal.reset();
  std::fclose(out);
  std::fclose(in);
}
BENCHMARK(BM_TerminalFullRedraw);

}  // namespace
}  // namespace qved
