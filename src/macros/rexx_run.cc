#include "macros/rexx_run.hh"

#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <string>

#define INCL_REXXSAA
#include <rexxsaa.h>

#include "dialog/var_access.hh"
#include "macros/host_environments.hh"
#include "macros/nested_runner.hh"
#include "macros/rexx_console.hh"
#include "macros/rexx_error_capture.hh"
#include "macros/rexx_output_capture.hh"
#include "macros/rexx_run_state.hh"
#include "macros/rexx_signals.hh"
#include "macros/rexx_source.hh"
#include "macros/trexx.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

constexpr char kSessionExit[] = "QVEDSESS";
constexpr char kInitExit[] = "QVEDINIT";
constexpr char kTermExit[] = "QVEDTERM";
constexpr char kFunctionExit[] = "QVEDFUNC";
constexpr uint16_t kDebugLineMax = 256;

TrexxHooks g_hooks;

// Everything one run needs on the thread that runs it. Plain data: the
// interpreter may unwind through the frames between its calls.
struct RunJob {
  const RexxSource* source = nullptr;
  char program[9] = {};
  char environment[9] = {};
  std::string_view arguments;
  Cvs* result = nullptr;
  int outcome = kRexxNotStarted;
  bool interrupted = false;
};

// Puts `text` into the interpreter's answer buffer for a read.
LONG AnswerRead(RXSTRING& answer, std::string_view text) {
  if (answer.strptr == nullptr || answer.strlength < text.size()) {
    answer.strptr = static_cast<char*>(RexxAllocateMemory(text.size() + 1));
    if (answer.strptr == nullptr) return RXEXIT_NOT_HANDLED;
  }
  std::memcpy(answer.strptr, text.data(), text.size());
  answer.strlength = text.size();
  return RXEXIT_HANDLED;
}

// Terminal output and input of the program. Output reaches the run's output
// hook or the console, after whatever the program wrote to its standard
// output before it; reads ask the console.
LONG SessionExit(LONG function, LONG subfunction, PEXIT parameters) {
  ApiTrace trace(TrexxApiId(TrexxFn::SessionIo));
  RexxRunFrame* frame = CurrentRunFrame();
  if (function != RXSIO || frame == nullptr) return RXEXIT_NOT_HANDLED;
  if (subfunction == RXSIOSAY || subfunction == RXSIOTRC) {
    // Both parameter blocks hold one string.
    const RXSTRING& text = reinterpret_cast<RXSIOSAY_PARM*>(parameters)->rxsio_string;
    const std::string_view line(text.strptr != nullptr ? text.strptr : "",
                                text.strptr != nullptr ? text.strlength : 0);
    if (subfunction == RXSIOSAY) {
      // Text written with CHAROUT on the same line leads the line.
      const std::string pending = DeliverCapturedOutputTakePending();
      DeliverRunOutput(pending.empty() ? std::string(line) : pending + std::string(line),
                       RexxStream::kOutput);
    } else if (!frame->halted_by_command) {
      DeliverCapturedOutput();
      DeliverRunOutput(line, RexxStream::kError);
    }
    return RXEXIT_HANDLED;
  }
  if (subfunction == RXSIODTR && frame->hooks.debug_input != nullptr) {
    CvsBuffer<kDebugLineMax> line;
    if (!frame->hooks.debug_input(line.get(), frame->hooks.context)) return RXEXIT_NOT_HANDLED;
    return AnswerRead(reinterpret_cast<RXSIODTR_PARM*>(parameters)->rxsiodtr_retc,
                      line.get()->view());
  }
  if (subfunction == RXSIOTRD || subfunction == RXSIODTR) {
    const std::string prompt = DeliverCapturedOutputTakePending();
    std::string line;
    if (!TrexxConsole().AskLine(prompt, &line)) line.clear();
    // Both parameter blocks hold the answer string.
    return AnswerRead(reinterpret_cast<RXSIOTRD_PARM*>(parameters)->rxsiotrd_retc, line);
  }
  return RXEXIT_NOT_HANDLED;
}

