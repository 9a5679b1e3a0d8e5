/*
 * Fills the active area's pending message slots with substituted copies of message texts. ShowId
 * looks up an id in the message table. SetTexts checks the rule through Blocked, then allocates
 * screen-wide blocks in a subpool of its own, and frees the previous slot contents only once the
 * new short text exists. The suppression counter, the active-area pointer and the subpool are
 * shared by every entry point. MsgTakePending moves block ownership to the caller, MsgSetHandles
 * hands blocks back, and MsgDumpMessageExit routes the memory manager's messages through the same
 * slots.
 */
#include "dialog/msg_show.hh"

#include <algorithm>
#include <string>

#include "dialog/msg_table.hh"
#include "dialog/tree.hh"
#include "dialog/var_access.hh"
#include "dialog/var_substitute.hh"
#include "foundation/ascii.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "memory/reset_bound.hh"
#include "platform/dps.hh"
#include "platform/os_console.hh"
#include "platform/os_error_text.hh"
#include "session/deferred_work.hh"

namespace qved {
namespace {

// Usage tag given to the pending-text subpool and checked before the remembered subpool is reused.
constexpr uint16_t kPendingUsage = 60;

MsgArea* g_area = nullptr;
// Nesting count of MsgSuppressBegin and MsgSuppressEnd; while it is above 0, kFirstWins messages
// are blocked and MsgPending returns true.
int g_suppression = 0;
// The subpool of pending texts. Bound to the manager's generation: after a
// reset its number may name another subpool, such as the message table's.
ResetBound<uint16_t> g_subpool{0};

enum class Rule {
  kFirstWins,     // ordinary messages
  kMacroMessage,  // an edit macro's own message: suppression does not apply
  kReplace,       // replaces whatever is pending
};

// The remembered number is reused only while it names an existing subpool with the pending usage;
// otherwise a new subpool is created, and 0 means creation failed.
uint16_t Subpool() {
  uint16_t& sp = g_subpool.get();
  if (sp != 0) {
    MemSpInfo info;
    if (MemGetSpInfo(sp, &info) == MEM_OK && info.usage == kPendingUsage) return sp;
  }
  sp = MemCreateSp(4000, 8000, TreeDebugLevel(), kPendingUsage);
  return sp;
}

// A new block holding `src` with its variable references substituted, cut
// at `width`; null on storage failure.
MemHandle Substituted(const Cvs* src, uint16_t width) {
  const uint16_t sp = Subpool();
  if (sp == 0) return kNullHandle;
  MemAllocLocked<Cvs> dest(sp, width);
  if (!dest) return kNullHandle;
  VarSubstitute(dest.get(), src);
  // A substituted text longer than the screen is cut to width; for example, a 95-character result
  // at 80 columns keeps 80.
  dest->length = std::min(dest->effective_length(), width);
  return dest.keep();
}

void FreeText(MemHandle* slot) {
  if (*slot != kNullHandle) (void)MemFreeCvs(*slot);
  *slot = kNullHandle;
}

// kReplace is never blocked; kFirstWins is blocked by suppression or by a pending text, and
// kMacroMessage only by a pending text.
bool Blocked(const MsgArea& area, Rule rule) {
  if (rule == Rule::kReplace) return false;
  if (rule == Rule::kFirstWins && g_suppression > 0) return true;
  return area.short_text != kNullHandle || area.long_text != kNullHandle;
}

void NoteShown(MsgArea& area, bool alarm) {
  if (alarm) area.alarm = true;
  // A full-redraw mark becomes one deferred colours-changed request and is cleared, so later
  // messages do not request it again.
  if (area.full_redraw) {
    area.full_redraw = false;
    RequestDeferredWork(kDeferColoursChanged);
  }
}

int SetTexts(const Cvs* short_text, const Cvs* long_text, bool alarm, Rule rule) {
  MsgArea* area = g_area;
  if (area == nullptr) return 0;
  // A blocked message still returns 1, so callers see a first-wins discard as success.
  if (Blocked(*area, rule)) return 1;
  const uint16_t width = MsgScreenWidth();
  MemHandle short_block = kNullHandle;
  if (short_text != nullptr) {
    short_block = Substituted(short_text, width);
    // Returning here, before anything is freed, keeps the old pending messages when short-text
    // storage fails.
    if (short_block == kNullHandle) return 0;
  }
  // A long text that finds no storage leaves its slot empty; the short
  // message still shows.
  const MemHandle long_block = long_text != nullptr ? Substituted(long_text, width) : kNullHandle;
  // The old blocks are freed only after the new ones exist; the area then owns the new handles.
  FreeText(&area->short_text);
  FreeText(&area->long_text);
  area->short_text = short_block;
  area->long_text = long_block;
  NoteShown(*area, alarm);
  return 1;
}

int ShowId(std::string_view id, Rule rule) {
  if (g_area == nullptr) return 0;
  std::string upper(id.substr(0, kMsgShowIdMax));
  for (char& c : upper) c = AsciiUpper(c);
  if (Blocked(*g_area, rule)) return 1;
  MsgRecord record{};
  if (!MsgFind(upper, &record)) {
    // An unknown id is shown as its own short text with the alarm and no long text; for example,
    // "xyz" shows "XYZ".
    CvsBuffer<kMsgShowIdMax> text(upper);
    return SetTexts(text, nullptr, true, rule);
  }
  MemLocked<Cvs> short_text(record.short_text);
  MemLocked<Cvs> long_text(record.long_text);
  // Without a short text the message is not shown; a missing long text only leaves that slot
  // empty.
  if (!short_text) return 0;
  return SetTexts(short_text.get(), long_text ? long_text.get() : nullptr, record.alarm != 0, rule);
}

}  // namespace

void MsgSetActiveArea(MsgArea* area) {
  g_area = area;
}

MsgArea* MsgActiveArea() {
  return g_area;
}

uint16_t MsgScreenWidth() {
  DpsModeRecord mode{};
  // Falls back to 80 columns when DpsGetMode fails or reports zero columns.
  if (DpsGetMode(&mode) == 0 && mode.cols != 0) return mode.cols;
  return 80;
}

int MsgShowNumber(uint16_t number) {
  return MsgShowId(MsgNumberId(number));
}

int MsgShowId(std::string_view id) {
  return ShowId(id, Rule::kFirstWins);
}

// The two variables are set before the lookup so the message's references take them when SetTexts
// substitutes the texts; VarPut failures are ignored.
int MsgShowOsError(uint16_t number, uint16_t code) {
  (void)VarPut("ZMSG01", std::to_string(code));
  (void)VarPut("ZMSG02", AsciiUpper(OsErrorText(code)));
  return MsgShowNumber(number);
}

int MsgShowIdFromMacro(std::string_view id) {
  return ShowId(id, Rule::kMacroMessage);
}

int MsgSetText(const Cvs* short_text, const Cvs* long_text, bool alarm) {
  return SetTexts(short_text, long_text, alarm, Rule::kFirstWins);
}

int MsgSetText(std::string_view short_text, std::string_view long_text, bool alarm) {
  CvsBuffer<kMsgLineMax> s(short_text);
  CvsBuffer<kMsgLineMax> l(long_text);
  // An empty string passes null, which leaves that slot empty instead of storing an empty text.
  return MsgSetText(short_text.empty() ? nullptr : s.get(), long_text.empty() ? nullptr : l.get(),
                    alarm);
}

void MsgSetHandles(MemHandle short_text, MemHandle long_text, bool alarm) {
  MsgArea* area = g_area;
  if (area == nullptr) return;
  // A handle equal to the pending one is kept, since freeing it would free the block being handed
  // in.
  if (short_text != area->short_text) {
    FreeText(&area->short_text);
    area->short_text = short_text;
  }
  if (long_text != area->long_text) {
    FreeText(&area->long_text);
    area->long_text = long_text;
  }
  NoteShown(*area, alarm);
}

bool MsgPending() {
  // While messages are suppressed this is true even when both slots are empty.
  if (g_suppression > 0) return true;
  return g_area != nullptr &&
         (g_area->short_text != kNullHandle || g_area->long_text != kNullHandle);
}

void MsgTakePending(MemHandle* short_text, MemHandle* long_text) {
  *short_text = kNullHandle;
  *long_text = kNullHandle;
  if (g_area == nullptr) return;
  *short_text = g_area->short_text;
  *long_text = g_area->long_text;
  // The slots are emptied without freeing, because the caller now owns the blocks; the alarm flag
  // is left set.
  g_area->short_text = kNullHandle;
  g_area->long_text = kNullHandle;
}

void MsgClearPending() {
  if (g_area == nullptr) return;
  FreeText(&g_area->short_text);
  FreeText(&g_area->long_text);
}

bool MsgTakeAlarm() {
  if (g_area == nullptr || !g_area->alarm) return false;
  g_area->alarm = false;
  return true;
}

void MsgSuppressBegin() {
  ++g_suppression;
}

void MsgSuppressEnd() {
  // An unmatched end is ignored, so the counter never goes below 0.
  if (g_suppression > 0) --g_suppression;
}

bool MsgSuppressed() {
  return g_suppression > 0;
}

uint16_t MsgDumpMessageExit(const void* text) {
  const auto* message = static_cast<const Cvs*>(text);
  if (message == nullptr) return 0;
  std::string_view view = message->view();
  // Without an active area the text goes straight to the console and nothing is stored.
  if (g_area == nullptr) {
    (void)OsWriteTty(view);
    return 0;
  }
  size_t id_end = 0;
  // The id is the leading run of A-Z, 0-9 and '_', at most kMsgIdMax characters; for example,
  // "QSM60**I Taking dump" gives "QSM60".
  while (id_end < view.size() && id_end < kMsgIdMax &&
         ((view[id_end] >= 'A' && view[id_end] <= 'Z') ||
          (view[id_end] >= '0' && view[id_end] <= '9') || view[id_end] == '_')) {
    ++id_end;
  }
  MsgRecord record{};
  // A known id is shown from the table with kReplace, overriding anything pending; if the id is
  // unknown or showing fails, the raw text is used instead.
  if (id_end > 0 && MsgFind(view.substr(0, id_end), &record) &&
      ShowId(view.substr(0, id_end), Rule::kReplace) == 1) {
    return 0;
  }
  // Trailing CR, LF and blanks are stripped before the text becomes the long message.
  while (!view.empty() && (view.back() == '\r' || view.back() == '\n' || view.back() == ' ')) {
    view.remove_suffix(1);
  }
  CvsBuffer<kMsgLineMax> long_text(view);
  // After storage damage no block can be had: the console still shows it.
  if (SetTexts(nullptr, long_text, false, Rule::kReplace) == 0) (void)OsWriteTty(message->view());
  return 0;
}

}  // namespace qved
