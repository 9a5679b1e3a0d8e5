/*
 * Records the storage trouble that the memory manager's exits report in one MemoryReports shared
 * by the whole run. The driver reads and clears it after each dialog step through
 * TakeMemoryNotice.
 */
#include "driver/memory_reports.hh"

#include "memory/mem_mgr.hh"

namespace qved {
namespace {

MemoryReports g_area_reports;

uint16_t ErrorExit(const void* argument) {
  const auto* info = static_cast<const MemErrorInfo*>(argument);
  // A null argument records nothing; both exits always return 0.
  if (info == nullptr) return 0;
  if (info->code == MEM_INSUFMEM) {
    g_area_reports.exhausted = true;
  } else {
    // Any other code keeps only its low byte, which later chooses the message.
    g_area_reports.error_number = static_cast<uint8_t>(info->code & 0xFF);
  }
  return 0;
}

uint16_t WarningExit(const void*) {
  g_area_reports.shortage = true;
  return 0;
}

}  // namespace

MemoryReports& ActiveAreaMemoryReports() {
  return g_area_reports;
}

void RegisterMemoryExits() {
  MemRegExit(MEM_EXIT_ERROR, &ErrorExit);
  MemRegExit(MEM_EXIT_LOWMEM, &WarningExit);
}

std::optional<MemoryNotice> TakeMemoryNotice(MemoryReports& reports) {
  std::optional<MemoryNotice> notice;
  // Exhausted comes before shortage, which comes before an error number; each call gives at most
  // one notice.
  if (reports.exhausted) {
    notice = MemoryNotice{"QSM0101", "INSUFFICIENT MEMORY"};
  } else if (reports.shortage) {
    notice = MemoryNotice{"QSM0102", "LOW MEMORY"};
  } else if (reports.error_number >= 1 && reports.error_number <= 8) {
    // Example: error number 3 gives 106, the id QSM0106 and the text MEMORY ERROR - 3. A number
    // outside 1 to 8 gives no notice and is left as it is.
    const unsigned number = 103u + reports.error_number;
    std::string id = "QSM0";
    id += static_cast<char>('0' + number / 100);
    id += static_cast<char>('0' + number / 10 % 10);
    id += static_cast<char>('0' + number % 10);
    notice = MemoryNotice{
        id, std::string("MEMORY ERROR - ") + static_cast<char>('0' + reports.error_number)};
    reports.error_number = 0;
  }
  reports.exhausted = false;
  reports.shortage = false;
  return notice;
}

}  // namespace qved
