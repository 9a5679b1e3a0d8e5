/*
 * Keeps a fixed table of logical-screen slots, each showing one or two screen areas taken from the
 * pair of area contexts reserved for that slot (areas_ entries (n-1)*2 and (n-1)*2+1). AreaSelect
 * makes one area current by switching the shared and function variable pools, the message area and
 * the memory reports to that area's, so every dialog step selects its area first. Layout splits
 * the display into parts, and Start, Split, Swap, End, Next and Activate send each area's
 * application its suspend, show, leave and reactivate steps in a set order, saving each area's
 * cursor between them. Requests for REXX, profiles, foreground programs and printing go to
 * optional callbacks in services_ and answer "not available", 0, -1 or false when none is set.
 */
#include "driver/logical_screens.hh"

#include <algorithm>

#include "dialog/key_input.hh"
#include "dialog/pool.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/os_environment.hh"
#include "session/deferred_work.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

// Storage of a screen area: initial size, growth, usage code.
constexpr uint32_t kAreaStorageSize = 4000;
constexpr uint32_t kAreaStorageGrowth = 8000;
constexpr uint16_t kAreaStorageUsage = 46;

// Copied from the profile pool into the shared pool of a new area.
constexpr std::string_view kCopiedVariables[] = {"D",        "PATH1",  "PATH2", "PATH3",
                                                 "FNAME",    "EXT",    "DSN",   "EDITPROF",
                                                 "MAXLRECL", "IMACRO", "XMACRO"};

// The login name, as the environment gives it.
std::string_view LoginName() {
  // USER is tried first and LOGNAME only when USER is unset or empty; with neither set the result
  // is empty.
  const char* user = OsGetEnv("USER");
  if (user == nullptr || *user == '\0') user = OsGetEnv("LOGNAME");
  return user != nullptr ? user : "";
}

// The split line: a row of horizontal box-drawing characters.
constexpr char kSplitLineCharacter = static_cast<char>(0xC4);

// Reads the message text held by the handle, frees the handle in every case, and trims trailing
// blanks, so "Saved   " becomes "Saved"; an all-blank or null text gives an empty string.
std::string TakeText(MemHandle handle) {
  if (handle == kNullHandle) return {};
  std::string text;
  {
    // The lock is scoped so that it is released before MemFreeCvs frees the same handle.
    MemLocked<Cvs> cvs(handle);
    if (cvs) text.assign(cvs->view());
  }
  (void)MemFreeCvs(handle);
  const size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

}  // namespace

LogicalScreens::LogicalScreens(const AppDriverTable& drivers, AppSettings& settings,
                               PanelSession& panels)
    : drivers_(drivers), settings_(settings), panel_session_(panels) {
  // Each context keeps this index for its whole life; FreeArea preserves it when it resets the
  // rest of the area.
  for (uint8_t i = 0; i < areas_.size(); ++i) areas_[i].number = i;
}

LogicalScreens::~LogicalScreens() {
  EndAll();
}

// Resets every slot to unused, with current_ set to 1 and every slot allowed for the next Next;
// the areas themselves are not touched here.
void LogicalScreens::Init(uint16_t subpool) {
  subpool_ = subpool;
  for (uint16_t n = 1; n <= kLogicalScreenSlots; ++n) {
    Slot& s = slots_[n - 1];
    s = Slot();
    s.number = n;
  }
  in_use_count_ = 0;
  current_ = 1;
  next_allowed_.fill(true);
}

uint16_t LogicalScreens::Rows() const {
  DpsModeRecord mode{};
  // A failed mode query gives 0 rows, which makes Layout stop after recording the row count.
  return DpsGetMode(&mode) == 0 ? mode.rows : 0;
}

uint16_t LogicalScreens::Cols() const {
  DpsModeRecord mode{};
  // Unlike Rows, a failed query falls back to 80 columns, so widths and the split line still get a
  // usable size.
  return DpsGetMode(&mode) == 0 ? mode.cols : 80;
}

std::string LogicalScreens::Tag() const {
  // With three screens in use and screen 2 current this gives "Q LT-2 "; with one screen in use it
  // gives the fixed "QVED   ".
  if (in_use_count_ > 1) return "Q LT-" + std::to_string(current_) + " ";
  return "QVED   ";
}

