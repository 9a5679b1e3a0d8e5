// Names and texts of the memory manager's functions and codes.
#include <array>

#include "memory/mem_types.hh"

namespace qved {

// Maps each memory manager code to its message text. MEM_OK and any code not listed here fall
// through to the default and get an empty string, never null. Every result is a string literal, so
// a caller may keep the pointer for as long as the program runs.
const char* MemErrorText(MemCode code) {
  switch (code) {
    case MEM_NOTINIT:
      return "Memory manager not initialized";
    case MEM_INSUFMEM:
      return "Insufficient memory";
    case MEM_SPNOTDEF:
      return "Subpool not defined";
    case MEM_INVLENG:
      return "Invalid length";
    case MEM_DAMAGE:
      return "Memory control block damage";
    case MEM_INVHANDSEG:
      return "Invalid memory handle segment";
    case MEM_INVHANDOFF:
      return "Invalid memory handle offset";
    case MEM_PAGEINIO:
      return "I/O error during page-in";
    default:
      return "";
  }
}

const char* MemFunctionName(int n) {
  // Slot i holds the name of function number i + 1, so the order must follow MemFn exactly. The 57
  // entries match kMemFunctionCount, and adding a function means extending both the enum and this
  // list.
  static constexpr std::array<const char*, kMemFunctionCount> kNames = {
      "MemInit",          "MemTerm",          "MemGetVersion",    "MemRegExit",
      "MemGetLastError",  "MemGetErrorInfo",  "MemGetActSegLen",  "MemGetArbSegLen",
      "MemGetPageInfo",   "MemPtrToHand",     "MemHandToSp",      "MemHandToPtr",
      "MemRegGblInfo",    "MemTrace",         "MemTraceKey",      "MemTraceApiEntry",
      "MemTraceApiExit",  "MemAvail",         "MemCreateSp",      "MemGetSpInfo",
      "MemDestroySp",     "MemPageOutSp",     "MemPageOut",       "MemPageIn",
      "MemDump",          "MemAlloc",         "MemAllocLock",     "MemRealloc",
      "MemUnlockFree",    "MemFree",          "MemAllocCvs",      "MemAllocLockCvs",
      "MemReallocCvs",    "MemUnlockFreeCvs", "MemFreeCvs",       "MemAllocPfx",
      "MemAllocLockPfx",  "MemReallocPfx",    "MemUnlockFreePfx", "MemFreePfx",
      "MemGetPfxLen",     "MemAllocName",     "MemFreeName",      "MemLock",
      "MemUnlock",        "MemModUnlock",     "MemMarkMod",       "MemPrintErrorInfo",
      "MemPrintPageInfo", "MemVpoolInit",     "MemVpoolTerm",     "MemVpoolGet",
      "MemVpoolSet",      "MemAssistCkpt",    "MemAssistCommit",  "MemAssistRollback",
      "MemPageInSp"};
  // n is 1-based, like the MemFn values, while the table is 0-based. For example, n = 25 gives
  // kNames[24], "MemDump". Zero, negative numbers and anything above 57 give "". A trace or dump
  // stores 2 x n, so that value must be halved before it is passed in here.
  return n >= 1 && n <= kMemFunctionCount ? kNames[n - 1] : "";
}

}  // namespace qved
