#pragma once
// The REXX interface (`Trexx`, component 7): its API numbers, result codes,
// the host command handler type and the hooks a caller of a run may set.
//
// A run is synchronous: the program's host commands come back on the thread
// that runs it. The outermost program runs on the caller's thread; a program
// started from inside a host command (a nested run) runs on a worker thread
// of its own while the caller waits, because the interpreter unwinds a
// nested program's syntax error with longjmp through every frame between the
// two interpreter calls. Handlers therefore never see two threads at once.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"
#include "memory/mem_types.hh"

namespace qved {

// API function numbers; a call is traced as ApiId(kComponentTrexx, n).
enum class TrexxFn : uint8_t {
  TrexxExec = 1,
  TrexxInit = 2,
  TrexxTerm = 3,
  TrexxRegExit = 4,
  TrexxSubcomRegister = 5,
  TrexxSubcomDrop = 6,
  TrexxRun = 7,
  TrexxFetchVar = 8,
  TrexxStoreVar = 9,
  TrexxDropVar = 10,
  // The interpreter's calls into this component.
  Subcommand = 11,
  SessionIo = 12,
  PgmInit = 13,
  PgmTerm = 14,
};
constexpr uint16_t TrexxApiId(TrexxFn fn) {
  return ApiId(kComponentTrexx, static_cast<uint16_t>(fn));
}

// Results of `RunRexx`.
inline constexpr int kRexxRan = 0;
inline constexpr int kRexxNotStarted = 4;  // not found, not readable, or not started
inline constexpr int kRexxFailed = 5;      // ended with an error, or halted
inline constexpr int kRexxTooLarge = 6;    // source file of 32001 bytes or more

// The largest program source that runs.
inline constexpr uint32_t kRexxMaxSource = 32000;

// What a host command handler reports besides its return code.
enum class HostOutcome : uint8_t {
  kNormal = 0,   // the command flag "ok"
  kError = 1,    // "error": the program's ERROR condition
  kFailure = 2,  // "failure": the program's FAILURE condition
  kHalt = 3,     // "ok", and the program stops at its next clause
};

struct HostReply {
  int32_t rc = 0;  // returned to the program as the variable RC
  HostOutcome outcome = HostOutcome::kNormal;
};

// A host command environment: gets the command text (the environment word
// already removed when the text named one) and the user data it was
// registered with.
using HostHandler = HostReply (*)(Cvs* command, void* user_data);

// Hooks of a run. `output` receives each line of the program's output
// (SAY, trace output, the interpreter's error messages, and, while the
// console holds the terminal, LINEOUT, CHAROUT and command output); without
// it the lines go to the console (rexx_console.hh); `debug_input` supplies a line (at most
// 256 characters) for interactive debugging and returns false to leave the
// read to the interpreter; `init` and `term` run when the program starts
// and ends. Null hooks are not called.
struct TrexxHooks {
  void (*output)(std::string_view line, void* context) = nullptr;
  bool (*debug_input)(Cvs* line, void* context) = nullptr;
  void (*init)(void* context) = nullptr;
  void (*term)(void* context) = nullptr;
  void* context = nullptr;
};

// The hooks the next run takes. A run keeps the hooks it started with and
// puts them back when it ends, so a nested run's hooks never leak outward.
// Returns the previous hooks, for the caller to restore.
TrexxHooks TrexxSetHooks(const TrexxHooks& hooks);
TrexxHooks TrexxGetHooks();

// Prepares the macro interface. Returns 0. Idempotent. The interpreter is
// started on a thread (its signal handlers taken over, see
// rexx_signals.hh) with the first program run there, and the registered
// host command environments are made known to it then.
uint16_t TrexxInit();
// Stops the worker threads of nested runs and drops every registered
// environment. Returns 0.
uint16_t TrexxTerm();

}  // namespace qved
