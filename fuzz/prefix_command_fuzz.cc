// Fuzzes reading line commands out of prefix fields and running them. The
// input is split at line feeds: the first piece is typed over the second
// (byte 0 of the input says whether the shown text was the user's own),
// and the result must be a part of what was typed and parse into a command
// of the table or none. Every further piece is a command for an edit
// session of twelve lines: its first byte picks the line (data lines, the
// markers, groups, special and input lines alike, by position along the
// main chain), the rest is the prefix text. The commands run twice, as two
// interactions; afterwards every walk must end, the numbers must agree
// with a count from scratch, and no line may still be marked pending
// without a pending command.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_session.hh"
#include "editor/edit_view.hh"
#include "editor/line_command_table.hh"
#include "editor/line_commands.hh"
#include "editor/prefix_command.hh"
#include "memory/mem_mgr.hh"

namespace {

using namespace qved;

class QuietHost : public EditHost {
 public:
  void ShowMessage(uint16_t, std::string_view, std::string_view) override {}
};

void CheckParse(std::string_view typed, std::string_view shown, bool own) {
  const std::string text = PrefixTypedText(typed, shown, own);
  if (typed.find(text) == std::string_view::npos) std::abort();
  const PrefixCommand command = ParsePrefixCommand(text);
  if (command.text.size() > kPrefixTextMax) std::abort();
  if (command.index > kLineCommandCount) std::abort();
  const LineCommandRow* row = LineCommandRowOf(command.index);
  if (command.index != kLcNone && row == nullptr) std::abort();
  if (row != nullptr && row->number != LcNumber::kNone && command.count == 0) std::abort();
}

void CheckStore(LineStore& store, const LineCommands& commands) {
  uint32_t count = 0, steps = 0;
  for (LineHandle h = store.list().first; h; h = store.NextLine(h, kMaskAny)) {
    if (++steps > 1000000) std::abort();
    const uint16_t kind = store.Kind(h);
    if (kind & kMaskData) ++count;
    if (store.Number(h) != count) std::abort();
    std::string text;
    if ((kind & MARK_PENDING) && !commands.PendingText(h, &text)) std::abort();
  }
  if (store.DataLineCount() != count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool own = data[0] & 1;
  std::vector<std::string_view> pieces;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (size_t at = 0; at <= input.size();) {
    size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    pieces.push_back(input.substr(at, end - at));
    at = end + 1;
  }
  CheckParse(pieces[0].substr(0, 16), pieces.size() > 1 ? pieces[1].substr(0, 16) : "", own);
  if (pieces.size() < 3) return 0;

  MemReset();
  if (MemInit(nullptr) != MEM_OK) return 0;
  {
    QuietHost host;
    EditSession session(&host);
    if (!session.Open()) std::abort();
    LineStore& store = session.store();
    static const char* const kLines[] = {"alpha", "  beta gamma", ".ctl", "",
                                         "delta epsilon zeta", "   eta", "theta", "IOTA kappa",
                                         "lambda", "  mu nu", "xi", "omicron pi rho"};
    for (const char* text : kLines) store.AppendLoadedLine(text);
    EditView view;
    view.top = store.list().first;
    view.lines_shown = 20;
    view.window_width = 72;
    LineCommands commands(session, view);
    for (int round = 0; round < 2; ++round) {
      for (size_t p = 2; p < pieces.size() && p < 24; ++p) {
        if (pieces[p].empty()) continue;
        const uint8_t pick = static_cast<uint8_t>(pieces[p][0]);
        std::vector<LineHandle> chain;
        for (LineHandle h = store.list().first; h; h = store.NextLine(h, kMaskMainChain))
          chain.push_back(h);
        const LineHandle line = chain[pick % chain.size()];
        if ((pick & 0x80) && round == 1) continue;
        // A prefix field holds six characters; counts of more than three
        // digits are cut, so that repeats stay small enough to check.
        std::string text;
        int digits = 0;
        for (char ch : pieces[p].substr(1, kPrefixTextMax)) {
          digits = ch >= '0' && ch <= '9' ? digits + 1 : 0;
          if (digits <= 3) text += ch;
        }
        (void)commands.ParsePrefix(line, text);
      }
      if (commands.text_entry_open()) (void)commands.EndTextEntry();
      if (commands.RunLineCommands()) commands.ReportUnfinished();
      store.CleanupPass(0);
      CheckStore(store, commands);
    }
  }
  MemReset();
  return 0;
}
