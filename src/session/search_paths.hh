#pragma once
// The two directories in which every data file of the system is sought:
// path #1 and path #2, each a full directory name ending in "/". Both come
// from QVEDPATH ("first;second"), and each falls back to the program's own
// directory, then the current directory, then "/".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/cvs.hh"

namespace qved {

inline constexpr uint16_t kSearchPathCapacity = 67;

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

// Sets both paths. `program_path` is the program's own file name (null when
// unknown), `qvedpath` the value of QVEDPATH (null when not set).
void SetSearchPaths(SearchPaths& paths, const char* program_path, const char* qvedpath);

}  // namespace qved
