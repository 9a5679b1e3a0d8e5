/*
 * Runs an interactive form on the display services until F3 or the end of key input. RunDemo
 * starts the keyboard and the display services, builds the block described by Form in a subpool of
 * its own and connects it as part 1. Its loop then lays the form out again after a terminal size
 * change, shows the image and reads a key. It handles Enter, F12 and F3 itself and passes any
 * other key through DemoPrimitive to DpsApplyKey. Message rewrites field 14, the blank protected
 * line that reports each outcome, and teardown runs in the reverse order of setup.
 */
#include "dps_demo.hh"

#include <cstdio>
#include <cstring>
#include <string>

#include "dps_demo_fields.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/screen.hh"

namespace qved::demo {
namespace {

// Key codes hold the scan code in the high byte and the character in the low byte, as
// DemoPrimitive splits them.
constexpr uint16_t kF3 = 0x3D00;
constexpr uint16_t kF12 = 0x8600;
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kNumEnter = 0xE00D;
constexpr uint16_t kEsc = 0x011B;
// Index of the last entry of Form, the message line.
constexpr uint16_t kMessageField = 14;
constexpr uint16_t kMessageWidth = 70;

std::vector<FieldSpec> Form() {
  const uint8_t label = kDpsAttrProtected | 1;
  const uint8_t input = 1;
  std::vector<FieldSpec> f;
  f.push_back({0, 0, 60, kDpsAttrProtected | 3, "Display services demonstration"});
  f.push_back({2, 0, 14, label, "Name . . . ."});
  f.push_back({2, 14, 31, input, "", 30});
  f.push_back({3, 0, 14, label, "City . . . ."});
  f.push_back({3, 14, 21, input, "Springfield", 20});
  f.push_back({4, 0, 14, label, "Code . . . ."});
  f.push_back({4, 14, 9, kDpsAttrScrollable | input, "ABCDEFGHIJKLMNOP", 20});
  f.push_back({5, 0, 14, label, "Fixed . . . ."});
  f.push_back({5, 14, 6, input, "12345", 5});
  f.push_back({5, 20, 2, kDpsAttrAutoskip, ""});
  f.push_back({6, 0, 14, label, "Hex . . . . ."});
  // Display type 1 in group 1; the next two fields share this field's value (share_value_of 11)
  // and show its high and low hex digits.
  f.push_back({6, 14, 11, input, "Hex!", 10, 1, 1});
  f.push_back({7, 14, 11, input, "", 10, kDpsTypeHexHigh, 1, 0, 11});
  f.push_back({8, 14, 11, input, "", 10, kDpsTypeHexLow, 1, 0, 11});
  f.push_back({10, 0, kMessageWidth, kDpsAttrProtected | 2, std::string(kMessageWidth, ' ')});
  return f;
}

void Message(MemHandle block, const std::string& text) {
  const DpsField f = FieldRecord(block, kMessageField);
  {
    // The value is blanked to its full capacity before the text is copied, truncated to that
    // capacity, so no longer earlier message shows through. The lock ends with the scope, before
    // DpsOvlyFld is called for field 14 of part 1.
    MemLocked<Cvs> v(f.value);
    if (!v) return;
    std::memset(v->text(), ' ', v->capacity);
    std::memcpy(v->text(), text.data(), std::min<size_t>(text.size(), v->capacity));
    v->length = std::min<uint16_t>(v->capacity, kMessageWidth);
    v.modified();
  }
  (void)DpsOvlyFld(1, kMessageField, 0);
}

}  // namespace

uint16_t DemoPrimitive(const KeyRecord& key) {
  const uint8_t ch = key.code & 0xFF, scan = key.code >> 8;
  // Character 0 or 0xE0 marks an extended key, which is chosen by scan code alone. For example,
  // 0x4BE0 gives scan 0x4B and kPrimLeftLogical, while unlisted scan codes, F3 and F12 among them,
  // give kPrimNone.
  if (ch == 0xE0 || ch == 0) {
    switch (scan) {
      case 0x48:
        return kPrimUpLogical;
      case 0x50:
        return kPrimDownLogical;
      case 0x4B:
        return kPrimLeftLogical;
      case 0x4D:
        return kPrimRightLogical;
      case 0x47:
        return kPrimHome;
      case 0x4F:
        return kPrimEnd;
      case 0x52:
        return kPrimInsLogical;
      case 0x53:
        return kPrimDelLogical;
      case 0x73:
        return kPrimLeftWord;
      case 0x74:
        return kPrimRightWord;
      case 0x75:
        return kPrimEraseEofLogical;
      case 0x0F:
        return kPrimBacktab;
      default:
        return kPrimNone;
    }
  }
  if (key.code == 0x0F09) return kPrimTab;
  if (key.code == 0x0E08) return kPrimWpBspLogical;
  if (key.code == kEsc) return kPrimReset;
  if (key.code == 0x1C0A) return kPrimNewline;
  // Enter, with character 0x0D, falls through to kPrimNone here; RunDemo handles it before calling
  // DemoPrimitive.
  if (ch >= 0x20) return kPrimAscii;
  return kPrimNone;
}

int RunDemo() {
  if (KeybdCode rc = KeybdInit(); rc != KEYBD_OK) return rc;
  DpsModeRecord mode{};
  // The keyboard is started first, so a failed DpsInit ends it again.
  if (DpsCode rc = DpsInit(&mode); rc != DPS_OK) {
    (void)KeybdTerm();
    return rc;
  }
  const uint16_t sp = MemCreateSp(65536, 65536, 0, 18);
  const MemHandle block = sp != 0 ? BuildFieldBlock(sp, Form()) : kNullHandle;
  int result = 0;
  if (block == kNullHandle) {
    result = DPS_INSUFMEM;
  } else if (DpsCode rc = DpsConnectPart(1, block, 0); rc != DPS_OK) {
    result = rc;
  } else {
    Message(block, "Enter commits, F12 rolls back, Esc resets, F3 ends.");
    (void)DpsApplyKey(nullptr, kPrimHome, 0);
    // The indicator shows why a key was refused until RESET or the end of
    // the interaction.
    (void)DpsSetBusy(kIndNone);
    for (;;) {
      // A new terminal size: a new image, the form connected again.
      if (DpsGetMode(nullptr) == 0 && DpsModeChanged() && DpsAdoptMode() == DPS_OK) {
        (void)DpsConnectPart(1, block, 0);
        (void)DpsApplyKey(nullptr, kPrimHome, 0);
        (void)DpsSetBusy(kIndNone);
      }
      (void)DpsShow(2);
      KeyRecord key;
      const KeybdCode rc = KeybdRead(&key);
      // A new size is laid out at the top of the loop before any key; the
      // demonstration does nothing with the mouse.
      if (rc == KEYBD_RESIZED || rc == KEYBD_MOUSE) continue;
      if (rc != KEYBD_OK) break;
      if (key.code == kF3) break;
      if (key.code == kEnter || key.code == kNumEnter) {
        int count = 0;
        std::string values;
        // DpsFirstMod and DpsNextMod move the block's current field, so the header is read again
        // on each pass to find which field's pending text to report before that field is
        // committed.
        for (DpsCode rc = DpsFirstMod(1); rc == DPS_OK; rc = DpsNextMod(1)) {
          const DpsFieldBlockHeader h = BlockHeader(block);
          const DpsField f = FieldRecord(block, h.current_field);
          values += " [" + CvsText(f.pending) + "]";
          (void)DpsCommit(1);
          ++count;
        }
        Message(block, "Committed " + std::to_string(count) + " field(s):" + values);
        (void)DpsSetBusy(kIndNone);
        continue;
      }
      if (key.code == kF12) {
        (void)DpsRollbackAll(1, 0);
        Message(block, "Rolled back.");
        (void)DpsSetBusy(kIndNone);
        continue;
      }
      const uint16_t primitive = DemoPrimitive(key);
      if (primitive == kPrimNone) continue;
      if (DpsApplyKey(&key, primitive, 0) == DPS_REJECTED) {
        if (Screen* screen = ActiveScreen()) screen->Beep();
      }
    }
    (void)DpsDisconnectPart(1);
  }
  if (sp != 0) (void)MemDestroySp(sp);
  (void)DpsTerm();
  (void)KeybdTerm();
  return result;
}

}  // namespace qved::demo
