/*
 * Carries out the commands valid in every application. Keywords are held in a table sorted by
 * keyword, and FindGlobalCommand finds an entry by binary search. Entries with a handler act
 * directly on the AppManager. Entries without one carry only flags, which KindAcceptsCommand tests
 * against the running kind. SplitCommand splits typed text into an upper-cased word and a trimmed
 * operand. Handlers report bad input by putting the offending text in ZMSG01 or ZMSG02 and showing
 * a message by number.
 */
#include "display/global_commands.hh"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "display/app_manager.hh"
#include "display/app_variables.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

// Only ASCII a to z change. Every other byte is kept as it is.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

// A whole decimal number of up to 5 digits; nothing for anything else.
std::optional<uint32_t> Number(std::string_view text) {
  // The 5-digit limit keeps the value at most 99999, so it cannot overflow. "042" gives 42, while
  // "" and "1a" give nothing.
  if (text.empty() || text.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(ch - '0');
  }
  return value;
}

void InvalidOperand(std::string_view operand) {
  // The operand goes into ZMSG01 for the message's text.
  PutAreaVariable("ZMSG01", operand);
  (void)MsgShowNumber(kMsgInvalidOperand);
}

void Select(AppManager& manager, std::string_view program, std::string_view operand) {
  // The selection is the program name, then a space and the operand when there is one. For
  // example, EDIT with operand a.txt selects "EDIT a.txt".
  std::string selection(program);
  if (!operand.empty()) {
    selection += ' ';
    selection.append(operand);
  }
  manager.SelectFromManager(selection);
}

void Browse(AppManager& m, std::string_view operand, const AppInput&) {
  Select(m, "BROWSE", operand);
}
void Edit(AppManager& m, std::string_view operand, const AppInput&) {
  Select(m, "EDIT", operand);
}
void View(AppManager& m, std::string_view operand, const AppInput&) {
  Select(m, "VIEW", operand);
}
void FileList(AppManager& m, std::string_view operand, const AppInput&) {
  // ZDSN is set even when the operand is empty.
  PutAreaVariable("ZDSN", operand);
  Select(m, "FLIST", operand);
}

void End(AppManager& m, std::string_view, const AppInput&) {
  (void)m.EndRunning(true);
}

void Colours(AppManager& m, std::string_view, const AppInput&) {
  Select(m, "QVED05", {});
}
void Keys(AppManager& m, std::string_view, const AppInput&) {
  Select(m, "QKBD0A", {});
}
void ScreenSettings(AppManager& m, std::string_view, const AppInput&) {
  Select(m, "QVED01", {});
}

void Cursor(AppManager& m, std::string_view, const AppInput&) {
  if (AppDriver* driver = m.RunningDriver()) driver->PutCursorOnCommandLine(m.AsControl());
  // The placement is noted even when no driver is running.
  m.NoteCursorPlaced();
}

void Retrieve(AppManager& m, std::string_view, const AppInput&) {
  m.Retrieve();
}

void CursorOrRetrieve(AppManager& m, std::string_view operand, const AppInput& input) {
  // The first CRETRIEV puts the cursor on the command line. Pressed again with the cursor already
  // there, it retrieves.
  AppDriver* driver = m.RunningDriver();
  if (driver != nullptr && driver->CursorOnCommandLine(m.AsControl())) {
    Retrieve(m, operand, input);
  } else {
    Cursor(m, operand, input);
  }
}

// DATA: the cursor goes to the first field of the application's data, the
// counterpart of CURSOR.
void Data(AppManager& m, std::string_view, const AppInput&) {
  if (AppDriver* driver = m.RunningDriver()) driver->PutCursorOnData(m.AsControl());
  m.NoteCursorPlaced();
}

void Debug2(AppManager& m, std::string_view, const AppInput&) {
  m.settings().debug_level = 2;
  // The screen is reactivated after the level changes.
  m.host().ReactivateScreen();
}
void Debug3(AppManager& m, std::string_view, const AppInput&) {
  m.settings().debug_level = 3;
  m.host().ReactivateScreen();
}

// DOS with a command runs it; alone it starts the user's shell.
void Dos(AppManager&, std::string_view operand, const AppInput&) {
  // Nothing is run here: the command is stored in the profile variable ZCPCMD. An unset or empty
  // SHELL falls back to /bin/sh.
  std::string command(operand);
  if (command.empty()) {
    const char* shell = std::getenv("SHELL");
    command = shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
  }
  (void)VarPutTo(PoolKind::kProfile, "ZCPCMD", command);
}

