/*
 * Numbers to hand to Fail, FailWith or ReportOsError, which show the message of that number. Each
 * constant is only that number; nothing here checks that a text exists for it, and the values are
 * not in order of meaning.
 */
#pragma once
// The message numbers of the data transfer commands (their texts are in
// data/messages/transfer.txt and the shared base table).
#include <cstdint>

namespace qved::transfer_messages {

inline constexpr uint16_t kNoStorage = 101;
inline constexpr uint16_t kBadFileName = 126;
inline constexpr uint16_t kNotDeleted = 145;
inline constexpr uint16_t kSourceNotFound = 154;
inline constexpr uint16_t kPatternRefused = 161;
inline constexpr uint16_t kCopied = 162;
inline constexpr uint16_t kReadError = 163;
inline constexpr uint16_t kCopyCancelled = 164;
inline constexpr uint16_t kMoved = 165;
inline constexpr uint16_t kMoveCancelled = 167;
inline constexpr uint16_t kNothingSelected = 181;
inline constexpr uint16_t kFileExists = 186;
inline constexpr uint16_t kMovedIntoItself = 191;
inline constexpr uint16_t kMissingOperand = 204;
inline constexpr uint16_t kConflict = 205;
inline constexpr uint16_t kBadOperand = 211;
inline constexpr uint16_t kNoSuchLabel = 212;
inline constexpr uint16_t kReadInterrupted = 238;
inline constexpr uint16_t kWriteInterrupted = 239;
inline constexpr uint16_t kRangeIncomplete = 318;
inline constexpr uint16_t kNoDestination = 401;
inline constexpr uint16_t kNoSource = 402;
// The clipboard numbers form their own range from 1101 to 1106, apart from the numbers below 1000
// above.
inline constexpr uint16_t kReservedClipboard = 1101;
inline constexpr uint16_t kNoClipboard = 1102;
inline constexpr uint16_t kCut = 1103;
inline constexpr uint16_t kCutAppended = 1104;
inline constexpr uint16_t kPasted = 1105;
inline constexpr uint16_t kPastedErased = 1106;
// Each REPLACE outcome is ten above the matching CREATE one: 1401 and 1411, 1402 and 1412, 1404
// and 1414, 1405 and 1415.
inline constexpr uint16_t kCreated = 1401;
inline constexpr uint16_t kCreateFailed = 1402;
inline constexpr uint16_t kCreateCancelled = 1404;
inline constexpr uint16_t kCreateTargetEdited = 1405;
inline constexpr uint16_t kReplaced = 1411;
inline constexpr uint16_t kReplaceFailed = 1412;
inline constexpr uint16_t kReplaceCancelled = 1414;
inline constexpr uint16_t kReplaceTargetEdited = 1415;
// The transfer commands, or printing, are not part of the program that
// runs them.
inline constexpr uint16_t kTransferUnavailable = 1107;
inline constexpr uint16_t kPrintUnavailable = 1108;

}  // namespace qved::transfer_messages
