// The file list driver: its messages, building and refreshing a list, and
// its display; the commands are in file_list_commands.cc and
// file_list_actions.cc.
#include "filelist/file_list_application.hh"

#include <algorithm>
#include <map>

#include "dialog/msg_show.hh"
#include "dialog/pan_api.hh"
#include "dialog/sysvar_datetime.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "display/app_manager.hh"
#include "display/app_variables.hh"
#include "editor/edit_scroll.hh"
#include "filelist/file_list_instance.hh"
#include "filelist/file_list_lines.hh"
#include "filelist/file_list_scan.hh"
#include "filelist/file_list_sort.hh"
#include "filelist/foreground_definitions.hh"
#include "filelist/profile_list.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

// The list's own panel: the title with the row numbers, and the command
// line with the scroll amount. Its rows come from the dynamic area.
constexpr std::string_view kPanelText =
    ")ATTR\n"
    "^ TYPE(INPUT) INTENS(HIGH) CAPS(OFF) MAXLEN(255)\n"
    "_ TYPE(INPUT) INTENS(HIGH) CAPS(ON)\n"
    "! TYPE(OUTPUT) INTENS(LOW) CAPS(OFF)\n"
    ")BODY EXPAND(\\\\)\n"
    "%        !ZFLTITL\\ \\+Row!ZROWT   +of!ZROWB   +\n"
    "%Command ===>^ZCMD\\ \\+Scroll ===>_ZSCR+\n"
    ")HELP QHFLIST\n"
    ")END\n";

// Builds the text put in ZFLTITL from the list's content. Pick lists name their kind, and file
// lists append the pattern in screen form.
std::string Title(const FileListKindInfo& kind, const FileListData& data) {
  switch (kind.content) {
    case FileListContent::kForeground:
      return "FOREGROUND DEFINITIONS";
    case FileListContent::kPrinters:
      return "PRINTER DEFINITIONS";
    case FileListContent::kProfiles:
      return "EDIT PROFILES";
    case FileListContent::kPick: {
      // Any pick kind other than copy or move is titled as a replace.
      const char* what = kind.kind == AppKind::kPickCopy   ? "COPY FROM  "
                         : kind.kind == AppKind::kPickMove ? "MOVE FROM  "
                                                           : "REPLACE  ";
      return what + ScreenName(data.pattern);
    }
    default:
      return "FILE LIST  " + ScreenName(data.pattern);
  }
}

// Gives the rows of the panel area. The area's own count is used when it is set. Otherwise the
// display mode's rows less one are used, so a 25-row mode gives 24. If the mode can't be read or
// has one row or fewer, the result is 23.
uint16_t AreaRows(const PanelArea& area) {
  if (area.rows != 0) return area.rows;
  DpsModeRecord mode{};
  return DpsGetMode(&mode) == 0 && mode.rows > 1 ? static_cast<uint16_t>(mode.rows - 1) : 23;
}

}  // namespace

// ---------------------------------------------------------------------------
// Instance: building and display.

FileListApplication::Instance::Instance(const FileListServices& list_services,
                                        const FileListKindInfo& list_kind)
    : services(list_services), kind(list_kind) {
  // An empty setting falls back to PAGE, so Scroll always has a stored amount to parse.
  scroll_amount = Sysvars().default_scroll_amount;
  if (scroll_amount.empty()) scroll_amount = "PAGE";
}

// Only an instance with both an area and a panel owns a panel to destroy.
FileListApplication::Instance::~Instance() {
  if (panel != kNullHandle && area != nullptr) (void)PanDestroy(*area, panel);
}

