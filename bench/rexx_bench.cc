// REXX interface costs: starting a trivial program (lookup, source load,
// registrations, error capture, interpreter start), the same program
// nested one level (on the worker thread), and 100,000 host commands from
// a REXX loop to a C++ handler.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dialog/pool.hh"
#include "macros/isredit_environment.hh"
#include "macros/macro_interface.hh"
#include "macros/rexx_run.hh"
#include "macros/rexx_source.hh"
#include "macros/trexx.hh"
#include "memory/mem_mgr.hh"

namespace {

using namespace qved;

// Programs served from memory: name -> text.
const char* ProgramText(std::string_view file_name) {
  // There are three programs. TRIVIAL returns at once, LOOP sends 100,000 NOP host commands, and
  // OUTER sends RUN, which Statement answers by running TRIVIAL. Any other name gets nullptr, so
  // Open fails.
  if (file_name == "TRIVIAL.REX") return "return 1";
  if (file_name == "LOOP.REX") return "do 100000; 'ISREDIT NOP'; end";
  if (file_name == "OUTER.REX") return "'ISREDIT RUN'";
  return nullptr;
}

// token marks the read position in the program text, and size is its full length.
bool Open(std::string_view file_name, RexxSourceFile* file) {
  const char* text = ProgramText(file_name);
  if (text == nullptr) return false;
  file->token = const_cast<char*>(text);
  file->size = static_cast<uint32_t>(std::strlen(text));
  return true;
}

// Copies up to count bytes from the read position and moves the position on. For "return 1" and a
// count of 4096 it returns 8, then 0 once token reaches the end of the text.
int32_t Read(RexxSourceFile* file, char* buffer, uint32_t count) {
  const char* text = static_cast<const char*>(file->token);
  const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(std::strlen(text)));
  std::memcpy(buffer, text, n);
  file->token = const_cast<char*>(text + n);
  return static_cast<int32_t>(n);
}

// Handles ISREDIT statements. RUN runs TRIVIAL nested, with RunRexx's result as the reply code;
// everything else, such as NOP, gets a default reply.
HostReply Statement(Cvs* statement) {
  if (statement->view() == "RUN") {
    return {RunRexx(kRexxExtDialog, "TRIVIAL", "ISREDIT", "", nullptr), HostOutcome::kNormal};
  }
  return {};
}

// The order is: memory manager, pools, in-memory source access, macro interface, then the
// statement handler. Each benchmark starts and stops its own, so none sees another's state.
void Start() {
  MemReset();
  if (MemInit(nullptr) != MEM_OK) std::abort();
  for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
    SetCurrentPool(kind, PoolCreate(kind));
  }
  RexxSourceAccess access;
  access.open = &Open;
  access.read = &Read;
  (void)RexxSetSourceAccess(access);
  if (!MacroInterfaceStart()) std::abort();
  (void)SetIsreditStatementHandler(&Statement);
}

// Takes things down in reverse order: the interface, the three pools, then the memory manager.
void Stop() {
  MacroInterfaceEnd();
  for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
    PoolDestroy(CurrentPool(kind));
  }
  MemReset();
}

void BM_TrivialProgram(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    // Any result but kRexxRan aborts, so a failing program is never timed as a run.
    if (RunRexx(kRexxExtDialog, "TRIVIAL", "ISPEXEC", "", nullptr) != kRexxRan) std::abort();
  }
  Stop();
}
BENCHMARK(BM_TrivialProgram);

void BM_TrivialProgramNested(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    if (RunRexx(kRexxExtDialog, "OUTER", "ISPEXEC", "", nullptr) != kRexxRan) std::abort();
  }
  Stop();
}
BENCHMARK(BM_TrivialProgramNested);

void BM_HundredThousandHostCommands(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    if (RunRexx(kRexxExtDialog, "LOOP", "ISPEXEC", "", nullptr) != kRexxRan) std::abort();
  }
  Stop();
}
BENCHMARK(BM_HundredThousandHostCommands)->Unit(benchmark::kMillisecond);

}  // namespace
