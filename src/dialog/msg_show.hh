#pragma once
// Showing messages: every screen area keeps a pending short message (shown
// at the right end of the panel's first line), a pending long message (shown
// on the message line) and an alarm request. The functions here only fill
// these slots; the panel and edit displays draw them.
//
// During one interaction the first message set wins: while a message is
// pending in the active area, further messages are ignored (they report
// success). The display takes the pending messages when it shows them
// (`MsgTakePending`), which opens the slots for the next interaction. While
// an edit macro runs, messages are suppressed as if one were pending, except
// those the macro sets itself through the dialog services.
//
// Texts are passed through variable substitution (&NAME) when the message is
// set, not when it is drawn.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"
#include "memory/mem_types.hh"

namespace qved {

// The message state of one screen area, kept with the area's context.
struct MsgArea {
  MemHandle short_text = kNullHandle;  // a Cvs as wide as the screen, or null
  MemHandle long_text = kNullHandle;
  bool alarm = false;        // sound the alarm at the next redraw
  bool full_redraw = false;  // the area is marked for a full redraw
};

// The working context's messages: the screen-area switch points this at
// the active area's state, null when no area is active (messages set then
// are dropped).
void MsgSetActiveArea(MsgArea* area);
MsgArea* MsgActiveArea();

// Shows the message with id "QSM" + n in four digits. 1 shown, 0 failed.
int MsgShowNumber(uint16_t number);
// The same for a message that reports a system error: ZMSG01 is the error
// code in decimal, ZMSG02 its text in upper case.
int MsgShowOsError(uint16_t number, uint16_t code);
// Upper-cases `id` (at most 120 characters) and shows the message. An id
// that is not in the table is shown as its own short message with the
// alarm. 1 shown, 0 failed.
int MsgShowId(std::string_view id);
// `MsgShowId` for an edit macro's own message: suppression does not apply,
// but a message already pending still wins.
int MsgShowIdFromMacro(std::string_view id);

// Sets the pending messages of the active area from texts (null leaves that
// slot empty), each substituted into a Cvs as wide as the screen; `alarm`
// requests the alarm. Without an active area nothing happens (0). 0 when
// storage for the short message could not be had.
int MsgSetText(const Cvs* short_text, const Cvs* long_text, bool alarm);
int MsgSetText(std::string_view short_text, std::string_view long_text, bool alarm);

// Sets the pending slots to blocks the caller hands over (the area owns and
// frees them afterwards; null empties a slot). A slot whose handle equals
// the pending one is left untouched; a different pending block is freed.
// This replaces what is pending: it restores messages, it does not compete
// with them.
void MsgSetHandles(MemHandle short_text, MemHandle long_text, bool alarm);

// Whether a message is pending in the active area (or suppressed).
bool MsgPending();

// Hands the pending texts over to the caller, who owns them afterwards
// (null when a slot is empty), and empties the slots; the alarm request
// stays for `MsgTakeAlarm`.
void MsgTakePending(MemHandle* short_text, MemHandle* long_text);
// Frees the pending texts of the active area.
void MsgClearPending();
// Returns and clears the active area's alarm request.
bool MsgTakeAlarm();

// Message suppression for edit macros; calls nest.
void MsgSuppressBegin();
void MsgSuppressEnd();
bool MsgSuppressed();

// The memory manager's message exit (kind 3), for the dump messages such as
// "QSM60**I Taking dump.  Please stand by. ": the leading id, when the
// message table has it, is shown from the table, otherwise the text itself
// becomes the long message; either replaces what is pending. Without an
// active area the text goes to the console. Register with
// `MemRegExit(MEM_EXIT_MESSAGE, &MsgDumpMessageExit)`.
uint16_t MsgDumpMessageExit(const void* text);

// The width of pending message texts: the screen's columns, 80 while the
// display services are not set up.
uint16_t MsgScreenWidth();

}  // namespace qved
