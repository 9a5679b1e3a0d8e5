// The dump reason texts as the dump printer shows them.
#include "dump/dump_format.hh"

namespace qved {

// Returns up to four lines for the even reasons 2 to 30; unused slots stay null.
DumpReasonText DumpReasonLines(uint16_t reason) {
  // Shared by the extended-debugging reasons 16 to 28, whose entry frame holds the debugging
  // prefix in ES:BX.
  static constexpr const char* kXdpLine = "     ES:BX points to XDPstruc,";
  static constexpr const char* kCallerLine = "     Caller's block at ES:BX+10h";
  // Shared by reasons 12 and 14, where DX holds the segment selector or 0.
  static constexpr const char* kLockLine =
      "     If DX=0, then global lock count, else DX=memory address segment in error";
  switch (reason) {
    case 2:
      return {{"User request"}};
    case 4:
      return {{"Queue damage,", "     DS:BX points to queue anchor"}};
    case 6:
      return {{"Suballoc queue damage,", "     DS points to segment"}};
    case 8:
      return {{"Invalid memory handle offset,", "     ES:SI contains memory block address"}};
    case 10:
      return {{"Invalid memory handle segment,", "     DX contains memory handle segment"}};
    case 12:
      return {{"Lock count overflow,", kLockLine}};
    case 14:
      return {{"Lock count underflow,", kLockLine}};
    case 16:
      return {{"Extended debugging:  Memory damage,", kXdpLine, kCallerLine}};
    case 18:
      return {{"Extended debugging:  Lock count overflow,", kXdpLine, kCallerLine}};
    case 20:
      return {{"Extended debugging:  Lock count underflow,", kXdpLine, kCallerLine}};
    case 22:
      // Reasons 22 to 28 use all four slots: a heading, the cause, then the two shared pointer
      // lines.
      return {{"Extended debugging:", "     Memory block modified without notification,", kXdpLine,
               kCallerLine}};
    case 24:
      return {{"Extended debugging:", "     Memory block modified while unlocked,", kXdpLine,
               kCallerLine}};
    case 26:
      return {{"Extended debugging:", "     Attempt to free locked block,", kXdpLine, kCallerLine}};
    case 28:
      return {{"Extended debugging:", "     Attempt to mark modified while unlocked,", kXdpLine,
               kCallerLine}};
    // The key code and shift state for this reason are in the entry frame's DX and CX, not in the
    // text.
    case 30:
      return {{"Ctl-Alt-D keystroke entered"}};
    // Odd codes and codes outside 2 to 30 give four null lines.
    default:
      return {{}};
  }
}

}  // namespace qved
