#include "driver/processor_timing.hh"

#include <time.h>

#include "driver/session.hh"

namespace qved {
namespace {

constexpr uint64_t kPassesPerRun = 100000;
// Enough runs that the fastest of them is free of scheduling noise, few
// enough that start-up does not wait for them.
constexpr int kRuns = 32;

uint64_t NowNanoseconds() {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return 0;
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// One pass per cycle whatever the optimisation level: the loop is written
// in the processor's own instructions where they are known.
[[gnu::noinline]] void DelayLoop(uint64_t passes) {
#if defined(__x86_64__)
  asm volatile("1:\n\tdecq %0\n\tjnz 1b" : "+r"(passes) : : "cc");
#elif defined(__aarch64__)
  asm volatile("1:\n\tsubs %0, %0, #1\n\tb.ne 1b" : "+r"(passes) : : "cc");
#else
  while (passes != 0) {
    asm volatile("" : "+r"(passes));
    --passes;
  }
#endif
}

}  // namespace

uint16_t ClockFromLoopTiming(uint64_t passes, uint64_t nanoseconds) {
  if (passes == 0 || nanoseconds == 0) return 0;
  const uint64_t mhz = (passes * 1000 + nanoseconds / 2) / nanoseconds;
  return mhz > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(mhz);
}

uint16_t MeasureProcessorMhz() {
  uint64_t fastest = 0;
  for (int run = 0; run < kRuns; ++run) {
    const uint64_t start = NowNanoseconds();
    DelayLoop(kPassesPerRun);
    const uint64_t end = NowNanoseconds();
    if (start == 0 || end <= start) continue;
    if (fastest == 0 || end - start < fastest) fastest = end - start;
  }
  return ClockFromLoopTiming(kPassesPerRun, fastest);
}

void TimeProcessor() {
  CurrentSession().processor_mhz = MeasureProcessorMhz();
}

}  // namespace qved
