#pragma once
// The run state of the session and the start-up phase trace. The driver
// moves the state forward; the dialog manager and the application manager
// record their own start-up phases (21 to 33) and the settings setters
// consult the state.
#include <cstdint>

#include "session/console_write.hh"

namespace qved {

enum class RunState : uint16_t {
  kStarting = 1,  // from entry until the main loop starts
  kRunning = 2,   // while the main loop runs
  kEnding = 3,    // from the end of the main loop to exit
};

namespace run_state_detail {
inline RunState g_run_state = RunState::kStarting;
inline bool g_phase_trace = false;
}  // namespace run_state_detail

inline RunState CurrentRunState() {
  return run_state_detail::g_run_state;
}

// The state only moves forward: 1, 2, 3.
inline void SetRunState(RunState state) {
  if (state > run_state_detail::g_run_state) run_state_detail::g_run_state = state;
}

// Turns the phase trace (/T) on or off.
inline void SetPhaseTrace(bool on) {
  run_state_detail::g_phase_trace = on;
}

// While starting with the trace on, writes the phase number as two digits
// and a carriage return to the screen, so the numbers overwrite each other.
inline void RecordPhase(unsigned phase) {
  if (run_state_detail::g_run_state != RunState::kStarting || !run_state_detail::g_phase_trace) {
    return;
  }
  const char text[3] = {static_cast<char>('0' + phase / 10 % 10),
                        static_cast<char>('0' + phase % 10), '\r'};
  ConsoleWrite(std::string_view(text, 3), 0);
}

// Test support: back to the state of a fresh process.
inline void ResetRunStateForTesting() {
  run_state_detail::g_run_state = RunState::kStarting;
  run_state_detail::g_phase_trace = false;
}

}  // namespace qved
