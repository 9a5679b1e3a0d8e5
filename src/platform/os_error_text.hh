#pragma once
// System error codes and their texts. Every platform operation that fails
// stores its code as the last system error; messages show the text of a code.
// Linux `errno` values are mapped to the nearest code of the table, so that
// messages, return codes seen by macros and stored codes keep one set of
// numbers whatever the system reported.
#include <cstdint>

namespace qved {

// A system error code: 0 is success, everything else is a code of the error
// text table (or a component's own code above it).
using OsCode = uint16_t;

// The codes the platform layer produces itself.
inline constexpr OsCode kOsOk = 0;
inline constexpr OsCode kOsErrInvalidFunction = 1;
inline constexpr OsCode kOsErrFileNotFound = 2;
inline constexpr OsCode kOsErrPathNotFound = 3;
inline constexpr OsCode kOsErrTooManyOpenFiles = 4;
inline constexpr OsCode kOsErrAccessDenied = 5;
inline constexpr OsCode kOsErrInvalidHandle = 6;
inline constexpr OsCode kOsErrInsufficientMemory = 8;
inline constexpr OsCode kOsErrInvalidAccess = 12;
inline constexpr OsCode kOsErrInvalidDrive = 15;
inline constexpr OsCode kOsErrNotSameDevice = 17;
inline constexpr OsCode kOsErrNoMoreFiles = 18;
inline constexpr OsCode kOsErrWriteProtected = 19;
inline constexpr OsCode kOsErrGeneralFailure = 31;
inline constexpr OsCode kOsErrSharingViolation = 32;
inline constexpr OsCode kOsErrFileExists = 80;
inline constexpr OsCode kOsErrInvalidParameter = 87;
inline constexpr OsCode kOsErrBufferOverflow = 111;
inline constexpr OsCode kOsErrDiskFull = 112;
inline constexpr OsCode kOsErrInvalidName = 123;
inline constexpr OsCode kOsErrFilenameTooLong = 206;

// The text of `code` from the error text table, or "Unknown error". The
// pointer is to static storage and NUL-terminated.
const char* OsErrorText(OsCode code);

// The last system error: set by every failing operation, left unchanged by a
// successful one.
OsCode OsLastError();
// Sets the last system error; components with their own codes (the library
// file reader's 6001 to 6003) report them this way.
void OsSetLastError(OsCode code);

// The table code nearest to a Linux `errno` value (31 "General failure" for
// anything without a better match).
OsCode OsCodeFromErrno(int error_number);
// Maps `error_number`, stores it as the last system error and returns it.
OsCode OsFailWithErrno(int error_number);
// Stores `code` as the last system error and returns it.
OsCode OsFail(OsCode code);

}  // namespace qved
