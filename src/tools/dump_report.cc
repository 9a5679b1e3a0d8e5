// The dump printer's report: header, registers, keystrokes, trace table,
// then the sections over the control and page table structures.
#include "tools/dump_report.hh"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <set>

#include "dump/dump_format.hh"
#include "foundation/build_info.hh"
#include "memory/mem_state.hh"
#include "memory/mem_types.hh"
#include "tools/dump_report_internal.hh"
#include "tools/dump_report_tables.hh"

namespace qved {
namespace dumpreport {

namespace {
// Formats into a 256-byte stack buffer first, using a copy of args because vsnprintf consumes the
// list it is given. If the reported length n is below 256, that text is returned. Otherwise a
// buffer of n+1 chars is formatted again with the original args and trimmed to n. For example,
// output of 300 chars reports 300, is re-formatted into 301 chars and cut to 300. A negative n, an
// encoding error, gives an empty string.
std::string VFormat(const char* format, va_list args) {
  char small[256];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(static_cast<size_t>(n));
  return big;
}
}  // namespace

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormat(format, args);
  va_end(args);
  return s;
}

// Every call ends its text with a newline, so Line("%s", "") is how the sections emit a blank
// line.
void Out::Line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  text_ += VFormat(format, args);
  va_end(args);
  text_ += '\n';
}

namespace {

// Printed whenever one of the fixed leading records is missing or malformed.
constexpr const char* kNotDump = "Not a Qorvin VED Dump file.";

// A record starts with a 16-bit length that counts the whole record, including its own 4 header
// bytes, and a type byte at +2. Lengths under 4 are rejected, so the record walk in
// FormatDumpReport advances at least 4 bytes per step and cannot stall on a zero length.
std::optional<Record> RecordAt(const Bytes& b, size_t at) {
  if (!b.has(at, 4)) return std::nullopt;
  const uint16_t length = b.u16(at);
  if (length < 4 || !b.has(at, length)) return std::nullopt;
  return Record{at, length, b.u8(at + 2)};
}

// Register lines: AX..BP, then CS:IP and SS:SP, then DS, ES and FL.
void Registers(Out& out, const char* ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si,
               uint16_t di, uint16_t bp, uint16_t cs, uint16_t ip, uint16_t ss, uint16_t sp,
               uint16_t ds, uint16_t es, uint16_t fl) {
  // AX comes in as text so that the second register block can print "----" in its place.
  out.Line("  AX=%s  BX=%04X  CX=%04X  DX=%04X  SI=%04X  DI=%04X  BP=%04X", ax, bx, cx, dx, si, di,
           bp);
  out.Line("  CS:IP=%04X:%04X   SS:SP=%04X:%04X  DS=%04X  ES=%04X  FL=%04X", cs, ip, ss, sp, ds, es,
           fl);
}

void Keystrokes(const DumpFile& f, Out& out) {
  out.Line("%s", "");
  out.Line("===   LAST KEYSTROKES ENTERED   ===");
  const Bytes& b = f.bytes;
  const Record& k = f.keyboard;
  // Slots are 8 bytes each after the record's first 16 bytes, and a record shorter than
  // MemKeyboardHeader has none; a length of 272 gives (272-16)/8 = 32 slots.
  const size_t slots = k.length >= sizeof(MemKeyboardHeader) ? (k.length - 16u) / 8u : 0;
  const uint16_t next = b.u16(k.at + 4);
  const uint16_t count = b.u16(k.at + 6);
  // next must name an existing slot and count cannot exceed the slot total; otherwise the ring
  // cannot be read.
  if (slots == 0 || next >= slots || count > slots) {
    out.Line("ERROR:  Keyboard segment is invalid.");
    return;
  }
  std::string line = " ";
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    // The ring's oldest keystroke lies count slots before next, and adding slots first keeps the
    // unsigned sum from going below zero. With 32 slots, next 3 and count 5 the slots read are 30,
    // 31, 0, 1 and 2.
    const size_t slot = (next + slots - count + i) % slots;
    const std::string name = DumpKeyName(b.u16(k.at + 16 + slot * 8 + 4));
    // The line is flushed before a name would push it past 80 or 132 columns; each name is added
    // with one leading space.
    if (line.size() + 2 + name.size() > static_cast<size_t>(out.width())) {
      out.Text(line);
      line = " ";
    }
    line += " " + name;
    any = true;
  }
  // With a count of zero only the heading is printed.
  if (any) out.Text(line);
}

