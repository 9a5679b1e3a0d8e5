#pragma once
// Worker threads for nested runs, one per nesting depth, kept for reuse
// (starting the interpreter in a thread costs about half a millisecond).
// The caller blocks until the job is done, so exactly one thread works at a
// time and everything a job touches is handed over with the lock.
#include <cstddef>

namespace qved {

// Runs at most this many programs inside one another.
inline constexpr size_t kMaxNestedRuns = 8;

// Runs `job(context)` on the worker of `depth` (1 to kMaxNestedRuns) and
// waits for it. False when the depth is out of range or no thread could be
// started (the job did not run).
bool RunNested(size_t depth, void (*job)(void* context), void* context);

// Ends and joins every worker (no job may be running).
void StopNestedRunners();

}  // namespace qved
