/*
 * Implements the Keybd calls on top of the active KeyInput and Screen. All of them share one
 * KeybdState, which is live while the KeybdInit nesting count is above zero and is reset to
 * defaults when the last KeybdTerm brings the count to zero. ReadKey serves KeybdRead (waiting)
 * and KeybdCond (not waiting). It loops over input reads, holds the size notice while the screen
 * is too small, drops keys typed then and the Ctrl+Alt+D dump key, and returns on a key, a mouse
 * report, a usable resize or the end of input. KeybdTest, KeybdPurge and KeybdPurgeDup use Peek
 * and non-waiting Read on the same input.
 */
#include "platform/keyboard.hh"

#include <algorithm>
#include <cstring>
#include <string>

#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

struct KeybdState {
  uint16_t nesting = 0;
  uint16_t addl_mask = 0;
  bool busy = false;
  bool too_small = false;  // the screen shows the size notice
  // have_last and last hold the key ReadKey last returned; KeybdPurgeDup compares against it.
  bool have_last = false;
  PcKey last;
  MouseEvent mouse;
};
KeybdState g_kbd;

uint16_t Id(uint16_t function) {
  return ApiId(kComponentKeybd, function);
}

KeybdCode ReadKey(KeyRecord* record, bool wait) {
  KeyInput* input = ActiveKeyInput();
  if (g_kbd.nesting == 0 || input == nullptr) return KEYBD_NOTINIT;
  // The record's length word is checked before any input is read.
  if (record->length != 8) return KEYBD_BADREC;
  for (;;) {
    // busy is true only across the input read, which is the step that may wait.
    g_kbd.busy = true;
    PcKey key;
    const KeyRead got = input->Read(key, wait);
    g_kbd.busy = false;
    if (got == KeyRead::kEnded) return KEYBD_SYSERR;
    if (got == KeyRead::kNone) return KEYBD_NOKEY;
    if (got == KeyRead::kResized) {
      // Below the smallest size nothing can be laid out: the notice stays
      // until the screen is large enough again, and only then does the
      // caller hear of the change.
      Screen* screen = ActiveScreen();
      // An empty problem means the size is usable. With no screen at all, the resize is reported
      // at once.
      const std::string problem = screen != nullptr ? ScreenSizeProblem(screen->Mode()) : "";
      if (!problem.empty()) {
        screen->ShowNotice(problem);
        g_kbd.too_small = true;
        // Reading goes on, so a waiting read holds until a later resize arrives. A non-waiting
        // read returns KEYBD_NOKEY at the next empty read, with too_small still set.
        continue;
      }
      g_kbd.too_small = false;
      record->code = 0;
      return KEYBD_RESIZED;
    }
    if (got == KeyRead::kMouse) {
      // At the size notice there is no screen to point at.
      if (g_kbd.too_small) continue;
      g_kbd.mouse = input->LastMouse();
      record->code = 0;
      // A mouse report carries its own shift state; its code is 0.
      record->shift = g_kbd.mouse.shift;
      return KEYBD_MOUSE;
    }
    if (g_kbd.too_small) {
      // A key typed at the notice has no screen to act on.
      if (Screen* screen = ActiveScreen()) screen->Beep();
      continue;
    }
    // The record is filled from this copy after MemTraceKey has seen it.
    KeyRecord read;
    read.code = key.code;
    read.shift = key.shift;
    // Ctrl+Alt+D belongs to the dump facility: the trace took the dump and
    // the key is dropped.
    if (MemTraceKey(&read) == MEM_KEY_DUMPED) continue;
    record->code = read.code;
    record->shift = read.shift;
    // The last key is remembered only for keys that are actually returned.
    g_kbd.last = key;
    g_kbd.have_last = true;
    return KEYBD_OK;
  }
}

}  // namespace

KeybdCode KeybdInit() {
  ApiTrace trace(Id(1));
  if (ActiveKeyInput() == nullptr) return trace.exit(KEYBD_NOTINIT);
  // The nesting count stops at 0xFFFF. Without a key input, init fails and the count stays as it
  // was.
  if (g_kbd.nesting < 0xFFFF) ++g_kbd.nesting;
  return trace.exit(KEYBD_OK);
}

KeybdCode KeybdTerm() {
  ApiTrace trace(Id(2));
  if (g_kbd.nesting == 0) return trace.exit(KEYBD_NOTINIT);
  // The last KeybdTerm resets every field, including too_small and the stored mouse report.
  if (--g_kbd.nesting == 0) g_kbd = KeybdState{};
  return trace.exit(KEYBD_OK);
}

KeybdCode KeybdSetAddlKeys(uint16_t mask) {
  ApiTrace trace(Id(3));
  if (g_kbd.nesting == 0) return trace.exit(KEYBD_NOTINIT);
  // A terminal sends nothing for a lone Ctrl or Alt press.
  if ((mask & 0x0F) != 0) return trace.exit(KEYBD_SYSERR);
  // Any mask accepted here, such as 0x10, is stored as 0.
  g_kbd.addl_mask = 0;
  return trace.exit(KEYBD_OK);
}

