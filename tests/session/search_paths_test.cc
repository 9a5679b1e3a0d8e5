#include "session/search_paths.hh"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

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

TEST_F(SearchPathsTest, APathLongerThanItsCapacityIsNeverCut) {
  // 67 characters with the trailing slash fit; 68 do not.
  const size_t base = folder_.slash().size();
  ASSERT_LT(base + 2, kSearchPathCapacity);
  const std::string fits = folder_.MakeDirectory(std::string(kSearchPathCapacity - base - 1, 'f'));
  const std::string too_long = folder_.MakeDirectory(std::string(kSearchPathCapacity - base, 'l'));
  const std::string qvedpath = fits + ";" + too_long;
  const SearchPaths paths = Set(qvedpath.c_str());
  EXPECT_EQ(paths.first(), fits + "/");
  EXPECT_EQ(paths.first().size(), kSearchPathCapacity);
  EXPECT_EQ(paths.second(), program_dir_);
  EXPECT_EQ(QualifySearchPath(too_long), std::nullopt);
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

TEST(QualifySearchPath, AnswersNothingForUnusableNames) {
  EXPECT_EQ(QualifySearchPath(""), std::nullopt);
  EXPECT_EQ(QualifySearchPath(std::string_view("/tmp\0x", 6)), std::nullopt);
  EXPECT_EQ(QualifySearchPath("/"), std::optional<std::string>("/"));
}

}  // namespace
}  // namespace qved
