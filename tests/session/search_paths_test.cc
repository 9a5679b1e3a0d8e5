#include "session/search_paths.hh"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include "foundation/build_info.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

using testing::TempFolder;

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return std::string(getcwd(buffer, sizeof buffer)) + "/";
}

class SearchPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_dir_ = folder_.MakeDirectory("bin") + "/";
    program_ = folder_.Write("bin/qved", "");
    data_dir_ = folder_.MakeDirectory("data") + "/";
    other_dir_ = folder_.MakeDirectory("other") + "/";
  }
  SearchPaths Set(const char* qvedpath) {
    SearchPaths paths;
    SetSearchPaths(paths, program_.c_str(), qvedpath);
    return paths;
  }

  TempFolder folder_;
  std::string program_, program_dir_, data_dir_, other_dir_;
};

TEST_F(SearchPathsTest, FollowQvedpathAndFallBackToTheProgramsDirectory) {
  struct Case {
    std::string qvedpath;  // "-" for unset
    std::string first, second;
    bool equal;
  };
  const std::string data = folder_.path() + "/data";
  const std::string other = folder_.path() + "/other";
  const Case cases[] = {
      {"-", program_dir_, program_dir_, true},
      {"", program_dir_, program_dir_, true},
      {data, data_dir_, program_dir_, false},
      {data + ";", data_dir_, program_dir_, false},
      {data + "/;" + other, data_dir_, other_dir_, false},
      {";" + other, program_dir_, other_dir_, false},
      {data + ";" + data + "/", data_dir_, data_dir_, true},
      {data + ";" + other + ";ignored", data_dir_, other_dir_, false},
      // A file names the directory that holds it.
      {program_, program_dir_, program_dir_, true},
      // Names that name nothing fall back without a message.
      {folder_.path() + "/missing;" + folder_.path() + "/missing/too", program_dir_, program_dir_,
       true},
      // Relative names and dot parts become full paths.
      {folder_.path() + "/bin/../data/./", data_dir_, program_dir_, false},
  };
  for (const Case& c : cases) {
    const SearchPaths paths = Set(c.qvedpath == "-" ? nullptr : c.qvedpath.c_str());
    EXPECT_EQ(paths.first(), c.first) << "QVEDPATH=" << c.qvedpath;
    EXPECT_EQ(paths.second(), c.second) << "QVEDPATH=" << c.qvedpath;
    EXPECT_EQ(paths.paths_equal, c.equal) << "QVEDPATH=" << c.qvedpath;
  }
}

// A folder of `length` characters under `base`, made of components of at
// most 200 characters.
std::string DeepFolder(const std::string& base, size_t length) {
  std::string path = base;
  while (path.size() < length) {
    const size_t part = std::min<size_t>(200, length - path.size() - 1);
    path += "/" + std::string(part == 0 ? 1 : part, 'd');
  }
  std::filesystem::create_directories(path);
  return path;
}

// Issue 10: an install folder or QVEDPATH entry as long as Linux allows
// (4095 characters, 4096 with the "/") is a search path; a longer name is
// never cut into another folder's.
TEST_F(SearchPathsTest, PathsAsLongAsLinuxAllowsAndNoneCut) {
  const std::string medium = DeepFolder(folder_.path(), 100);
  const std::string longest = DeepFolder(folder_.path(), kSearchPathCapacity - 1);
  ASSERT_EQ(longest.size(), kSearchPathCapacity - 1u);
  // One more level cannot be named by a full path at all.
  const std::filesystem::path here = std::filesystem::current_path();
  ASSERT_EQ(chdir(longest.c_str()), 0);
  ASSERT_EQ(mkdir("x", 0700), 0);
  std::filesystem::current_path(here);
  const std::string too_long = longest + "/x";

  const std::string qvedpath = medium + ";" + longest;
  SearchPaths paths = Set(qvedpath.c_str());
  EXPECT_EQ(paths.first(), medium + "/");
  EXPECT_EQ(paths.second(), longest + "/");
  EXPECT_EQ(paths.second().size(), kSearchPathCapacity);

  EXPECT_EQ(QualifySearchPath(too_long), std::nullopt);
  paths = Set((too_long + ";" + too_long).c_str());
  EXPECT_EQ(paths.first(), program_dir_);
  EXPECT_EQ(paths.second(), program_dir_);

  // A long program folder is path #2's fallback.
  const std::string program_folder = DeepFolder(folder_.path() + "/p", 3000);
  const std::string program = program_folder + "/qved";
  folder_.Write(program.substr(folder_.path().size() + 1), "");
  SetSearchPaths(paths, program.c_str(), nullptr);
  EXPECT_EQ(paths.second(), program_folder + "/");
}

