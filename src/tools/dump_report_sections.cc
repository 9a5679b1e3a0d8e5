// The dump printer's sections over the control segment, the page table, the
// statistics and the segment contents.
#include <cstddef>
#include <set>

#include "dump/dump_format.hh"
#include "memory/mem_state.hh"
#include "memory/mem_types.hh"
#include "tools/dump_report_internal.hh"
#include "tools/dump_report_tables.hh"

namespace qved::dumpreport {
namespace {

// Indexed by medium number, in the same order as the aps_head anchors, the MemMediumStats array
// and the MemRange option array.
constexpr const char* kMedia[kMediaCount] = {"XMS", "EMS", "DSK1", "DSK2", "DSK3", "PAG6", "PAG7"};
const uint16_t kControlSelector = MemSelectorOf(kControlSegEntry);

// A slot of the control segment: in range and of the wanted kind.
bool SlotOk(const DumpFile& f, uint16_t off, uint8_t kind) {
  // A slot offset must be a non-zero multiple of kControlSlot, and the whole slot must lie inside
  // the control record, whose first byte holds the kind. With no control record every slot fails.
  if (!f.control || off < kControlSlot || off % kControlSlot != 0 ||
      static_cast<uint32_t>(off) + kControlSlot > f.control->length) {
    return false;
  }
  return f.bytes.u8(f.control->at + off) == kind;
}

// Walks a doubly linked queue of control-segment slots (next at +2, prev at
// +4). Returns the slots in order; `valid` tells whether the whole queue is
// sound, links back and the tail included.
std::vector<uint16_t> WalkQueue(const DumpFile& f, uint16_t head, uint16_t tail, uint8_t kind,
                                bool* valid) {
  std::vector<uint16_t> slots;
  std::set<uint16_t> seen;
  uint16_t prev = 0;
  *valid = true;
  for (uint16_t off = head; off != 0;) {
    // The walk stops on a wrong or out-of-range slot, on a revisited slot (a cycle), or on a back
    // link that does not name the previous slot. The head's back link must be 0, and the slots
    // read so far are still returned.
    if (!SlotOk(f, off, kind) || !seen.insert(off).second ||
        f.bytes.u16(f.control->at + off + 4) != prev) {
      *valid = false;
      return slots;
    }
    slots.push_back(off);
    prev = off;
    off = f.bytes.u16(f.control->at + off + 2);
  }
  // The tail must be the last slot reached, so an empty queue needs both head and tail 0. For
  // example, head 0x40 linking to 0x80 (whose prev is 0x40 and next is 0) with tail 0x80 is valid.
  if (prev != tail) *valid = false;
  return slots;
}

// The SSDstruc chain of a subpool; `valid` as above.
std::vector<uint16_t> WalkSsd(const DumpFile& f, uint16_t msc, bool* valid) {
  const Bytes& b = f.bytes;
  const uint16_t subpool = b.u16(f.control->at + msc + offsetof(MscStruc, subpool));
  std::vector<uint16_t> chain;
  std::set<uint16_t> seen;
  *valid = true;
  for (uint16_t s = b.u16(f.control->at + msc + offsetof(MscStruc, ssd_head)); s != 0;) {
    const size_t at = f.control->at + s;
    // Structural faults end the walk: a bad or repeated SSD slot, an SSD of another subpool, or
    // more entries than kSsdEntries.
    if (!SlotOk(f, s, kSlotSsd) || !seen.insert(s).second ||
        b.u16(at + offsetof(SsdStruc, subpool)) != subpool ||
        b.u16(at + offsetof(SsdStruc, count)) > kSsdEntries) {
      *valid = false;
      return chain;
    }
    // Bad entries only mark the chain invalid, and the walk continues.
    for (int i = 0; i < b.u16(at + offsetof(SsdStruc, count)); ++i) {
      const uint16_t entry = b.u16(at + offsetof(SsdStruc, entries) + 2 * i);
      if (f.page_table) {
        const size_t pe = f.page_table->at + entry;
        // An entry must lie past the reserved entries, be 16-byte aligned and inside the page
        // table, have a non-zero in-use byte at +3 and belong to this subpool (the word at +0).
        // These checks are skipped when there is no page table.
        if (entry < kFirstSegmentEntry || entry % 16 != 0 || entry + 16u > f.page_table->length ||
            b.u8(pe + 3) == 0 || b.u16(pe) != subpool) {
          *valid = false;
        }
      }
    }
    chain.push_back(s);
    s = b.u16(at + offsetof(SsdStruc, next));
  }
  return chain;
}

std::vector<uint16_t> Subpools(const DumpFile& f, bool* valid) {
  return WalkQueue(f, f.Mmc16(offsetof(MmcStruc, msc_head)), f.Mmc16(offsetof(MmcStruc, msc_tail)),
                   kSlotMsc, valid);
}

}  // namespace

void ControlSummary(const DumpFile& f, Out& out) {
  const Bytes& b = f.bytes;
  out.Line("%s", "");
  out.Line("===   CONTROL SEGMENT SUMMARY   ===");
  out.Line("MMCstruc (Memory manager control structure) is at %04X:%04X", kDataSelector,
           kDataSegMmcOffset);
  bool msc_valid = false;
  const std::vector<uint16_t> mscs = Subpools(f, &msc_valid);
  out.Line(msc_valid ? "MSC queue (memory subpool control) is valid."
                     : "ERROR:  MSC queue (memory subpool control) is invalid.");
  bool nmb_valid = false;
  const std::vector<uint16_t> names =
      WalkQueue(f, f.Mmc16(offsetof(MmcStruc, nmb_head)), f.Mmc16(offsetof(MmcStruc, nmb_tail)),
                kSlotNmb, &nmb_valid);
  out.Line(nmb_valid ? "NMB queue (named memory blocks) is valid."
                     : "ERROR:  NMB queue (names memory blocks) is invalid.");
  for (uint16_t n : names) {
    const size_t at = f.control->at + n;
    // The name's length byte at +1 is capped at kMemNameMax, and non-printable bytes show as '.'.
    const uint8_t length = std::min<uint8_t>(b.u8(at + 1), kMemNameMax);
    std::string name;
    for (uint8_t i = 0; i < length; ++i) {
      const uint8_t c = b.u8(at + offsetof(NmbStruc, name) + i);
      name += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    }
    const uint32_t handle = b.u32(at + offsetof(NmbStruc, handle));
    // The handle's high word is a page table entry, shown as its selector; the low word is the
    // offset.
    out.Line("  Named block %s is at %04X:%04X in subpool %u", name.c_str(),
             MemSelectorOf(static_cast<uint16_t>(handle >> 16)), handle & 0xFFFF,
             b.u16(at + offsetof(NmbStruc, subpool)));
  }
  for (int m = 0; m < kMediaCount; ++m) {
    const uint16_t anchor = f.Mmc16(offsetof(MmcStruc, aps_head) + 2 * m);
    const uint16_t available = f.Mmc16(offsetof(MmcStruc, media) + m * sizeof(MemMediumStats));
    // Neither an anchor nor available space means the medium is off; space with no anchor is an
    // empty, valid queue.
    if (anchor == 0 && available == 0) {
      out.Line("%s paging is not enabled.", kMedia[m]);
    } else if (anchor == 0) {
      out.Line("%s available page space (APS) queue is valid.", kMedia[m]);
    } else {
      // Segments stay resident: no page space record can be on the queue.
      out.Line("ERROR:  %s available page space (APS) queue is invalid.", kMedia[m]);
    }
  }
  // When the MSC queue is invalid, only the subpools reached before the fault are listed.
  for (uint16_t msc : mscs) {
    const size_t at = f.control->at + msc;
    const uint16_t sp = b.u16(at + offsetof(MscStruc, subpool));
    out.Line("  MSCstruc for subpool %u is at %04X:%04X", sp, kControlSelector, msc);
    bool ssd_valid = false;
    (void)WalkSsd(f, msc, &ssd_valid);
    out.Line(ssd_valid ? "    Queue of subpool definition structures is valid."
                       : "    ERROR:  Queue of subpool definition structures is invalid.");
    out.Line("SPNBR TSK PAN USAGE");
    out.Line("             MINL MAXL SEGS ALOC_CNT REALOC_C FREE_CNT TOT_ALOC TOT_FREE");
    out.Line("%5u %3u %3u %s", sp, b.u16(at + offsetof(MscStruc, task)),
             b.u16(at + offsetof(MscStruc, panel)),
             DumpUsageName(b.u16(at + offsetof(MscStruc, usage))));
    out.Line(
        "             %3uK %3uK %4u %8u %8u %8u %8u %8u",
        b.u16(at + offsetof(MscStruc, min_class)) * 4u,
        b.u16(at + offsetof(MscStruc, max_class)) * 4u, b.u16(at + offsetof(MscStruc, segments)),
        b.u32(at + offsetof(MscStruc, alloc_count)), b.u32(at + offsetof(MscStruc, realloc_count)),
        b.u32(at + offsetof(MscStruc, free_count)), b.u32(at + offsetof(MscStruc, total_alloc)),
        b.u32(at + offsetof(MscStruc, total_free)));
  }
}

void PageTableSummary(const DumpFile& f, Out& out) {
  const Bytes& b = f.bytes;
  out.Line("%s", "");
  out.Line("===   PAGE TABLE SUMMARY   ===");
  if (out.wide()) {
    out.Line("PAGE TABLE  CONTROL SEG SUBPOOL   HANDLE    PAGE OUT    SEGMENT    LENGTH ");
  } else {
    out.Line("Page table  Control seg Subpool   Handle    Page Out    Segment    Length ");
  }
  if (!f.page_table) {
    out.Line("ERROR:  Page table not found on dump file.");
    return;
  }
  const Record& pt = *f.page_table;
  // The first entry shown is kPageTableSelfEntry. The 32-bit counter keeps e + 16 from wrapping
  // near a 64K table length.
  for (uint32_t e = kPageTableSelfEntry; e + 16 <= pt.length; e += 16) {
    const size_t at = pt.at + e;
    if (b.u8(at + offsetof(MemPageEntry, in_use)) == 0) continue;
    uint16_t ssd = 0;
    // The control segment column is the SSD offset from the header of the segment record with this
    // entry, or 0 when no such record was found.
    if (auto it = f.by_entry.find(static_cast<uint16_t>(e)); it != f.by_entry.end()) {
      ssd = b.u16(it->second.at + offsetof(MemSegHeader, ssd));
    }
    out.Line("  %04X        %04X    %7u   %04X:0000   %08X     %04X      %5u", e, ssd,
             b.u16(at + offsetof(MemPageEntry, subpool)), e,
             b.u32(at + offsetof(MemPageEntry, page_loc)),
             b.u16(at + offsetof(MemPageEntry, selector)),
             b.u16(at + offsetof(MemPageEntry, length)));
  }
}

void PagingStatistics(const DumpFile& f, Out& out) {
  out.Line("%s", "");
  out.Line("===   MEMORY PAGING STATISTICS   ===");
  enum Kind { kCount, kCount32, kUnits, kSegLength, kBytesK, kHex, kVersion };
  // Each row has its label padded to 46 columns and its value right-aligned in 10. kUnits
  // multiplies 4K units, kSegLength rounds bytes up to K (1025 gives 2K), kBytesK truncates a
  // 32-bit byte count, and kVersion prints low.high.
  auto show = [&](const std::string& label, size_t field, Kind kind) {
    std::string value;
    const uint16_t v = f.Mmc16(field);
    switch (kind) {
      case kCount:
        value = Format("%u", v);
        break;
      case kCount32:
        value = Format("%u", f.Mmc32(field));
        break;
      case kUnits:
        value = Format("%uK", v * 4u);
        break;
      case kSegLength:
        value = Format("%uK", (v + 1023u) / 1024u);
        break;
      case kBytesK:
        value = Format("%uK", f.Mmc32(field) / 1024u);
        break;
      case kHex:
        value = Format("%04X", v);
        break;
      case kVersion:
        value = Format("%u.%u", v & 0xFF, v >> 8);
        break;
    }
    out.Line("%-46s%10s", label.c_str(), value.c_str());
  };
  const size_t o = offsetof(MmcStruc, options);
  show("Memory manager global options", o + offsetof(MemOptions, global_options), kHex);
  show("MemMgr maximum segments", o + offsetof(MemOptions, mgr_max_segments), kCount);
  show("MemMgr maximum capacity", o + offsetof(MemOptions, mgr_max_capacity), kUnits);
  show("MemRes maximum segments", o + offsetof(MemOptions, res_max_segments), kCount);
  show("MemRes maximum capacity", o + offsetof(MemOptions, res_max_capacity), kUnits);
  for (int m = 0; m < kMediaCount; ++m) {
    const size_t r = o + offsetof(MemOptions, media) + m * sizeof(MemRange);
    // Only the first two media get " paging" added to their labels.
    const std::string medium = m < 2 ? std::string(kMedia[m]) + " paging" : kMedia[m];
    show(medium + " minimum capacity", r, kUnits);
    // Each MemRange has the minimum word first and the maximum word 2 bytes later; the page table
    // and control segment lengths below use the same layout.
    show(medium + " maximum capacity", r + 2, kUnits);
  }
  show("Page table minimum length", o + offsetof(MemOptions, page_table_length), kSegLength);
  show("Page table maximum length", o + offsetof(MemOptions, page_table_length) + 2, kSegLength);
  show("Control segment minimum length", o + offsetof(MemOptions, control_length), kSegLength);
  show("Control segment maximum length", o + offsetof(MemOptions, control_length) + 2, kSegLength);
  show("Internal trace table length", o + offsetof(MemOptions, trace_length), kCount);
  show("Internal trace breakpoint trigger", o + offsetof(MemOptions, trace_trigger), kCount32);
  show("Keyboard segment length", o + offsetof(MemOptions, keyboard_length), kCount);
  show("Memory manager version number", offsetof(MmcStruc, version), kVersion);
  show("XMS version number", offsetof(MmcStruc, xms_version), kVersion);
  show("EMS version number", offsetof(MmcStruc, ems_version), kVersion);
  show("MemMgr current segments", offsetof(MmcStruc, mgr_cur_segments), kCount);
  show("MemMgr current capacity", offsetof(MmcStruc, mgr_cur_capacity), kUnits);
  show("MemRes current segments", offsetof(MmcStruc, res_cur_segments), kCount);
  show("MemRes current capacity", offsetof(MmcStruc, res_cur_capacity), kUnits);
  show("Page table current length", offsetof(MmcStruc, page_table_cur_length), kSegLength);
  show("Control segment current length", offsetof(MmcStruc, control_cur_length), kSegLength);
  show("Total lock count", offsetof(MmcStruc, total_lock_count), kCount);
  show("Number of page outs", offsetof(MmcStruc, page_outs), kCount32);
  show("Number of page ins", offsetof(MmcStruc, page_ins), kCount32);
  show("Max contig free memory block", offsetof(MmcStruc, max_contig_free), kBytesK);
  show("Max contig avail page space capacity", offsetof(MmcStruc, max_contig_page_space), kUnits);
  for (int m = 0; m < kMediaCount; ++m) {
    const size_t s = offsetof(MmcStruc, media) + m * sizeof(MemMediumStats);
    show(std::string(kMedia[m]) + " paging space available at startup", s, kUnits);
    show(std::string(kMedia[m]) + " capacity allocated", s + 2, kUnits);
    show(std::string(kMedia[m]) + " capacity used", s + 4, kUnits);
  }
}

// Prints 16 bytes per line, or 32 when wide, in groups of 4. A short last line is padded so that
// its character column stays aligned.
void HexLines(std::span<const uint8_t> data, uint16_t selector, Out& out) {
  const size_t per_line = out.wide() ? 32 : 16;
  auto line_at = [&](size_t at) {
    std::string hex, chars;
    for (size_t i = 0; i < per_line; ++i) {
      if (i % 4 == 0 && i != 0) hex += ' ';
      if (at + i < data.size()) {
        const uint8_t c = data[at + i];
        hex += Format("%02X", c);
        chars += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
      } else {
        hex += "  ";
        chars += ' ';
      }
    }
    return Format("%04X:%04X  %s  *%s*", selector, static_cast<unsigned>(at), hex.c_str(),
                  chars.c_str());
  };
  auto same = [&](size_t a, size_t b) {
    // Only a full line can match, so a partial last line is always printed.
    return b + per_line <= data.size() &&
           std::equal(data.begin() + static_cast<std::ptrdiff_t>(a),
                      data.begin() + static_cast<std::ptrdiff_t>(a + per_line),
                      data.begin() + static_cast<std::ptrdiff_t>(b));
  };
  for (size_t at = 0; at < data.size();) {
    out.Text(line_at(at));
    size_t last = at;
    while (same(at, last + per_line)) last += per_line;
    if (last != at) {
      out.Line("%04X:%04X   thru %04X:%04X contains the same", selector,
               static_cast<unsigned>(at + per_line), selector, static_cast<unsigned>(last));
    }
    at = last + per_line;
  }
}

void SegmentDump(const DumpFile& f, const std::vector<uint16_t>& subpools, Out& out) {
  const Bytes& b = f.bytes;
  out.Line("%s", "");
  out.Line("===   DUMP OF SEGMENTS   ===");
  bool valid = false;
  const std::vector<uint16_t> mscs = Subpools(f, &valid);
  // If several MSCs carry the wanted number, the last one in the queue is used. Offset 0 can mean
  // "not found" because SlotOk never accepts slot 0.
  for (uint16_t wanted : subpools) {
    uint16_t msc = 0;
    for (uint16_t m : mscs) {
      if (b.u16(f.control->at + m + offsetof(MscStruc, subpool)) == wanted) msc = m;
    }
    out.Line("%s", "");
    if (msc == 0) {
      out.Line("  Subpool %u not found on dump file.", wanted);
      continue;
    }
    out.Line("  Subpool %u", wanted);
    bool ssd_valid = false;
    // Segments are printed from whatever part of the SSD chain was readable, and the chain's
    // validity is reported after them.
    for (uint16_t s : WalkSsd(f, msc, &ssd_valid)) {
      const size_t at = f.control->at + s;
      const uint16_t count = b.u16(at + offsetof(SsdStruc, count));
      std::string list;
      for (int i = 0; i < count; ++i) {
        if (i != 0) list += ',';
        list += Format("%04X", b.u16(at + offsetof(SsdStruc, entries) + 2 * i));
      }
      out.Line("      SSDstruc at %04X:%04X segment list(%s)", kControlSelector, s, list.c_str());
      for (int i = 0; i < count; ++i) {
        const uint16_t entry = b.u16(at + offsetof(SsdStruc, entries) + 2 * i);
        auto it = f.by_entry.find(entry);
        if (it == f.by_entry.end()) {
          out.Line("    Segment of page table entry %04X not found on dump file.", entry);
          continue;
        }
        out.Line("    Segment %04X, page table entry %04X, length %u", MemSelectorOf(entry), entry,
                 it->second.length);
        HexLines(b.span(it->second.at, it->second.length), MemSelectorOf(entry), out);
      }
    }
    if (!ssd_valid) out.Line("    ERROR:  Queue of subpool definition structures is invalid.");
  }
}

void DgroupDump(const DumpFile& f, Out& out) {
  out.Line("%s", "");
  if (!f.dgroup) {
    out.Line("DGROUP not found on dump file.");
    return;
  }
  // The selector comes from the dump header's data_selector field, not from the DGROUP record.
  const uint16_t selector = f.bytes.u16(offsetof(DumpHeader, data_selector));
  out.Line("*DGROUP = %04X", selector);
  HexLines(f.bytes.span(f.dgroup->at, f.dgroup->length), selector, out);
}

}  // namespace qved::dumpreport
