/*
 * Opens QPANEL12.PDS under each search path, recording the path under which each library opened
 * and, for a failed open, the name tried and the OS error.
 */
#include "session/panel_libraries.hh"

namespace qved {
namespace {

Library* OpenUnder(std::string_view path, std::string& tried, OsCode& failure) {
  tried.assign(path);
  tried.append(kPanelLibraryName);
  Library* library = LibOpen(tried);
  // `tried` is overwritten on every attempt, so it ends up as the last name attempted even when
  // that one opened; `failure` keeps the code of the last failed attempt.
  if (library == nullptr) failure = OsLastError();
  return library;
}

}  // namespace

bool OpenPanelLibraries(const SearchPaths& paths, PanelLibraries& libraries,
                        std::string& failed_name, OsCode& failure) {
  failure = kOsOk;
  libraries.first = OpenUnder(paths.first(), failed_name, failure);
  if (libraries.first != nullptr) libraries.first_path.assign(paths.first());
  if (!paths.paths_equal) {
    libraries.second = OpenUnder(paths.second(), failed_name, failure);
    if (libraries.second != nullptr) libraries.second_path.assign(paths.second());
  }
  // Success needs either library; a failed first open is kept as null.
  return libraries.first != nullptr || libraries.second != nullptr;
}

void ClosePanelLibraries(PanelLibraries& libraries) {
  LibClose(libraries.first);
  LibClose(libraries.second);
  libraries.first = nullptr;
  libraries.second = nullptr;
}

}  // namespace qved