// Installed, the program lies in bin/ and its library in the data folder
// beside it; in the build tree the library lies beside the program.
TEST_F(SearchPathsTest, PathTwoIsTheInstalledDataFolderUnlessTheLibraryLiesBesideTheProgram) {
  const std::string installed =
      *QualifySearchPath(folder_.MakeDirectory("bin/" + std::string(kDataFolderFromProgram)));
  EXPECT_EQ(Set(nullptr).second(), installed);
  EXPECT_EQ(Set("").second(), installed);
  // QVEDPATH's second path still wins.
  EXPECT_EQ(Set((";" + other_dir_).c_str()).second(), other_dir_);

  folder_.Write("bin/QPANEL12.PDS", "");
  EXPECT_EQ(Set(nullptr).second(), program_dir_);
}

TEST_F(SearchPathsTest, WithoutAUsableProgramNameTheCurrentDirectoryIsTheDefault) {
  const std::string expected =
      CurrentDirectory().size() <= kSearchPathCapacity ? CurrentDirectory() : std::string("/");
  for (const char* program : {static_cast<const char*>(nullptr), "/nonexistent/qved", ""}) {
    SearchPaths paths;
    SetSearchPaths(paths, program, nullptr);
    EXPECT_EQ(paths.first(), expected);
    EXPECT_TRUE(paths.paths_equal);
  }
}

// Issue 10: the user's files have a folder of their own; the program's
// folder is only data.
TEST_F(SearchPathsTest, PathOneIsTheUsersFolderUnlessQvedpathNamesOne) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string folder;
  };
  const Case folders[] = {
      {"/x/cfg", "/h", "/x/cfg/qved/"},        {"/x/cfg/", "/h", "/x/cfg/qved/"},
      {"relative", "/h/", "/h/.config/qved/"}, {nullptr, "/h", "/h/.config/qved/"},
      {"", "/h", "/h/.config/qved/"},
  };
  for (const Case& c : folders) {
    EXPECT_EQ(UserFilesFolder(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "-");
  }
  // Without HOME the password entry's home directory.
  EXPECT_EQ(UserFilesFolder(nullptr, nullptr).substr(0, 1), "/");

  const std::string user = folder_.path() + "/home/.config/qved/";
  const std::string data = folder_.path() + "/data";
  const std::string other = folder_.path() + "/other";
  const struct {
    const char* qvedpath;
    std::string first, second;
  } cases[] = {
      {nullptr, user, program_dir_},
      {"", user, program_dir_},
      {";", user, program_dir_},
  };
  for (const auto& c : cases) {
    SearchPaths paths;
    SetSearchPaths(paths, program_.c_str(), c.qvedpath, user);
    EXPECT_EQ(paths.first(), c.first);
    EXPECT_EQ(paths.second(), c.second);
    EXPECT_FALSE(paths.paths_equal);
  }
  SearchPaths paths;
  SetSearchPaths(paths, program_.c_str(), (";" + other).c_str(), user);
  EXPECT_EQ(paths.first(), user);
  EXPECT_EQ(paths.second(), other_dir_);
  SetSearchPaths(paths, program_.c_str(), (folder_.path() + "/missing;" + other).c_str(), user);
  EXPECT_EQ(paths.first(), user);
  SetSearchPaths(paths, program_.c_str(), data.c_str(), user);
  EXPECT_EQ(paths.first(), data_dir_);
  EXPECT_EQ(paths.second(), program_dir_);

  // The folder and the missing ones above it are made on first use, for the
  // user alone; an existing one is left as it is.
  SetSearchPaths(paths, program_.c_str(), nullptr, user);
  ASSERT_EQ(PrepareFirstPath(paths), kOsOk);
  for (const std::string& made :
       {user, folder_.path() + "/home/.config/", folder_.path() + "/home/"}) {
    struct stat info;
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << made;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  EXPECT_EQ(PrepareFirstPath(paths), kOsOk);
  // A file in the way is reported.
  folder_.Write("home/file", "");
  SetSearchPaths(paths, program_.c_str(), nullptr, folder_.path() + "/home/file/qved/");
  EXPECT_NE(PrepareFirstPath(paths), kOsOk);
}

TEST(QualifySearchPath, AnswersNothingForUnusableNames) {
  EXPECT_EQ(QualifySearchPath(""), std::nullopt);
  EXPECT_EQ(QualifySearchPath(std::string_view("/tmp\0x", 6)), std::nullopt);
  EXPECT_EQ(QualifySearchPath("/"), std::optional<std::string>("/"));
}

}  // namespace
}  // namespace qved