void FullSplit(AppManager&, std::string_view, const AppInput&) {
  (void)MsgShowNumber(kMsgNotAvailable);
}

void Help(AppManager& m, std::string_view, const AppInput&) {
  m.Help();
}

// A block of the area's storage that is never given back: for trying the
// storage checks.
void LockViolation(AppManager& m, std::string_view, const AppInput&) {
  (void)MemAlloc(m.host().AreaSubpool(), 8);
}

// LOOP n: the command before it, n times (1 to 255), stopping early when
// one of them starts or ends an application, changes the screens or sets a
// message.
void Loop(AppManager& m, std::string_view operand, const AppInput& input) {
  // With no operand the command runs once. A count of 0 or a non-number is refused, and counts
  // above 255 are cut to 255.
  uint32_t count = 1;
  if (!operand.empty()) {
    const std::optional<uint32_t> n = Number(operand);
    if (!n || *n == 0) {
      InvalidOperand(operand);
      return;
    }
    count = std::min<uint32_t>(*n, 255);
  }
  const auto& list = m.RetrieveList();
  // The newest entry is this LOOP itself.
  if (list.size() < 2) return;
  // Index 0 is this LOOP, so index 1 is the command typed before it. A LOOP there is ignored, so
  // loops cannot nest.
  const std::string command = list[1];
  std::string word;
  std::string_view rest;
  SplitCommand(command, word, rest);
  if (word == "LOOP") return;
  // Only a message that appears during the loop stops it. If one was pending before, messages
  // never stop it.
  const bool message_before = MsgPending();
  for (uint32_t i = 0; i < count; ++i) {
    // The chain depth and the running kind are taken again before each run, so each run is
    // compared with the one before it.
    const AppState before = m.Running();
    const uint16_t depth = m.Depth();
    m.ProcessCommand(command, input);
    if ((!message_before && MsgPending()) || m.Depth() != depth ||
        m.Running().kind != before.kind || m.ScreenActionRequested()) {
      break;
    }
  }
}

void Printer(AppManager& m, std::string_view operand, const AppInput&) {
  // With no operand, the printer list program is selected. A named printer is upper-cased, checked
  // with the host and, if known, stored in ZLPACT.
  if (operand.empty()) {
    Select(m, "QFLLPRT", {});
    return;
  }
  const std::string name = Upper(operand);
  if (!m.host().PrinterExists(name)) {
    PutAreaVariable("ZMSG01", name);
    (void)MsgShowNumber(kMsgPrinterUnknown);
    return;
  }
  (void)VarPut("ZLPACT", name);
}

// LTJUMP: the next logical screen; LTJUMP n: logical screen n.
void ScreenJump(AppManager& m, std::string_view operand, const AppInput&) {
  if (!operand.empty()) {
    const std::optional<uint32_t> n = Number(operand);
    // A screen number must be 1 to 4 and be accepted by RestrictNextTo. After that, the same
    // next-screen request is made with or without an operand.
    if (!n || *n < 1 || *n > 4 || !m.host().RestrictNextTo(static_cast<uint16_t>(*n))) {
      InvalidOperand(operand);
      return;
    }
  }
  m.RequestScreen(AppScreenRequest::kNextScreen, 0);
}

void Nothing(AppManager&, std::string_view, const AppInput&) {}

void PanelIds(AppManager& m, std::string_view operand, const AppInput&) {
  const std::string word = Upper(operand);
  if (word.empty()) {
    // With no operand the setting toggles. ON and OFF are matched in any case. Both toggling and
    // setting redraw every screen, while anything else is refused without a redraw.
    m.settings().panel_ids = !m.settings().panel_ids;
  } else if (word == "ON") {
    m.settings().panel_ids = true;
  } else if (word == "OFF") {
    m.settings().panel_ids = false;
  } else {
    InvalidOperand(operand);
    return;
  }
  m.host().RedrawScreens();
}

