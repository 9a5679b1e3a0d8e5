// The build packs every authored data file into bin/QPANEL12.PDS with qpds;
// the library read back holds each file's bytes under its upper-case name,
// and the plain data files lie beside it.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/library_bytes.hh"
#include "library/library_reader.hh"
#include "support/program_run.hh"
#include "tools/library_utility_names.hh"

namespace qved {
namespace {

namespace fs = std::filesystem;

TEST(PackedLibraryTest, HoldsEveryDataFile) {
  const fs::path data = fs::path(QVED_TEST_DATA_DIR) / ".." / ".." / "data";
  const std::string library_path = testing::BinaryPath("QPANEL12.PDS");
  LibraryPtr library(LibOpen(library_path));
  ASSERT_NE(library, nullptr) << library_path;

  size_t files = 0;
  for (const fs::directory_entry& item : fs::directory_iterator(data)) {
    if (!item.is_regular_file() || item.path().filename() == "CMakeLists.txt") continue;
    ++files;
    const std::string name = item.path().filename().string();
    LibEntry entry;
    ASSERT_EQ(LibFindMember(library.get(), name, &entry), 1) << name;
    EXPECT_EQ(entry.name_view(), ToolUpperCase(name));
    std::string bytes(entry.length, '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      const uint16_t got =
          LibReadMember(library.get(), bytes.data() + done,
                        static_cast<uint16_t>(std::min<size_t>(60000, bytes.size() - done)));
      ASSERT_NE(got, kOsReadError);
      ASSERT_GT(got, 0);
      done += got;
    }
    EXPECT_EQ(bytes, testing::ReadText(item.path())) << name;
    struct stat info {};
    ASSERT_EQ(::stat(item.path().c_str(), &info), 0);
    uint16_t date = 0;
    uint16_t time = 0;
    LibPackTime(info.st_mtime, &date, &time);
    EXPECT_EQ(entry.date, date) << name;
    EXPECT_EQ(entry.time, time) << name;
  }
  // The message table is joined from data/messages at build time, so it is
  // a member without being a file of data/.
  if (fs::exists(data / "messages")) {
    LibEntry entry;
    ASSERT_EQ(LibFindMember(library.get(), "QMSGTB12.TXT", &entry), 1);
    EXPECT_GT(entry.length, 0u);
    ++files;
  }
  EXPECT_EQ(library->member_count(), files);

  if (fs::exists(data / "plain")) {
    for (const fs::directory_entry& item : fs::directory_iterator(data / "plain")) {
      const std::string name = item.path().filename().string();
      EXPECT_EQ(testing::ReadText(testing::BinaryPath(name)), testing::ReadText(item.path()))
          << name;
      EXPECT_EQ(LibFindMember(library.get(), name), 0) << name << " is a plain file only";
    }
  }
}

}  // namespace
}  // namespace qved
