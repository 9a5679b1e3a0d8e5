/*
 * Gathers facts about the process and the system once: the executable path from /proc/self/exe and
 * the kernel version from uname are cached in function-local statics on first use. OsStartup
 * touches both caches and installs the country information, so later calls only read.
 */
#include "platform/os_environment.hh"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/os_country.hh"

namespace qved {
namespace {

std::string ReadProgramPath() {
  char buffer[PATH_MAX];
  // readlink adds no NUL, so its returned length sizes the string; a failure or empty result gives
  // an empty path.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

OsVersionInfo ReadVersion() {
  OsVersionInfo version;
  struct utsname names;
  if (uname(&names) != 0) return version;
  version.name = names.sysname;
  char* end = nullptr;
  unsigned long major = std::strtoul(names.release, &end, 10);
  // The minor number is read only when a dot follows the major one: "6.1.0" gives 6 and 1, and "6"
  // gives 6 and 0.
  unsigned long minor = (end != nullptr && *end == '.') ? std::strtoul(end + 1, nullptr, 10) : 0;
  // Values above 255 are clamped to 255 instead of wrapping.
  version.major = static_cast<uint8_t>(major > 255 ? 255 : major);
  version.minor = static_cast<uint8_t>(minor > 255 ? 255 : minor);
  return version;
}

}  // namespace

const char* OsGetEnv(const char* name) {
  // Empty names and names containing '=' are refused before getenv.
  if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) return nullptr;
  return std::getenv(name);
}

const std::string& OsProgramPath() {
  static const std::string path = ReadProgramPath();
  return path;
}

std::string OsProgramDirectory() {
  const std::string& path = OsProgramPath();
  size_t slash = path.rfind('/');
  // A path without '/', such as the empty unknown path, gives "/".
  if (slash == std::string::npos) return "/";
  return path.substr(0, slash + 1);
}

const OsVersionInfo& OsVersion() {
  static const OsVersionInfo version = ReadVersion();
  return version;
}

const OsMachineInfo& OsMachine() {
  static const OsMachineInfo machine;
  return machine;
}

OsCode OsStartup() {
  (void)OsVersion();
  (void)OsProgramPath();
  OsSetCountryInfo();
  return kOsOk;
}

}  // namespace qved
