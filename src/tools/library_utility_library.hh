#pragma once
// Opening a library in the tools: the file is opened (read-only with writing
// denied to others, or for update with all sharing denied), its header
// checked and its whole directory area loaded. A file that is not a library,
// has another version or is damaged is reported by name on the current
// output; a failing system call through the error reporter.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "library/library_directory.hh"
#include "tools/library_utility_errors.hh"
#include "tools/library_utility_output.hh"

namespace qved {

enum class ToolOpenMode { kRead, kUpdate };

struct ToolLibrary {
  ToolLibrary() = default;
  ToolLibrary(const ToolLibrary&) = delete;
  ToolLibrary& operator=(const ToolLibrary&) = delete;
  ~ToolLibrary() { Close(); }
  void Close();

  std::string path;  // qualified name
  int handle = -1;
  unsigned permissions = 0644;
  // The open file's identity: a name that leads to the same device and
  // inode (through links, "..", another spelling) is the library itself.
  dev_t device = 0;
  ino_t inode = 0;
  LibDirectory directory;
};

// `program` names the tool in the version message ("Not usable with this
// version of QPDS."). True when the library is open and its directory loaded.
bool OpenToolLibrary(const std::string& path, ToolOpenMode mode, std::string_view program,
                     ToolOutput& out, ToolErrorReporter& errors, ToolLibrary* library);

}  // namespace qved