ScreenArea* LogicalScreens::active_area() {
  // selected_ and current_ are both 1-based; 0 in either means that no area is current.
  if (selected_ == 0 || current_ == 0) return nullptr;
  return slots_[current_ - 1].area[selected_ - 1];
}

void LogicalScreens::AreaSelect(uint8_t a) {
  // The outgoing area's memory reports are stored back before the switch, so each area keeps its
  // own.
  if (ScreenArea* old = active_area()) old->memory = ActiveAreaMemoryReports();
  selected_ = a;
  ScreenArea* area = active_area();
  // Selecting 0, or a position of the slot that holds no area, leaves no area current: the pools
  // are cleared and the memory reports reset.
  if (area == nullptr) {
    selected_ = 0;
    MsgSetActiveArea(nullptr);
    SetCurrentPool(PoolKind::kShared, kNullHandle);
    SetCurrentPool(PoolKind::kFunction, kNullHandle);
    ActiveAreaMemoryReports() = MemoryReports();
    return;
  }
  slot().active = a;
  SetCurrentPool(PoolKind::kShared, area->shared_pool);
  SetCurrentPool(PoolKind::kFunction, area->function_pool);
  MsgSetActiveArea(&area->messages);
  ActiveAreaMemoryReports() = area->memory;
}

// Parts are given as a count followed by heights, and the heights add up to rows-1, so the last
// row is never in a part. For 25 rows and split_row 10: parts {3,10,1,13}, so the top area is rows
// 0 to 9, the split line is row 10 (part 2) and the bottom area is rows 11 to 23.
void LogicalScreens::Layout() {
  Slot& s = slot();
  const uint16_t rows = Rows();
  const uint16_t cols = Cols();
  s.rows = rows;
  if (rows < 2) return;
  if (s.visible == 2 && rows >= 4) {
    // Keeps at least one row for the top area and one for the bottom: with 25 rows the split row
    // stays between 1 and 22.
    s.split_row = std::clamp<uint16_t>(s.split_row, 1, static_cast<uint16_t>(rows - 3));
    const uint16_t parts[4] = {3, s.split_row, 1, static_cast<uint16_t>(rows - 2 - s.split_row)};
    (void)DpsSetPart(parts);
    ScreenArea& top = *s.area[0];
    ScreenArea& bottom = *s.area[1];
    top.top = 0;
    top.height = s.split_row;
    top.panels.part = 1;
    bottom.top = static_cast<uint16_t>(s.split_row + 1);
    bottom.height = parts[3];
    bottom.panels.part = 3;
    DrawSplitLine();
  } else {
    // Any slot that cannot hold two areas falls back to one area filling rows 0 to rows-2.
    s.visible = 1;
    s.split_row = static_cast<uint16_t>(rows - 1);
    const uint16_t parts[2] = {1, static_cast<uint16_t>(rows - 1)};
    (void)DpsSetPart(parts);
    ScreenArea& only = *s.area[0];
    only.top = 0;
    only.height = static_cast<uint16_t>(rows - 1);
    only.panels.part = 1;
  }
  for (uint8_t i = 0; i < s.visible; ++i) {
    ScreenArea& area = *s.area[i];
    area.panels.rows = area.height;
    area.panels.width = cols;
    area.panels.connected = kNullHandle;
    // Only the top area's panels carry the screen tag.
    area.panels.tag = i == 0 ? Tag() : std::string();
  }
}

void LogicalScreens::DrawSplitLine() {
  const uint16_t cols = Cols();
  // The one-field block for part 2 is built once and rebuilt only when the screen width changes;
  // the old text and block are freed first.
  if (split_block_ == kNullHandle || split_width_ != cols) {
    if (split_block_ != kNullHandle) {
      MemLocked<uint8_t> old(split_block_);
      if (old) {
        auto* field = reinterpret_cast<DpsField*>(old.get() + DpsFieldOffset(0));
        if (field->value != kNullHandle) (void)MemFreeCvs(field->value);
      }
    }
    if (split_block_ != kNullHandle) (void)MemFree(split_block_, DpsFieldBlockSize(1));
    split_block_ = MemAlloc(subpool_, DpsFieldBlockSize(1));
    // When storage runs out the split line is left unconnected rather than drawn from a half-built
    // block.
    if (split_block_ == kNullHandle) return;
    MemLocked<uint8_t> block(split_block_);
    if (!block) return;
    std::fill(block.get(), block.get() + DpsFieldBlockSize(1), 0);
    auto* header = reinterpret_cast<DpsFieldBlockHeader*>(block.get());
    header->field_count = 1;
    header->current_field = 0xFFFF;
    auto* field = reinterpret_cast<DpsField*>(block.get() + DpsFieldOffset(0));
    field->width = cols;
    field->attribute = kDpsAttrAutoskip | kDpsAttrNoAttrPos;
    field->flags = kDpsFieldDisplay;
    field->value = MemAllocCvs(subpool_, cols);
    if (field->value != kNullHandle) {
      MemLocked<Cvs> text(field->value);
      if (text) CvsCopyView(text.get(), std::string(cols, kSplitLineCharacter));
    }
    split_width_ = cols;
  }
  (void)DpsConnectPart(2, split_block_, 0);
}