// Refills data.entries from scratch. Foreground, printer and profile lists come from the services
// and don't use the pattern. File lists resolve the pattern, scan the folder and sort by
// data.sort_keys. On false a message has already been shown.
bool FileListApplication::Instance::Build(std::string_view pattern) {
  data.entries.clear();
  switch (kind.content) {
    case FileListContent::kForeground: {
      if (services.foreground == nullptr) break;
      uint32_t order = 0;
      for (const ForegroundDefinition* d : services.foreground->All()) {
        FileListEntry& e = data.entries.emplace_back();
        e.name = d->name;
        e.shown = ScreenName(d->name);
        e.description = d->description;
        // scan_order keeps the order the service gave, for sorting later.
        e.scan_order = order++;
      }
      return true;
    }
    case FileListContent::kPrinters: {
      if (services.printers == nullptr) {
        PutAreaVariable("ZMSG02", "The printer list");
        (void)MsgShowNumber(kMsgNotInThisBuild);
        return false;
      }
      uint32_t order = 0;
      for (const PrinterListEntry& p : services.printers->List()) {
        FileListEntry& e = data.entries.emplace_back();
        e.name = p.name;
        e.shown = ScreenName(p.name);
        e.description = p.description;
        // The printer named DEFAULT is marked fixed.
        e.fixed = p.name == "DEFAULT";
        e.scan_order = order++;
      }
      return true;
    }
    case FileListContent::kProfiles:
      if (services.profiles == nullptr) {
        PutAreaVariable("ZMSG02", "The profile list");
        (void)MsgShowNumber(kMsgNotInThisBuild);
        return false;
      }
      BuildProfileEntries(*services.profiles, data);
      return true;
    default:
      break;
  }
  // Each failure message quotes at most 200 characters of the name in screen form.
  if (!ResolveListPattern(pattern, data)) {
    PutAreaVariable("ZMSG01", ScreenName(pattern).substr(0, 200));
    (void)MsgShowNumber(kMsgFileListBadPattern);
    return false;
  }
  const OsCode rc = ScanFolder(data, Sysvars().file_search_attributes);
  // No-more-files means the pattern matched nothing. Any other non-OK code reports the directory
  // together with the system's error text.
  if (rc == kOsErrNoMoreFiles) {
    PutAreaVariable("ZMSG01", ScreenName(data.pattern).substr(0, 200));
    (void)MsgShowNumber(kMsgFileListNoMatch);
    return false;
  }
  if (rc != kOsOk) {
    PutAreaVariable("ZMSG01", ScreenName(data.directory).substr(0, 200));
    PutAreaVariable("ZMSG02", OsErrorText(rc));
    (void)MsgShowNumber(kMsgFileListUnreadable);
    return false;
  }
  SortEntries(data.entries, data.sort_keys);
  return true;
}

// Rebuilds the entries while keeping what the user marked. Only entries that are deleted or carry
// a typed letter are remembered, keyed by name. They are matched by name against the fresh entries
// afterwards.
void FileListApplication::Instance::Refresh() {
  // What the user sees of each entry stays: deleted marks and typed
  // letters, by name.
  std::map<std::string, FileListEntry> before;
  for (FileListEntry& e : data.entries) {
    if (e.deleted || e.pending != ' ') before.emplace(e.name, e);
  }
  // The copy keeps pattern, directory and sort keys but starts with no entries.
  FileListData fresh = data;
  fresh.entries.clear();
  bool built = false;
  if (ListsFiles(kind)) {
    // A failed scan still counts as built when there are marks to carry over. With no marks, a
    // failed scan leaves the list unchanged.
    built = ScanFolder(fresh, Sysvars().file_search_attributes) == kOsOk || !before.empty();
  } else {
    // Build fills data, so the current data is set aside. The fresh copy is built in its place and
    // moved into fresh, and the old data is restored. Build gets an empty pattern here.
    FileListData saved = std::move(data);
    data = fresh;
    built = Build({});
    fresh = std::move(data);
    data = std::move(saved);
  }
  if (!built) return;
  // Kept entries that are no longer found are numbered after every fresh entry. For example, with
  // 5 fresh entries the first kept one gets scan_order 5.
  uint32_t order = static_cast<uint32_t>(fresh.entries.size());
  for (FileListEntry& e : fresh.entries) {
    const auto it = before.find(e.name);
    if (it == before.end()) continue;
    // A deleted mark takes the place of any letter. A carried-over letter sets pending_possible so
    // line-command processing sees it.
    if (it->second.deleted) {
      e.deleted = true;
    } else {
      e.pending = it->second.pending;
      pending_possible = true;
    }
    // Erasing matched names leaves in before only entries that the rebuild no longer has.
    before.erase(it);
  }
  // A deleted file is no longer there: its entry stays, marked.
  for (auto& [name, e] : before) {
    // An entry that is gone and only had a typed letter is dropped.
    if (!e.deleted) continue;
    e.scan_order = order++;
    fresh.entries.push_back(std::move(e));
  }
  // Only the entries and end_number come from the rebuild. The pattern, sort keys and top stay as
  // they were.
  data.entries = std::move(fresh.entries);
  data.end_number = fresh.end_number;
  if (ListsFiles(kind)) MeasureEntries(data);
  // Sorting places kept and fresh entries together by the current keys.
  SortEntries(data.entries, data.sort_keys);
  const uint32_t count = static_cast<uint32_t>(data.entries.size());
  // top stays within 1..count, and is 1 on an empty list. For example, top 40 after the list
  // shrinks to 12 becomes 12.
  data.top = std::clamp<uint32_t>(data.top, 1, std::max<uint32_t>(count, 1));
}

