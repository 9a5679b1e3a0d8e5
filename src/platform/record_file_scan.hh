#pragma once
// The reader's byte scanner: finds the first byte that is not plain data
// (class 0 of the class table) in a run of the buffer. Internal to the
// record file service.
//
// Where the processor has 32-byte vector shuffles, a run is tested 32 bytes
// at a time: the set of bytes that need attention is kept as two 16-byte
// tables indexed by a byte's low four bits, whose bits say which high four
// bits complete a member of the set (the first table for bytes below 0x80,
// the second for the rest). Elsewhere the scanner looks each byte up in the
// class table.
#include <cstdint>

#include "platform/record_file_work.hh"

namespace qved {

// Makes the vector tables agree with the class table; called once the
// class table is built.
void RecBuildScanTables(RecordFileWork& work);

// Keeps the vector tables in step when `value` has just become plain data
// in the class table (cheaper than building them again).
void RecScanTablesTakeData(RecordFileWork& work, uint8_t value);

// Whether this processor runs the vector scanner.
bool RecVectorScanAvailable();

// The first byte in [scan, stop) whose class is not plain data, or stop.
const uint8_t* RecSkipData(const RecordFileWork& work, const uint8_t* scan, const uint8_t* stop);

}  // namespace qved