void LogicalScreens::Step(uint8_t a, AppReason reason) {
  // Positions outside the visible areas, or with no area yet, are ignored, so callers can step
  // each visible position without checks.
  if (a == 0 || a > slot().visible || slot().area[a - 1] == nullptr) return;
  AreaSelect(a);
  RunDialogStep(static_cast<DialogReason>(reason), [this](DialogReason r) { RunDialog(r); });
}

void LogicalScreens::RunDialog(DialogReason reason) {
  ScreenArea* area = active_area();
  if (area == nullptr || area->manager == nullptr) return;
  AppInput input;
  if (reason == DialogReason::kUserInput) {
    // Only a step caused by user input passes the ending key and any pending key command to the
    // applications.
    input.end = KeyInputEnd();
    input.key_command = KeyPendingCommand();
  }
  // pending_start_ holds the command line's start request only during StartArea's start step, and
  // is empty for every other step.
  area->manager->RunDialogStep(static_cast<AppReason>(reason), pending_start_, input);
  if (services_.show_output && services_.show_output()) {
    // The output pages took the screen: lay it out again, keeping the
    // screen action a command asked for.
    const ScreenAction action = PendingScreenAction();
    Activate();
    SetScreenAction(action);
  }
}

// Fills slot n with one area from the first context of its pair and lays it out before starting,
// so the in-use count, and with it the tag, already includes the new screen.
bool LogicalScreens::Start(uint16_t n, const AppStart& start) {
  if (n < 1 || n > kLogicalScreenSlots) return false;
  // Deselecting first stores the outgoing area's memory reports before current_ changes to the new
  // slot.
  AreaSelect(0);
  current_ = n;
  Slot& s = slot();
  s = Slot();
  s.number = n;
  s.in_use = true;
  s.visible = 1;
  s.active = 1;
  s.area[0] = &areas_[(n - 1) * 2];
  ++in_use_count_;
  Layout();
  if (StartArea(1, start)) return true;
  // The first dialog ended the screen at once.
  AreaSelect(1);
  // Messages are kept for the shutdown only when this was the last screen in use.
  if (in_use_count_ == 1) HoldMessages();
  FreeArea(*s.area[0]);
  AreaSelect(0);
  s.in_use = false;
  --in_use_count_;
  return false;
}

bool LogicalScreens::StartArea(uint8_t a, const AppStart& start) {
  Slot& s = slot();
  ScreenArea* area = s.area[a - 1];
  // Callers lay the area out before starting it. Laying out again clears
  // every part, the other area drawn just before included.
  const bool laid_out = area != nullptr;
  // With no area placed at position a, the context of the pair not yet started is taken; Split
  // places the area itself and lays it out before calling here.
  if (area == nullptr) {
    // The free context of the slot's pair.
    ScreenArea* pair[2] = {&areas_[(s.number - 1) * 2], &areas_[(s.number - 1) * 2 + 1]};
    area = pair[0]->started ? pair[1] : pair[0];
    s.area[a - 1] = area;
  }
  RecordPhase(42);
  const uint16_t options =
      static_cast<uint16_t>(((area->number + 1) << 8) | (settings_.debug_level & 0xFF));
  area->subpool = MemCreateSp(kAreaStorageSize, kAreaStorageGrowth, options, kAreaStorageUsage);
  AreaSelect(a);
  RecordPhase(43);
  area->shared_pool = PoolCreateShared();
  area->function_pool = PoolCreate(PoolKind::kFunction);
  SetCurrentPool(PoolKind::kShared, area->shared_pool);
  SetCurrentPool(PoolKind::kFunction, area->function_pool);
  // When the subpool or a pool could not be made, everything that was made is freed again and the
  // position is left empty.
  if (area->subpool == 0 || area->shared_pool == kNullHandle ||
      area->function_pool == kNullHandle) {
    FreeArea(*area);
    s.area[a - 1] = nullptr;
    return false;
  }
  CvsBuffer<4096> value;
  for (std::string_view name : kCopiedVariables) {
    // Only the variables found in the profile pool are copied; missing ones stay unset in the new
    // shared pool.
    if (VarGetTextFrom(PoolKind::kProfile, name, value)) {
      (void)VarPutTo(PoolKind::kShared, name, value->view());
    }
  }
  // The user's login name, which the primary option panel shows; set here
  // rather than by a panel procedure, so the first screen needs no REXX.
  (void)VarPutTo(PoolKind::kShared, "ZUSER", LoginName());
  area->panels.session = &panel_session_;
  area->panels.number = area->number;
  area->panels.panel_counter = 0;
  area->manager = std::make_unique<AppManager>(drivers_, settings_, *this, &area->panels);
  area->started = true;
  area->active = true;
  if (!laid_out) Layout();
  RecordPhase(44);
  pending_start_ = start;
  Step(a, AppReason::kStart);
  pending_start_ = AppStart();
  SaveAreaContext();
  // The area counts as started only when an application is still running after its first dialog
  // step.
  return !area->manager->Running().empty();
}