// Gives one row fewer than FileListScreen::AreaRows reports, and never less than 1. Without an
// area, 21 is used, which gives 20.
uint16_t FileListApplication::Instance::EntryRows() const {
  const uint16_t rows = area != nullptr ? FileListScreen::AreaRows(AreaRows(*area)) : 21;
  return rows > 1 ? static_cast<uint16_t>(rows - 1) : 1;
}

bool FileListApplication::Instance::MakePanel() {
  // With no area there is nothing to draw, and that counts as success.
  if (area == nullptr) return true;
  PanLoadError error;
  const PanHandle made = PanCreateFromText(*area, "QFLIST", kPanelText, area->width, &error);
  if (made == kNullHandle) return false;
  // The new panel is created and initialised before the old one is destroyed, so a failure keeps
  // the old panel.
  if (PanInit(*area, made) != 1) {
    (void)PanDestroy(*area, made);
    return false;
  }
  if (panel != kNullHandle) (void)PanDestroy(*area, panel);
  panel = made;
  panel_width = area->width;
  // A new panel is not connected and its layout is unknown, so the next Show connects it and lays
  // it out again.
  connected = false;
  screen.ForgetLayout();
  return true;
}

void FileListApplication::Instance::Show() {
  if (area == nullptr) return;
  // The panel is remade when there is none or when the area width has changed since it was made.
  if (panel == kNullHandle || area->width != panel_width) {
    if (!MakePanel()) return;
  }
  const uint16_t cols = area->width;
  const uint32_t count = static_cast<uint32_t>(data.entries.size());
  data.top = std::clamp<uint32_t>(data.top, 1, std::max<uint32_t>(count, 1));
  PutAreaVariable("ZFLTITL", Title(kind, data));
  // ZROWT is 0 on an empty list and the 1-based top otherwise.
  PutAreaVariable("ZROWT", std::to_string(count == 0 ? 0 : data.top));
  PutAreaVariable("ZROWB", std::to_string(count));
  PutAreaVariable("ZSCR", scroll_amount);

  const FileListLayout layout = LayoutFor(data, cols);
  const DateTimeForm form = SysvarDateTimeForm();
  std::vector<FileListRow> rows;
  const uint16_t entry_rows = EntryRows();
  // top is 1-based, so rows start at index top-1 and stop at the last entry or a full page. For
  // example, top 3 with 10 entries fills rows from indexes 2 to 9.
  for (uint32_t i = data.top - 1; i < count && rows.size() < entry_rows; ++i) {
    const FileListEntry& e = data.entries[i];
    FileListRow& row = rows.emplace_back();
    row.command = e.pending;
    row.text = EntryLine(kind, e, layout, form);
    row.folder = e.directory;
  }
  // The end row goes in only when the page has room, and it takes no input.
  if (rows.size() < entry_rows) {
    FileListRow& end = rows.emplace_back();
    end.input = false;
    end.text = EndLine(kind, data, layout);
  }
  // An unconnected panel is built while disconnected and then connected. A connected panel only
  // has its part redrawn.
  if (!connected) (void)PanDisconnect(*area, panel);
  (void)screen.Build(panel, AreaRows(*area), cols, HeadingLine(kind, layout), rows);
  (void)PanReinit(*area, panel);
  if (!connected) {
    connected = PanConnect(*area, panel) == 1;
  } else {
    (void)DpsUpdatePart(area->part);
  }
  // Messages drawn before stay until the next interaction.
  if (MsgPending()) (void)PanMessage(*area, panel);
}

