#pragma once
// Substitution of variable references in texts: "&NAME" is replaced by the
// variable's value. "&&" gives one "&"; a name is a letter or "_" followed
// by letters, digits and "_"; a "." directly after a replaced name is
// dropped (it ends the name); a reference to a variable that does not exist
// stays as written, its "." included; an "&" at the end of the text or
// before any other character stays.
#include "foundation/cvs.hh"

namespace qved {

// Looks a name (upper-cased) up in place of `VarGet`: fills `value` and
// answers whether the variable exists.
using VarSubstitutionLookup = bool (*)(const Cvs* name, Cvs* value, void* context);

// dest := src with every reference replaced, cut at dest's capacity. Returns
// dest. `src` and `dest` must not overlap.
Cvs* VarSubstitute(Cvs* dest, const Cvs* src);

// Installs a lookup for the duration of a call (every `VarSubstitute` made
// while it lives uses it); the previous one comes back at its end.
class [[nodiscard]] ScopedSubstitutionLookup {
 public:
  ScopedSubstitutionLookup(VarSubstitutionLookup lookup, void* context);
  ~ScopedSubstitutionLookup();
  ScopedSubstitutionLookup(const ScopedSubstitutionLookup&) = delete;
  ScopedSubstitutionLookup& operator=(const ScopedSubstitutionLookup&) = delete;

 private:
  VarSubstitutionLookup previous_lookup_;
  void* previous_context_;
};

}  // namespace qved