// External routines: only functions registered with the interpreter run. A
// routine not found anywhere else is a REXX error (43, "Routine not found");
// the interpreter would otherwise search the program's PATH for a file of
// that name and finally run the name as a shell command.
LONG FunctionExit(LONG function, LONG subfunction, PEXIT parameters) {
  if (function != RXFNC || subfunction != RXFNCCAL) return RXEXIT_NOT_HANDLED;
  auto* call = reinterpret_cast<RXFNCCAL_PARM*>(parameters);
  const std::string name(reinterpret_cast<const char*>(call->rxfnc_name), call->rxfnc_namel);
  if (RexxQueryFunction(name.c_str()) == RXFUNC_OK) return RXEXIT_NOT_HANDLED;
  call->rxfnc_flags.rxffnfnd = 1;
  return RXEXIT_HANDLED;
}

LONG InitExit(LONG function, LONG, PEXIT) {
  ApiTrace trace(TrexxApiId(TrexxFn::PgmInit));
  RexxRunFrame* frame = CurrentRunFrame();
  if (function == RXINI && frame != nullptr) {
    frame->started = true;
    if (frame->hooks.init != nullptr) frame->hooks.init(frame->hooks.context);
  }
  return RXEXIT_NOT_HANDLED;
}

LONG TermExit(LONG function, LONG, PEXIT) {
  ApiTrace trace(TrexxApiId(TrexxFn::PgmTerm));
  RexxRunFrame* frame = CurrentRunFrame();
  if (function == RXTER && frame != nullptr && frame->hooks.term != nullptr) {
    frame->hooks.term(frame->hooks.context);
  }
  return RXEXIT_NOT_HANDLED;
}

void DropExits() {
  (void)RexxDeregisterExit(kSessionExit, nullptr);
  (void)RexxDeregisterExit(kInitExit, nullptr);
  (void)RexxDeregisterExit(kTermExit, nullptr);
  (void)RexxDeregisterExit(kFunctionExit, nullptr);
}

// Hands captured error text to the run's output line by line.
void DeliverCaptured(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    DeliverRunOutput(std::string_view(text.data() + start, end - start), RexxStream::kError);
    start = end + 1;
  }
}

// A halt that arrives after the program's last clause stays pending in the
// interpreter and would abort the next program of this thread: a run of an
// empty program takes it.
void ClearPendingHalt() {
  static const char kEmpty[] = "/* */ NOP";
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], const_cast<char*>(kEmpty), sizeof kEmpty - 1);
  MAKERXSTRING(instore[1], nullptr, 0);
  RXSTRING result;
  MAKERXSTRING(result, nullptr, 0);
  SHORT rc = 0;
  ErrorCapture capture;
  const bool captured = ErrorCaptureBegin(&capture);
  (void)RexxStart(0, nullptr, "QVEDHALT", instore, "CMD", RXCOMMAND, nullptr, &rc, &result);
  if (captured) (void)ErrorCaptureEnd(&capture);
  if (result.strptr != nullptr) RexxFreeMemory(result.strptr);
  if (instore[1].strptr != nullptr) RexxFreeMemory(instore[1].strptr);
}

