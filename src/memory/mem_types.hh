#pragma once
// Vocabulary of the memory manager: handles, codes, options, the control
// structure and the fixed layouts that the dump file carries byte for byte.
#include <cstddef>
#include <cstdint>

namespace qved {

// A 32-bit handle: high word = offset of the segment's entry in the page
// table (a multiple of 16, at least 0x30), low word = offset of the caller's
// bytes inside that segment. 0 means "none".
using MemHandle = uint32_t;
inline constexpr MemHandle kNullHandle = 0;
constexpr uint16_t MemHandleEntry(MemHandle h) {
  return static_cast<uint16_t>(h >> 16);
}
constexpr uint16_t MemHandleOffset(MemHandle h) {
  return static_cast<uint16_t>(h & 0xFFFF);
}
constexpr MemHandle MemMakeHandle(uint16_t entry, uint16_t offset) {
  return (static_cast<MemHandle>(entry) << 16) | offset;
}

// Result codes: 0 or component 1 x 256 + n.
using MemCode = uint16_t;
inline constexpr MemCode MEM_OK = 0;
inline constexpr MemCode MEM_NOTINIT = 0x101;
inline constexpr MemCode MEM_INSUFMEM = 0x102;
inline constexpr MemCode MEM_SPNOTDEF = 0x103;
inline constexpr MemCode MEM_INVLENG = 0x104;
inline constexpr MemCode MEM_DAMAGE = 0x105;
inline constexpr MemCode MEM_INVHANDSEG = 0x106;
inline constexpr MemCode MEM_INVHANDOFF = 0x107;
inline constexpr MemCode MEM_PAGEINIO = 0x108;

// The text shown after an error code (empty for MEM_OK and unknown codes).
const char* MemErrorText(MemCode code);

// Component numbers of the API convention (identifier = component x 256 + n).
inline constexpr uint16_t kComponentMemMgr = 1;
inline constexpr uint16_t kComponentDps = 2;
inline constexpr uint16_t kComponentKeybd = 3;
inline constexpr uint16_t kComponentTask = 4;
inline constexpr uint16_t kComponentTrexx = 7;
inline constexpr uint16_t kComponentPan = 8;
inline constexpr uint16_t kComponentTree = 9;
constexpr uint16_t ApiId(uint16_t component, uint16_t function) {
  return static_cast<uint16_t>(component * 256 + function);
}

// Function numbers of the memory manager. The trace and the dump header
// record 2 x n.
enum class MemFn : uint8_t {
  MemInit = 1,
  MemTerm,
  MemGetVersion,
  MemRegExit,
  MemGetLastError,
  MemGetErrorInfo,
  MemGetActSegLen,
  MemGetArbSegLen,
  MemGetPageInfo,
  MemPtrToHand,
  MemHandToSp,
  MemHandToPtr,
  MemRegGblInfo,
  MemTrace,
  MemTraceKey,
  MemTraceApiEntry,
  MemTraceApiExit,
  MemAvail,
  MemCreateSp,
  MemGetSpInfo,
  MemDestroySp,
  MemPageOutSp,
  MemPageOut,
  MemPageIn,
  MemDump,
  MemAlloc,
  MemAllocLock,
  MemRealloc,
  MemUnlockFree,
  MemFree,
  MemAllocCvs,
  MemAllocLockCvs,
  MemReallocCvs,
  MemUnlockFreeCvs,
  MemFreeCvs,
  MemAllocPfx,
  MemAllocLockPfx,
  MemReallocPfx,
  MemUnlockFreePfx,
  MemFreePfx,
  MemGetPfxLen,
  MemAllocName,
  MemFreeName,
  MemLock,
  MemUnlock,
  MemModUnlock,
  MemMarkMod,
  MemPrintErrorInfo,
  MemPrintPageInfo,
  MemVpoolInit,
  MemVpoolTerm,
  MemVpoolGet,
  MemVpoolSet,
  MemAssistCkpt,
  MemAssistCommit,
  MemAssistRollback,
  MemPageInSp
};
inline constexpr int kMemFunctionCount = 57;
// Name of memory manager function n (1..57); "" outside that range.
const char* MemFunctionName(int n);

// Exit kinds of MemRegExit.
inline constexpr uint16_t MEM_EXIT_ERROR = 1;    // argument: const MemErrorInfo*
inline constexpr uint16_t MEM_EXIT_LOWMEM = 2;   // argument: const MmcStruc*
inline constexpr uint16_t MEM_EXIT_MESSAGE = 3;  // argument: const Cvs* (message text)
// An exit returns 0; the manager ignores the value.
using MemExitRoutine = uint16_t (*)(const void* argument);

// Subpool options (MemCreateSp) and variant flags (MemGetActSegLen,
// MemGetArbSegLen).
inline constexpr uint16_t MEM_SP_XDEBUG = 0x0002;   // blocks carry a debugging prefix
inline constexpr uint16_t MEM_SP_XDEBUG2 = 0x0004;  // same meaning
inline constexpr uint16_t MEM_VAR_CVS = 0x0001;
inline constexpr uint16_t MEM_VAR_XDEBUG = 0x0002;
inline constexpr uint16_t MEM_VAR_XDEBUG2 = 0x0004;
inline constexpr uint16_t MEM_VAR_PFX = 0x0008;

// Global options.
inline constexpr uint16_t MEM_OPT_STOP_AFTER_DUMP = 0x0100;
inline constexpr uint16_t MEM_OPT_NO_TIME_ENTRIES = 0x0200;

// Dump reason codes.
enum MemDumpReason : uint16_t {
  kDumpUserRequest = 2,
  kDumpQueueDamage = 4,
  kDumpSuballocDamage = 6,
  kDumpInvalidHandleOffset = 8,
  kDumpInvalidHandleSegment = 10,
  kDumpLockOverflow = 12,
  kDumpLockUnderflow = 14,
  kDumpXdMemoryDamage = 16,
  kDumpXdLockOverflow = 18,
  kDumpXdLockUnderflow = 20,
  kDumpXdModifiedWithoutNotify = 22,
  kDumpXdModifiedWhileUnlocked = 24,
  kDumpXdFreeLocked = 26,
  kDumpXdMarkModUnlocked = 28,
  kDumpCtrlAltD = 30,
};

// Trace entry types.
enum MemTraceType : uint8_t {
  kTraceEmpty = 0,
  kTraceRc = 2,
  kTraceCreate = 4,
  kTraceDestroy = 6,
  kTraceAlloc = 8,
  kTraceRealloc = 10,
  kTraceFree = 12,
  kTraceLock = 14,
  kTraceUnlock = 16,
  kTraceMarkMod = 18,
  kTraceSegAlloc = 20,
  kTraceSegRealloc = 22,
  kTraceSegFree = 24,
  kTraceSegPageOut = 26,
  kTraceSegPageIn = 28,
  kTraceSegDiscard = 30,
  kTraceTime = 32,
  kTraceKeystroke = 34,
  kTraceUser = 36,
  kTraceApi = 38,
};

// Record types of the dump file (byte at offset 2 of every record) and of the
// manager's segments.
inline constexpr uint8_t kRecHeader = 2;
inline constexpr uint8_t kRecControl = 6;  // MMCstruc
inline constexpr uint8_t kRecTrace = 8;
inline constexpr uint8_t kRecKeyboard = 10;
inline constexpr uint8_t kRecDataSegment = 12;  // DGROUP
inline constexpr uint8_t kRecPageTable = 14;    // page table segment
inline constexpr uint8_t kRecControlSeg = 16;   // control segment (queues)
inline constexpr uint8_t kRecSubpoolSeg = 18;   // a subpool's data segment

// Paging media, in the order the statistics and the printer use.
inline constexpr int kMediaCount = 7;  // XMS, EMS, DSK1, DSK2, DSK3, PAG6, PAG7

#pragma pack(push, 2)
struct MemRange {
  uint16_t minimum;
  uint16_t maximum;
};

// The option block given to MemInit (capacities in 4 KB units). MemInit(null)
// uses MemDefaultOptions().
struct MemOptions {
  uint16_t global_options;
  uint16_t mgr_max_segments;
  uint16_t mgr_max_capacity;
  uint16_t res_max_segments;
  uint16_t res_max_capacity;
  MemRange media[kMediaCount];
  MemRange page_table_length;
  MemRange control_length;
  uint16_t trace_length;   // 0 = no trace table
  uint32_t trace_trigger;  // 0 = none
  uint16_t keyboard_length;
};
static_assert(sizeof(MemOptions) == 54);
MemOptions MemDefaultOptions();

// The last-error information: length 16, code, function number (1..57), and
// the first five argument words of the failing call.
struct MemErrorInfo {
  uint16_t length;
  uint16_t code;
  uint16_t function;
  uint16_t args[5];
};
static_assert(sizeof(MemErrorInfo) == 16);

struct MemMediumStats {
  uint16_t available_at_startup;
  uint16_t capacity_allocated;
  uint16_t capacity_used;
};

// Memory manager control structure (MMCstruc), 434 bytes, kept in the
// manager's state block and written as record 3 of the dump; it begins with
// its own record length and type.
struct MmcStruc {
  uint16_t length;                    // 0: 434
  uint16_t type;                      // 2: record type 6
  MemOptions options;                 // 4
  uint16_t version;                   // 58: 1.2 = 0x0201
  uint16_t xms_version;               // 60
  uint16_t ems_version;               // 62
  uint16_t mgr_cur_segments;          // 64
  uint16_t mgr_cur_capacity;          // 66 (4 KB units)
  uint16_t res_cur_segments;          // 68
  uint16_t res_cur_capacity;          // 70
  uint16_t page_table_cur_length;     // 72
  uint16_t control_cur_length;        // 74
  uint16_t total_lock_count;          // 76
  uint32_t page_outs;                 // 78
  uint32_t page_ins;                  // 82
  uint32_t max_contig_free;           // 86 (bytes)
  uint16_t max_contig_page_space;     // 90
  MemMediumStats media[kMediaCount];  // 92
  // Queue anchors: offsets in the control segment, 0 = empty.
  uint16_t msc_head;               // 134
  uint16_t msc_tail;               // 136
  uint16_t nmb_head;               // 138
  uint16_t nmb_tail;               // 140
  uint16_t aps_head[kMediaCount];  // 142
  uint16_t sp_counter;             // 156: last subpool number given out
  uint16_t sp_count;               // 158: subpools defined
  uint16_t sticky_code;            // 160
  uint8_t current_function;        // 162: 2 x number of the function in progress
  uint8_t dump_taken;              // 163: 1 once this run has written its dump
  uint16_t nest_count;             // 164
  uint16_t dump_reason;            // 166: reason of the dump taken, 0 = none
  MemErrorInfo last_error;         // 168
  // Trace anchors: offsets in the trace segment.
  uint16_t trace_start;             // 184
  uint16_t trace_next;              // 186
  uint16_t trace_end;               // 188
  uint16_t trace_wrap;              // 190
  uint32_t trace_count;             // 192: entries written
  uint32_t trace_last_second;       // 196: second of day of the last Time entry + 1
  uint16_t page_table_entry_count;  // 200: high-water entry offset + 16
  uint16_t lowmem_signalled;        // 202
  uint8_t reserved[434 - 204];
};
static_assert(sizeof(MmcStruc) == 434);
static_assert(offsetof(MmcStruc, version) == 58);
static_assert(offsetof(MmcStruc, media) == 92);
static_assert(offsetof(MmcStruc, msc_head) == 134);
static_assert(offsetof(MmcStruc, last_error) == 168);
static_assert(offsetof(MmcStruc, trace_start) == 184);

// One trace entry: type, 2 x current function number, three data words.
struct MemTraceEntry {
  uint8_t type;
  uint8_t function;
  uint16_t data[3];
};
static_assert(sizeof(MemTraceEntry) == 8);

// Trace state copied to offset 16 of the trace segment when a dump is written.
struct MemTraceState {
  uint16_t start;
  uint16_t next;
  uint16_t end;
  uint16_t wrap;
};
inline constexpr uint16_t kTraceStateOffset = 16;
inline constexpr uint16_t kTraceFirstEntry = 32;

// Every segment of the manager starts with this 16-byte header. The first
// word is the segment length and byte 2 its record type, so the segment can
// be written to the dump file as a record unchanged.
struct MemSegHeader {
  uint16_t length;      // 0: segment length in bytes (k x 4096 - 16)
  uint8_t type;         // 2: record type
  uint8_t flags;        // 3: kSegNoLock1 / kSegNoLock2 / kSegXdebug / kSegPtrOut
  uint16_t lock_count;  // 4
  uint16_t entry;       // 6: offset of this segment's page table entry
  uint16_t subpool;     // 8
  uint16_t free_head;   // 10: first free block of the suballocation queue, 0 = none
  uint16_t free_bytes;  // 12
  uint16_t ssd;         // 14: control-segment offset of the SSDstruc listing it
};
static_assert(sizeof(MemSegHeader) == 16);
inline constexpr uint8_t kSegNoLock1 = 0x02;  // cannot be locked in place
inline constexpr uint8_t kSegNoLock2 = 0x04;  // cannot be locked in place
inline constexpr uint8_t kSegXdebug = 0x10;   // blocks carry debugging prefixes
inline constexpr uint8_t kSegPtrOut = 0x20;   // MemHandToPtr handed out a pointer
inline constexpr uint8_t kSegModified = 0x40;

// A free block on a segment's suballocation queue (8-byte units, ascending).
struct MemFreeBlock {
  uint16_t next;  // offset of the next free block, 0 = end
  uint16_t size;  // bytes, a multiple of 8
};

// Page table entry, 16 bytes, at offsets 0x10, 0x20 ... of the page table.
// 0x10 describes the page table itself, 0x20 the control segment.
struct MemPageEntry {
  uint16_t subpool;       // 0
  uint8_t medium;         // 2: paging medium index (3 bits); 0 = resident only
  uint8_t in_use;         // 3
  uint16_t selector;      // 4: 0 while paged out or unused
  uint16_t length;        // 6: segment length
  uint32_t page_loc;      // 8: page-out location (always 0: segments stay resident)
  uint16_t length_class;  // 12: 1..16
  uint16_t reserved;      // 14
};
static_assert(sizeof(MemPageEntry) == 16);
inline constexpr uint16_t kPageTableSelfEntry = 0x10;
inline constexpr uint16_t kControlSegEntry = 0x20;
inline constexpr uint16_t kFirstSegmentEntry = 0x30;

// Control segment records: every record takes one 64-byte slot; a free slot
// has kind 0. Links are control-segment offsets.
inline constexpr uint16_t kControlSlot = 64;
inline constexpr uint8_t kSlotFree = 0;
inline constexpr uint8_t kSlotMsc = 1;
inline constexpr uint8_t kSlotSsd = 2;
inline constexpr uint8_t kSlotNmb = 3;

// Subpool control record (MSCstruc).
struct MscStruc {
  uint8_t kind;  // 0: kSlotMsc
  uint8_t reserved0;
  uint16_t next;           // 2
  uint16_t prev;           // 4
  uint16_t subpool;        // 6
  uint16_t min_class;      // 8: minimum segment length class (1..16)
  uint16_t max_class;      // 10
  uint16_t options;        // 12
  uint16_t usage;          // 14
  uint16_t ssd_head;       // 16: first SSDstruc of the segment list
  uint16_t segments;       // 18: SEGS
  uint32_t alloc_count;    // 20: ALOC_CNT
  uint32_t realloc_count;  // 24: REALOC_C
  uint32_t free_count;     // 28: FREE_CNT
  uint32_t total_alloc;    // 32: TOT_ALOC (bytes)
  uint32_t total_free;     // 36: TOT_FREE (bytes)
  uint16_t task;           // 40: TSK
  uint16_t panel;          // 42: PAN
  uint16_t hint_entry;     // 44: segment tried first for the next allocation
  uint16_t walk_needed;    // 46: another segment may have room (a block was freed there)
  uint8_t reserved[64 - 48];
};
static_assert(sizeof(MscStruc) == kControlSlot);

// Subpool segment list (SSDstruc): a chain of slots listing page table entry
// offsets of the subpool's segments.
inline constexpr int kSsdEntries = 28;
struct SsdStruc {
  uint8_t kind;  // kSlotSsd
  uint8_t reserved0;
  uint16_t next;  // next SSDstruc of the same subpool
  uint16_t subpool;
  uint16_t count;  // entries in use (entries[0..count))
  uint16_t entries[kSsdEntries];
};
static_assert(sizeof(SsdStruc) == kControlSlot);

// Named memory block (NMB) queue entry.
inline constexpr int kMemNameMax = 32;
struct NmbStruc {
  uint8_t kind;  // kSlotNmb
  uint8_t name_length;
  uint16_t next;
  uint16_t prev;
  uint16_t subpool;
  uint32_t handle;
  uint16_t length;  // caller's length
  uint16_t reserved;
  char name[kMemNameMax];
  uint8_t reserved2[64 - 16 - kMemNameMax];
};
static_assert(sizeof(NmbStruc) == kControlSlot);

// Extended debugging prefix (XDPstruc) in front of the caller's block in a
// subpool with MEM_SP_XDEBUG.
struct XdpStruc {
  uint16_t magic;       // kXdpMagic
  uint16_t size;        // block size in bytes, prefix included
  uint16_t lock_count;  // this block's locks
  uint8_t flags;        // kXdpMarked
  uint8_t variant;      // MEM_VAR_* of the block
  uint16_t pfx_length;  // length stored for a Pfx block
  uint16_t reserved;
  uint32_t checksum;  // of the caller's bytes when last locked or unlocked
};
static_assert(sizeof(XdpStruc) == 16);
inline constexpr uint16_t kXdpMagic = 0x5844;
inline constexpr uint8_t kXdpMarked = 0x01;

// Information record filled by MemGetSpInfo.
struct MemSpInfo {
  uint16_t subpool;
  uint16_t min_seg_length;  // bytes of the class (k x 4096 - 16)
  uint16_t max_seg_length;
  uint16_t options;
  uint16_t usage;
  uint16_t segments;
  uint32_t alloc_count;
  uint32_t realloc_count;
  uint32_t free_count;
  uint32_t total_alloc;
  uint32_t total_free;
};
#pragma pack(pop)

// Stand-in register frame. There is no 16-bit register file here; the slots
// carry what the dump reason texts refer to (see MemMgr and the dump writer).
struct MemRegFrame {
  uint16_t fl, ds, es, di, si, dx, cx, bx, ax, bp, ip, cs, ss, sp;
};

// Version word 1.2: 1 in the low byte, 2 in the high byte.
inline constexpr uint16_t kMemVersion = 0x0201;
// Length classes: k x 4096 - 16 for k = 1..16.
constexpr uint16_t MemClassLength(int k) {
  return static_cast<uint16_t>(k * 4096 - 16);
}

}  // namespace qved