// Each trace entry is 8 bytes: a type byte, a function byte, then three words at +2, +4 and +6
// that each type reads in its own way.
std::string TraceData(const Bytes& b, size_t at, uint8_t type) {
  const uint16_t d0 = b.u16(at + 2), d1 = b.u16(at + 4), d2 = b.u16(at + 6);
  switch (type) {
    case kTraceRc:
      return Format("%04X = %s", d0, MemErrorText(d0));
    case kTraceCreate:
      // d1 holds the minimum class in its low byte and the maximum in its high byte, each in 4K
      // units; d1 = 0x1004 shows Min 16K Max 64K.
      return Format(" Sp %u Len %04X Min %uK Max %uK Opts %04X", d0, d1, (d1 & 0xFF) * 4u,
                    (d1 >> 8) * 4u, d2);
    case kTraceDestroy:
      return Format(" Sp %u", d0);
    case kTraceAlloc:
    case kTraceRealloc:
    case kTraceFree:
      return Format(" Hnd %04X:%04X Len %u", d0, d1, d2);
    case kTraceLock:
    case kTraceUnlock:
      return Format(" Hnd %04X:%04X Cnt %u", d0, d1, d2);
    case kTraceMarkMod:
      return Format(" Hnd %04X:%04X", d0, d1);
    case kTraceSegAlloc:
    case kTraceSegRealloc:
    case kTraceSegFree:
    case kTraceSegPageOut:
    case kTraceSegPageIn:
    case kTraceSegDiscard:
      return Format(" Ent %04X Sp %u Len %u", d0, d1, d2);
    case kTraceTime:
      // Packed as hours:minutes in d0 and seconds:hundredths in d1, high byte first; d0 = 0x0A1E
      // shows 10:30.
      return Format("%02u:%02u:%02u.%02u", d0 >> 8, d0 & 0xFF, d1 >> 8, d1 & 0xFF);
    case kTraceKeystroke:
      return Format(" %s Shift %04X", DumpKeyName(d0).c_str(), d1);
    // The six bytes of the three data words are shown as text, with each non-printable byte as
    // '.'.
    case kTraceUser: {
      std::string tag;
      for (int i = 0; i < 6; ++i) {
        const uint8_t c = b.u8(at + 2 + i);
        tag += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
      }
      return " " + tag;
    }
    case kTraceApi: {
      std::string name = DumpApiName(d0);
      if (name.empty()) name = Format("API %04X", d0);
      // A zero d2 marks an API entry, which has no return code yet; otherwise it is an exit and d1
      // is shown as the return code.
      return d2 == 0 ? " " + name : Format(" %s RC = %04X", name.c_str(), d1);
    }
    default:
      return Format(" %04X %04X %04X", d0, d1, d2);
  }
}

// The trace state at kTraceStateOffset holds start, next, end and a wrap flag, all offsets inside
// the record. The entries must begin after those four words, must stay within the record, and need
// start <= next <= end, with both spans whole 8-byte entries.
void TraceTable(const DumpFile& f, Out& out) {
  out.Line("%s", "");
  out.Line("===   INTERNAL TRACE TABLE   ===");
  const Bytes& b = f.bytes;
  const Record& t = *f.trace;
  const size_t s = t.at + kTraceStateOffset;
  const uint16_t start = b.u16(s), next = b.u16(s + 2), end = b.u16(s + 4), wrap = b.u16(s + 6);
  if (start < kTraceStateOffset + 8 || end > t.length || start > end || next < start ||
      next > end || (end - start) % 8 != 0 || (next - start) % 8 != 0) {
    out.Line("ERROR:  Internal trace table anchors are invalid.");
    return;
  }
  auto entry = [&](uint16_t off) {
    const size_t at = t.at + off;
    const uint8_t type = b.u8(at);
    const uint8_t function = b.u8(at + 1);
    std::string column = DumpTraceTypeName(type);
    if (type == kTraceApi) column = b.u16(at + 6) == 0 ? "API Entry   " : "API Exit    ";
    if (column.empty()) column = Format("Type %3u    ", type);
    // Only even function codes name a function, by code/2; odd codes leave the column blank.
    const char* fn = (function & 1) == 0 ? MemFunctionName(function / 2) : "";
    out.Line("%s%-18s%s", column.c_str(), fn, TraceData(b, at, type).c_str());
  };
  // After a wrap, the entries from next to end are older than those from start to next, so they
  // print first. With start 16, next 40 and end 64, the order is 40, 48, 56, then 16, 24, 32.
  if (wrap != 0) {
    for (uint32_t off = next; off < end; off += 8) entry(static_cast<uint16_t>(off));
  }
  for (uint32_t off = start; off < next; off += 8) entry(static_cast<uint16_t>(off));
}

}  // namespace
}  // namespace dumpreport

using namespace dumpreport;

std::string DumpBanner() {
  return "QVEDDUMP - Qorvin VED Dump Printer  Version " QVED_VERSION_SHORT "\n";
}