// Starts the interpreter on the job's source (`TrexxExec`); its answer.
APIRET TrexxExec(RunJob* job, RXSTRING* result) {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxExec));
  RXSTRING argument;
  MAKERXSTRING(argument, const_cast<char*>(job->arguments.empty() ? "" : job->arguments.data()),
               job->arguments.size());
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], job->source->text, job->source->length);
  MAKERXSTRING(instore[1], nullptr, 0);
  RXSYSEXIT exits[5];
  exits[0].sysexit_name = const_cast<char*>(kSessionExit);
  exits[0].sysexit_code = RXSIO;
  exits[1].sysexit_name = const_cast<char*>(kInitExit);
  exits[1].sysexit_code = RXINI;
  exits[2].sysexit_name = const_cast<char*>(kTermExit);
  exits[2].sysexit_code = RXTER;
  exits[3].sysexit_name = const_cast<char*>(kFunctionExit);
  exits[3].sysexit_code = RXFNC;
  exits[4].sysexit_name = nullptr;
  exits[4].sysexit_code = RXENDLST;
  SHORT return_code = 0;
  const APIRET rc = RexxStart(1, &argument, job->program, instore, job->environment, RXCOMMAND,
                              exits, &return_code, result);
  if (instore[1].strptr != nullptr) RexxFreeMemory(instore[1].strptr);
  return trace.exit(rc);
}

// One run on the calling thread.
void RunOnThisThread(void* context) {
  auto* job = static_cast<RunJob*>(context);
  SyncHostRegistrations();
  if (TrexxRegExit() != 0) {
    DropExits();
    job->outcome = kRexxNotStarted;
    return;
  }
  RexxRunFrame frame;
  frame.hooks = g_hooks;
  // While a console stands in for the terminal, the outermost run takes the
  // program's standard output and input away from it.
  OutputCapture output;
  if (RunDepth() == 0 && TrexxConsole().HoldsTerminal() && OutputCaptureBegin(&output)) {
    frame.output_capture = &output;
  }
  PushRunFrame(&frame);

  RunSignalState signals;
  RunSignalsBegin(&signals, pthread_self());
  ErrorCapture capture;
  const bool captured = ErrorCaptureBegin(&capture);
  RXSTRING result;
  MAKERXSTRING(result, nullptr, 0);
  const APIRET rc = TrexxExec(job, &result);
  const std::string errors = captured ? ErrorCaptureEnd(&capture) : std::string();
  if (RunSignalsEnd(&signals)) frame.halt_requested = job->interrupted = true;
  if (frame.halt_requested) ClearPendingHalt();
  if (frame.output_capture != nullptr) OutputCaptureEnd(frame.output_capture);
  DeliverCaptured(errors);

  if (result.strptr != nullptr) {
    if (job->result != nullptr) {
      CvsCopyView(job->result, std::string_view(result.strptr, result.strlength));
    }
    RexxFreeMemory(result.strptr);
  }
  DropExits();
  PopRunFrame(&frame);
  g_hooks = frame.hooks;

  const auto signed_rc = static_cast<LONG>(rc);
  if (frame.halt_requested) {
    job->outcome = kRexxFailed;
  } else if (signed_rc == 0) {
    job->outcome = kRexxRan;
  } else if (signed_rc < 0) {
    // A REXX error: the interpreter checks the whole program before the
    // initialization exit, so a syntax error is an error of a started run.
    job->outcome = kRexxFailed;
  } else {
    job->outcome = frame.started || !job->arguments.empty() ? kRexxFailed : kRexxNotStarted;
  }
}

bool CopyEnvironmentName(std::string_view environment, char* out) {
  if (environment.empty() || environment.size() > 8) return false;
  for (size_t i = 0; i < environment.size(); ++i) {
    const char ch = environment[i];
    const char upper = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    const bool ok = (upper >= 'A' && upper <= 'Z') || (i > 0 && upper >= '0' && upper <= '9') ||
                    (i > 0 && (upper == '_' || upper == '@' || upper == '#' || upper == '$'));
    if (!ok) return false;
    out[i] = upper;
  }
  out[environment.size()] = '\0';
  return true;
}

// Runs `job` on `source` here (the outermost run) or on the worker of its
// nesting depth, and releases the source.
int RunJobOn(RunJob& job, RexxSource& source, std::string_view arguments, Cvs* result) {
  job.source = &source;
  job.arguments = arguments;
  job.result = result;
  const int depth = RunDepth();
  if (depth == 0) {
    RunOnThisThread(&job);
  } else if (!RunNested(static_cast<size_t>(depth), &RunOnThisThread, &job)) {
    job.outcome = kRexxNotStarted;
  }
  RexxReleaseSource(&source);
  return job.outcome;
}

}  // namespace

