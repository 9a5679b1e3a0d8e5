// Expansion of environment variable references (%NAME%) in a counted string.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ascii.hh"
#include "foundation/cvs.hh"

namespace qved {
namespace {

// Variable names longer than this are cut.
constexpr size_t kMaxNameLength = 255;

}  // namespace

// The source is read while the destination is written, so the two must be
// different strings.
Cvs* CvsExpandVars(Cvs* dest, const Cvs* src) {
  CvsProbe(dest);
  CvsProbe(src);
#if QVED_CHECKED
  if (static_cast<const Cvs*>(dest) == src) {
    std::fputs("CvsExpandVars: destination and source are the same string\n", stderr);
    std::abort();
  }
#endif
  const std::string_view text = src->view();
  dest->length = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    if (ch != '%' || i + 1 == text.size()) {  // a lone "%" at the end is copied
      CvsAppendChar(dest, ch);
      ++i;
      continue;
    }
    if (text[i + 1] == '%') {
      CvsAppendChar(dest, '%');
      i += 2;
      continue;
    }
    // The name runs to the next "%", or to the end of the text.
    const size_t begin = i + 1;
    size_t close = text.find('%', begin);
    if (close == std::string_view::npos) close = text.size();
    const std::string_view raw = text.substr(begin, close - begin);
    i = close < text.size() ? close + 1 : close;

    // Names are looked up in upper case. Only letters change: characters
    // such as digits keep their value so that names like PATH2 still match.
    char name[kMaxNameLength + 1];
    const size_t name_length = raw.size() < kMaxNameLength ? raw.size() : kMaxNameLength;
    bool usable = true;
    for (size_t k = 0; k < name_length; ++k) {
      char c = raw[k];
      c = AsciiUpper(c);
      if (c == '\0' || c == '=') usable = false;  // cannot name a variable
      name[k] = c;
    }
    name[name_length] = '\0';
    if (!usable) continue;
    if (const char* value = std::getenv(name); value != nullptr) CvsAppendPsz(dest, value);
  }
  return dest;
}

}  // namespace qved
