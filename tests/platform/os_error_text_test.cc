/*
 * Checks the error-code layer: the text shown for each code, the code chosen for each errno, and
 * how the last-error value is kept. Failing opens set the last error, while a successful open
 * leaves whatever value was there before.
 */
#include "platform/os_error_text.hh"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/os_files.hh"

namespace qved {
namespace {

TEST(OsErrorText, TextsOfTheTable) {
  struct Case {
    OsCode code;
    const char* text;
  };
  // Codes missing from the table, such as 14, 37 and 65534, all fall back to "Unknown error";
  // distinct codes may share a text, as 123 and 206 do.
  const Case cases[] = {
      {0, "No error"},
      {2, "File not found"},
      {14, "Unknown error"},
      {32, "Sharing violation"},
      {37, "Unknown error"},
      {55, "Network device not longer exists"},
      {65, "Access denied"},
      {112, "Disk full"},
      {123, "Invalid filename"},
      {206, "Invalid filename"},
      {355, "Unsupported screen mode"},
      {6001, "Not a Qorvin PDS"},
      {6003, "Invalid header record"},
      {65486, "Critical error exit entered"},
      {65535, "Disk full"},
      {65534, "Unknown error"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(OsErrorText(c.code), c.text) << "code " << c.code;
  }
}

TEST(OsErrorText, ErrnoMapsToTheNearestCode) {
  struct Case {
    int error_number;
    OsCode code;
  };
  // Several errno values collapse onto one code (EMFILE and ENFILE on 4, EACCES and EPERM on 5,
  // ENOSPC and EFBIG on 112), and errnos without a closer match, such as ECONNRESET and ELOOP, get
  // 31 like EIO.
  const Case cases[] = {
      {0, 0},           {ENOENT, 2},  {ENOTDIR, 3},  {EMFILE, 4},   {ENFILE, 4},
      {EACCES, 5},      {EPERM, 5},   {EBADF, 6},    {ENOMEM, 8},   {EXDEV, 17},
      {EROFS, 19},      {EIO, 31},    {EBUSY, 32},   {ETXTBSY, 32}, {EAGAIN, 31},
      {EEXIST, 80},     {EINVAL, 87}, {ENOSPC, 112}, {EFBIG, 112},  {ENAMETOOLONG, 206},
      {ECONNRESET, 31}, {ELOOP, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsCodeFromErrno(c.error_number), c.code) << "errno " << c.error_number;
  }
}

TEST(OsErrorText, LastErrorIsSetByFailuresAndKeptBySuccess) {
  // Cleared first so the assertions below see only what these opens set.
  OsSetLastError(0);
  EXPECT_EQ(OsOpenRead("/nonexistent-dir-for-qved/x"), kOsNoHandle);
  EXPECT_EQ(OsLastError(), kOsErrPathNotFound);
  // An existing parent with a missing entry gives file-not-found, where the missing directory
  // above gave path-not-found.
  EXPECT_EQ(OsOpenRead("/proc/self/no-such-file"), kOsNoHandle);
  EXPECT_EQ(OsLastError(), kOsErrFileNotFound);
  // Seeded by hand so that the successful open below can be seen to leave it unchanged.
  OsSetLastError(kOsErrSharingViolation);
  OsFile file(OsOpenRead("/proc/self/status"));
  ASSERT_TRUE(file);
  EXPECT_EQ(OsLastError(), kOsErrSharingViolation);
}

}  // namespace
}  // namespace qved
