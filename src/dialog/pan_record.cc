/*
 * Storage helpers for panels. PanAppendLine links a new line block to the end of a section chain,
 * keeping first, last and count in step. PanNewText and PanTextOf write and read Cvs text blocks,
 * and PanFindAttribute returns the first table entry for a character.
 */
#include "dialog/pan_record.hh"

#include <cstring>

namespace qved {

bool PanAppendLine(uint16_t subpool, PanLineList* list, std::string_view text) {
  // Text longer than 0xFFF0 is cut, so the length fits the Cvs's 16-bit fields.
  const size_t length = text.size() > 0xFFF0 ? 0xFFF0 : text.size();
  MemHandle h = kNullHandle;
  auto* line = static_cast<PanLine*>(
      MemAllocLock(subpool, static_cast<uint32_t>(sizeof(PanLine) + length), &h));
  if (line == nullptr) return false;
  line->next = kNullHandle;
  line->text.capacity = static_cast<uint16_t>(length);
  line->text.length = static_cast<uint16_t>(length);
  if (length > 0) std::memcpy(line->text.text(), text.data(), length);
  (void)MemModUnlock(h);
  // For an empty list the new line becomes first; otherwise the old last line's next handle is
  // pointed at it.
  if (list->last != kNullHandle) {
    MemLocked<PanLine> last(list->last);
    if (!last) return false;
    last->next = h;
    last.modified();
  } else {
    list->first = h;
  }
  list->last = h;
  ++list->count;
  return true;
}

MemHandle PanNewText(uint16_t subpool, std::string_view text, uint16_t capacity) {
  const size_t length = text.size() > 0xFFF0 ? 0xFFF0 : text.size();
  uint32_t size = capacity > length ? capacity : static_cast<uint32_t>(length);
  // An empty text with no capacity still gets a one-byte block, so the handle is not null.
  if (size == 0) size = 1;
  MemHandle h = kNullHandle;
  Cvs* cvs = MemAllocLockCvs(subpool, size, &h);
  if (cvs == nullptr) return kNullHandle;
  CvsCopyView(cvs, text.substr(0, length));
  (void)MemModUnlock(h);
  return h;
}

std::string PanTextOf(MemHandle text) {
  if (text == kNullHandle) return {};
  MemLocked<Cvs> cvs(text);
  return cvs ? std::string(cvs->view()) : std::string();
}

const PanAttribute* PanFindAttribute(const PanelRecord& record, char ch) {
  for (int i = 0; i < record.attribute_count; ++i) {
    if (record.attributes[i].character == ch) return &record.attributes[i];
  }
  return nullptr;
}

}  // namespace qved
