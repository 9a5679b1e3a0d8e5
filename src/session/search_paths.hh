#pragma once
// The two directories in which every data file of the system is sought:
// path #1 and path #2, each a full directory name ending in "/". Both come
// from QVEDPATH ("first;second").
//
// Path #1 is also where the user's own files are written (profile and key
// variables, and later edit profiles, printer and foreground definitions).
// Without a usable first path in QVEDPATH it is the user's folder
// ($XDG_CONFIG_HOME/qved/, else ~/.config/qved/), which need not exist until
// the first file is written into it. Path #2 falls back to the program's
// data folder, which holds the shipped library and data and is never
// written: the program's own folder when the library lies there (the build
// tree), else the installed data folder beside it (bin/../share/qved/);
// without a usable program name the current directory, then "/".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/cvs.hh"
#include "platform/os_error_text.hh"

namespace qved {

// A full directory name with its trailing "/": Linux's path length.
inline constexpr uint16_t kSearchPathCapacity = 4096;

struct SearchPaths {
  CvsBuffer<kSearchPathCapacity> path1;
  CvsBuffer<kSearchPathCapacity> path2;
  // Both paths hold the same text: every search skips path #2.
  bool paths_equal = false;

  std::string_view first() const { return path1->view(); }
  std::string_view second() const { return path2->view(); }
};

// The directory that `candidate` names, or that holds the file it names, as a
// full path ending in "/". Nothing when the candidate is empty, names nothing
// that exists, or its directory name does not fit the capacity (a cut path
// would name another directory).
std::optional<std::string> QualifySearchPath(std::string_view candidate);

// The user's folder for the system's files, ending in "/":
// `xdg_config_home` + "/qved/" when that is an absolute path, else `home` +
// "/.config/qved/" (the home directory of the password entry when `home` is
// not an absolute path). Empty when there is no home or the name would not
// fit a search path. The folder may not exist yet.
std::string UserFilesFolder(const char* xdg_config_home, const char* home);

// Sets both paths. `program_path` is the program's own file name (null when
// unknown), `qvedpath` the value of QVEDPATH (null when not set),
// `user_folder` the fallback of path #1 (empty: path #1 falls back like
// path #2).
void SetSearchPaths(SearchPaths& paths, const char* program_path, const char* qvedpath,
                    std::string_view user_folder = {});

// Makes path #1 ready for writing: creates it, and any missing folder above
// it, with mode 0700 when it does not exist. 0, or the error code.
[[nodiscard]] OsCode PrepareFirstPath(const SearchPaths& paths);

}  // namespace qved
