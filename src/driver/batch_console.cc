/*
 * Sends a batch run's text to the terminal. Lines of the output stream go to standard_, and every
 * other line becomes a message written as "name: text" straight to the terminal's standard error
 * descriptor. MessageText builds a message's text by number, with ZMSG01 and ZMSG02 substituted.
 * FlushPending takes the pending message and writes it.
 */
#include "driver/batch_console.hh"

#include <unistd.h>

#include <cstdio>

#include "dialog/msg_show.hh"
#include "dialog/msg_table.hh"
#include "dialog/var_access.hh"
#include "dialog/var_substitute.hh"
#include "macros/rexx_error_capture.hh"
#include "memory/mem_lock.hh"

namespace qved {

void BatchConsole::PutLine(std::string_view line, RexxStream stream) {
  if (stream == RexxStream::kOutput) {
    standard_.PutLine(line, stream);
    return;
  }
  Message(line);
}

void BatchConsole::Message(std::string_view text) {
  // Standard output is flushed first, so earlier output comes before the message. An empty file_
  // gives the prefix "qved".
  std::fflush(stdout);
  std::string line = file_.empty() ? std::string("qved") : file_;
  line += ": ";
  line.append(text);
  line += '\n';
  // While a macro runs, descriptor 2 collects the interpreter's own error
  // text; the run's messages go to the user's standard error at once.
  std::fflush(stderr);
  const int fd = TerminalStderr();
  size_t done = 0;
  // Partial writes continue from where they stopped. An error or a zero-length write ends the
  // loop, and the rest is dropped.
  while (done < line.size()) {
    const ssize_t n = write(fd, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

std::string BatchConsole::MessageText(uint16_t number, std::string_view zmsg01,
                                      std::string_view zmsg02) {
  // An empty argument leaves its variable as it was.
  if (!zmsg01.empty()) (void)VarPut("ZMSG01", zmsg01);
  if (!zmsg02.empty()) (void)VarPut("ZMSG02", zmsg02);
  const std::string id = MsgNumberId(number);
  MsgRecord record{};
  // An unknown number gives its id as the text. The long text is used when it is nonempty,
  // otherwise the short text.
  if (!MsgFind(id, &record)) return id;
  MemLocked<Cvs> long_text(record.long_text);
  MemLocked<Cvs> short_text(record.short_text);
  const Cvs* source = long_text && long_text->length > 0 ? long_text.get() : short_text.get();
  if (source == nullptr) return id;
  CvsBuffer<2048> text;
  VarSubstitute(text, source);
  return std::string(text->view());
}

void BatchConsole::FlushPending() {
  MemHandle short_text = kNullHandle;
  MemHandle long_text = kNullHandle;
  MsgTakePending(&short_text, &long_text);
  (void)MsgTakeAlarm();
  std::string text;
  // The long text is preferred. Both handles are freed, and only nonempty text is written.
  for (MemHandle h : {long_text, short_text}) {
    if (h == kNullHandle || !text.empty()) continue;
    MemLocked<Cvs> cvs(h);
    if (cvs && cvs->length > 0) text.assign(cvs->view());
  }
  for (MemHandle h : {short_text, long_text}) {
    if (h != kNullHandle) (void)MemFreeCvs(h);
  }
  if (!text.empty()) Message(text);
}

}  // namespace qved
