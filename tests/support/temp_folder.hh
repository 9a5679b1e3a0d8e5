#pragma once
// A scratch folder under the system's temporary folder for one test,
// removed with everything in it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qved::testing {

class TempFolder {
 public:
  TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}
  // Under `parent`: a test whose screens show the folder's path uses a fixed
  // parent, so that the path has the same length wherever it runs.
  explicit TempFolder(const std::filesystem::path& parent) {
    std::string pattern = (parent / "qved-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path without a trailing "/".
  const std::string& path() const { return path_; }
  // The folder's path with a trailing "/", as search paths hold it.
  std::string slash() const { return path_ + "/"; }
  // A name inside the folder.
  std::filesystem::path operator/(const std::string& name) const {
    return std::filesystem::path(path_) / name;
  }

  std::string MakeDirectory(const std::string& name) const {
    const std::string full = path_ + "/" + name;
    std::filesystem::create_directories(full);
    return full;
  }
  std::string Write(const std::string& name, const std::string& content) const {
    const std::string full = path_ + "/" + name;
    std::ofstream(full, std::ios::binary) << content;
    return full;
  }

 private:
  std::string path_;
};

inline std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qved::testing