// Needs a connected panel. The cursor row is saved first for CSR scrolling. Each typed letter is
// stored in its entry. Screen row r maps to index top-1+r-1, so top 11 and row 3 give index 12.
// Rows past the list, such as the end row, are ignored. A blank letter clears the entry's letter.
void FileListApplication::Instance::TakeInput() {
  if (area == nullptr || panel == kNullHandle || !connected) return;
  cursor_row = screen.CursorRow(area->part);
  const uint32_t count = static_cast<uint32_t>(data.entries.size());
  for (const FileListTyped& typed : screen.TakeInput(area->part, panel)) {
    const uint32_t index = data.top - 1 + typed.row - 1;
    if (index >= count) continue;
    data.entries[index].pending = typed.letter;
    if (typed.letter != ' ') pending_possible = true;
  }
  (void)PanApply(*area, panel);
  (void)PanCommit(*area, panel);
  // The messages of the last interaction go with the new one.
  if (!MsgPending()) (void)PanMessage(*area, panel);
  // ZSCR is read back after the panel is applied. A valid amount is stored in its normalised name.
  // An invalid one shows a message and keeps the old amount.
  CvsBuffer<16> typed;
  if (VarGetText("ZSCR", typed.get())) {
    ScrollAmount parsed;
    if (ParseScrollAmount(typed->view(), &parsed)) {
      scroll_amount = ScrollAmountName(parsed);
    } else {
      (void)MsgShowNumber(kMsgFileListBadScroll);
    }
  }
}

// A rollback only redraws. Otherwise the primary command runs first. Line commands run only when
// the command returned true and nothing was handed over. After a hand-over the list isn't drawn,
// because another application takes the area.
void FileListApplication::Instance::Interact(AppControl& control,
                                             const AppInteraction& interaction) {
  handed_over = false;
  if (interaction.input_end == InputEnd::kRollback) {
    Show();
    return;
  }
  bool go_on = true;
  if (!interaction.command.empty()) go_on = PrimaryCommand(control, interaction.command);
  if (go_on && !handed_over) ProcessLineCommands(control);
  if (!handed_over) Show();
}

// Runs when an application this list started returns. The panel was disconnected, so it must
// reconnect. acted is taken before FollowUp runs and tells whether a follow-up answer was due.
// Refresh then picks up changes to files or definitions. Pending line commands go on unless the
// follow-up left a message.
void FileListApplication::Instance::Resume(AppControl& control) {
  handed_over = false;
  connected = false;
  const bool acted = data.follow_up != FileListFollowUp::kNone;
  FollowUp();
  Refresh();
  // The line commands still pending go on, one application at a time.
  if (!acted || !MsgPending()) ProcessLineCommands(control);
  if (!handed_over) Show();
}

// ---------------------------------------------------------------------------
// The driver.

FileListApplication::FileListApplication() = default;
FileListApplication::~FileListApplication() = default;

// Registers the driver for each kind number from kFileUtility through kPickReplace, both included.
void FileListApplication::RegisterIn(AppDriverTable& table) {
  for (uint16_t kind = static_cast<uint16_t>(AppKind::kFileUtility);
       kind <= static_cast<uint16_t>(AppKind::kPickReplace); ++kind) {
    table.Register(static_cast<AppKind>(kind), this);
  }
}

// Lists are keyed by the session number kept in the control state. Find returns null when no list
// has that number.
FileListApplication::Instance* FileListApplication::Find(AppControl& control) {
  const auto it = lists_.find(control.State().session);
  return it == lists_.end() ? nullptr : it->second.get();
}

