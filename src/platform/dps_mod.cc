// The modified-field chain: fields whose pending value differs from their
// committed value, kept in screen order, walked, committed and rolled back.
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/dps_internal.hh"

namespace qved {
namespace dps {

// Inserts the field at `offset` into the block's modified chain, which is kept in ascending order
// of FieldStart and ended by offset 0. The walk stops at the first field that starts after this
// one, so a field starting on the same cell as a linked one goes after it. With fields at cells 10
// and 40 linked, a field at 25 lands between them. A field that is already on the chain returns
// before mod_count is counted again.
void LinkModified(const Part& part, const Block& block, uint16_t offset) {
  DpsFieldBlockHeader& h = *block.header();
  DpsField& f = *block.at_offset(offset);
  const uint32_t cell = FieldStart(part, f);
  uint16_t* link = &h.mod_head;
  while (*link != 0) {
    if (*link == offset) return;  // already linked
    DpsField& other = *block.at_offset(*link);
    if (FieldStart(part, other) > cell) break;
    link = &other.chain;
  }
  f.chain = *link;
  *link = offset;
  ++h.mod_count;
}

void UnlinkModified(const Block& block, uint16_t offset) {
  DpsFieldBlockHeader& h = *block.header();
  uint16_t* link = &h.mod_head;
  // The walk takes at most field_count + 1 steps, so a chain that loops back on itself cannot hang
  // it. An offset that is not on the chain leaves the chain and mod_count unchanged.
  for (int guard = 0; *link != 0 && guard <= h.field_count; ++guard) {
    if (*link == offset) {
      *link = block.at_offset(offset)->chain;
      if (h.mod_count > 0) --h.mod_count;
      return;
    }
    link = &block.at_offset(*link)->chain;
  }
}

namespace {

Part* PartNumber(uint16_t part) {
  // Part numbers are 1-based: 1 gives parts[0], and 0 or a number above part_count gives nullptr.
  if (part < 1 || part > S().part_count) return nullptr;
  return &S().parts[part - 1];
}

void MakeCurrent(Part& part, const Block& block, uint16_t offset) {
  part.current_mod = offset;
  DpsFieldBlockHeader& h = *block.header();
  // Offset 0 clears only the current field; walk_next and the header keep their values.
  if (offset == 0) return;
  // The successor is taken now, so DpsNextMod still finds it after the current field has been
  // committed or rolled back and unlinked.
  part.walk_next = block.at_offset(offset)->chain;
  h.current_field = Block::index_of_offset(offset);
  h.current_offset = offset;
}

// The pending value becomes the value; fields of the group that showed the
// old value take the new one.
void CommitField(Part& part, const Block& block, uint16_t offset) {
  DpsField& f = *block.at_offset(offset);
  // The field leaves the chain even when it has no pending value.
  UnlinkModified(block, offset);
  if (f.pending == kNullHandle) return;
  const MemHandle old = f.value;
  f.value = f.pending;
  f.pending = kNullHandle;
  if (old != kNullHandle) {
    const uint16_t n = block.count();
    // Every other field still holding the old handle is re-pointed before that handle is freed, so
    // none of them keeps a freed handle.
    for (uint16_t i = 0; i < n; ++i) {
      DpsField& g = *block.field(i);
      if (&g != &f && g.value == old) g.value = f.value;
    }
    (void)MemFreeCvs(old);
  }
  (void)part;
}

void RollbackField(Part& part, const Block& block, uint16_t offset, uint16_t redraw) {
  DpsField& f = *block.at_offset(offset);
  UnlinkModified(block, offset);
  if (f.pending != kNullHandle) {
    (void)MemFreeCvs(f.pending);
    f.pending = kNullHandle;
  }
  const uint16_t index = Block::index_of_offset(offset);
  // The pending value is dropped either way; only a shown field is redrawn.
  if (FieldShown(part, f)) {
    DrawFieldAndGroup(part, block, index);
    // The hex rows of a data field show its value too.
    const uint16_t n = block.count();
    for (uint16_t i = 0; i < n; ++i) {
      if (i != index && DataOwner(block, i) == index && FieldShown(part, *block.field(i)))
        DrawField(part, block, i);
    }
    // The part's cells go to the screen only for redraw 1; any other value draws without
    // ShowCells.
    if (redraw == 1) ShowCells(part.start_cell, part.size);
  }
}

template <typename Op>
DpsCode OnCurrent(Call& call, uint16_t part_number, Op op) {
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* part = PartNumber(part_number);
  if (part == nullptr) return call.exit(DPS_INVARG);
  // current_mod is 0 when no walk has started, when the walk ran out, or when the current field
  // was already committed or rolled back.
  if (part->block == kNullHandle || part->current_mod == 0) return call.exit(DPS_NOMOD);
  Block block(part->block);
  if (!block) return call.exit(DPS_INVARG);
  op(*part, block, part->current_mod);
  // Clearing current_mod makes a second commit or rollback answer DPS_NOMOD. walk_next is kept, so
  // DpsNextMod goes on to the following field.
  part->current_mod = 0;
  block.modified();
  return call.exit(DPS_OK);
}

template <typename Op>
DpsCode OnAll(Call& call, uint16_t part_number, Op op) {
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* part = PartNumber(part_number);
  if (part == nullptr) return call.exit(DPS_INVARG);
  if (part->block == kNullHandle) return call.exit(DPS_NOMOD);
  Block block(part->block);
  if (!block) return call.exit(DPS_INVARG);
  // Each op unlinks the head, so the loop empties the chain, and the guard caps it at count + 1
  // passes. An already empty chain still answers DPS_OK.
  for (int guard = 0; block.header()->mod_head != 0 && guard <= block.count(); ++guard) {
    op(*part, block, block.header()->mod_head);
  }
  // Any walk in progress ends, and DpsFirstMod has to start a new one.
  part->current_mod = part->walk_next = 0;
  block.modified();
  return call.exit(DPS_OK);
}

}  // namespace
}  // namespace dps

using dps::Block;
using dps::Call;
using dps::Part;

DpsCode DpsFirstMod(uint16_t part_number) {
  Call call(28, part_number);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* part = dps::PartNumber(part_number);
  if (part == nullptr) return call.exit(DPS_INVARG);
  // The walk is reset before the block is checked, so even a failing call ends an earlier walk.
  part->current_mod = part->walk_next = 0;
  if (part->block == kNullHandle) return call.exit(DPS_NOMOD);
  Block block(part->block);
  if (!block) return call.exit(DPS_INVARG);
  const uint16_t head = block.header()->mod_head;
  if (head == 0) return call.exit(DPS_NOMOD);
  dps::MakeCurrent(*part, block, head);
  return call.exit(DPS_OK);
}

DpsCode DpsNextMod(uint16_t part_number) {
  Call call(29, part_number);
  if (!call.initialised()) return call.exit(DPS_NOTINIT);
  Part* part = dps::PartNumber(part_number);
  if (part == nullptr) return call.exit(DPS_INVARG);
  // With no successor the walk ends and the current field is cleared too.
  if (part->block == kNullHandle || part->walk_next == 0) {
    part->current_mod = part->walk_next = 0;
    return call.exit(DPS_NOMOD);
  }
  Block block(part->block);
  if (!block) return call.exit(DPS_INVARG);
  dps::MakeCurrent(*part, block, part->walk_next);
  return call.exit(DPS_OK);
}

DpsCode DpsCommit(uint16_t part) {
  Call call(30, part);
  return dps::OnCurrent(call, part, dps::CommitField);
}

DpsCode DpsCommitAll(uint16_t part) {
  Call call(31, part);
  return dps::OnAll(call, part, dps::CommitField);
}

DpsCode DpsRollback(uint16_t part, uint16_t redraw) {
  Call call(32, part, redraw);
  return dps::OnCurrent(call, part, [redraw](Part& p, const Block& b, uint16_t offset) {
    dps::RollbackField(p, b, offset, redraw);
  });
}

DpsCode DpsRollbackAll(uint16_t part, uint16_t redraw) {
  Call call(33, part, redraw);
  return dps::OnAll(call, part, [redraw](Part& p, const Block& b, uint16_t offset) {
    dps::RollbackField(p, b, offset, redraw);
  });
}

}  // namespace qved
