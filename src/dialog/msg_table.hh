#pragma once
// The message table: every message the system can show, by message id, as
// loaded from the message table file QMSGTB12.TXT at start-up.
//
// File format: each message is two non-empty lines (empty lines between
// messages are skipped):
//   QSM0101 'Short text' .ALARM=YES
//     'The long message, a full sentence.'
// The first line holds the id (ended by a blank or a comma), the short text
// as a quoted string, and any further words; the word .ALARM=YES (any case)
// sets the alarm. The second line holds the long text as a quoted string.
// A pair whose id is not a valid dialog name or that lacks either text is
// dropped without a message; a later definition of an id replaces the
// earlier one. Ids longer than 16 characters are cut to their first 16.
//
// In the keyed table the key is the id, data item 1 is null and data item 2
// the 10-byte message record below; the texts are blocks of the table's data
// subpool.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/tree.hh"
#include "memory/mem_types.hh"

namespace qved {

inline constexpr uint16_t kMsgIdMax = 16;
// Message ids as `MsgShowId` takes them are cut at this length.
inline constexpr uint16_t kMsgShowIdMax = 120;
// Lines of the message table file.
inline constexpr uint16_t kMsgLineMax = 250;

#pragma pack(push, 1)
struct MsgRecord {
  MemHandle short_text;  // a Cvs block
  MemHandle long_text;   // a Cvs block
  uint16_t alarm;        // 1 when defined with .ALARM=YES
};
static_assert(sizeof(MsgRecord) == 10);
#pragma pack(pop)

// One message as parsed from the file.
struct MsgDefinition {
  std::string id;  // upper case, at most kMsgIdMax characters
  std::string short_text;
  std::string long_text;
  bool alarm = false;
};

// Parses the two lines of one message. False when the pair is malformed.
[[nodiscard]] bool MsgParsePair(std::string_view first, std::string_view second,
                                MsgDefinition* out);

// Pairs the non-empty lines of a message table file and hands each
// well-formed message to a sink.
class MsgFileParser {
 public:
  using Sink = void (*)(const MsgDefinition& message, void* context);
  MsgFileParser(Sink sink, void* context) : sink_(sink), context_(context) {}
  void Line(std::string_view line);

 private:
  Sink sink_;
  void* context_;
  bool have_first_ = false;
  std::string first_;
};

// Start-up phase 27: creates the message table (4000, 8000, 58, 60) and reads
// QMSGTB12.TXT through the installed data-file opener, library first. A
// missing file leaves the table empty. False only when the table could not
// be created. Loading again replaces the table: the old one is released and
// none of its messages remain. The file's lines are kept as read; a message
// is parsed and stored when it is first looked up, with the result reading
// the whole file in order would have given.
[[nodiscard]] bool MsgLoad();

// Creates an empty table (when there is none) and stores the messages of
// `text`, a message table file's contents with lines ended by LF or CR LF.
// For tests and tools that bring their own text.
[[nodiscard]] bool MsgLoadText(std::string_view text);

// Stores one message in the table (creating the table when needed),
// replacing an earlier definition of its id. False on storage failure.
[[nodiscard]] bool MsgStore(const MsgDefinition& message);

// Destroys the table (shutdown).
void MsgUnload();
// Forgets the table without freeing it (a table of a memory manager reset
// or ended since already reads as null).
void MsgForgetTable();

// The table handle (null before `MsgLoad`), every message of the file
// stored in it.
TreeHandle MsgTable();

// Looks up `id` exactly as given (the caller upper-cases). On success fills
// `*record` with the record (handles stay owned by the table).
[[nodiscard]] bool MsgFind(std::string_view id, MsgRecord* record);

// The id of numbered message n: "QSM" and n in four digits ("QSM0005").
std::string MsgNumberId(uint16_t number);

}  // namespace qved