bool FileListApplication::Start(AppControl& control) {
  const FileListKindInfo& kind = FileListKindOf(control.State().kind);
  // A kind with no file-list info can't start.
  if (kind.kind == AppKind::kNone) return false;
  auto instance = std::make_unique<Instance>(services_, kind);
  Instance& in = *instance;
  in.area = control.Panels();
  in.profile_name = std::string(control.State().profile->view());
  in.data.sort_keys = DefaultSortKeys(Sysvars().file_list_sort_keys);
  // The list is built from the ZDSN variable. On failure the instance is destroyed and no session
  // number is given.
  if (!in.Build(GetVariable("ZDSN"))) return false;
  if (in.area != nullptr && !in.MakePanel()) return false;
  // next_id_ starts at 1, so a session number of 0 means no list. Terminate sets it back to 0.
  const uint32_t id = next_id_++;
  control.State().session = id;
  lists_[id] = std::move(instance);
  in.Show();
  return true;
}

bool FileListApplication::Message(AppMessage message, AppControl& control,
                                  const AppInteraction& interaction) {
  if (message == AppMessage::kStart) return Start(control);
  Instance* in = Find(control);
  // Without a list, every message is reported as handled except Resume, which returns false.
  if (in == nullptr) return message != AppMessage::kResume;
  switch (message) {
    case AppMessage::kResume:
      in->Resume(control);
      return true;
    case AppMessage::kShow:
    case AppMessage::kRebuild:
      // Show and Rebuild force a reconnect on the next draw.
      in->connected = false;
      in->Show();
      return true;
    case AppMessage::kTakeInput:
      in->TakeInput();
      return true;
    case AppMessage::kInteract:
      in->Interact(control, interaction);
      return true;
    case AppMessage::kDisconnect:
    case AppMessage::kSuspend:
      if (in->area != nullptr && in->panel != kNullHandle)
        (void)PanDisconnect(*in->area, in->panel);
      in->connected = false;
      return true;
    case AppMessage::kEnd:
      return true;
    case AppMessage::kTerminate:
      // Erasing the instance destroys its panel, and the session number is cleared.
      lists_.erase(control.State().session);
      control.State().session = 0;
      return true;
    default:
      return true;
  }
}

// True only when the cursor is in this area's part and on the panel's first input field. In
// kPanelText that field is ZCMD.
bool FileListApplication::CursorOnCommandLine(AppControl& control) {
  Instance* in = Find(control);
  if (in == nullptr || in->area == nullptr || in->panel == kNullHandle) return false;
  DpsCursor cursor{};
  if (DpsGetCsrPos(&cursor) != DPS_OK || cursor.part != in->area->part) return false;
  PanInputField field;
  if (PanFirstInput(in->panel, &field) != 1) return false;
  return cursor.field == static_cast<int16_t>(field.index);
}

void FileListApplication::PutCursorOnCommandLine(AppControl& control) {
  Instance* in = Find(control);
  if (in == nullptr || in->area == nullptr || in->panel == kNullHandle) return;
  PanInputField field;
  if (PanFirstInput(in->panel, &field) == 1)
    (void)DpsSetCsrPos(in->area->part, field.row, static_cast<uint16_t>(field.column + 1), 0);
}

void FileListApplication::PutCursorOnData(AppControl& control) {
  Instance* in = Find(control);
  // Places the cursor at column 1 of the first row below the FileListScreen::kPanelRows rows.
  if (in == nullptr || in->area == nullptr) return;
  (void)DpsSetCsrPos(in->area->part, FileListScreen::kPanelRows + 1, 1, 0);
}

// Stores the text in ZCMD and reinitialises the panel so the field shows it. The cursor then goes
// just after the text. For example, 4 characters in a field at column 10 put it at column 15.
void FileListApplication::SetCommandLine(AppControl& control, std::string_view text) {
  Instance* in = Find(control);
  if (in == nullptr || in->area == nullptr || in->panel == kNullHandle) return;
  (void)VarPut("ZCMD", text);
  (void)PanReinit(*in->area, in->panel);
  PanInputField field;
  if (PanFirstInput(in->panel, &field) == 1)
    (void)DpsSetCsrPos(in->area->part, field.row,
                       static_cast<uint16_t>(field.column + 1 + text.size()), 0);
}

}  // namespace qved
