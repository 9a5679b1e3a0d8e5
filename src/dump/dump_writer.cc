// The dump writer: the memory manager's whole state, record by record, to
// "QSDUMP12.BIN" in the current directory.
#include "dump/dump_writer.hh"

#include <csignal>
#include <cstring>
#include <memory>
#include <new>

#include "dump/dump_format.hh"
#include "memory/mem_mgr.hh"
#include "memory/mem_state.hh"
#include "platform/os_console.hh"
#include "platform/os_files.hh"
#include "platform/os_time.hh"

namespace qved {
namespace {

// When this is null, Tones falls back to OsBeep.
DumpBeepRoutine g_beep = nullptr;
// Copied into the data-segment record from offset 456 onward.
const void* g_driver_block = nullptr;
uint16_t g_driver_length = 0;

// Sends the text through the registered message exit, cut to 64 bytes (70 bytes become 64). With
// no exit registered, the text goes straight to the terminal.
void Show(std::string_view text) {
  if (MemExitRoutine exit = MemMessageExit()) {
    CvsBuffer<64> message;
    const auto n = static_cast<uint16_t>(std::min<size_t>(text.size(), 64));
    std::memcpy(message->text(), text.data(), n);
    message->length = n;
    exit(message.get());
  } else {
    (void)OsWriteTty(text);
  }
}

void Tones() {
  // Four rising tones, each with duration 100.
  static constexpr unsigned kFrequencies[] = {587, 659, 740, 831};
  for (unsigned f : kFrequencies) {
    if (g_beep != nullptr) {
      g_beep(f, 100);
    } else {
      OsBeep(static_cast<uint16_t>(f), 100);
    }
  }
}

// The work buffer: 32768 bytes, halved after each failure, 7 tries; null
// when none can be had (the caller then reuses the keyboard segment).
std::unique_ptr<std::byte[]> WorkBuffer(size_t* size) {
  // Tries 32768, 16384 and so on down to 512, which is seven sizes. new(nothrow) returns null on
  // failure instead of throwing, so the loop moves on to the next half.
  for (size_t n = 32768; n >= 512; n /= 2) {
    std::unique_ptr<std::byte[]> p(new (std::nothrow) std::byte[n]);
    if (p) {
      *size = n;
      return p;
    }
  }
  *size = 0;
  return nullptr;
}

// Built from the current time, the state view's lengths and both register frames; every stack
// pointer field is 0.
DumpHeader FillHeader(uint16_t reason, const MemRegFrame& entry, const MemStateView& v,
                      uint16_t data_length) {
  DumpHeader h{};
  h.length = kDumpHeaderLength;
  h.type = kRecHeader;
  h.version = v.mmc->version;
  h.version2 = kDumpVersion2;
  OsDateTime now;
  OsGetDateTime(&now);
  h.hours = now.hours;
  h.minutes = now.minutes;
  h.seconds = now.seconds;
  h.hundredths = now.hundredths;
  h.day = now.day;
  h.month = now.month;
  h.year = now.year;
  h.timezone = now.timezone;
  h.weekday = now.weekday;
  h.reason = reason;
  h.page_table_length = static_cast<uint16_t>(v.page_table.size());
  h.trace_length = static_cast<uint16_t>(v.trace.size());
  h.keyboard_length = static_cast<uint16_t>(v.keyboard.size());
  h.data_length = data_length;
  h.data_selector = kDataSelector;
  h.cs = kCodeSelector;
  h.ss = kDataSelector;
  h.sp = 0;
  // The entry frame keeps AX, which holds the reason; the header's own cs, ss and sp come from the
  // fixed selectors.
  h.entry = {entry.fl, entry.ds, entry.es, entry.di, entry.si, entry.dx,
             entry.cx, entry.bx, entry.ax, entry.bp, entry.ip};
  h.function2 = v.mmc->current_function;
  const MemRegFrame& c = *v.call_frame;
  // The call frame drops AX; its SS and SP go to call_ss and call_sp.
  h.call = {c.fl, c.ds, c.es, c.di, c.si, c.dx, c.cx, c.bx, c.bp, c.ip, c.cs};
  h.call_ss = c.ss;
  h.call_sp = c.sp;
  return h;
}

class Writer {
 public:
  explicit Writer(OsHandle file) : file_(file) {}
  bool ok() const { return ok_; }
  // Writes in chunks of at most 0xFFF0 bytes to fit OsWrite's 16-bit count, so 70000 bytes go out
  // as 65520 then 4480. After the first failure every later Write does nothing, so ok() is checked
  // once at the end.
  void Write(const void* data, size_t n) {
    if (!ok_) return;
    const auto* p = static_cast<const std::byte*>(data);
    while (n > 0 && ok_) {
      const auto chunk = static_cast<uint16_t>(std::min<size_t>(n, 0xFFF0));
      ok_ = OsWrite(file_, p, chunk) == 0;
      p += chunk;
      n -= chunk;
    }
  }