void LogicalScreens::FreeArea(ScreenArea& area) {
  if (area.manager) {
    area.manager->TerminateAll();
    area.manager.reset();
  }
  if (MsgActiveArea() == &area.messages) MsgClearPending();
  MsgSetActiveArea(nullptr);
  bool shared_elsewhere = false;
  for (const ScreenArea& other : areas_) {
    // A shared pool is destroyed only when no other started context uses the same handle.
    if (&other != &area && other.started && other.shared_pool == area.shared_pool) {
      shared_elsewhere = true;
    }
  }
  if (area.function_pool != kNullHandle) PoolDestroy(area.function_pool);
  if (area.shared_pool != kNullHandle && !shared_elsewhere) PoolDestroy(area.shared_pool);
  if (area.subpool != 0) (void)MemDestroySp(area.subpool);
  const uint8_t number = area.number;
  area.started = false;
  area.active = false;
  area.memory = MemoryReports();
  area.top = area.height = area.cursor_row = area.cursor_col = 0;
  area.messages = MsgArea();
  area.subpool = 0;
  area.shared_pool = area.function_pool = kNullHandle;
  area.panels = PanelArea();
  area.number = number;
  // When the freed area was the current one, no area stays selected.
  if (selected_ != 0 && active_area() == &area) selected_ = 0;
}

// Takes the pending short and long messages out of the message service and keeps them, trimmed,
// for WriteHeldMessages.
void LogicalScreens::HoldMessages() {
  MemHandle short_text = kNullHandle, long_text = kNullHandle;
  MsgTakePending(&short_text, &long_text);
  held_short_ = TakeText(short_text);
  held_long_ = TakeText(long_text);
}

bool LogicalScreens::CursorOnSplitLine() {
  const Slot& s = slots_[current_ - 1];
  if (s.visible != 2) return false;
  DpsCursor cursor{};
  // The cursor counts as on the split line only when two areas are shown and its row equals the
  // split row.
  return DpsGetCsrPos(&cursor) == DPS_OK && cursor.row == s.split_row;
}

void LogicalScreens::ActivateAreaUnderCursor() {
  Slot& s = slot();
  uint8_t a = 1;
  DpsCursor cursor{};
  // Rows below the split row belong to the bottom area; the split row itself counts as the top
  // area.
  if (s.visible == 2 && DpsGetCsrPos(&cursor) == DPS_OK && cursor.row > s.split_row) a = 2;
  AreaSelect(a);
  s.last_action = a;
}

void LogicalScreens::SaveAreaContext() {
  ScreenArea* area = active_area();
  if (area == nullptr) return;
  DpsCursor cursor{};
  if (DpsGetCsrPos(&cursor) != DPS_OK) return;
  // The cursor is stored relative to the area's top row; a row above the area is stored as 0.
  area->cursor_row = cursor.row >= area->top ? static_cast<uint16_t>(cursor.row - area->top) : 0;
  area->cursor_col = cursor.column;
}

