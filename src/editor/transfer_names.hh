#pragma once
// File names as the transfer commands take them: checked, made into full
// names, tested for patterns.
#include <string>
#include <string_view>

namespace qved {

// Whether `name` can name a file: not empty, no control characters, at
// most 4095 bytes, no part longer than 255 bytes.
bool TransferFileNameValid(std::string_view name);

// `name` as typed with its last part upper-cased when the system setting
// for upper-case file names is on (the folders keep their case: they are
// looked up on the disk).
std::string TransferNameCase(std::string_view name);

// The full name of `name` (an absolute, normalised path whose folder
// exists); empty when it cannot be made.
std::string QualifyTransferName(std::string_view name);

// Whether `name` holds "*" or "?".
bool HasPattern(std::string_view name);

}  // namespace qved
