/*
 * Splits a file name at its last dot into base and extension, and tests whether a name has the 8.3
 * shape.
 */
#include "filelist/file_list_data.hh"

namespace qved {

// A dot only at position 0, as in ".profile", counts as no extension, so the whole name is the
// base.
std::string_view BaseOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot + 1);
}

bool IsShortName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  // The name must have exactly one dot. The base is at most 8 characters and the extension at most
  // 3. "README.TXT" passes, while "a.b.c" and "LONGNAME1.TXT" fail.
  return dot <= 8 && name.size() - dot - 1 <= 3 && name.find('.') == dot;
}

}  // namespace qved
