#pragma once
// The memory manager (`MemMgr`, component 1): subpools of handle-addressed
// blocks in segments of 16 length classes, lock counts, damage checks, the
// internal trace table and the dump on damage. One thread; never called from
// a signal handler. Segments stay resident (no paging): the paging statistics
// read 0 and the page-out/page-in calls only validate their arguments.
//
// Every function below carries its API number. Functions that return a
// handle or pointer return null on failure and leave the code in the
// last-error information (MemGetLastError); the others return MEM_OK or an
// error code. Before MemInit, and after damage has been found, every call
// fails with the sticky code.
#include <csignal>

#include "foundation/cvs.hh"
#include "memory/mem_types.hh"

namespace qved {

[[nodiscard]] MemCode MemInit(const MemOptions* options);                   // 1
[[nodiscard]] MemCode MemTerm();                                            // 2
uint16_t MemGetVersion();                                                   // 3
MemExitRoutine MemRegExit(uint16_t kind, MemExitRoutine routine);           // 4
MemCode MemGetLastError();                                                  // 5
const MemErrorInfo* MemGetErrorInfo();                                      // 6
uint16_t MemGetActSegLen(uint32_t length, uint16_t variant_flags);          // 7
uint16_t MemGetArbSegLen(uint32_t segment_length, uint16_t variant_flags);  // 8
const MmcStruc* MemGetPageInfo();                                           // 9
MemHandle MemPtrToHand(const void* pointer);                                // 10
// Returns the subpool number, or MEM_INVHANDSEG after a dump (reason 10) when
// the handle's high word names no page table entry.
uint16_t MemHandToSp(MemHandle h);                          // 11
void* MemHandToPtr(MemHandle h);                            // 12
MemCode MemRegGblInfo(uint16_t a, uint16_t b, uint16_t c);  // 13
MemCode MemTrace(const Cvs* tag);                           // 14
// Key record: 8 bytes (length 8, reserved word, key code, shift state). The
// key goes to the keyboard segment and the trace. Ctrl+Alt+D takes a dump
// with reason 30 and returns MEM_KEY_DUMPED: the caller drops that key.
inline constexpr MemCode MEM_KEY_DUMPED = 30;
MemCode MemTraceKey(const void* key_record);         // 15
void MemTraceApiEntry(uint16_t api_id);              // 16
void MemTraceApiExit(uint16_t api_id, uint16_t rc);  // 17
uint32_t MemAvail();                                 // 18
// Lengths in bytes (multiples of 4096 up to 65536 map to their own class).
// Returns the new subpool number, 0 on failure.
uint16_t MemCreateSp(uint32_t min_seg_length, uint32_t max_seg_length,  // 19
                     uint16_t options, uint16_t usage);
[[nodiscard]] MemCode MemGetSpInfo(uint16_t sp, MemSpInfo* info);                           // 20
[[nodiscard]] MemCode MemDestroySp(uint16_t sp);                                            // 21
[[nodiscard]] MemCode MemPageOutSp(uint16_t sp);                                            // 22
[[nodiscard]] MemCode MemPageOut();                                                         // 23
[[nodiscard]] MemCode MemPageIn();                                                          // 24
[[nodiscard]] MemCode MemDump();                                                            // 25
[[nodiscard]] MemHandle MemAlloc(uint16_t sp, uint32_t length);                             // 26
[[nodiscard]] void* MemAllocLock(uint16_t sp, uint32_t length, MemHandle* h_out);           // 27
[[nodiscard]] MemHandle MemRealloc(MemHandle h, uint32_t old_length, uint32_t new_length);  // 28
[[nodiscard]] MemCode MemUnlockFree(MemHandle h, uint32_t length);                          // 29
[[nodiscard]] MemCode MemFree(MemHandle h, uint32_t length);                                // 30
[[nodiscard]] MemHandle MemAllocCvs(uint16_t sp, uint32_t length);                          // 31
[[nodiscard]] Cvs* MemAllocLockCvs(uint16_t sp, uint32_t length, MemHandle* h_out);         // 32
[[nodiscard]] MemHandle MemReallocCvs(MemHandle h, uint32_t new_length);                    // 33
[[nodiscard]] MemCode MemUnlockFreeCvs(MemHandle h);                                        // 34
[[nodiscard]] MemCode MemFreeCvs(MemHandle h);                                              // 35
[[nodiscard]] MemHandle MemAllocPfx(uint16_t sp, uint32_t length);                          // 36
[[nodiscard]] void* MemAllocLockPfx(uint16_t sp, uint32_t length, MemHandle* h_out);        // 37
[[nodiscard]] MemHandle MemReallocPfx(MemHandle h, uint32_t new_length);                    // 38
[[nodiscard]] MemCode MemUnlockFreePfx(MemHandle h);                                        // 39
[[nodiscard]] MemCode MemFreePfx(MemHandle h);                                              // 40
uint16_t MemGetPfxLen(MemHandle h);                                                         // 41
// Names are compared exactly, up to kMemNameMax bytes.
[[nodiscard]] MemHandle MemAllocName(uint16_t sp, uint32_t length, const Cvs* name);  // 42
[[nodiscard]] MemCode MemFreeName(const Cvs* name);                                   // 43
[[nodiscard]] void* MemLock(MemHandle h);                                             // 44
MemCode MemUnlock(MemHandle h);                                                       // 45
MemCode MemModUnlock(MemHandle h);                                                    // 46
MemCode MemMarkMod(MemHandle h);                                                      // 47
// 48, 49: readable summaries of the last error and of the control structure
// on standard error.
void MemPrintErrorInfo();  // 48
void MemPrintPageInfo();   // 49
// 50 to 56 (MemVpool..., MemAssist...) are reserved numbers without bodies.
[[nodiscard]] MemCode MemPageInSp(uint16_t sp);  // 57

// Finds the handle of a named block (0 when there is none). Not an API
// function; a lookup over the named memory block queue.
MemHandle MemFindName(const Cvs* name);

// ---------------------------------------------------------------------------
// Hooks for the layers above (not API functions).

// The dump writer (src/dump) installs itself here; without one, damage still
// sets the sticky code but no file is written. `entry` holds the stand-in
// register frame of the dump writer's entry: AX the reason, IP the function
// in progress (ReasonFrame in mem_core.cc fills it; MemRegFrame in
// mem_types.hh lists the slots).
using MemDumpWriter = bool (*)(uint16_t reason, const MemRegFrame& entry);
void MemSetDumpWriter(MemDumpWriter writer);

// Takes the dump with `reason` through the installed writer, once per run.
// Sets the sticky code to MEM_DAMAGE unless the reason is a user request
// (2) or Ctrl+Alt+D (30). Returns true when a complete dump was written.
bool MemTakeDump(uint16_t reason, const MemRegFrame& entry);

// The platform's abort-pending flag (set by its Ctrl+Break handler) and its
// abort path. MemLock tests the flag on every call and, when it is set, calls
// the routine, which ends the program. Null arguments remove the hook.
void MemSetAbortHook(const volatile std::sig_atomic_t* flag, void (*abort_routine)());

// The hook in place, so that a scope can take it away and put it back.
struct MemAbortHook {
  const volatile std::sig_atomic_t* flag = nullptr;
  void (*routine)() = nullptr;
};
MemAbortHook MemGetAbortHook();

// Releases everything and returns the manager to its state before the first
// MemInit, whatever the sticky code (tests; the end of a process that must
// not leave a dump behind).
void MemReset();

}  // namespace qved
