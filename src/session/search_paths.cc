#include "session/search_paths.hh"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace qved {
namespace {

void Store(CvsBuffer<kSearchPathCapacity>& target, std::string_view text) {
  CvsCopyView(target, text);
}

std::string DefaultPath(const char* program_path) {
  if (program_path != nullptr) {
    if (auto path = QualifySearchPath(program_path)) return *path;
  }
  if (auto path = QualifySearchPath(".")) return *path;
  return "/";
}

}  // namespace

std::optional<std::string> QualifySearchPath(std::string_view candidate) {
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
    path.erase(path.rfind('/') + 1);
  }
  if (path.size() > kSearchPathCapacity) return std::nullopt;
  return path;
}

void SetSearchPaths(SearchPaths& paths, const char* program_path, const char* qvedpath) {
  const std::string fallback = DefaultPath(program_path);
  std::optional<std::string> first;
  std::optional<std::string> second;
  if (qvedpath != nullptr) {
    const std::string_view value(qvedpath);
    const size_t separator = value.find(';');
    first = QualifySearchPath(value.substr(0, separator));
    if (separator != std::string_view::npos) {
      const std::string_view rest = value.substr(separator + 1);
      second = QualifySearchPath(rest.substr(0, rest.find(';')));
    }
  }
  Store(paths.path1, first.value_or(fallback));
  Store(paths.path2, second.value_or(fallback));
  paths.paths_equal = paths.first() == paths.second();
}

}  // namespace qved
