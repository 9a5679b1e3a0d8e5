#pragma once
// Writing the lines of a block, or lines of a session straight from its
// store, to a file, as a save writes a session: in the session's output
// format, to a new file beside the target that is flushed and then put in
// place in one step, so that the target is either as it was or the whole
// new text.
#include <cstdint>
#include <string>

#include "editor/line_block.hh"
#include "platform/os_error_text.hh"

namespace qved {

class EditSession;

struct BlockWriteResult {
  enum Status : uint16_t {
    kWritten = 0,
    kNoStorage = 1,
    kSystemError = 2,  // `error` holds the operating-system error
    kInterrupted = 7,
    kExists = 80,  // a create found a file of the name in place
  };
  Status status = kWritten;
  OsCode error = kOsOk;
};

// Writes the data lines of `block` to `name` with the output format, record
// length and tab setting of `session`; `create_only` never replaces a file.
// The session's host tells of an interrupt (Ctrl+C), which abandons the
// write. On any failure the target is as it was and nothing is left
// behind.
BlockWriteResult WriteBlockToFile(EditSession& session, const LineBlock& block,
                                  const std::string& name, bool create_only);

// The same for lines of a session's store, written straight from it: the
// data lines a walk with `mask` from `first` meets, up to and including
// `last` (the lines `LineBlock::CopyFrom` would copy).
BlockWriteResult WriteStoreLinesToFile(EditSession& session, const LineStore& store,
                                       LineHandle first, LineHandle last, uint16_t mask,
                                       const std::string& name, bool create_only);

}  // namespace qved
