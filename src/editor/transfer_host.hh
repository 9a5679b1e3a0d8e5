#pragma once
// What the data transfer commands (COPY, MOVE, CREATE, REPLACE, CUT, PASTE,
// PRINT) need beyond the edit session: the run's clipboards, the transfer
// that waits for a file name while a dialog asks for it, and the services
// of the layers above the editor (the application manager's selections,
// the run's other edit sessions, printing). The edit application
// implements the host; the editor includes nothing from there.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/line_block.hh"
#include "editor/transfer_slots.hh"

namespace qved {

class ClipboardTable;

// Lines handed to the printing facility one at a time.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line's text in `text` (valid until the next call); false at
  // the end.
  virtual bool Next(std::string* text) = 0;
};

// The printing facility above the editor: prints lines with the active
// printer and sets its own messages.
class LinePrinter {
 public:
  virtual ~LinePrinter() = default;
  virtual void PrintLines(LineSource& lines, std::string_view title) = 0;
};

// What a transfer that handed a selection over keeps until the edit
// application is resumed.
enum class PendingTransfer : uint16_t {
  kNone = 0,
  kCreate = 1,
  kReplace = 2,
  kCopy = 3,
  kMove = 4,
};

struct TransferState {
  PendingTransfer pending = PendingTransfer::kNone;
  // COPY and MOVE: where the lines go.
  bool before = false;
  LineHandle destination;
  uint32_t repeat = 1;
  // The pending A or B (and any source) are finished once the lines are in
  // (the destination did not come from a label or a line number).
  bool finish = false;
  // CREATE and REPLACE: the lines waiting for their file.
  LineBlock saved;
  // ... and where they came from when line commands marked them: the
  // source slot and the first and last line along the main chain (an
  // excluded group is one line there), so that M and MM lines can be
  // deleted once the file is written.
  uint16_t source_slot = kSourceNone;
  LineHandle source_first;
  LineHandle source_last;

  void Clear() {
    pending = PendingTransfer::kNone;
    before = finish = false;
    destination = source_first = source_last = LineHandle();
    repeat = 1;
    saved.Free();
    source_slot = kSourceNone;
  }
};

class TransferHost {
 public:
  virtual ~TransferHost() = default;

  // The session's waiting transfer and the run's clipboards.
  virtual TransferState& State() = 0;
  virtual ClipboardTable& Clipboards() = 0;

  // Hands `selection` to the application manager, to start once the
  // command is done, and gives the application it starts `handed_name`
  // (the session's file) as its data name. False when no manager can take
  // it.
  virtual bool StartSelection(std::string_view selection, std::string_view handed_name) = 0;
  // Whether an edit session of this run (edit mode) holds the file
  // `full_name`.
  virtual bool FileBeingEdited(std::string_view full_name) = 0;
  // Prints `lines` with the active printer; `title` is the name headers
  // show. The printing facility sets its own messages. False when printing
  // is not part of this build.
  virtual bool PrintLines(LineSource& lines, std::string_view title) = 0;
};

}  // namespace qved