KeybdCode KeybdTestEnh(KeyRecord* record, uint16_t* enhanced) {
  ApiTrace trace(Id(4));
  if (g_kbd.nesting == 0) return trace.exit(KEYBD_NOTINIT);
  // Both pointers may be null; only a record that is present gets its length checked.
  if (record != nullptr && record->length != 8) return trace.exit(KEYBD_BADREC);
  if (enhanced != nullptr) *enhanced = 1;
  return trace.exit(KEYBD_OK);
}

KeybdCode KeybdRead(KeyRecord* record) {
  ApiTrace trace(Id(5));
  return trace.exit(ReadKey(record, true));
}

KeybdCode KeybdCond(KeyRecord* record) {
  ApiTrace trace(Id(6));
  const KeybdCode rc = ReadKey(record, false);
  // ReadKey leaves the record untouched on KEYBD_NOKEY, so the code is cleared here.
  if (rc == KEYBD_NOKEY) record->code = 0;
  return trace.exit(rc);
}

KeybdCode KeybdTest(KeyRecord* record) {
  ApiTrace trace(Id(7));
  KeyInput* input = ActiveKeyInput();
  if (g_kbd.nesting == 0 || input == nullptr) return trace.exit(KEYBD_NOTINIT);
  if (record->length != 8) return trace.exit(KEYBD_BADREC);
  PcKey key;
  // At the size notice no key counts; the next read deals with them.
  if (g_kbd.too_small) {
    record->code = 0;
    return trace.exit(KEYBD_NOKEY);
  }
  // Peek leaves the entry queued, and a reported resize is applied by the next read.
  switch (input->Peek(key)) {
    case KeyRead::kKey:
      break;
    case KeyRead::kNone:
      record->code = 0;
      return trace.exit(KEYBD_NOKEY);
    case KeyRead::kResized:
      record->code = 0;
      return trace.exit(KEYBD_RESIZED);
    case KeyRead::kMouse:
      record->code = 0;
      return trace.exit(KEYBD_MOUSE);
    case KeyRead::kEnded:
      return trace.exit(KEYBD_SYSERR);
  }
  record->code = key.code;
  record->shift = key.shift;
  return trace.exit(KEYBD_OK);
}

KeybdCode KeybdStat(KeyRecord* record) {
  ApiTrace trace(Id(8));
  KeyInput* input = ActiveKeyInput();
  if (g_kbd.nesting == 0 || input == nullptr) return trace.exit(KEYBD_NOTINIT);
  if (record->length != 8) return trace.exit(KEYBD_BADREC);
  // Only the shift word is filled in; the code is left as it was.
  record->shift = input->ShiftState();
  return trace.exit(KEYBD_OK);
}

KeybdCode KeybdTmRate(uint16_t /*rate*/, uint16_t /*delay*/) {
  ApiTrace trace(Id(9));
  if (g_kbd.nesting == 0) return trace.exit(KEYBD_NOTINIT);
  // The terminal owns the repeat rate.
  return trace.exit(KEYBD_SYSERR);
}

KeybdCode KeybdPurge() {
  ApiTrace trace(Id(10));
  KeyInput* input = ActiveKeyInput();
  if (g_kbd.nesting == 0 || input == nullptr) return trace.exit(KEYBD_NOTINIT);
  PcKey key;
  // The loop drains keys and mouse reports and stops at the first read that returns anything else,
  // such as a resize or the end of input.
  for (KeyRead r = input->Read(key, false); r == KeyRead::kKey || r == KeyRead::kMouse;
       r = input->Read(key, false)) {
  }
  return trace.exit(KEYBD_OK);
}

KeybdCode KeybdPurgeDup() {
  ApiTrace trace(Id(11));
  KeyInput* input = ActiveKeyInput();
  if (g_kbd.nesting == 0 || input == nullptr) return trace.exit(KEYBD_NOTINIT);
  PcKey key;
  // Only keys at the front whose code equals the last returned key are dropped, and the shift
  // state is not compared. A different key, a mouse report or a resize stops the loop.
  while (g_kbd.have_last && input->Peek(key) == KeyRead::kKey && key.code == g_kbd.last.code)
    (void)input->Read(key, false);
  return trace.exit(KEYBD_OK);
}

KeybdCode KeybdLine(Cvs* buffer) {
  ApiTrace trace(Id(12));
  KeyInput* input = ActiveKeyInput();
  if (g_kbd.nesting == 0 || input == nullptr) return trace.exit(KEYBD_NOTINIT);
  std::string line;
  if (!input->ReadLine(line)) return trace.exit(KEYBD_SYSERR);
  // Only n bytes are copied and length records n; the rest of the buffer is left as it was.
  const size_t n = std::min<size_t>(line.size(), buffer->capacity);
  std::memcpy(buffer->text(), line.data(), n);
  buffer->length = static_cast<uint16_t>(n);
  return trace.exit(KEYBD_OK);
}

MouseEvent KeybdMouse() {
  return g_kbd.mouse;
}

bool KeybdBusy() {
  return g_kbd.busy;
}
uint16_t KeybdNesting() {
  return g_kbd.nesting;
}

}  // namespace qved
