// Vocabularies of the dump printer.
#include "tools/dump_report_tables.hh"

#include <array>
#include <cstdio>
#include <map>

#include "memory/mem_types.hh"
#include "platform/keyboard_codes.hh"

namespace qved {

// Slices the packed table at offset (month − 1) × 3, so month 3 starts at offset 6 and yields
// "MAR"; the range test above keeps the offset inside the table.
std::string DumpMonthName(int month) {
  static constexpr char kMonths[] = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
  if (month < 1 || month > 12) return "???";
  return std::string(kMonths + (month - 1) * 3, 3);
}

// Usage codes are even numbers from 0 to 100 and index the table at half their value: usage 4
// gives kNames[2], "Memory Manager", and 100 gives kNames[50], the last entry "Sort tree - data".
const char* DumpUsageName(uint16_t usage) {
  static constexpr std::array<const char*, 51> kNames = {
      "Unknown usage",
      "REXX",
      "Memory Manager",
      "Display Presentation Services",
      "File Load/Save Services",
      "PDS directory",
      "Qorvin VED installation program",
      "Utility program",
      "REXX program buffer",
      "Test program",
      "Panel definition ",
      "Tree keys",
      "Tree data ",
      "Task manager",
      "Profile pool tree - keys",
      "Shared pool tree - keys",
      "Function pool tree - keys",
      "Profile pool tree - data",
      "Shared pool tree - data",
      "Function pool tree - data",
      "File list instance",
      "File list tree - keys",
      "File list tree - data",
      "Dialog manager task",
      "Cut/paste block ctrl",
      "Cut/paste block data",
      "Edit file ctrl",
      "Edit file data",
      "Edit file instance",
      "Message pool tree - keys",
      "Message pool tree - data",
      "Variable pool initialization",
      "Variable pool termination",
      "Label tree - keys and data",
      "SYSDSN Enq tree - keys and data",
      "Primary commands tree - keys",
      "Primary commands tree - data",
      "Macro commands tree - keys",
      "Macro commands tree - data",
      "Global EPR tree - keys and data",
      "Task EPR tree - keys and data",
      "Foreground apps tree - keys and data",
      "Logical printers tree - keys and data",
      "Retrieve tree - keys and data",
      "Cut/paste queue tree - keys and data",
      "Keyboard definition tree - keys",
      "Keyboard definition tree - data",
      "Command tree - keys",
      "Command tree - data",
      "Sort tree - keys",
      "Sort tree - data",
  };
  // Odd codes and codes above 100 fall back to entry 0, so the index never passes 50, the table's
  // last position.
  if (usage > 100 || (usage & 1) != 0) return kNames[0];
  return kNames[usage / 2];
}

// Each listed type maps to a string of exactly twelve characters, which keeps the trace columns
// aligned; a type not listed gives an empty string instead.
const char* DumpTraceTypeName(uint8_t type) {
  switch (type) {
    case kTraceEmpty:
      return "????????????";
    case kTraceRc:
      return "       RC = ";
    case kTraceCreate:
      return "    Create  ";
    case kTraceDestroy:
      return "    Destroy ";
    case kTraceAlloc:
      return "  Alloc     ";
    case kTraceRealloc:
      return "  Realloc   ";
    case kTraceFree:
      return "  Free      ";
    case kTraceLock:
      return "  Lock      ";
    case kTraceUnlock:
      return "  Unlock    ";
    case kTraceMarkMod:
      return "  MarkMod   ";
    case kTraceSegAlloc:
      return "Seg Alloc   ";
    case kTraceSegRealloc:
      return "Seg Realloc ";
    case kTraceSegFree:
      return "Seg Free    ";
    case kTraceSegPageOut:
      return "Seg PageOut ";
    case kTraceSegPageIn:
      return "Seg PageIn  ";
    case kTraceSegDiscard:
      return "Seg Discard ";
    case kTraceTime:
      return "Time        ";
    case kTraceKeystroke:
      return "Keystroke   ";
    case kTraceUser:
      return "User        ";
    default:
      return "";
  }
}

// The identifier carries the component in its high byte and the function number in its low byte;
// every component except the memory manager looks the number up in its own table.
std::string DumpApiName(uint16_t api_id) {
  static constexpr const char* kDps[] = {
      "DpsInit",        "DpsTerm",      "DpsGetCurrColors", "DpsGetDfltColors",  "DpsSetCurrColors",
      "DpsLock",        "DpsUnlock",    "DpsRegExit",       "DpsGetLastError",   "DpsGetErrorInfo",
      "DpsGetMode",     "DpsClear",     "not used",         "DpsCopyBuf",        "DpsSetPart",
      "DpsSetTabArray", "DpsSetBounds", "DpsConnectPart",   "DpsDisconnectPart", "DpsUpdatePart",
      "DpsOvlyFld",     "DpsGetCsrPos", "DpsSetCsrPos",     "DpsShow",           "DpsSetBusy",
      "DpsWriteOia",    "DpsApplyKey",  "DpsFirstMod",      "DpsNextMod",        "DpsCommit",
      "DpsCommitAll",   "DpsRollback",  "DpsRollbackAll",   "DpsPeekRow"};
  static constexpr const char* kKeybd[] = {
      "KeybdInit", "KeybdTerm", "KeybdSetAddlKeys", "KeybdTestEnh", "KeybdRead",     "KeybdCond",
      "KeybdTest", "KeybdStat", "KeybdTmRate",      "KeybdPurge",   "KeybdPurgeDup", "KeybdLine"};
  static constexpr const char* kTask[] = {"Task # 0", "Task # 1", "Task # 2", "Task # 3",
                                          "Task # 4", "Task # 5", "Task # 6", "Task # 7"};
  static constexpr const char* kTrexx[] = {
      "TrexxExec",           "TrexxInit",       "TrexxTerm",        "TrexxRegExit",
      "TrexxSubcomRegister", "TrexxSubcomDrop", "TrexxRun",         "TrexxFetchVar",
      "TrexxStoreVar",       "TrexxDropVar",    "Trexx Subcommand", "Trexx Session I/O",
      "Trexx PgmInit",       "Trexx PgmTerm"};
  static constexpr const char* kPan[] = {
      "PanCreate",    "PanInit",       "PanReinit",    "PanDestroy",        "PanApply",
      "PanConnect",   "PanDisconnect", "PanMessage",   "PanQueryRexxNames", "PanPeekZcmd",
      "PanEraseZcmd", "PanFirstInput", "PanNextInput", "PanCommit"};
  static constexpr const char* kTree[] = {"TreeCreate", "TreeDestroy", "TreeDup",     "TreeLocate",
                                          "TreeStore",  "TreeDelete",  "TreeTraverse"};
  const int component = api_id >> 8;
  const int n = api_id & 0xFF;
  // pick treats the number as 1-based: n = 1 gives the table's first entry, while 0 or anything
  // past the table's size gives "". For example, kDps with n = 3 gives "DpsGetCurrColors".
  auto pick = [n](const auto& table) -> std::string {
    const int count = static_cast<int>(std::size(table));
    return n >= 1 && n <= count ? table[n - 1] : "";
  };
  switch (component) {
    case kComponentMemMgr:
      // Memory-manager numbers are handed whole to MemFunctionName, which does its own range
      // handling.
      return MemFunctionName(n);
    case kComponentDps:
      return pick(kDps);
    case kComponentKeybd:
      return pick(kKeybd);
    case kComponentTask:
      // Task numbers are 0-based, unlike the pick tables, so 0..7 map directly to "Task #
      // 0".."Task # 7". The mask on the low byte keeps n from being negative.
      return n <= 7 ? kTask[n] : "";
    case kComponentTrexx:
      return pick(kTrexx);
    case kComponentPan:
      return pick(kPan);
    case kComponentTree:
      return pick(kTree);
    default:
      return "";
  }
}

namespace {

// Key codes to names, built from the keyboard's own key builders so that the
// codes are those the keyboard reports. The first name given to a code wins.
const std::map<uint16_t, std::string>& KeyNames() {
  // An immediately-invoked lambda builds the table once, on the first call; the language runs a
  // function-local static's initializer only once, even when first calls happen at the same time.
  static const std::map<uint16_t, std::string> names = [] {
    std::map<uint16_t, std::string> m;
    // emplace leaves an existing entry untouched, so if two builders produce the same code the
    // name added first is kept; the order of the loops below decides any such clash.
    auto add = [&m](PcKey key, std::string name) { m.emplace(key.code, std::move(name)); };
    static constexpr struct {
      int mods;
      const char* prefix;
    } kMods[] = {{0, ""}, {kModShift, "SHIFT_"}, {kModCtrl, "CTRL_"}, {kModAlt, "ALT_"}};
    static constexpr struct {
      NamedKey key;
      const char* name;
    } kNamed[] = {{NamedKey::kEnter, "ENTER"}, {NamedKey::kNumEnter, "NUM_ENTER"},
                  {NamedKey::kTab, "TAB"},     {NamedKey::kBacktab, "BACKTAB"},
                  {NamedKey::kEsc, "ESC"},     {NamedKey::kBackspace, "BACKSPACE"}};
    static constexpr struct {
      GreyKey key;
      const char* name;
    } kGrey[] = {{GreyKey::kHome, "HOME"}, {GreyKey::kUp, "UP"},       {GreyKey::kPgUp, "PGUP"},
                 {GreyKey::kLeft, "LEFT"}, {GreyKey::kRight, "RIGHT"}, {GreyKey::kEnd, "END"},
                 {GreyKey::kDown, "DOWN"}, {GreyKey::kPgDn, "PGDN"},   {GreyKey::kIns, "INS"},
                 {GreyKey::kDel, "DEL"}};
    // Each named key is added plain and with the SHIFT_, CTRL_ and ALT_ prefixes, and all of these
    // come before any function key.
    for (const auto& mod : kMods) {
      for (const auto& k : kNamed)
        add(PcNamedKey(k.key, mod.mods), mod.prefix + std::string(k.name));
    }
    for (const auto& mod : kMods) {
      for (int f = 1; f <= 12; ++f) {
        char name[16];
        // Numbers are printed with two digits, so f = 5 with CTRL_ gives "CTRL_PF05"; the longest
        // name, "SHIFT_PF12", fits the 16-byte buffer.
        std::snprintf(name, sizeof name, "%sPF%02d", mod.prefix, f);
        add(PcFunctionKey(f, mod.mods), name);
      }
    }
    for (const auto& mod : kMods) {
      // No SHIFT_ grey names are built. A shifted grey code therefore has a name only if an
      // earlier builder produced the same code; otherwise DumpKeyName spells it out from its
      // bytes.
      if (mod.mods == kModShift) continue;
      for (const auto& k : kGrey) add(PcGreyKey(k.key, mod.mods), mod.prefix + std::string(k.name));
    }
    // Each letter gets an ALT_ name built from its lower-case character and a CTRL_ name built
    // from its control character: 'C' gives PcAltKey('c') and PcControlKey(3).
    for (char c = 'A'; c <= 'Z'; ++c) {
      add(PcAltKey(static_cast<uint8_t>(c - 'A' + 'a')), std::string("ALT_") + c);
      add(PcControlKey(static_cast<uint8_t>(c - 'A' + 1)), std::string("CTRL_") + c);
    }
    for (char c = '0'; c <= '9'; ++c)
      add(PcAltKey(static_cast<uint8_t>(c)), std::string("ALT_") + c);
    add(PcCharKey(' '), "SPACE");
    // These four codes are stored directly rather than through a builder; because they come last,
    // each keeps its name only if no builder produced that code earlier.
    m.emplace(0xB800, "L_CTRL_KEY");
    m.emplace(0xB900, "L_ALT_KEY");
    m.emplace(0xBA00, "R_CTRL_KEY");
    m.emplace(0xBB00, "R_ALT_KEY");
    return m;
  }();
  return names;
}

}  // namespace

std::string DumpKeyName(uint16_t code) {
  const auto& names = KeyNames();
  if (auto it = names.find(code); it != names.end()) return it->second;
  char text[16];
  const unsigned ch = code & 0xFF;
  // A nonzero character byte other than 0xE0 is printed as three decimal digits, so low byte 0x41
  // gives "ALT065". Otherwise both bytes are printed in hex, low byte first, so an unnamed 0x9900
  // gives "HEX0099". Both forms fit the buffer.
  if (ch != 0 && ch != 0xE0) {
    std::snprintf(text, sizeof text, "ALT%03u", ch);
  } else {
    std::snprintf(text, sizeof text, "HEX%02X%02X", ch, code >> 8);
  }
  return text;
}

}  // namespace qved