std::string DumpUsage() {
  return "Usage:  QVEDDUMP [filename] [/G] [/I] [/S nn...] [/W]\n"
         "Print Qorvin VED Dump file.\n"
         "filename :: Name of dump file.  Default is QSDUMP12.BIN.\n"
         "/G       :: Print DGROUP segment.\n"
         "/I       :: Print the internal trace table.\n"
         "/S       :: Print one or more subpools.\n"
         "/W       :: Wide format for 132-column printer.\n";
}

namespace {

// A word that begins with "/" is an option when it is "/" and one character,
// or "/S" with subpool numbers attached; any other such word that holds a
// second "/" or names an existing file is an absolute file name, so that
// "/tmp/x/QSDUMP12.BIN" is the file it says.
bool IsOptionWord(const std::string& word) {
  // A two-character word such as "/G" is always an option, even when a file of that name exists.
  if (word.size() < 2 || word[0] != '/') return false;
  if (word.size() == 2) return true;
  if (word.find('/', 1) != std::string::npos) return false;
  struct stat info {};
  // Otherwise the word is an option only when no such file exists, so a root-level file named
  // "/S12" is read as a file name.
  return ::stat(word.c_str(), &info) != 0;
}

}  // namespace

// Only words before "--" are checked, so a file named "--help" can follow it. The first match
// wins: "--version --help" gives kVersion.
DumpSwitch DumpLinuxSwitch(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") return DumpSwitch::kHelp;
    if (a == "--version") return DumpSwitch::kVersion;
  }
  return DumpSwitch::kNone;
}

bool ParseDumpCommandLine(const std::vector<std::string>& args, DumpCommandLine& line,
                          std::string& error) {
  // Cleared so that a false return with an empty error means the usage was asked for.
  error.clear();
  bool have_name = false;
  bool names_only = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After the first "--", every later word, including another "--", goes to the file-name
    // branch.
    if (!names_only && a == "--") {
      names_only = true;
    } else if (!names_only && IsOptionWord(a)) {
      const char o = static_cast<char>(std::toupper(static_cast<unsigned char>(a[1])));
      std::string rest = a.substr(2);
      // "/?" and a bare "?" both return false without an error text.
      if (o == '?' && rest.empty()) return false;
      if (o == 'S') {
        // Subpool numbers follow, attached or as separate words.
        std::vector<std::string> numbers;
        if (!rest.empty()) numbers.push_back(rest);
        // Takes following words that begin with a digit; "/S 3 12 dump.bin" takes 3 and 12 and
        // leaves dump.bin as the file name.
        while (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '/' &&
               std::isdigit(static_cast<unsigned char>(args[i + 1][0]))) {
          numbers.push_back(args[++i]);
        }
        // The comma operator stores the message and then returns false.
        if (numbers.empty()) return error = "/S needs one or more subpool numbers.", false;
        for (const std::string& n : numbers) {
          unsigned long value = 0;
          for (char c : n) {
            // Checking value > 4095 before each multiply keeps it from overflowing, since it is at
            // most 4095*10+9. "40960" fails at its fifth digit, while "4096" passes the loop and
            // fails on the next check.
            if (!std::isdigit(static_cast<unsigned char>(c)) || value > 4095) {
              return error = "Invalid subpool number: " + n, false;
            }
            value = value * 10 + static_cast<unsigned long>(c - '0');
          }
          if (value == 0 || value > 4095) return error = "Invalid subpool number: " + n, false;
          // Numbers are kept in command-line order, and duplicates are kept too.
          line.options.subpools.push_back(static_cast<uint16_t>(value));
        }
        continue;
      }
      // Apart from /S, an option takes no attached text, so "/GI" is rejected rather than read as
      // /G and /I.
      if (!rest.empty()) return error = "Invalid option: " + a, false;
      switch (o) {
        case 'G':
          line.options.dgroup = true;
          break;
        case 'I':
          line.options.trace = true;
          break;
        case 'W':
          line.options.wide = true;
          break;
        default:
          return error = "Invalid option: " + a, false;
      }
    } else if (!names_only && a == "?") {
      return false;
    } else if (!have_name && !a.empty()) {
      line.filename = a;
      have_name = true;
    } else {
      return error = "Invalid argument: " + a, false;
    }
  }
  return true;
}

