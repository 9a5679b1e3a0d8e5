// The line commands of the file lists, the follow-up of the confirmation,
// rename and information panels, and printing.
#include <cstdio>

#include "dialog/msg_show.hh"
#include "dialog/sysvar_datetime.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "display/app_manager.hh"
#include "display/app_selection.hh"
#include "display/app_variables.hh"
#include "editor/edit_session.hh"
#include "editor/profile_options.hh"
#include "editor/profile_store.hh"
#include "filelist/file_list_instance.hh"
#include "filelist/file_list_lines.hh"
#include "filelist/file_list_scan.hh"
#include "filelist/file_list_sort.hh"
#include "filelist/foreground_definitions.hh"
#include "filelist/foreground_run.hh"
#include "platform/os_files.hh"
#include "platform/os_find.hh"

namespace qved {
namespace {

// Only blanks are stripped, not tabs.
std::string Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Only ASCII a to z change.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// A printer definition's name: 1 to 8 letters, digits or "_", the first
// not a digit.
bool IsPrinterListName(std::string_view name) {
  // Only upper-case letters pass, so the caller upper-cases the name first, as `EditDefinition`
  // does.
  if (name.empty() || name.size() > 8 || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// ZMSG01 gets the numeric code and ZMSG02 its text. ZMSG03 gets the name as shown on screen, cut
// to 200 bytes.
void ShowOsError(uint16_t message, OsCode code, std::string_view name) {
  PutAreaVariable("ZMSG01", std::to_string(code));
  PutAreaVariable("ZMSG02", OsErrorText(code));
  PutAreaVariable("ZMSG03", ScreenName(name).substr(0, 200));
  (void)MsgShowNumber(message);
}

// The logical screen's number in four digits, for ZUFInnnn.
std::string ScreenNumber() {
  // The number stays 1 when ZSCREEN cannot be read, is not a number, or is 0. Taking it modulo
  // 10000 keeps four digits: 3 becomes "0003" and 12345 becomes "2345".
  CvsBuffer<16> value;
  unsigned number = 1;
  if (VarGetText("ZSCREEN", value.get())) {
    unsigned parsed = 0;
    if (std::sscanf(std::string(value->view()).c_str(), "%u", &parsed) == 1 && parsed > 0)
      number = parsed;
  }
  char text[8];
  std::snprintf(text, sizeof text, "%04u", number % 10000);
  return text;
}

}  // namespace

// The folder and the entry name are joined as they are, with no separator added; `index` must lie
// within `entries`.
std::string FileListApplication::Instance::FullName(size_t index) const {
  return data.directory + data.entries[index].name;
}

// The profiles list passes the chosen entry as ZEPNAME, while every other list passes its own
// profile name. Setting `handed_over` ends the loop in `ProcessLineCommands`.
void FileListApplication::Instance::HandOver(AppControl& control, const std::string& text,
                                             std::string_view profile, std::string_view foreground,
                                             std::string_view printer) {
  data.command_text = text;
  PutAreaVariable("ZSEL", text);
  PutAreaVariable("ZEPNAME", kind.content == FileListContent::kProfiles ? profile : profile_name);
  PutAreaVariable("ZFNAME", foreground);
  PutAreaVariable("ZLPNAME", printer);
  control.LeaveSelection(text);
  handed_over = true;
}

// Entries are handled in list order until one hands over or fails; the entries after it keep their
// letters for the next call. A letter the list does not accept stays on its entry, and the message
// shows the list's name.
void FileListApplication::Instance::ProcessLineCommands(AppControl& control) {
  if (!pending_possible) return;
  size_t i = 0;
  for (; i < data.entries.size() && !handed_over; ++i) {
    const char letter = data.entries[i].pending;
    if (letter == ' ') continue;
    if (kind.letters.find(letter) == std::string_view::npos) {
      PutAreaVariable("ZMSG01", std::string(kind.shown));
      (void)MsgShowNumber(kMsgFileListBadLetter);
      return;
    }
    // The letter is cleared before running so the command is not repeated the next time through.
    data.entries[i].pending = ' ';
    if (!RunLineCommand(control, i, letter)) return;
  }
  // The flag is cleared only when every entry was walked. A hand-over on the last entry also ends
  // here, since `i` was already advanced.
  if (i == data.entries.size()) pending_possible = false;
}

// An entry marked deleted takes no command. Foreground, printer, profile and pick lists are
// handled by content; only file lists reach the letter switch below.
bool FileListApplication::Instance::RunLineCommand(AppControl& control, size_t index, char letter) {
  FileListEntry& e = data.entries[index];
  if (e.deleted) {
    (void)MsgShowNumber(kMsgFileListGone);
    return false;
  }
  switch (kind.content) {
    case FileListContent::kForeground: {
      ForegroundDefinitions* defs = services.foreground;
      if (defs == nullptr) return false;
      if (letter == 'E') return EditDefinition(control, e.name);
      if (letter == 'D') {
        if (ForegroundName(e.name).empty()) {
          (void)MsgShowNumber(kMsgFileListBadForeground);
          return false;
        }
        (void)defs->Remove(e.name);
        e.deleted = true;
        return true;
      }
      // S: the command runs once this step is over; the list comes back
      // after the user has seen its output.
      if (!RunForegroundDef(*defs, e.name)) return false;
      // `handed_over` is set without `HandOver`, so the loop stops and no selection is passed on.
      handed_over = true;
      return true;
    }
    case FileListContent::kPrinters:
      if (services.printers == nullptr) return false;
      if (letter == 'E') return EditDefinition(control, e.name);
      if (letter == 'D') {
        if (e.fixed) {
          (void)MsgShowNumber(kMsgFileListDefaultKept);
          return false;
        }
        (void)services.printers->Remove(e.name);
        e.deleted = true;
        return true;
      }
      // Any letter other than E or D makes the printer the active one.
      services.printers->MakeActive(e.name);
      PutAreaVariable("ZMSG01", e.name);
      (void)MsgShowNumber(kMsgFileListPrinterActive);
      return true;
    case FileListContent::kProfiles:
      if (services.profiles == nullptr) return false;
      if (letter == 'D') {
        if (e.fixed) {
          (void)MsgShowNumber(kMsgFileListDefaultKept);
          return false;
        }
        if (!services.profiles->DeleteProfile(e.name)) {
          ShowOsError(kMsgFileListNotDeleted, OsLastError(), "_" + e.name + ".EPR");
          return false;
        }
        e.deleted = true;
        return true;
      }
      // Any letter other than D edits the profile.
      return EditDefinition(control, e.name);
    case FileListContent::kPick:
      return PickFile(control, index);
    case FileListContent::kFiles:
      break;
  }

  const std::string full = FullName(index);
  // A folder, or a name with a wildcard, opens a new file list instead of a file.
  const bool opens_list = e.directory || HasWildcard(e.name);
  switch (letter) {
    case 'B':
    case 'E':
    case 'S':
    case 'V': {
      if (opens_list) {
        HandOver(control, "FLIST " + full);
        return true;
      }
      char program = letter;
      // S uses the program of the list's own kind: a browse list browses, a view list views, and
      // every other kind edits.
      if (letter == 'S') {
        program = kind.kind == AppKind::kFileBrowse ? 'B'
                  : kind.kind == AppKind::kFileView ? 'V'
                                                    : 'E';
      }
      const char* text = program == 'B' ? "BROWSE " : program == 'V' ? "VIEW " : "EDIT ";
      HandOver(control, text + full);
      return true;
    }
    case 'D': {
      if (e.directory) {
        (void)MsgShowNumber(kMsgFileListFolder);
        return false;
      }
      CvsBuffer<4> confirm;
      // The user is asked unless ZDELCONF reads "N" in either case; if the variable cannot be
      // read, the question is asked. `follow_up` and `work_name` let `FollowUp` act on the answer.
      const bool ask = !VarGetText("ZDELCONF", confirm.get()) || Upper(confirm->view()) != "N";
      if (!ask) return DeleteFile(index);
      data.follow_up = FileListFollowUp::kDelete;
      data.work_name = full;
      PutAreaVariable("ZDSN", full);
      PutAreaVariable("ZCONF", "N");
      HandOver(control, "QDFCONF");
      return true;
    }
    // The rename panel starts with the current full name in ZDSNRET.
    case 'R':
      data.follow_up = FileListFollowUp::kRename;
      data.work_name = full;
      PutAreaVariable("ZDSN", full);
      PutAreaVariable("ZDSNRET", full);
      PutAreaVariable("ZCONF", "N");
      HandOver(control, "QRENM");
      return true;
    case 'I':
      return ShowInformation(control, index);
    case 'P':
      if (e.directory) {
        (void)MsgShowNumber(kMsgFileListFolder);
        return false;
      }
      return PrintFile(index);
    case 'U': {
      const std::string base = std::string(BaseOf(e.name));
      (void)VarPut("ZEDFQNM", full);
      (void)VarPut("ZEDNAME", e.name);
      (void)VarPut("ZEDBASE", base);
      HandOver(control, "QFLFGND");
      return true;
    }
    default:
      return false;
  }
}

bool FileListApplication::Instance::EditDefinition(AppControl& control, const std::string& name) {
  switch (kind.content) {
    case FileListContent::kForeground:
      if (services.foreground == nullptr || services.foreground->Find(name) == nullptr) {
        (void)MsgShowNumber(kMsgFileListBadForeground);
        return false;
      }
      HandOver(control, "QFGND " + ForegroundName(name), {}, ForegroundName(name));
      return true;
    case FileListContent::kPrinters: {
      const std::string upper = Upper(name);
      if (!IsPrinterListName(upper)) {
        (void)MsgShowNumber(kMsgFileListBadPrinter);
        return false;
      }
      HandOver(control, "QLPR1", {}, {}, upper);
      return true;
    }
    case FileListContent::kProfiles: {
      const std::string upper = Upper(name);
      // Profile names are limited to 1 to 7 bytes.
      if (upper.empty() || upper.size() > 7 || !IsValidMemberName(upper)) {
        (void)MsgShowNumber(kMsgFileListBadProfile);
        return false;
      }
      HandOver(control, "QEPR1", upper);
      return true;
    }
    default:
      return false;
  }
}

// Choosing a folder rebuilds the list on a copy, with the list's wildcard appended. The copy
// replaces `data` only after a successful scan, so a failure leaves the list unchanged. False is
// answered even on success, which ends the caller's loop, since its indices belong to the old
// entries.
bool FileListApplication::Instance::PickFile(AppControl& control, size_t index) {
  FileListEntry& e = data.entries[index];
  if (e.directory) {
    // A folder is opened in this same pick list.
    FileListData next = data;
    if (!ResolveListPattern(FullName(index) + "/" + data.wildcard, next)) return false;
    const OsCode rc = ScanFolder(next, Sysvars().file_search_attributes);
    if (rc != kOsOk) {
      PutAreaVariable("ZMSG01", ScreenName(next.pattern).substr(0, 200));
      PutAreaVariable("ZMSG02", OsErrorText(rc));
      (void)MsgShowNumber(rc == kOsErrNoMoreFiles ? kMsgFileListNoMatch : kMsgFileListUnreadable);
      return false;
    }
    SortEntries(next.entries, next.sort_keys);
    next.top = 1;
    data = std::move(next);
    return false;
  }
  const std::string full = QualifyFileName(FullName(index));
  if (full.empty()) {
    PutAreaVariable("ZMSG01", ScreenName(FullName(index)).substr(0, 200));
    (void)MsgShowNumber(kMsgCannotQualify);
    return false;
  }
  const std::string_view program = AppKindProgram(kind.kind);
  HandOver(control, std::string(program) + " " + full);
  return true;
}

// `follow_up` is cleared first so the answer is acted on only once; the information panel needs no
// answer. The entry is found again by its full name, the last match winning. Nothing happens when
// the answer is not "Y" or the entry is gone.
void FileListApplication::Instance::FollowUp() {
  const FileListFollowUp follow_up = data.follow_up;
  data.follow_up = FileListFollowUp::kNone;
  if (follow_up == FileListFollowUp::kNone || follow_up == FileListFollowUp::kInformation) return;
  const bool yes = Upper(Trim(GetVariable("ZCONF"))) == "Y";
  PutAreaVariable("ZCONF", "N");
  size_t index = data.entries.size();
  for (size_t i = 0; i < data.entries.size(); ++i) {
    if (FullName(i) == data.work_name) index = i;
  }
  if (!yes || index == data.entries.size()) return;
  if (follow_up == FileListFollowUp::kDelete) {
    (void)DeleteFile(index);
  } else {
    (void)RenameFile(index, Trim(GetVariable("ZDSNRET")));
  }
}

bool FileListApplication::Instance::DeleteFile(size_t index) {
  const std::string full = FullName(index);
  if (const OsCode rc = OsDelete(full)) {
    ShowOsError(kMsgFileListNotDeleted, rc, full);
    return false;
  }
  // The entry is marked rather than erased, so the other indices stay valid.
  data.entries[index].deleted = true;
  return true;
}

// An empty name, or the same name, changes nothing and succeeds. A name without a leading "/" is
// joined to the list's folder, so "b.txt" in "/d/" becomes "/d/b.txt". Trailing slashes are
// dropped, except for a lone "/". The entry is renamed only when the target stays in the listed
// folder.
bool FileListApplication::Instance::RenameFile(size_t index, std::string_view new_name) {
  const std::string full = FullName(index);
  if (new_name.empty() || new_name == full) return true;
  std::string target =
      new_name.starts_with('/') ? std::string(new_name) : data.directory + std::string(new_name);
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  if (const OsCode rc = OsRename(full, target)) {
    ShowOsError(kMsgFileListNotRenamed, rc, full);
    return false;
  }
  FileListEntry& e = data.entries[index];
  const size_t slash = target.rfind('/');
  if (target.substr(0, slash + 1) == data.directory) {
    e.name = target.substr(slash + 1);
    e.shown = ScreenName(e.name);
  }
  PutAreaVariable("ZMSG01", ScreenName(target).substr(0, 200));
  (void)MsgShowNumber(kMsgFileListRenamed);
  return true;
}

// The panel starts from the values the list holds, with `allocated` set to the size. A new find
// replaces them only when the path has no wildcard and the find returns the same name. The
// variable's name carries the screen number, so each logical screen keeps its own text.
bool FileListApplication::Instance::ShowInformation(AppControl& control, size_t index) {
  const FileListEntry& e = data.entries[index];
  const std::string full = FullName(index);
  FileInformation info;
  info.size = e.size;
  info.write_date = e.date;
  info.write_time = e.time;
  info.attributes = e.attributes;
  info.allocated = e.size;
  if (!HasWildcard(full)) {
    OsFindRecord find(full, kAttrHidden | kAttrSystem | kAttrDirectory);
    if (OsFindFirst(&find) == kOsOk && find.found.name_view() == e.name) {
      const OsFindBuffer& f = find.found;
      info.size = f.full_size;
      info.allocated = f.allocated;
      info.creation_date = f.creation_date;
      info.creation_time = f.creation_time;
      info.access_date = f.access_date;
      info.access_time = f.access_time;
      info.write_date = f.write_date;
      info.write_time = f.write_time;
      info.attributes = f.attributes;
    }
  }
  PutAreaVariable("ZUFI" + ScreenNumber(), InformationText(info, SysvarDateTimeForm()));
  PutAreaVariable("ZDSN", full);
  PutAreaVariable("ZCONF", "N");
  data.follow_up = FileListFollowUp::kInformation;
  data.work_name = full;
  HandOver(control, "QINFO");
  return true;
}

// The file is loaded through a browse session. The profile is the list's own, or else one chosen
// from the file name; a built-in profile is used when it cannot be opened, and an opened profile
// is released after loading. A partial load still prints.
bool FileListApplication::Instance::PrintFile(size_t index) {
  if (services.printing == nullptr) {
    PutAreaVariable("ZMSG02", "Printing");
    (void)MsgShowNumber(kMsgNotInThisBuild);
    return false;
  }
  const std::string full = FullName(index);
  EditSession session;
  session.mode = SessionMode::kBrowse;
  session.file_name = full;
  // The list's own profile, else one by the file's extension, released
  // again after printing.
  std::string name = profile_name;
  if (name.empty()) name = ChooseProfileName(full, {});
  const bool opened =
      services.profiles != nullptr && services.profiles->OpenProfile(name, session.profile());
  if (!opened) SetBuiltInProfile(session.profile(), name);
  std::vector<std::string> lines;
  bool loaded = false;
  if (session.Open()) {
    const uint16_t rc = session.LoadFile(false);
    loaded = rc == kLoadComplete || rc == kLoadPartial;
    if (loaded) {
      const LineStore& store = session.store();
      for (LineHandle line = store.FirstLine(store.list().first, kMaskData); line;
           line = store.NextLine(line, kMaskData)) {
        lines.emplace_back(store.Text(line).view());
      }
    }
  }
  if (opened) services.profiles->ReleaseProfile(name, session.profile());
  if (!loaded) {
    // The OS error is shown only when `MsgPending` reports no message, so a message set while
    // loading is kept.
    if (!MsgPending()) ShowOsError(kMsgFileListPrintFailed, OsLastError(), full);
    return false;
  }
  return services.printing->Print(lines, full) == 0;
}

void FileListApplication::Instance::PrintAll() {
  if (services.printing == nullptr) {
    PutAreaVariable("ZMSG02", "Printing");
    (void)MsgShowNumber(kMsgNotInThisBuild);
    return;
  }
  // Without a display area, a width of 80 is used.
  const FileListLayout layout = LayoutFor(data, area != nullptr ? area->width : 80);
  const DateTimeForm form = SysvarDateTimeForm();
  // The lines in the columns the screen shows them in: the heading after
  // its field's attribute cell, each entry after the line command field;
  // trailing blanks are left off.
  std::vector<std::string> lines;
  lines.push_back(" " + HeadingLine(kind, layout));
  for (const FileListEntry& e : data.entries)
    lines.push_back("   " + EntryLine(kind, e, layout, form));
  // When a line is all blanks, `find_last_not_of` returns npos, and npos plus 1 wraps to 0, so the
  // whole line is erased.
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  (void)services.printing->Print(lines, data.pattern);
}

}  // namespace qved
