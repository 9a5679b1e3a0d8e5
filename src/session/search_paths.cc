/*
 * Works out the two folders in which data files are sought. SetSearchPaths takes them from the
 * first two ';'-separated entries of `qvedpath`, each made absolute and ending in '/' by
 * QualifySearchPath. Missing entries fall back to the user folder (path #1 only) and to
 * DefaultPath, the folder of the shipped library. PrepareFirstPath later creates path #1 when it
 * does not exist.
 */
#include "session/search_paths.hh"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "foundation/build_info.hh"
#include "session/panel_libraries.hh"

namespace qved {
namespace {

void Store(CvsBuffer<kSearchPathCapacity>& target, std::string_view text) {
  CvsCopyView(target, text);
}

// The folder that holds the shipped library: the program's own folder when
// the library lies there (the build tree, a folder copied whole), else the
// installed data folder beside the program's (bin/../share/qved/) when it
// exists, else the program's folder all the same.
std::string DefaultPath(const char* program_path) {
  if (program_path != nullptr) {
    if (auto path = QualifySearchPath(program_path)) {
      struct stat info;
      // The library lying beside the program wins over the installed data folder.
      if (stat((*path + kPanelLibraryName).c_str(), &info) == 0) return *path;
      return QualifySearchPath(*path + kDataFolderFromProgram).value_or(*path);
    }
  }
  if (auto path = QualifySearchPath(".")) return *path;
  return "/";
}

}  // namespace

std::optional<std::string> QualifySearchPath(std::string_view candidate) {
  // An embedded NUL would cut the C string short, so it is rejected.
  if (candidate.empty() || candidate.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string name(candidate);
  char resolved[PATH_MAX];
  if (realpath(name.c_str(), resolved) == nullptr) return std::nullopt;
  struct stat info;
  if (stat(resolved, &info) != 0) return std::nullopt;
  std::string path(resolved);
  if (S_ISDIR(info.st_mode)) {
    if (path.back() != '/') path.push_back('/');
  } else {
    // A file keeps its folder: "/usr/bin/qved" becomes "/usr/bin/"; realpath's result is absolute,
    // so a '/' is always found.
    path.erase(path.rfind('/') + 1);
  }
  // A path over the capacity is rejected instead of being cut short.
  if (path.size() > kSearchPathCapacity) return std::nullopt;
  return path;
}

std::string UserFilesFolder(const char* xdg_config_home, const char* home) {
  auto absolute = [](const char* text) { return text != nullptr && text[0] == '/'; };
  std::string folder;
  // xdg_config_home counts only when absolute; otherwise home, then the password entry's home
  // folder.
  if (absolute(xdg_config_home)) {
    folder = xdg_config_home;
  } else {
    if (!absolute(home)) {
      const passwd* entry = getpwuid(getuid());
      home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    // With no absolute home the answer is empty, and the caller falls back.
    if (!absolute(home)) return std::string();
    folder = home;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    folder += "/.config";
  }
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  folder += "/qved/";
  if (folder.size() > kSearchPathCapacity) return std::string();
  return folder;
}

void SetSearchPaths(SearchPaths& paths, const char* program_path, const char* qvedpath,
                    std::string_view user_folder) {
  const std::string fallback = DefaultPath(program_path);
  std::optional<std::string> first;
  std::optional<std::string> second;
  if (qvedpath != nullptr) {
    const std::string_view value(qvedpath);
    const size_t separator = value.find(';');
    // Without a ';' the whole value is the first entry; anything after a second ';' is ignored.
    first = QualifySearchPath(value.substr(0, separator));
    if (separator != std::string_view::npos) {
      const std::string_view rest = value.substr(separator + 1);
      second = QualifySearchPath(rest.substr(0, rest.find(';')));
    }
  }
  // An entry that does not qualify counts as absent: path #1 then falls back to the user folder,
  // else DefaultPath, and path #2 to DefaultPath.
  Store(paths.path1, first ? *first : user_folder.empty() ? fallback : std::string(user_folder));
  Store(paths.path2, second.value_or(fallback));
  // Compared as stored, after both are set.
  paths.paths_equal = paths.first() == paths.second();
}

OsCode PrepareFirstPath(const SearchPaths& paths) {
  const std::string folder(paths.first());
  struct stat info;
  if (stat(folder.c_str(), &info) == 0) {
    // A name that exists but is not a folder is reported as path not found.
    return S_ISDIR(info.st_mode) ? kOsOk : kOsErrPathNotFound;
  }
  // Each missing folder from the top down.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return OsCodeFromErrno(errno);
  }
  return kOsOk;
}

}  // namespace qved