int FormatDumpReport(std::span<const uint8_t> file, const DumpReportOptions& options,
                     std::string& text) {
  DumpFile f(file);
  Out out(text, options.wide);
  const Bytes& b = f.bytes;

  // 1. Header.
  const std::optional<Record> header = RecordAt(b, 0);
  // The reason code must be even and between 2 and 30. Out-of-range reads give 0, so a file too
  // short for a header fails this check as well.
  const uint16_t reason = b.u16(20);
  if (!header || header->length != kDumpHeaderLength || b.u16(2) != kRecHeader ||
      (reason & 1) != 0 || reason < 2 || reason > 30) {
    out.Line("%s", kNotDump);
    return kDumpReportError;
  }
  f.header = *header;
  const DumpReasonText lines = DumpReasonLines(reason);
  out.Line("Dump reason code = %u = %s", reason, lines.lines[0]);
  // Up to three continuation lines follow, stopping at the first null.
  for (int i = 1; i < 4 && lines.lines[i] != nullptr; ++i) out.Line("%s", lines.lines[i]);

  // 2. Version, date and time.
  const uint16_t version = b.u16(4);
  // The low byte is the major number, the high byte the minor and byte 6 the third part; the same
  // byte order is used for kMemVersion below.
  out.Line("Memory manager version number %u.%u.%u", version & 0xFF, version >> 8, b.u8(6));
  out.Line("Date and time of failure:  %02u %s %04u  %02u:%02u:%02u.%02u", b.u8(12),
           DumpMonthName(b.u8(13)).c_str(), b.u16(14), b.u8(8), b.u8(9), b.u8(10), b.u8(11));

  // 3. Registers of the dump writer's entry and of the function in progress.
  out.Line("%s", "");
  out.Line("Registers at entry to dump:");
  const size_t e = offsetof(DumpHeader, entry);
  // Reads word `slot` of a saved register block.
  auto reg = [&](size_t base, size_t slot) { return b.u16(base + 2 * slot); };
  const std::string ax = Format("%04X", reg(e, 8));
  Registers(out, ax.c_str(), reg(e, 7), reg(e, 6), reg(e, 5), reg(e, 4), reg(e, 3), reg(e, 9),
            b.u16(40), reg(e, 10), b.u16(42), b.u16(44), reg(e, 1), reg(e, 2), reg(e, 0));
  const uint16_t function2 = b.u16(offsetof(DumpHeader, function2));
  // Names the function only for an even code below 116, by code/2; 0x0A gives function 5, and
  // anything else prints "(unknown function)".
  const char* fn = (function2 & 1) == 0 && function2 < 116 ? MemFunctionName(function2 / 2) : "";
  out.Line("Registers at entry to %s:", *fn != '\0' ? fn : "(unknown function)");
  const size_t c = offsetof(DumpHeader, call);
  Registers(out, "----", reg(c, 7), reg(c, 6), reg(c, 5), reg(c, 4), reg(c, 3), reg(c, 8),
            reg(c, 10), reg(c, 9), b.u16(92), b.u16(94), reg(c, 1), reg(c, 2), reg(c, 0));

  // 4. Version check.
  if (version != kMemVersion) {
    out.Line("%s", "");
    out.Line("This QVEDDUMP supports Memory Manager version %u.%u only.", kMemVersion & 0xFF,
             kMemVersion >> 8);
    return kDumpReportError;
  }

  // 5. Keyboard segment, 6. control structure.
  const std::optional<Record> keyboard = RecordAt(b, header->length);
  if (!keyboard || keyboard->type != kRecKeyboard) {
    out.Line("%s", kNotDump);
    return kDumpReportError;
  }
  f.keyboard = *keyboard;
  Keystrokes(f, out);
  // The control structure must follow the keyboard record directly and be exactly the size of
  // MmcStruc.
  const std::optional<Record> mmc = RecordAt(b, keyboard->at + keyboard->length);
  if (!mmc || mmc->length != sizeof(MmcStruc)) {
    out.Line("%s", kNotDump);
    return kDumpReportError;
  }
  f.mmc = *mmc;

  // The remaining records: trace, data segment, then the segments.
  size_t at = mmc->at + mmc->length;
  // A trace record is recognised only as the first record after the control structure.
  bool first = true;
  // The walk ends at the first bytes that do not form a record, so trailing bytes are ignored.
  while (std::optional<Record> r = RecordAt(b, at)) {
    if (first && r->type == kRecTrace) {
      f.trace = *r;
    } else if (!f.dgroup && b.u16(r->at + 2) == kRecDataSegment) {
      f.dgroup = *r;
    } else if (r->length >= 16) {
      f.segments.push_back(*r);
      f.by_entry.emplace(b.u16(r->at + 6), *r);
      if (r->type == kRecPageTable && !f.page_table) f.page_table = *r;
      if (r->type == kRecControlSeg && !f.control) f.control = *r;
    }
    first = false;
    at += r->length;
  }

  // 7. Trace table.
  if (options.trace && f.trace) TraceTable(f, out);
  // 8 to 10.
  ControlSummary(f, out);
  PageTableSummary(f, out);
  PagingStatistics(f, out);
  // 11, 12.
  if (!options.subpools.empty()) SegmentDump(f, options.subpools, out);
  if (options.dgroup) DgroupDump(f, out);
  return kDumpReportOk;
}

}  // namespace qved
