#pragma once
// The dump writer: writes the memory manager's whole state to "QSDUMP12.BIN"
// in the current directory, once per run, when the manager finds damage,
// on MemDump (reason 2) and on Ctrl+Alt+D (reason 30).
#include <cstdint>

#include "memory/mem_types.hh"

namespace qved {

inline constexpr const char* kDumpFileName = "QSDUMP12.BIN";

// Installs the writer into the memory manager (start-up phase 1, right after
// MemInit). Without it, damage still stops the manager but writes no file.
void DumpInstall();

// The tones before the dump: four calls (587, 659, 740, 831 Hz, 100 ms
// each). Without a routine the writer stays silent.
using DumpBeepRoutine = void (*)(unsigned frequency_hz, unsigned duration_ms);
void DumpRegisterBeep(DumpBeepRoutine routine);

// The driver's state block, written into the data-segment record after the
// memory manager's own state. The block must stay valid for the whole run;
// null removes it. Blocks longer than the record's room are cut.
void DumpRegisterDriverState(const void* block, uint16_t length);

// The writer itself: the memory manager calls it through MemTakeDump.
// Returns true when every record was written.
bool DumpTake(uint16_t reason, const MemRegFrame& entry);

}  // namespace qved
