// Memory manager: the internal trace table, the keyboard segment and the
// API entry/exit reports of every component.
#include <ctime>

#include "memory/mem_internal.hh"

namespace qved {
namespace mem {
namespace {

void Put(uint8_t type, uint16_t d0, uint16_t d1, uint16_t d2) {
  MmcStruc& m = g.mmc;
  auto* e = At<MemTraceEntry>(g.trace, m.trace_next);
  e->type = type;
  e->function = m.current_function;
  e->data[0] = d0;
  e->data[1] = d1;
  e->data[2] = d2;
  m.trace_next = static_cast<uint16_t>(m.trace_next + sizeof(MemTraceEntry));
  if (m.trace_next >= m.trace_end) {
    m.trace_next = m.trace_start;
    m.trace_wrap++;
  }
  m.trace_count++;
  // The breakpoint trigger stops the program right where the entry was made.
  if (m.options.trace_trigger != 0 && m.trace_count == m.options.trace_trigger) {
    std::raise(SIGTRAP);
  }
}

// A Time entry precedes any entry made in a new second of the day.
void TimeEntry() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec == g.trace_epoch_second) return;
  g.trace_epoch_second = now.tv_sec;
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const auto second_of_day =
      static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
  if (second_of_day + 1 == g.mmc.trace_last_second) return;
  g.mmc.trace_last_second = second_of_day + 1;
  const auto hundredths = static_cast<uint16_t>(now.tv_nsec / 10000000);
  Put(kTraceTime, static_cast<uint16_t>((local.tm_hour << 8) | local.tm_min),
      static_cast<uint16_t>((local.tm_sec << 8) | hundredths), 0);
}

}  // namespace

void TraceWrite(uint8_t type, uint16_t d0, uint16_t d1, uint16_t d2) {
  if (g.trace == nullptr) return;
  if ((g.mmc.options.global_options & MEM_OPT_NO_TIME_ENTRIES) == 0) TimeEntry();
  Put(type, d0, d1, d2);
}

}  // namespace mem

using namespace mem;

MemCode MemTrace(const Cvs* tag) {
  if (MemCode rc = Enter(MemFn::MemTrace)) return Fail(rc);
  char text[6] = {' ', ' ', ' ', ' ', ' ', ' '};
  if (tag != nullptr) {
    const std::string_view v = tag->view();
    for (size_t i = 0; i < v.size() && i < 6; ++i) text[i] = v[i];
  }
  uint16_t words[3];
  std::memcpy(words, text, 6);
  TraceWrite(kTraceUser, words[0], words[1], words[2]);
  return MEM_OK;
}

MemCode MemTraceKey(const void* key_record) {
  uint16_t record[4] = {8, 0, 0, 0};
  if (key_record != nullptr) std::memcpy(record, key_record, sizeof record);
  if (MemCode rc = Enter(MemFn::MemTraceKey, record[2], record[3])) return Fail(rc);
  if (key_record == nullptr) return Fail(MEM_INVLENG);
  // The keyboard segment keeps the last keystrokes in a ring.
  auto* kh = reinterpret_cast<MemKeyboardHeader*>(g.keyboard);
  const auto slots = static_cast<uint16_t>((kh->length - sizeof(MemKeyboardHeader)) / 8);
  std::memcpy(g.keyboard + sizeof(MemKeyboardHeader) + kh->next * 8u, record, 8);
  kh->next = static_cast<uint16_t>((kh->next + 1) % slots);
  if (kh->count < slots) kh->count++;
  TraceWrite(kTraceKeystroke, record[2], record[3], 0);
  // Ctrl+Alt+D: scan code of D with both Ctrl (0x04) and Alt (0x08) down.
  if ((record[2] >> 8) == 0x20 && (record[3] & 0x0C) == 0x0C) {
    MemRegFrame f = ReasonFrame(kDumpCtrlAltD);
    f.dx = record[2];
    f.cx = record[3];
    MemTakeDump(kDumpCtrlAltD, f);
    return MEM_KEY_DUMPED;
  }
  return MEM_OK;
}

void MemTraceApiEntry(uint16_t api_id) {
  if (g.trace == nullptr) return;
  if (Enter(MemFn::MemTraceApiEntry, api_id) != 0) return;
  TraceWrite(kTraceApi, api_id, 0, 0);
}

void MemTraceApiExit(uint16_t api_id, uint16_t rc) {
  if (g.trace == nullptr) return;
  if (Enter(MemFn::MemTraceApiExit, api_id, rc) != 0) return;
  TraceWrite(kTraceApi, api_id, rc, 1);
}

}  // namespace qved
