/*
 * Reads the colour tables and video mode for the system variables. It asks the display services
 * first and falls back to the attached screen, the profile variable ZCLROPTS or the built-in
 * table. Every colour table is a 22-byte buffer whose first two bytes form the switch word, read
 * and written by ColourSwitch and SetColourSwitch.
 */
#include "dialog/sysvar_screen.hh"

#include <cstring>

#include "dialog/sysvar_colour_switch.hh"
#include "dialog/var_access.hh"
#include "platform/dps.hh"
#include "platform/screen.hh"

namespace qved {

ColourTable DefaultColourTable() {
  static constexpr uint8_t kBytes[kColourTableSize] = {
      0x01, 0x00,                                                  // switch
      0x07, 0x07, 0x07, 0x0F, 0x07, 0x07, 0x0F, 0x0F, 0x07, 0x70,  // monochrome
      0x07, 0x0A, 0x0A, 0x0C, 0x07, 0x0B, 0x0E, 0x0F, 0x07, 0x1F,  // colour
  };
  ColourTable table;
  CvsCopyBytes(table, kBytes, sizeof kBytes);
  return table;
}

// Unknown video mode or an unreadable ZCOLOR gives nullopt, a monochrome display gives false, and
// otherwise the answer is true unless ZCOLOR begins with N or n; an empty ZCOLOR counts as true.
std::optional<bool> SysvarColourSwitchInEffect() {
  const SysvarVideo video = SysvarVideoMode();
  if (!video.known) return std::nullopt;
  if (!video.colour) return false;
  CvsBuffer<8> stored;
  if (!VarGetTextFrom(PoolKind::kProfile, "ZCOLOR", stored)) return std::nullopt;
  return stored->length == 0 || (stored->text()[0] != 'N' && stored->text()[0] != 'n');
}

ColourTable SysvarDefaultColours() {
  ColourTable table;
  // A table of the wrong length is handled like a failed call, so a short table from the services
  // is never returned.
  if (DpsGetDfltColors(table) != DPS_OK || table->length != kColourTableSize) {
    table = DefaultColourTable();
  }
  return table;
}

ColourTable SysvarCurrentColours() {
  ColourTable table;
  if (DpsGetCurrColors(table) == DPS_OK && table->length == kColourTableSize) return table;
  CvsBuffer<2 * kColourTableSize + 1> hex;
  // The text must hold exactly 44 digits, and the decoded length is checked again before the table
  // is used.
  if (VarGetTextFrom(PoolKind::kProfile, "ZCLROPTS", hex) && hex->length == 2 * kColourTableSize) {
    CvsFromHex(table, hex);
    if (table->length == kColourTableSize) return table;
  }
  return DefaultColourTable();
}

uint16_t ColourSwitch(const Cvs* table) {
  if (table->effective_length() < 2) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(table->text());
  // Low byte first: bytes 0x01, 0x00 give 1.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

void SetColourSwitch(Cvs* table, uint16_t value) {
  // A table shorter than two bytes is left unchanged.
  if (table->effective_length() < 2) return;
  table->text()[0] = static_cast<char>(value & 0xFF);
  table->text()[1] = static_cast<char>(value >> 8);
}

SysvarVideo SysvarVideoMode() {
  SysvarVideo video;
  DpsModeRecord mode{};
  // A zero return means success; the low byte of cell_info is the cell width and bit 0x100 marks
  // colour, so 0x108 gives width 8 in colour.
  if (DpsGetMode(&mode) == 0) {
    video.rows = mode.rows;
    video.cols = mode.cols;
    video.cell_width = mode.cell_info & 0xFF;
    video.vertical_pixels = mode.vertical_pixels;
    video.colour = (mode.cell_info & 0x100) != 0;
    video.known = true;
  } else if (Screen* screen = ActiveScreen()) {
    const VideoMode now = screen->Mode();
    video.rows = now.rows;
    video.cols = now.cols;
    video.cell_width = now.cell_width;
    // The screen reports no pixel height, so it is derived, e.g. cell height 16 times 25 rows
    // gives 400.
    video.vertical_pixels = static_cast<uint16_t>(now.cell_height * now.rows);
    video.colour = now.colour;
    video.known = true;
  }
  return video;
}

std::string_view AdapterName(int adapter_type, bool colour) {
  switch (adapter_type) {
    case 0:
    case 1:
      return colour ? "CGA" : "MDA";
    case 2:
      return "EGA";
    case 7:
      return "8514";
    case 9:
      return "XGA";
    // Any other type, the -1 of no answer included, is named VGA.
    default:
      return "VGA";
  }
}

}  // namespace qved
