// Merging one counted string into another within a range of columns.
#include <cstring>

#include "foundation/cvs.hh"

namespace qved {

bool CvsOverlay(Cvs* target, const Cvs* src, Column first, Column last) {
  CvsProbe(target);
  CvsProbe(src);
  if (first.value() == 0 || last.value() == 0) return false;
  const uint32_t from = first.value();
  const uint32_t to = last.value();
  const uint32_t src_length = src->effective_length();
  const char* in = src->text();

  bool ok = true;
  uint32_t last_in_range = 0;  // column of src's last non-blank inside the range
  for (uint32_t column = 1; column <= src_length; ++column) {
    if (in[column - 1] == ' ') continue;
    if (column < from || column > to) {
      ok = false;
    } else {
      last_in_range = column;
    }
  }

  // Pad the target with blanks up to that column, as far as it has room.
  const uint16_t old_length = target->effective_length();
  if (last_in_range > old_length) {
    const uint16_t padded =
        static_cast<uint16_t>(last_in_range < target->capacity ? last_in_range : target->capacity);
    std::memset(target->text() + old_length, ' ', padded - old_length);
    target->length = padded;
  }

  const uint32_t target_length = target->effective_length();
  char* out = target->text();
  for (uint32_t column = from; column <= last_in_range; ++column) {
    const char ch = in[column - 1];
    if (ch == ' ') continue;
    if (column > target_length) {  // beyond the target's capacity
      ok = false;
      continue;
    }
    char& place = out[column - 1];
    if (place == ch) continue;
    if (place == ' ') {
      place = ch;
    } else {
      ok = false;
    }
  }
  return ok;
}

}  // namespace qved