void LogicalScreens::CursorInto(uint8_t a) {
  ScreenArea* area = slot().area[a - 1];
  if (area == nullptr) return;
  AreaSelect(a);
  // A place the area no longer has (the screen became smaller) gives the
  // first field instead.
  if (area->cursor_row < area->height && area->cursor_col < Cols()) {
    (void)DpsSetCsrPos(0, static_cast<uint16_t>(area->top + area->cursor_row), area->cursor_col, 1);
    return;
  }
  (void)DpsSetCsrPos(0, area->top, 0, 1);
  KeyRecord key;
  (void)DpsApplyKey(&key, kPrimTab, 1);
}

// For 25 rows and a requested row of 20 the mirror is 3. Acting in the top area, 20+5 >= 25 moves
// the split to row 3 and the cursor goes to the bottom area; acting in the bottom area, a row
// below 4 is mirrored instead and the cursor goes to the top area.
void LogicalScreens::Split() {
  Slot& s = slot();
  const uint16_t rows = Rows();
  if (rows < 4) return;
  uint16_t row = std::min<uint16_t>(split_request_, static_cast<uint16_t>(rows - 2));
  const uint16_t mirrored = static_cast<uint16_t>(rows - 2 - row);
  uint8_t target = 2;
  if (s.last_action == 1) {
    if (row + 5 >= rows) row = mirrored;
  } else {
    target = 1;
    if (row < 4) row = mirrored;
  }
  SaveAreaContext();
  // Each application is suspended before the layout changes and shown again after it, top area
  // first.
  for (uint8_t a = 1; a <= s.visible; ++a) Step(a, AppReason::kSuspend);
  const bool was_single = s.visible == 1;
  s.visible = 2;
  s.split_row = row;
  // Position 2 gets the unused context of the pair, as a placeholder that Layout can size before
  // StartArea starts an application there.
  if (was_single) s.area[1] = nullptr;
  if (was_single) {
    // Lay out with a placeholder for the new area, then start it there.
    ScreenArea* pair[2] = {&areas_[(s.number - 1) * 2], &areas_[(s.number - 1) * 2 + 1]};
    s.area[1] = s.area[0] == pair[0] ? pair[1] : pair[0];
  }
  Layout();
  Step(1, AppReason::kShow);
  if (was_single) {
    // When the new area's first dialog ends at once, the slot goes back to one area and the top
    // area is shown again.
    if (!StartArea(2, AppStart())) {
      s.area[1] = nullptr;
      s.visible = 1;
      Layout();
      Step(1, AppReason::kShow);
      CursorInto(1);
    }
    return;
  }
  Step(2, AppReason::kShow);
  CursorInto(target);
}

void LogicalScreens::Swap() {
  Slot& s = slot();
  if (s.visible == 1) {
    split_request_ = CursorScreenRow();
    Split();
    return;
  }
  // The area the user acted in is known before the steps below select
  // each area in turn.
  const uint8_t target = s.active == 1 ? 2 : 1;
  SaveAreaContext();
  Step(1, AppReason::kSuspend);
  Step(2, AppReason::kSuspend);
  if (s.area[target - 1]->height < 4) {
    s.split_row = static_cast<uint16_t>(Rows() - 2 - s.split_row);
    Layout();
  }
  Step(1, AppReason::kShow);
  Step(2, AppReason::kShow);
  CursorInto(target);
}

bool LogicalScreens::End() {
  Slot& s = slot();
  // The area the user last acted in is the one that ends; an out-of-range value ends the top area.
  const uint8_t a = s.last_action >= 1 && s.last_action <= s.visible ? s.last_action : 1;
  AreaSelect(a);
  ScreenArea& area = *s.area[a - 1];
  if (s.visible == 1 && in_use_count_ == 1) HoldMessages();
  FreeArea(area);
  AreaSelect(0);
  if (s.visible == 2) {
    // Ending the top area moves the bottom one up to position 1.
    if (a == 1) s.area[0] = s.area[1];
    s.area[1] = nullptr;
    s.visible = 1;
    s.last_action = 1;
    Layout();
    // The area left was laid out afresh (and cleared): its application
    // connects its panel again and draws all of it.
    Step(1, AppReason::kReactivate);
    CursorInto(1);
    return true;
  }
  s.in_use = false;
  s.area[0] = nullptr;
  --in_use_count_;
  for (uint16_t step = 1; step <= kLogicalScreenSlots; ++step) {
    // Searches forward from the current slot and wraps round: with 4 slots and current_ 3 the
    // order is 4, 1, 2, 3. Finding none means no screen is left and false is returned.
    const uint16_t n = static_cast<uint16_t>((current_ - 1 + step) % kLogicalScreenSlots + 1);
    if (slots_[n - 1].in_use) {
      current_ = n;
      Activate();
      return true;
    }
  }
  return false;
}

