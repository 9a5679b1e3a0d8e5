/*
 * Routes reserved variable names to per-group handler pairs. ReservedGroupOf maps a name to a
 * group by its prefix, and the group's value indexes g_owners, whose entries are swapped with
 * ReservedSetOwner and read with ReservedOwnerOf. Only the memory group starts with a handler, a
 * get without a put.
 */
#include "dialog/reserved_names.hh"

#include <utility>

#include "memory/mem_mgr.hh"

namespace qved {
namespace {

// Indexed by ReservedGroup, so entry 1 is kMemory; its null put means no memory write is taken.
ReservedOwner g_owners[kReservedGroupCount] = {{}, {&ReservedMemoryGet, nullptr}, {}, {}, {}};

}  // namespace

ReservedGroup ReservedGroupOf(std::string_view name) {
  // The prefixes do not overlap, so the order of these tests does not change the result. Matching
  // is case-sensitive.
  if (name.starts_with("ZMM")) return ReservedGroup::kMemory;
  if (name.starts_with("ZEPR")) return ReservedGroup::kEditProfile;
  if (name.starts_with("ZFG")) return ReservedGroup::kForeground;
  if (name.starts_with("ZLPR")) return ReservedGroup::kPrinter;
  return ReservedGroup::kNone;
}

ReservedOwner ReservedSetOwner(ReservedGroup group, ReservedOwner owner) {
  return std::exchange(g_owners[static_cast<int>(group)], owner);
}

ReservedOwner ReservedOwnerOf(ReservedGroup group) {
  return g_owners[static_cast<int>(group)];
}

bool ReservedMemoryGet(const Cvs* name, Cvs* value) {
  const std::string_view n = name->view();
  const MmcStruc* mmc = MemGetPageInfo();
  uint32_t figure = 0;
  // ZMMAVAIL is answered even when the manager gives no page information; the other names need it.
  if (n == "ZMMAVAIL") {
    figure = MemAvail();
  } else if (mmc == nullptr) {
    return false;
  } else if (n == "ZMMSEGS") {
    figure = mmc->mgr_cur_segments;
  } else if (n == "ZMMCAPKB") {
    // The capacity figure is widened before multiplying, so a capacity of 100 gives 400.
    figure = static_cast<uint32_t>(mmc->mgr_cur_capacity) * 4;
  } else if (n == "ZMMSUBPOOLS") {
    figure = mmc->sp_count;
  } else if (n == "ZMMLOCKS") {
    figure = mmc->total_lock_count;
  } else {
    // An unknown ZMM name reports the variable as missing and leaves `value` unwritten.
    return false;
  }
  CvsFormatULong(value, figure, 0, ' ', 0);
  return true;
}

}  // namespace qved
