#include "driver/colour_options.hh"

#include "dialog/var_access.hh"
#include "driver/deferred_work.hh"

namespace qved {
namespace {

int HexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<ColourTable> ParseColourOptions(std::string_view value) {
  if (value.size() != 2 * kColourTableSize) return std::nullopt;
  ColourTable table;
  for (size_t i = 0; i < kColourTableSize; ++i) {
    const int high = HexValue(value[2 * i]);
    const int low = HexValue(value[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    table[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return table;
}

bool ApplyProfileColourOptions(ColourTableInstaller install) {
  if (install == nullptr) return false;
  CvsBuffer<2 * kColourTableSize + 2> value;
  if (!VarGetTextFrom(PoolKind::kProfile, "ZCLROPTS", value)) return false;
  const std::optional<ColourTable> table = ParseColourOptions(value->view());
  if (!table) return false;
  install(*table);
  RequestDeferredWork(kDeferColoursChanged);
  return true;
}

}  // namespace qved
