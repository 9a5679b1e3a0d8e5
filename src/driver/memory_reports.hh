#pragma once
// The memory manager's two exits turn storage trouble into reports on the
// active screen area; after each dialog step the driver turns a report into
// one message for that area.
#include <cstdint>
#include <optional>
#include <string>

namespace qved {

struct MemoryReports {
  bool exhausted = false;    // a request failed: storage exhausted (0x102)
  bool shortage = false;     // the manager ran short of storage
  uint8_t error_number = 0;  // low byte of any other failure code
};

// The reports of the active screen area. Until logical screens exist there
// is one area.
MemoryReports& ActiveAreaMemoryReports();

// Registers the error exit (kind 1) and the warning exit (kind 2) with the
// memory manager; they stay registered for the whole run.
void RegisterMemoryExits();

// What to show for a report: a message of the message table, and the text
// to show instead when that message cannot be shown.
struct MemoryNotice {
  std::string message_id;  // "QSM0101" ...
  std::string fallback_text;
};

// Turns the area's reports into a notice (exhausted first, then shortage,
// then an error number from 1 to 8) and clears them. Nothing when there is
// nothing to report.
std::optional<MemoryNotice> TakeMemoryNotice(MemoryReports& reports);

}  // namespace qved
