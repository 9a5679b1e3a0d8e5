// Preparation: pass 2 of the attributes and the placeholders.
#include <cstring>
#include <string>
#include <vector>

#include "dialog/pan_exchange.hh"
#include "dialog/pan_field_values.hh"
#include "dialog/pan_record.hh"
#include "dialog/pan_variables.hh"
#include "dialog/var_name.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

// The colour table in use: whether the display shows colours, and the
// working set (10 attribute bytes).
struct Colours {
  bool shown = false;
  // The working set used when the mode or colour table cannot be read.
  uint8_t working[10] = {0x07, 0x07, 0x07, 0x0F, 0x07, 0x07, 0x0F, 0x0F, 0x07, 0x70};
};

// Needs 22 bytes of colour table. Colours count as shown only on a display whose mode cell_info
// has bit 0x100 set and when one of the first two table bytes is non-zero. The working set is then
// copied from offset 12; otherwise it comes from offset 2.
Colours CurrentColours() {
  Colours colours;
  DpsModeRecord mode{};
  if (DpsGetMode(&mode) != 0) return colours;
  CvsBuffer<22> table;
  if (DpsGetCurrColors(table) != DPS_OK || table->length < 22) return colours;
  const auto* bytes = reinterpret_cast<const uint8_t*>(table->text());
  const bool colour_display = (mode.cell_info & 0x100) != 0;
  colours.shown = colour_display && (bytes[0] != 0 || bytes[1] != 0);
  std::memcpy(colours.working, bytes + (colours.shown ? 12 : 2), 10);
  return colours;
}

// Splits on blanks and commas and skips empty words, so "A, B" gives "A" and "B".
std::vector<std::string> ZvarsWords() {
  std::vector<std::string> words;
  std::string word;
  for (char ch : PanVariableValue("ZVARS")) {
    if (ch == ' ' || ch == ',') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(ch);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

// Returns 0 when the record or the field block cannot be locked, and 1 once every field is set.
// Placeholders take ZVARS words in field order. The bound flag is cleared first, so a placeholder
// left without a word, or with an invalid name, stays unbound. A placeholder that gets a name has
// its old text freed before the new one is stored.
int PanelPrepare(PanHandle panel) {
  MemLocked<PanelRecord> record(panel);
  if (!record) return 0;
  record.modified();

  // Pass 2 on a copy of the pass-1 attributes, so preparing again starts
  // from the same types.
  PanAttribute attrs[kPanMaxAttributes];
  const int count = record->attribute_count;
  std::memcpy(attrs, record->attributes, sizeof(PanAttribute) * static_cast<size_t>(count));
  bool header = true;
  // The first line of the ATTR chain is its header, so it is skipped.
  PanForEachLine(record->sections[static_cast<int>(PanSection::kAttr)], [&](std::string_view line) {
    if (header) {
      header = false;
      return true;
    }
    if (line.size() < 2 || !PanValidAttributeChar(line[0]) || (line[1] != ' ' && line[1] != '\t'))
      return true;
    for (int i = 0; i < count; ++i) {
      if (attrs[i].character != line[0]) continue;
      size_t pos = 1;
      std::string keyword, value;
      while (PanNextKeyword(line, &pos, &keyword, &value) == 1) {
        PanApplyAttributeKeyword(&attrs[i], keyword, PanSubstitute(value), false);
      }
    }
    return true;
  });

  const Colours colours = CurrentColours();
  const bool use_colour = record->color_yes != 0 || colours.shown;
  std::vector<std::string> words = ZvarsWords();
  size_t next_word = 0;

  MemLocked<PanField> fields(record->fields);
  MemLocked<uint8_t> block(record->block);
  if (!block) return 0;
  fields.modified();
  block.modified();
  for (uint16_t i = 0; i < record->field_count; ++i) {
    PanField& field = fields.get()[i];
    for (int a = 0; a < count; ++a) {
      if (attrs[a].character == field.attr_char) field.attr = attrs[a];
    }
    // Without colour, every field's colour is dropped, so the block's colour byte stays 0 for it.
    if (!use_colour) field.attr.colour = 0;

    if (field.flags & kPanFieldPlaceholder) {
      field.flags &= static_cast<uint8_t>(~kPanFieldBound);
      if (next_word < words.size()) {
        std::string name = words[next_word++];
        VarName upper;
        if (VarNormaliseName(name, upper)) {
          const MemHandle text = PanNewText(record->subpool, upper->view());
          if (text != kNullHandle) {
            if (field.text != kNullHandle) (void)MemFreeCvs(field.text);
            field.text = text;
            field.flags |= kPanFieldBound;
            PanEnsureVariable(upper->view());
          }
        }
      }
    }

    auto* dps = reinterpret_cast<DpsField*>(block.get() + DpsFieldOffset(i));
    dps->attribute = PanDisplayAttribute(field);
    dps->colour = 0;
    if (field.attr.colour != 0) {
      // The slot's high nibble is kept and the field colour is put into the low nibble: a slot of
      // 0x70 with colour 0x04 gives 0x74.
      const uint8_t slot = colours.working[dps->attribute & 7];
      dps->colour = static_cast<uint8_t>((slot & 0xF0) | field.attr.colour);
    }
    dps->max_length = PanDisplayLength(field);
  }
  record->prepared = 1;
  return 1;
}

}  // namespace qved
