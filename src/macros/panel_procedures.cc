/*
 * Runs a panel procedure with its own hooks wrapped around the ones already installed. Begin
 * copies each named dialog variable into REXX and records its value, End writes back the variables
 * the program set or changed, and Output keeps every line before forwarding it. The run context
 * lives on Run's stack, and the previous hooks are put back after RunRexx returns, whatever the
 * outcome.
 */
#include "macros/panel_procedures.hh"

#include <optional>

#include "dialog/pan_variables.hh"
#include "dialog/var_access.hh"
#include "dialog/var_name.hh"
#include "macros/rexx_console.hh"
#include "macros/rexx_run.hh"
#include "macros/rexx_source.hh"
#include "macros/rexx_variables.hh"
#include "macros/trexx.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

struct RunContext {
  const std::vector<std::string>* names = nullptr;
  std::vector<std::optional<std::string>> before;
  std::vector<std::string> output;
  TrexxHooks outer;
};

std::optional<std::string> DialogValue(const std::string& name) {
  VarName upper;
  // A name that does not normalise counts as unset, like a variable with no value.
  if (!VarNormaliseName(name, upper)) return std::nullopt;
  const MemHandle value = VarGet(upper);
  if (value == kNullHandle) return std::nullopt;
  MemLocked<Cvs> text(value);
  if (!text) return std::nullopt;
  return std::string(text->view());
}

void Begin(void* context) {
  auto* run = static_cast<RunContext*>(context);
  run->before.clear();
  for (const std::string& name : *run->names) {
    std::optional<std::string> value = DialogValue(name);
    // When the store fails, the value is dropped, so End treats the variable as new instead of
    // comparing it against a value REXX never saw.
    if (value && TrexxStoreVar(RexxName::kDirect, name, *value) != 0) value.reset();
    run->before.push_back(std::move(value));
  }
  if (run->outer.init != nullptr) run->outer.init(run->outer.context);
}

void End(void* context) {
  auto* run = static_cast<RunContext*>(context);
  // The loop is bounded by both sizes because before stays empty when Begin has not run, and then
  // nothing is written back.
  for (size_t i = 0; i < run->names->size() && i < run->before.size(); ++i) {
    const std::string& name = (*run->names)[i];
    std::string value;
    const uint16_t rc = TrexxFetchVar(RexxName::kDirect, name, &value);
    if (rc != 0 && rc != kRexxVarTruncated) continue;  // not set, or not readable
    // An unchanged value is skipped: before "A" and fetched "A" writes nothing. A variable that
    // was unset and that the program set goes to the nearest pool instead of through VarPut.
    if (run->before[i] && *run->before[i] == value) continue;
    if (run->before[i]) {
      (void)VarPut(name, value);
    } else {
      PanPutVariableNearest(name, value);
    }
  }
  if (run->outer.term != nullptr) run->outer.term(run->outer.context);
}

void Output(std::string_view line, void* context) {
  auto* run = static_cast<RunContext*>(context);
  run->output.emplace_back(line);
  if (run->outer.output != nullptr) {
    run->outer.output(line, run->outer.context);
  } else {
    // Without an outer output hook, lines that look like interpreter errors go to the console's
    // error stream. These are lines starting with "Error " or containing "+++" or "*-*".
    const bool error = line.rfind("Error ", 0) == 0 || line.find("+++") != std::string_view::npos ||
                       line.find("*-*") != std::string_view::npos;
    TrexxConsole().PutLine(line, error ? RexxStream::kError : RexxStream::kOutput);
  }
}

bool DebugInput(Cvs* line, void* context) {
  auto* run = static_cast<RunContext*>(context);
  return run->outer.debug_input != nullptr && run->outer.debug_input(line, run->outer.context);
}

}  // namespace

PanelProcedureResult RexxPanelProcedures::Run(std::string_view procedure, std::string_view panel_id,
                                              const std::vector<std::string>& variables) {
  RunContext run;
  run.names = &variables;
  run.outer = TrexxGetHooks();
  TrexxHooks hooks;
  hooks.output = &Output;
  hooks.debug_input = &DebugInput;
  hooks.init = &Begin;
  hooks.term = &End;
  hooks.context = &run;
  const TrexxHooks previous = TrexxSetHooks(hooks);
  const int rc = RunRexx(kRexxExtDialog, procedure, "ISPEXEC", panel_id, nullptr);
  (void)TrexxSetHooks(previous);

  PanelProcedureResult result;
  result.output = std::move(run.output);
  // Any other return code, including a run that never started, is reported as not found.
  switch (rc) {
    case kRexxRan:
      result.outcome = PanelProcedureResult::Outcome::kRan;
      break;
    case kRexxTooLarge:
      result.outcome = PanelProcedureResult::Outcome::kTooLarge;
      break;
    case kRexxFailed:
      result.outcome = PanelProcedureResult::Outcome::kFailed;
      break;
    default:
      result.outcome = PanelProcedureResult::Outcome::kNotFound;
      break;
  }
  return result;
}

}  // namespace qved