void LogicalScreens::Save() {
  Slot& s = slot();
  SaveAreaContext();
  // The steps select each area in turn; the cursor's area is the one to
  // come back to.
  const uint8_t active = s.active;
  for (uint8_t a = 1; a <= s.visible; ++a) {
    Step(a, AppReason::kLeave);
    s.area[a - 1]->active = false;
  }
  AreaSelect(0);
  s.active = active;
}

void LogicalScreens::Next() {
  // The slot limit is the smaller of the user's maximum and the table size; a free slot is started
  // only within that limit.
  const uint16_t max = std::min<uint16_t>(Sysvars().max_logical_screens, kLogicalScreenSlots);
  const uint16_t from = current_;
  Save();
  uint16_t n = from;
  for (uint16_t step = 0; step < kLogicalScreenSlots; ++step) {
    n = static_cast<uint16_t>(n % kLogicalScreenSlots + 1);
    // Slots excluded by RestrictNextTo are skipped; the restriction is lifted once Next finds a
    // slot or gives up.
    if (!next_allowed_[n - 1]) continue;
    if (slots_[n - 1].in_use) {
      next_allowed_.fill(true);
      current_ = n;
      Activate();
      return;
    }
    if (in_use_count_ < max && n <= max) {
      next_allowed_.fill(true);
      // When the new screen's first dialog ends at once, the screen that was left is activated
      // again.
      if (Start(n)) return;
      current_ = from;
      Activate();
      return;
    }
  }
  next_allowed_.fill(true);
  current_ = from;
  Activate();
}

void LogicalScreens::Activate() {
  Slot& s = slot();
  if (!s.in_use) return;
  Layout();
  // The remembered cursor area is used when still visible, else the top area.
  const uint8_t target = s.active >= 1 && s.active <= s.visible ? s.active : 1;
  for (uint8_t a = 1; a <= s.visible; ++a) {
    s.area[a - 1]->active = true;
    Step(a, AppReason::kReactivate);
  }
  CursorInto(target);
}

void LogicalScreens::Redraw() {
  Slot& s = slot();
  if (!s.in_use) return;
  const uint8_t active = selected_ != 0 ? selected_ : 1;
  for (uint8_t a = 1; a <= s.visible; ++a) {
    AreaSelect(a);
    if (ScreenArea* area = active_area(); area != nullptr && area->manager) {
      // The show step goes straight to the area's manager, without the user-input handling that
      // Step adds.
      area->manager->RunDialogStep(AppReason::kShow);
    }
  }
  AreaSelect(active);
  // The status line shows where the cursor is now.
  DpsCursor cursor{};
  if (DpsGetCsrPos(&cursor) == DPS_OK) (void)DpsSetCsrPos(0, cursor.row, cursor.column, 1);
}

void LogicalScreens::RedrawAll() {
  Slot& s = slot();
  if (!s.in_use) return;
  const uint8_t active = selected_ != 0 ? selected_ : 1;
  SaveAreaContext();
  // Unlike Redraw, each area is reactivated, so its application connects its panel again and draws
  // all of it.
  for (uint8_t a = 1; a <= s.visible; ++a) Step(a, AppReason::kReactivate);
  CursorInto(active);
}

void LogicalScreens::EndAll() {
  // Frees every area of every slot in use and then the split-line block; the table is left as
  // after Init for current_ and the count.
  for (uint16_t n = 1; n <= kLogicalScreenSlots; ++n) {
    Slot& s = slots_[n - 1];
    if (!s.in_use) continue;
    current_ = n;
    for (uint8_t a = 1; a <= s.visible; ++a) {
      if (s.area[a - 1] == nullptr) continue;
      AreaSelect(a);
      FreeArea(*s.area[a - 1]);
      s.area[a - 1] = nullptr;
    }
    AreaSelect(0);
    s.in_use = false;
  }
  in_use_count_ = 0;
  current_ = 1;
  // The split block is freed only when a subpool was set by Init, and the handle is cleared in
  // every case.
  if (split_block_ != kNullHandle && subpool_ != 0) {
    {
      MemLocked<uint8_t> block(split_block_);
      if (block) {
        auto* field = reinterpret_cast<DpsField*>(block.get() + DpsFieldOffset(0));
        if (field->value != kNullHandle) (void)MemFreeCvs(field->value);
      }
    }
    (void)MemFree(split_block_, DpsFieldBlockSize(1));
  }
  split_block_ = kNullHandle;
}

