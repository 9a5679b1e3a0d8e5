/*
 * Holds the table from error codes to message texts and the single process-wide last-error word.
 * Failures go through OsFail and OsFailWithErrno: the errno mapping picks a table code, the code
 * is stored, and the same code is returned. Callers can therefore return it directly while later
 * code reads it through OsLastError. The word is a plain global with no locking, so all of these
 * calls assume one thread.
 */
#include "platform/os_error_text.hh"

#include <cerrno>

namespace qved {
namespace {

// One row of the text table: a code and its static, NUL-terminated message.
struct ErrorText {
  OsCode code;
  const char* text;
};

// Searched in order; the first matching code gives the text.
constexpr ErrorText kErrorTexts[] = {
    {0, "No error"},
    {1, "Invalid function code"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "Access denied"},
    {6, "Invalid handle"},
    {7, "Memory control blocks destroyed"},
    {8, "Insufficient memory"},
    {9, "Invalid memory block address"},
    {10, "Invalid environment"},
    {11, "Invalid format"},
    {12, "Invalid access code"},
    {13, "Invalid data"},
    {15, "Invalid drive"},
    {16, "Attempt to remove the current directory"},
    {17, "Not same device"},
    {18, "No more files"},
    {19, "Disk is write-protected"},
    {20, "Bad disk unit"},
    {21, "Drive not ready"},
    {22, "Invalid disk command"},
    {23, "CRC error"},
    {24, "Invalid length in disk operation"},
    {25, "Seek error"},
    {26, "Not a DOS disk"},
    {27, "Sector not found"},
    {28, "Out of paper"},
    {29, "Write fault"},
    {30, "Read fault"},
    {31, "General failure"},
    {32, "Sharing violation"},
    {33, "Lock violation"},
    {34, "Wrong disk"},
    {35, "FCB unavailable"},
    {36, "Sharing buffer overflow"},
    {50, "Network request not supported"},
    {51, "Remote computer not listening"},
    {52, "Duplicate name on network"},
    {53, "Network path not found"},
    {54, "Network busy"},
    {55, "Network device not longer exists"},
    {56, "Net BIOS command limit exceeded"},
    {57, "Network adapter hardware error"},
    {58, "Incorrect response from network"},
    {59, "Unexpected network error"},
    {60, "Incompatible remote adapter"},
    {61, "Print queue full"},
    {62, "Not enough space for print file"},
    {63, "Print file was canceled"},
    {64, "Network name was deleted"},
    {65, "Access denied"},
    {66, "Network device type incorrect"},
    {67, "Network name not found"},
    {68, "Network name limit exceeded"},
    {69, "Net BIOS session limit exceeded"},
    {70, "Temporarily paused"},
    {71, "Network request not accepted"},
    {72, "Print or disk redirection is paused"},
    {80, "File exists"},
    {82, "Cannot make"},
    {83, "Interrupt 24h failure"},
    {84, "Out of structures"},
    {85, "Already assigned"},
    {86, "Invalid password"},
    {87, "Invalid parameter"},
    {88, "Net write fault"},
    {110, "Open failed"},
    {111, "Buffer overflow"},
    {112, "Disk full"},
    {123, "Invalid filename"},
    {206, "Invalid filename"},
    {355, "Unsupported screen mode"},
    {6001, "Not a Qorvin PDS"},
    {6002, "Invalid Qorvin version number"},
    {6003, "Invalid header record"},
    {65486, "Critical error exit entered"},
    {65535, "Disk full"},
};

// One thread: the word every failing operation sets.
OsCode last_error = kOsOk;

}  // namespace

// A linear search in table order: 65 gives "Access denied" just as 5 does, and an unlisted code
// such as 14 gives "Unknown error".
const char* OsErrorText(OsCode code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  return "Unknown error";
}

OsCode OsLastError() {
  // Reads the stored word, which only OsFail and OsSetLastError write.
  return last_error;
}

// Stores any code, including 0, which clears the last error; no other function here resets it.
void OsSetLastError(OsCode code) {
  last_error = code;
}

OsCode OsCodeFromErrno(int error_number) {
  // Several errno values share a code, and ENOENT always gives 2; telling a missing file from a
  // missing directory is left to callers.
  switch (error_number) {
    case 0:
      return kOsOk;
    case ENOENT:
      return kOsErrFileNotFound;
    case ENOTDIR:
      return kOsErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kOsErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
    // EISDIR counts as access denied along with EACCES and EPERM.
    case EISDIR:
      return kOsErrAccessDenied;
    case EBADF:
      return kOsErrInvalidHandle;
    case ENOMEM:
      return kOsErrInsufficientMemory;
    case EXDEV:
      return kOsErrNotSameDevice;
    case EROFS:
      return kOsErrWriteProtected;
    case EIO:
      return kOsErrGeneralFailure;
    case EBUSY:
    case ETXTBSY:
      return kOsErrSharingViolation;
    case EEXIST:
    // ENOTEMPTY maps to 80 as well as EEXIST.
    case ENOTEMPTY:
      return kOsErrFileExists;
    case EINVAL:
      return kOsErrInvalidParameter;
    // Running out of space, exceeding a quota and exceeding the file-size limit all report 112.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kOsErrDiskFull;
    case ENAMETOOLONG:
      return kOsErrFilenameTooLong;
    // Anything unlisted, ENOSYS or EINTR included, becomes 31.
    default:
      return kOsErrGeneralFailure;
  }
}

// Stores and returns the same code, so call sites can write return OsFail(code).
OsCode OsFail(OsCode code) {
  last_error = code;
  return code;
}

// The mapping happens before the store, so the last error never holds a raw errno value.
OsCode OsFailWithErrno(int error_number) {
  return OsFail(OsCodeFromErrno(error_number));
}

}  // namespace qved