 private:
  OsHandle file_;
  bool ok_ = true;
};

}  // namespace

// Start-up calls this right after MemInit succeeds.
void DumpInstall() {
  MemSetDumpWriter(&DumpTake);
}

void DumpRegisterBeep(DumpBeepRoutine routine) {
  g_beep = routine;
}

void DumpRegisterDriverState(const void* block, uint16_t length) {
  g_driver_block = block;
  // A null block always gets length 0, so the data record then ends at offset 456.
  g_driver_length = block != nullptr ? length : 0;
}

bool DumpTake(uint16_t reason, const MemRegFrame& entry) {
  const MemStateView v = MemGetStateView();
  // The keyboard segment is required because it is the fallback work buffer.
  if (v.mmc == nullptr || v.keyboard.empty()) return false;
  // The cap keeps 456 plus the block length within 16 bits, so the block can be at most 65079
  // bytes.
  const uint16_t driver_length = std::min<uint16_t>(g_driver_length, 0xFFFF - kDataSegDriverOffset);
  const auto data_length = static_cast<uint16_t>(kDataSegDriverOffset + driver_length);
  const DumpHeader header = FillHeader(reason, entry, v, data_length);

  size_t buffer_size = 0;
  std::unique_ptr<std::byte[]> buffer = WorkBuffer(&buffer_size);

  Show("QSM60**I Taking dump.  Please stand by. \r\n");
  Tones();

  bool complete = false;
  // If the file cannot be created, nothing is written and the dump reports itself incomplete.
  const OsHandle file = OsCreate(kDumpFileName);
  if (file != kOsNoHandle) {
    Writer out(file);
    out.Write(&header, sizeof header);
    out.Write(v.keyboard.data(), v.keyboard.size());
    // Without a work buffer, the keyboard segment (already written) serves.
    std::byte* work = buffer.get();
    // Without a buffer, up to 512 bytes of the keyboard segment are overwritten as scratch. That
    // segment was already written, so the file keeps its real contents.
    if (work == nullptr) {
      work = v.keyboard.data();
      buffer_size = std::min<size_t>(v.keyboard.size(), 512);
    }
    out.Write(v.mmc, sizeof(MmcStruc));
    if (!v.trace.empty()) {
      // Before writing, the record type and the live trace pointers are stamped into the trace
      // segment itself.
      v.trace[2] = std::byte{kRecTrace};
      const MemTraceState state{v.mmc->trace_start, v.mmc->trace_next, v.mmc->trace_end,
                                v.mmc->trace_wrap};
      std::memcpy(v.trace.data() + kTraceStateOffset, &state, sizeof state);
      out.Write(v.trace.data(), v.trace.size());
    }
    // The data segment image, staged through the work buffer piece by piece.
    const auto data_piece = [&](size_t at) -> std::byte {
      // Each byte comes from its offset: bytes 0 and 1 hold the little-endian length and byte 2
      // the type. Zeros follow to offset 16, then the control structure, then zeros up to 456,
      // then the driver block. With a data_length of 556, the block supplies offsets 456 to 555.
      if (at < 2) return static_cast<std::byte>(at == 0 ? data_length & 0xFF : data_length >> 8);
      if (at == 2) return std::byte{kRecDataSegment};
      if (at < kDataSegMmcOffset) return std::byte{0};
      if (at < kDataSegMmcOffset + sizeof(MmcStruc)) {
        return reinterpret_cast<const std::byte*>(v.mmc)[at - kDataSegMmcOffset];
      }
      if (at < kDataSegDriverOffset) return std::byte{0};
      return static_cast<const std::byte*>(g_driver_block)[at - kDataSegDriverOffset];
    };
    // With a 512-byte buffer, a 556-byte image goes out as 512 bytes and then 44.
    for (size_t done = 0; done < data_length && out.ok();) {
      const size_t n = std::min<size_t>(buffer_size, data_length - done);
      for (size_t i = 0; i < n; ++i) work[i] = data_piece(done + i);
      out.Write(work, n);
      done += n;
    }
    // Starts at kPageTableSelfEntry and steps by 16 entries; segments with no bytes are skipped.
    for (uint32_t e = kPageTableSelfEntry; e < v.page_table.size() && out.ok(); e += 16) {
      const std::span<std::byte> seg = MemSegmentBytes(static_cast<uint16_t>(e));
      if (!seg.empty()) out.Write(seg.data(), seg.size());
    }
    complete = out.ok();
    // A failed close also marks the dump incomplete.
    if (OsClose(file) != 0) complete = false;
  }
  buffer.reset();

  Show(complete ? "QSM61**I QSDUMP12.BIN:  Dump complete.  \r\n"
                : "QSM62**E QSDUMP12.BIN:  Dump incomplete.\r\n");
  // SIGTRAP stops an attached debugger; without one, its default action ends the process.
  if (v.mmc->options.global_options & MEM_OPT_STOP_AFTER_DUMP) std::raise(SIGTRAP);
  return complete;
}

}  // namespace qved