// PRINT prints the screen. On the screens of browse, edit and view, PRINT
// with operands (ALL, PART, labels) is the editor's own, which prints lines
// of the file; on a file list, PRINT ALL prints the list.
void Print(AppManager& m, std::string_view operand, const AppInput& input) {
  const AppKind kind = m.Running().kind;
  if (!operand.empty() && (IsFileListKind(kind) || kind == AppKind::kBrowse ||
                           kind == AppKind::kEdit || kind == AppKind::kView)) {
    m.PassToApplication("PRINT " + std::string(operand), input);
    return;
  }
  // Without operands, or in other kinds of application, the screen text is printed. A host without
  // printing gives the not-in-this-build message.
  if (m.host().PrintText(m.host().ScreenText()) == AppServiceResult::kNotAvailable) {
    PutAreaVariable("ZMSG02", "Printing");
    (void)MsgShowNumber(kMsgNotInThisBuild);
  }
}

void Return(AppManager& m, std::string_view, const AppInput&) {
  m.ReturnToFirst();
}

// REXX name [arguments]: a program found along the search paths only; a
// name with a drive, a path or a wildcard character is refused.
void Rexx(AppManager& m, std::string_view operand, const AppInput&) {
  std::string name;
  std::string_view arguments;
  SplitCommand(operand, name, arguments);
  // typed is the name as the user wrote it, since SplitCommand upper-cases the word. For example,
  // "  myprog a b" gives name "MYPROG", typed "myprog" and arguments "a b".
  const size_t cut = operand.find_first_not_of(' ');
  const std::string_view typed =
      cut == std::string_view::npos ? std::string_view() : operand.substr(cut, name.size());
  if (name.empty() || name.find_first_of(":/\\*?") != std::string::npos || name == "." ||
      name == "..") {
    PutAreaVariable("ZMSG01", typed);
    (void)MsgShowNumber(kMsgRexxNameRefused);
    return;
  }
  const int result = m.host().RunRexx(typed, arguments);
  // Result 4 shows the not-found message, 6 the too-large message, and any negative result the
  // not-in-this-build message. Other results show nothing.
  if (result == 4) {
    PutAreaVariable("ZMSG01", typed);
    (void)MsgShowNumber(kMsgRexxNotFound);
  } else if (result == 6) {
    PutAreaVariable("ZMSG01", typed);
    (void)MsgShowNumber(kMsgRexxTooLarge);
  } else if (result < 0) {
    PutAreaVariable("ZMSG02", "REXX");
    (void)MsgShowNumber(kMsgNotInThisBuild);
  }
}

void Split(AppManager& m, std::string_view operand, const AppInput&) {
  // The split row is the cursor row unless a number is given. A number is clamped to 1 through
  // rows - 2, or to 1 on a screen under 3 rows. With 25 rows, "40" gives 23 and "0" gives 1.
  uint16_t row = m.host().CursorScreenRow();
  if (!operand.empty()) {
    const std::optional<uint32_t> n = Number(operand);
    if (!n) {
      InvalidOperand(operand);
      return;
    }
    const uint32_t rows = m.host().ScreenRows();
    const uint32_t last = rows >= 3 ? rows - 2 : 1;
    row = static_cast<uint16_t>(std::clamp<uint32_t>(*n, 1, last));
  }
  m.RequestScreen(AppScreenRequest::kSplit, row);
}

// STACK: the chain of applications, the running one first.
void Stack(AppManager&, std::string_view, const AppInput&) {
  std::string text;
  // Walks the chain from index 0 until At returns nothing, joining program names with " < ". An
  // empty chain still shows the message, with empty text.
  for (uint16_t i = 0;; ++i) {
    const std::optional<AppState> state = AppChain::At(i);
    if (!state) break;
    if (!text.empty()) text += " < ";
    text.append(state->program->view());
  }
  PutAreaVariable("ZMSG02", text);
  (void)MsgShowNumber(kMsgChain);
}

void Swap(AppManager& m, std::string_view, const AppInput&) {
  // The cursor's screen row goes with the swap request.
  m.RequestScreen(AppScreenRequest::kSwap, m.host().CursorScreenRow());
}

void TaskAbort(AppManager& m, std::string_view, const AppInput&) {
  (void)m.EndRunning(false);
}

void User(AppManager& m, std::string_view operand, const AppInput&) {
  if (operand.empty()) {
    Select(m, "QFLFGND", {});
    return;
  }
  const std::string name = Upper(operand);
  // Done and Failed say nothing here. Only a host without foreground definitions shows a message.
  switch (m.host().RunForeground(name)) {
    case AppServiceResult::kDone:
    case AppServiceResult::kFailed:
      break;
    case AppServiceResult::kNotAvailable:
      PutAreaVariable("ZMSG02", "Foreground definitions");
      (void)MsgShowNumber(kMsgNotInThisBuild);
      break;
  }
}

