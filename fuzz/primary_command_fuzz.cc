// Primary command lines of every shape through parsing and dispatch on a
// small line store: each input is up to eight command lines (one per text
// line), run in order in an edit, view or browse session (first byte). No
// input may crash, leave the screen's top line on a record that is gone, or
// change the data of a browse session.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "editor/command_dispatch.hh"
#include "editor/edit_scroll.hh"
#include "editor/line_store.hh"
#include "memory/mem_mgr.hh"

namespace {

using namespace qved;

struct World {
  MsgArea messages;
  World() {
    (void)MemInit(nullptr);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile})
      SetCurrentPool(kind, PoolCreate(kind));
    MsgSetActiveArea(&messages);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  LineStore store;
  if (!store.Open()) return 0;
  for (int i = 1; i <= 40; ++i) (void)store.AppendLoadedLine("line " + std::to_string(i));
  EditView view;
  view.top = store.list().first;
  view.lines_shown = 10;
  view.window_width = 72;
  view.max_left_column = 178;
  CommandTable table;
  CommandContext context(store, view, table);
  context.kind = static_cast<SessionKind>(data[0] % 3);
  for (int n = 0; n < 8 && !input.empty(); ++n) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    MsgClearPending();
    ParsedPrimaryCommand parsed = ParseCommandLine(context, line);
    if (parsed.status == CommandStatus::kReady) {
      context.operands = std::move(parsed.operands);
      (void)DispatchCommand(context, parsed.number);
    }
    CleanupKeepingView(store, view, 0);
    if (!(store.Kind(NearestDisplayable(store, view.top)) & kMaskDisplayable)) __builtin_trap();
    if (view.left_column > view.max_left_column) __builtin_trap();
  }
  if (context.kind == SessionKind::kBrowse && store.data_changed()) __builtin_trap();
  MsgClearPending();
  store.Close();
  return 0;
}