// The action is carried out later; the area it came from, or the top area when none is selected,
// becomes the slot's last action, which Split and End read.
void LogicalScreens::RequestScreenAction(AppScreenRequest request, uint16_t split_row) {
  SetScreenAction(static_cast<ScreenAction>(request));
  split_request_ = split_row;
  if (current_ != 0) slot().last_action = selected_ != 0 ? selected_ : 1;
}

uint16_t LogicalScreens::CursorScreenRow() {
  DpsCursor cursor{};
  if (DpsGetCsrPos(&cursor) != DPS_OK) return 0;
  const ScreenArea* area = active_area();
  const uint16_t top = area != nullptr ? area->top : 0;
  // The row is relative to the active area's top; 0 when the cursor cannot be read or lies above
  // the area.
  return cursor.row >= top ? static_cast<uint16_t>(cursor.row - top) : 0;
}

uint16_t LogicalScreens::ScreenRows() {
  return Rows();
}

// Only slot n stays allowed for the next Next; a number outside 1 to the slot limit changes
// nothing and gives false.
bool LogicalScreens::RestrictNextTo(uint16_t n) {
  const uint16_t max = std::min<uint16_t>(Sysvars().max_logical_screens, kLogicalScreenSlots);
  if (n < 1 || n > max) return false;
  next_allowed_.fill(false);
  next_allowed_[n - 1] = true;
  return true;
}

std::string LogicalScreens::ScreenText() {
  const ScreenArea* area = active_area();
  if (area == nullptr) return {};
  std::string text;
  CvsBuffer<1024> row;
  // Each row of the active area becomes one line with trailing blanks removed and a newline added;
  // the first row that cannot be read ends the text.
  for (uint16_t r = 0; r < area->height; ++r) {
    if (DpsPeekRow(static_cast<uint16_t>(area->top + r), row) != DPS_OK) break;
    std::string line(row->view());
    line.resize(line.find_last_not_of(' ') == std::string::npos ? 0
                                                                : line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

uint16_t LogicalScreens::AreaSubpool() {
  const ScreenArea* area = active_area();
  return area != nullptr ? area->subpool : 0;
}

void LogicalScreens::ReactivateScreen() {
  // The layout and redraw happen later, through the deferred work.
  RequestDeferredWork(kDeferScreenLayout);
}

void LogicalScreens::RedrawScreens() {
  // The panel-id setting is copied into the panel session at once, and the redraw itself is
  // deferred.
  panel_session_.show_panel_ids = settings_.panel_ids;
  RequestDeferredWork(kDeferColoursChanged);
}

int LogicalScreens::RunRexx(std::string_view program, std::string_view arguments) {
  // -1 tells the caller that no REXX runner is set.
  return services_.run_rexx ? services_.run_rexx(program, arguments) : -1;
}

}  // namespace qved

namespace qved {

uint32_t LogicalScreens::OpenProfile(std::string_view name) {
  // 0 tells the caller that no profile could be opened, including when no opener is set.
  return services_.open_profile ? services_.open_profile(name) : 0;
}

void LogicalScreens::CloseProfile(uint32_t handle) {
  if (services_.close_profile) services_.close_profile(handle);
}

}  // namespace qved

namespace qved {

AppServiceResult LogicalScreens::RunForeground(std::string_view name) {
  return services_.run_foreground ? services_.run_foreground(name)
                                  : AppServiceResult::kNotAvailable;
}

bool LogicalScreens::ForegroundExists(std::string_view name) {
  return services_.foreground_exists && services_.foreground_exists(name);
}

AppServiceResult LogicalScreens::PrintText(std::string_view text) {
  // Any set printing callback makes the result kDone; the callback reports no failure back.
  if (!services_.print_text) return AppServiceResult::kNotAvailable;
  services_.print_text(text);
  return AppServiceResult::kDone;
}

bool LogicalScreens::PrinterExists(std::string_view name) {
  return services_.printer_exists && services_.printer_exists(name);
}

}  // namespace qved
