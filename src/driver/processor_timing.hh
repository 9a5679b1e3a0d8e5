#pragma once
// The processor timing of start-up phase 0: a short loop of one decrement
// and one branch per pass, which the processor runs at one pass per clock
// cycle, is timed several times; the fastest run gives the clock in MHz
// (passes per microsecond). The system variable of the processor's clock
// rating shows the result.
#include <cstdint>

namespace qved {

// Clock in MHz from `passes` loop passes that took `nanoseconds`: rounded,
// at most 65535; 0 when nothing was measured.
uint16_t ClockFromLoopTiming(uint64_t passes, uint64_t nanoseconds);

// Times the loop and returns the clock in MHz (0 when the timer failed).
uint16_t MeasureProcessorMhz();

// Phase 0: measures and keeps the result in the session.
void TimeProcessor();

}  // namespace qved
