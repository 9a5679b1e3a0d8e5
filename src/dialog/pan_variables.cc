/*
 * Gives panels a small interface to dialog variables: making a variable exist, reading its value
 * as a string, substituting references in text and writing where the dialog owns the value. Names
 * are normalised through VarNormaliseName before lookup, and each write goes through PutNearest,
 * which tries the pools from the narrowest outward.
 */
#include "dialog/pan_variables.hh"

#include "dialog/var_access.hh"
#include "dialog/var_name.hh"
#include "dialog/var_substitute.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

// Tries the function pool, then the shared pool, and falls back to the general VarPut only when
// neither call answers 1; the fallback's result is ignored.
void PutNearest(std::string_view name, std::string_view value) {
  if (VarPutTo(PoolKind::kFunction, name, value) == 1) return;
  if (VarPutTo(PoolKind::kShared, name, value) == 1) return;
  (void)VarPut(name, value);
}

}  // namespace

void PanEnsureVariable(std::string_view name) {
  VarName upper;
  if (!VarNormaliseName(name, upper)) return;
  // A value visible through VarGet means the variable already exists somewhere, so nothing is
  // written and its value is kept.
  if (VarGet(upper) != kNullHandle) return;
  PutNearest(upper->view(), {});
}

std::string PanVariableValue(std::string_view name) {
  VarName upper;
  if (!VarNormaliseName(name, upper)) return {};
  const MemHandle value = VarGet(upper);
  if (value == kNullHandle) return {};
  // If the value cannot be locked the caller gets an empty string, the same as for a missing
  // variable.
  MemLocked<Cvs> text(value);
  return text ? std::string(text->view()) : std::string();
}

std::string PanSubstitute(std::string_view text) {
  // Text without '&' is returned as it is, skipping both buffers.
  if (text.find('&') == std::string_view::npos) return std::string(text);
  CvsBuffer<1024> source(text);
  CvsBuffer<4096> result;
  VarSubstitute(result, source);
  return std::string(result->view());
}

void PanPutVariableNearest(std::string_view name, std::string_view value) {
  // The name is passed as given, without the normalising that the functions above apply.
  PutNearest(name, value);
}

}  // namespace qved