// Must stay sorted by keyword in byte order, since FindGlobalCommand uses lower_bound on it. A
// misplaced entry can never be found. Entries with a null handler are the applications' commands.
constexpr GlobalCommand kCommands[] = {
    {"BOTTOM", 0x22, nullptr},
    {"BROWSE", 0, &Browse},
    {"CANCEL", 0, &End},
    {"COLORS", 0, &Colours},
    {"CRETRIEV", kCmdScreen, &CursorOrRetrieve},
    {"CURSOR", kCmdScreen, &Cursor},
    {"DATA", 0, &Data},
    {"DEBUG2", 0, &Debug2},
    {"DEBUG3", 0, &Debug3},
    {"DOS", 0, &Dos},
    {"DOWN", 0x12, nullptr},
    {"EDIT", 0, &Edit},
    {"END", 0, &End},
    {"FLIST", 0, &FileList},
    {"FSPLIT", 0, &FullSplit},
    {"HELP", kCmdScreen, &Help},
    {"KEYS", 0, &Keys},
    {"LEFT", 0x14, nullptr},
    {"LOCKVIOL", 0, &LockViolation},
    {"LOOP", 0, &Loop},
    {"LPRINTER", 0, &Printer},
    {"LTJUMP", kCmdScreen, &ScreenJump},
    {"NOP", 0, &Nothing},
    {"PANELID", 0, &PanelIds},
    {"PRINT", 0, &Print},
    {"RCHANGE", 0x08, nullptr},
    {"RETRIEVE", kCmdScreen, &Retrieve},
    {"RETURN", 0, &Return},
    {"REXX", 0, &Rexx},
    {"RFIND", 0x04, nullptr},
    {"RIGHT", 0x14, nullptr},
    {"SCREEN", 0, &ScreenSettings},
    {"SPLIT", kCmdScreen, &Split},
    {"STACK", 0, &Stack},
    {"SWAP", kCmdScreen, &Swap},
    {"TASKABORT", kCmdScreen, &TaskAbort},
    {"TOP", 0x22, nullptr},
    {"UP", 0x12, nullptr},
    {"USER", 0, &User},
    {"VIEW", 0, &View},
};

}  // namespace

// The match is exact and case-sensitive, so callers pass an upper-cased keyword, as SplitCommand
// gives.
const GlobalCommand* FindGlobalCommand(std::string_view keyword) {
  const auto* end = std::end(kCommands);
  const auto* found = std::lower_bound(
      std::begin(kCommands), end, keyword,
      [](const GlobalCommand& entry, std::string_view key) { return entry.keyword < key; });
  return found != end && found->keyword == keyword ? found : nullptr;
}

bool KindAcceptsCommand(AppKind kind, uint8_t flags) {
  // Each kind widens the mask: file lists take 0x02, browse adds 0x04 and edit and view add 0x08.
  // Any other kind keeps mask 0 and accepts nothing. RCHANGE (0x08) passes in edit and view but
  // not in browse, while RFIND (0x04) passes in browse too. Bit 0x01 never counts.
  uint8_t mask = 0;
  if (IsFileListKind(kind)) mask = 0x02;
  if (kind == AppKind::kBrowse) mask = 0x06;
  if (kind == AppKind::kEdit || kind == AppKind::kView) mask = 0x0E;
  return (flags & kCmdForApplications & mask) != 0;
}

void SplitCommand(std::string_view command, std::string& word, std::string_view& operand) {
  // Blank or empty input gives an empty word and an empty operand.
  size_t start = command.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    word.clear();
    operand = {};
    return;
  }
  size_t end = command.find(' ', start);
  if (end == std::string_view::npos) end = command.size();
  // The operand is a view into command, so it is valid only while command lives. "  loop  3  "
  // gives word "LOOP" and operand "3".
  word = Upper(command.substr(start, end - start));
  std::string_view rest = command.substr(end);
  const size_t first = rest.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    operand = {};
    return;
  }
  rest.remove_prefix(first);
  // Cuts the trailing spaces, which the check above guarantees are followed by at least one
  // non-space.
  rest.remove_suffix(rest.size() - 1 - rest.find_last_not_of(' '));
  operand = rest;
}

}  // namespace qved
