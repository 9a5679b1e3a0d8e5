/*
 * Replaces "&NAME" references in one pass over the source, copying text into the destination as it
 * goes. Each name is looked up through the lookup installed by ScopedSubstitutionLookup or, when
 * none is installed, with VarGet. The installed lookup and its context sit in file-local globals
 * that each scoped object saves and restores, so these objects must end in the reverse order of
 * their creation.
 */
#include "dialog/var_substitute.hh"

#include "dialog/var_access.hh"
#include "dialog/var_name.hh"
#include "memory/mem_lock.hh"

namespace qved {
namespace {

VarSubstitutionLookup g_lookup = nullptr;
void* g_context = nullptr;

// Appends the value of `name` to dest; false when the variable does not
// exist.
bool AppendValue(Cvs* dest, std::string_view name) {
  VarName n;
  if (!VarNormaliseName(name, n)) return false;
  if (g_lookup != nullptr) {
    CvsBuffer<1024> value;
    if (!g_lookup(n, value, g_context)) return false;
    CvsAppend(dest, value);
    return true;
  }
  const MemHandle handle = VarGet(n);
  if (handle == kNullHandle) return false;
  MemLocked<Cvs> value(handle);
  if (!value) return false;
  CvsAppend(dest, value.get());
  return true;
}

}  // namespace

Cvs* VarSubstitute(Cvs* dest, const Cvs* src) {
  dest->length = 0;
  const std::string_view text = src->view();
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '&' || i + 1 >= text.size()) {
      CvsAppendChar(dest, c);
      ++i;
      continue;
    }
    const char next = text[i + 1];
    if (next == '&') {
      CvsAppendChar(dest, '&');
      i += 2;
      continue;
    }
    // For example, "&1" or "& x" copies the "&" and goes on with the next character.
    if (!VarNameStartChar(next)) {
      CvsAppendChar(dest, '&');
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && VarNameChar(text[end])) ++end;
    const std::string_view name = text.substr(i + 1, end - i - 1);
    if (AppendValue(dest, name)) {
      i = end;
      if (i < text.size() && text[i] == '.') ++i;
    } else {
      // For example, "&NOSUCH." copies "&NOSUCH" here and the "." on the next pass, because i
      // stops just before it.
      CvsAppendView(dest, text.substr(i, end - i));
      i = end;
    }
  }
  return dest;
}

ScopedSubstitutionLookup::ScopedSubstitutionLookup(VarSubstitutionLookup lookup, void* context)
    : previous_lookup_(g_lookup), previous_context_(g_context) {
  g_lookup = lookup;
  g_context = context;
}

ScopedSubstitutionLookup::~ScopedSubstitutionLookup() {
  g_lookup = previous_lookup_;
  g_context = previous_context_;
}

}  // namespace qved
