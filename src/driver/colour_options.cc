#include "driver/colour_options.hh"

#include "dialog/sysvar_colour_switch.hh"
#include "dialog/var_access.hh"
#include "foundation/cvs.hh"
#include "session/deferred_work.hh"

namespace qved {

std::optional<ColourTable> ParseColourOptions(std::string_view value) {
  if (value.size() != 2 * kColourTableSize) return std::nullopt;
  const CvsBuffer<2 * kColourTableSize> text(value);
  CvsBuffer<kColourTableSize> bytes;
  // Anything but hexadecimal digits leaves the result empty.
  if (CvsFromHex(bytes, text)->effective_length() != kColourTableSize) return std::nullopt;
  ColourTable table;
  for (size_t i = 0; i < kColourTableSize; ++i) table[i] = static_cast<uint8_t>(bytes->text()[i]);
  return table;
}

bool ApplyProfileColourOptions(ColourTableInstaller install) {
  if (install == nullptr) return false;
  CvsBuffer<2 * kColourTableSize + 2> value;
  if (!VarGetTextFrom(PoolKind::kProfile, "ZCLROPTS", value)) return false;
  std::optional<ColourTable> table = ParseColourOptions(value->view());
  if (!table) return false;
  // The colour switch (ZCOLOR) was kept as the user stored it while the
  // profile loaded; now that the display is known it decides for this run.
  if (const std::optional<bool> on = SysvarColourSwitchInEffect()) {
    (*table)[0] = *on ? 1 : 0;
    (*table)[1] = 0;
  }
  install(*table);
  RequestDeferredWork(kDeferColoursChanged);
  return true;
}

}  // namespace qved