TrexxHooks TrexxSetHooks(const TrexxHooks& hooks) {
  const TrexxHooks previous = g_hooks;
  g_hooks = hooks;
  return previous;
}

TrexxHooks TrexxGetHooks() {
  return g_hooks;
}

uint16_t TrexxInit() {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxInit));
  // The interpreter itself starts on a thread with the first program run
  // there: starting it costs a good part of the program's start-up, and the
  // first screen may need no REXX at all.
  return trace.exit(uint16_t{0});
}

uint16_t TrexxTerm() {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxTerm));
  if (RunDepth() == 0) StopNestedRunners();
  TrexxSubcomDropAll();
  return trace.exit(uint16_t{0});
}

uint16_t TrexxRegExit() {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxRegExit));
  ReginaThreadStart();
  const struct {
    const char* name;
    RexxExitHandler* handler;
  } exits[] = {{kSessionExit, SessionExit},
               {kInitExit, InitExit},
               {kTermExit, TermExit},
               {kFunctionExit, FunctionExit}};
  for (const auto& exit : exits) {
    APIRET rc = RexxRegisterExitExe(exit.name, exit.handler, nullptr);
    if (rc == RXEXIT_DUP || rc == RXEXIT_NOTREG) {
      (void)RexxDeregisterExit(exit.name, nullptr);
      rc = RexxRegisterExitExe(exit.name, exit.handler, nullptr);
      if (rc == RXEXIT_DUP || rc == RXEXIT_NOTREG) rc = RXEXIT_OK;
    }
    if (rc != RXEXIT_OK) return trace.exit(uint16_t{0x701});
  }
  return trace.exit(uint16_t{0});
}

int RunRexx(uint16_t extension_index, std::string_view program_name, std::string_view environment,
            std::string_view arguments, Cvs* result) {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxRun));
  if (result != nullptr) result->length = 0;
  std::string file_name;
  RunJob job;
  if (!RexxProgramFileName(extension_index, program_name, &file_name) ||
      !CopyEnvironmentName(environment, job.environment)) {
    return trace.exit(kRexxNotStarted);
  }
  (void)VarPut("ZREXXPGM", file_name);
  const std::string_view base = std::string_view(file_name).substr(0, file_name.find('.'));
  std::memcpy(job.program, base.data(), base.size());

  RexxSource source;
  const int loaded = RexxLoadSource(file_name, base, job.environment, &source);
  if (loaded != kRexxRan) return trace.exit(loaded);
  return trace.exit(RunJobOn(job, source, arguments, result));
}

int RunRexxFile(const RexxSourceAccess& access, RexxSourceFile file, std::string_view file_name,
                std::string_view program_name, std::string_view environment,
                std::string_view arguments, Cvs* result, RexxRunReport* report) {
  ApiTrace trace(TrexxApiId(TrexxFn::TrexxRun));
  if (result != nullptr) result->length = 0;
  if (report != nullptr) *report = RexxRunReport{};
  RunJob job;
  if (program_name.empty() || program_name.size() > 8 ||
      !CopyEnvironmentName(environment, job.environment)) {
    if (access.close != nullptr) access.close(&file);
    return trace.exit(kRexxNotStarted);
  }
  (void)VarPut("ZREXXPGM", file_name);
  std::memcpy(job.program, program_name.data(), program_name.size());
  RexxSource source;
  const int loaded = RexxLoadOpenedSource(access, file, program_name, job.environment, &source);
  if (loaded != kRexxRan) return trace.exit(loaded);
  const int outcome = RunJobOn(job, source, arguments, result);
  if (report != nullptr) report->interrupted = job.interrupted;
  return trace.exit(outcome);
}

}  // namespace qved
