// The primary commands of a file list: B, E, V and SELECT on a named
// entry, scrolling, LOCATE, SORT, PRINT ALL and CONFIRM.
#include <algorithm>

#include "dialog/msg_show.hh"
#include "dialog/sysvar_datetime.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "display/app_variables.hh"
#include "display/global_commands.hh"
#include "editor/edit_scroll.hh"
#include "filelist/file_list_instance.hh"
#include "filelist/file_list_scan.hh"
#include "filelist/file_list_sort.hh"
#include "filelist/foreground_definitions.hh"
#include "filelist/printer_definition.hh"

namespace qved {
namespace {

// Upper-cases ASCII letters only, leaving other bytes as they are.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Strips spaces only, not tabs.
std::string Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Fills ZMSG01 with at most 200 characters of the name in screen form, then shows the message.
void ShowWithName(uint16_t message, std::string_view name) {
  PutAreaVariable("ZMSG01", ScreenName(name).substr(0, 200));
  (void)MsgShowNumber(message);
}

}  // namespace

// A false return stops Interact from processing line commands. Each error shows a message before
// returning false.
bool FileListApplication::Instance::PrimaryCommand(AppControl& control, std::string_view command) {
  std::string word;
  std::string_view rest;
  SplitCommand(command, word, rest);
  const std::string operand = Trim(rest);
  const bool files = ListsFiles(kind);

  if (word == "UP" || word == "DOWN" || word == "TOP" || word == "BOTTOM") {
    Scroll(word, operand);
    return true;
  }
  // These commands need a name.
  if (word == "B" || word == "E" || word == "V") {
    if (operand.empty()) {
      (void)MsgShowNumber(kMsgFileListNoName);
      return false;
    }
    if (files) {
      // The file utility allows every letter. Other kinds allow only the letters in kind.letters.
      if (kind.kind != AppKind::kFileUtility && kind.letters.find(word[0]) == std::string::npos) {
        PutAreaVariable("ZMSG01", std::string(kind.shown));
        (void)MsgShowNumber(kMsgFileListBadLetter);
        return false;
      }
      // A name starting with / is used as it is. Any other name is appended to data.directory, so
      // directory "/home/x/" and "a.txt" give "/home/x/a.txt".
      const std::string full = operand.starts_with('/') ? operand : data.directory + operand;
      const char* program = word == "B" ? "BROWSE " : word == "E" ? "EDIT " : "VIEW ";
      HandOver(control, program + full, profile_name);
      return true;
    }
    // Definition lists take only E.
    if (word != "E") {
      ShowWithName(kMsgFileListBadCommand, word);
      return false;
    }
    // E on a definition list edits the definition of that name, and
    // makes it first when there is none.
    const std::string name = Upper(operand);
    // E on a foreground name with no definition first stores an empty definition of that name. The
    // list is then refreshed so the new entry shows.
    if (kind.content == FileListContent::kForeground && services.foreground != nullptr &&
        services.foreground->Find(name) == nullptr) {
      ForegroundDefinition fresh;
      fresh.name = name;
      if (!services.foreground->Store(fresh)) {
        (void)MsgShowNumber(kMsgFileListBadForeground);
        return false;
      }
      Refresh();
    }
    // A printer is added only when its name is valid. If Add fails, nothing is refreshed and the
    // edit still goes ahead.
    if (kind.content == FileListContent::kPrinters && services.printers != nullptr &&
        PrinterNameValid(name) && services.printers->Add(name)) {
      Refresh();
    }
    return EditDefinition(control, name);
  }
  if (word == "S" || word == "SEL" || word == "SELECT") {
    if (operand.empty()) {
      (void)MsgShowNumber(kMsgFileListNoName);
      return false;
    }
    // An exact name match is tried first, then a case-insensitive one. The first match in list
    // order wins.
    auto it = std::find_if(data.entries.begin(), data.entries.end(),
                           [&](const FileListEntry& e) { return e.name == operand; });
    if (it == data.entries.end()) {
      it = std::find_if(data.entries.begin(), data.entries.end(),
                        [&](const FileListEntry& e) { return Upper(e.name) == Upper(operand); });
    }
    if (it == data.entries.end()) {
      ShowWithName(kMsgFileListNotFound, operand);
      return false;
    }
    // SELECT runs the S line command on the entry that was found.
    return RunLineCommand(control, static_cast<size_t>(it - data.entries.begin()), 'S');
  }
  if (word == "L" || word == "LOC" || word == "LOCATE") {
    if (operand.empty()) {
      (void)MsgShowNumber(kMsgFileListNoName);
      return false;
    }
    bool bad = false;
    const DateTimeForm form = SysvarDateTimeForm();
    const std::optional<size_t> at = LocateEntry(data.entries, data.sort_keys, operand, form, &bad);
    if (bad) {
      // (key-1)%4+1 takes the field of the first sort key. Keys 1 to 4 map to themselves, 5 maps
      // to 1 and 8 maps to 4. This decides which form the error message asks for.
      const bool by_date = !data.sort_keys.empty() && (data.sort_keys[0] - 1) % 4 + 1 == kSortDate;
      PutAreaVariable("ZMSG02", by_date ? "a date written as " + FormatDatePattern(form)
                                        : std::string("a number of bytes"));
      (void)MsgShowNumber(kMsgFileListBadLocate);
      return false;
    }
    if (!at) {
      ShowWithName(kMsgFileListNotFound, operand);
      return false;
    }
    // The found index is 0-based, while top is 1-based.
    data.top = static_cast<uint32_t>(*at + 1);
    return true;
  }
  if (word == "SORT") {
    // SORT without operands goes back to the default keys from the settings.
    std::optional<std::vector<uint8_t>> keys =
        operand.empty() ? std::optional(DefaultSortKeys(Sysvars().file_list_sort_keys))
                        : ParseSortOperands(operand);
    if (!keys) {
      (void)MsgShowNumber(kMsgFileListBadSort);
      return false;
    }
    data.sort_keys = std::move(*keys);
    // Typed letters are cleared because the rows move.
    for (FileListEntry& e : data.entries) e.pending = ' ';
    SortEntries(data.entries, data.sort_keys);
    data.top = 1;
    return true;
  }
  if (word == "PRINT") {
    if (Upper(operand) != "ALL") {
      (void)MsgShowNumber(kMsgFileListBadPrint);
      return false;
    }
    PrintAll();
    return true;
  }
  if (word == "CONFIRM") {
    const std::string value = Upper(operand);
    if (value != "ON" && value != "OFF") {
      (void)MsgShowNumber(kMsgFileListBadConfirm);
      return false;
    }
    (void)VarPutTo(PoolKind::kProfile, "ZDELCONF", value == "ON" ? "Y" : "N");
    return true;
  }
  // An unknown word is shown upper-cased and cut to 32 characters.
  ShowWithName(kMsgFileListBadCommand, Upper(word).substr(0, 32));
  return false;
}

void FileListApplication::Instance::Scroll(std::string_view word, std::string_view operand) {
  const uint32_t count = static_cast<uint32_t>(data.entries.size());
  const uint32_t page = EntryRows();
  // The last page shows the last entries and the **END** row.
  const uint32_t last_top = count + 1 > page ? count + 2 - page : 1;
  if (word == "TOP") {
    data.top = 1;
    return;
  }
  if (word == "BOTTOM") {
    data.top = std::max<uint32_t>(last_top, 1);
    return;
  }
  ScrollAmount amount;
  // Without an operand, the stored scroll amount is used.
  if (!ParseScrollAmount(operand.empty() ? std::string_view(scroll_amount) : operand, &amount)) {
    (void)MsgShowNumber(kMsgFileListBadScroll);
    return;
  }
  const bool down = word == "DOWN";
  if (amount.kind == ScrollAmount::Kind::kMax) {
    data.top = down ? std::max<uint32_t>(last_top, 1) : 1;
    return;
  }
  uint32_t lines = ScrollCount(amount, page);
  if (amount.kind == ScrollAmount::Kind::kCursor && cursor_row != 0) {
    // The cursor's row goes to the top (DOWN) or to the bottom (UP).
    lines = down ? cursor_row - 1u : page - cursor_row;
    // The cursor already on the target row scrolls a full page instead.
    if (lines == 0) lines = page;
  }
  if (down) {
    // DOWN is capped at the entry count, not at last_top, so the last entry can end up alone at
    // the top. For example, top 25 plus 20 lines with 30 entries gives 30.
    data.top = std::min<uint32_t>(data.top + lines, std::max<uint32_t>(count, 1));
  } else {
    // UP stops at the first entry.
    data.top = data.top > lines ? data.top - lines : 1;
  }
}

}  // namespace qved
