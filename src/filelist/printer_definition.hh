#pragma once
// One printer definition: where a print job goes (a device, a command or a
// file), how its pages are laid out, the control strings sent before and
// after it, or the REXX program that prints instead.
//
// The file QLPRNT12.BIN holds one 512-byte record per definition: a
// counted-string image of capacity 508 and length 508 whose text fields are
// counted strings of fixed capacity:
//
//   0 u16 508, 2 u16 508, 4 reserved (4 bytes),
//   8 NAME (8), 20 REXX (8), 32 HDRO (8), 44 FTRO (8),
//   56 DESC (100), 160 DEVN (100), 264 SETS (100), 368 RESS (100),
//   472 u8 IFFE, 473 u8 FFFE, 474 u8 SUBU, 475 u8 PFFE,
//   476 u16 ROWS, COLS, TMGN, BMGN, LMGN, RMGN, HDRS, FTRS,
//   492 u16 0xFFFF (end marker), 494 reserved (18 bytes).
//
// Numbers are little-endian. A record is taken only when every capacity
// is the one above, every length fits its capacity, NAME is a valid name,
// REXX a valid name or "NONE", DEVN a usable device or file name, and the
// end marker is in place.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qved {

inline constexpr size_t kPrinterRecordSize = 512;
inline constexpr size_t kPrinterNameMax = 8;
inline constexpr size_t kPrinterTextMax = 100;

using PrinterRecordBytes = std::array<uint8_t, kPrinterRecordSize>;

struct PrinterDefinition {
  std::string name = "DEFAULT";     // upper case, 1 to 8 characters
  std::string rexx = "NONE";        // a REXX program that prints instead, or NONE
  std::string header;               // HDRO, normalised
  std::string footer;               // FTRO, normalised
  std::string description;          // DESC
  std::string device = "LPT1";      // DEVN
  std::string setup;                // SETS
  std::string reset;                // RESS
  bool form_feed_before = false;    // IFFE
  bool form_feed_after = false;     // FFFE
  char substitute = ' ';            // SUBU; a blank: no substitution
  bool form_feed_per_page = false;  // PFFE
  uint16_t rows = 0;                // 0: no pages
  uint16_t columns = 0;             // 0: no line width
  uint16_t top_margin = 0;
  uint16_t bottom_margin = 0;
  uint16_t left_margin = 0;
  uint16_t right_margin = 0;
  uint16_t header_space = 0;  // HDRS
  uint16_t footer_space = 0;  // FTRS

  bool operator==(const PrinterDefinition&) const = default;
};

// The definition that always exists.
PrinterDefinition DefaultPrinterDefinition();

// Whether `name` (already upper-cased) can name a definition: 1 to 8
// letters, digits or "_", not beginning with a digit.
bool PrinterNameValid(std::string_view name);
// Whether `name` can name a REXX program: a valid definition name, or
// "NONE".
bool PrinterRexxNameValid(std::string_view name);
// Whether `device` can be written to: 1 to 100 characters, none of them a
// control character.
bool PrinterDeviceValid(std::string_view device);

// A header or footer layout normalised: upper case; items before the first
// section letter belong to L; each item letter only once; other characters
// dropped; rebuilt as L, C and R with their items, sections without items
// left out. "ndcpr" becomes "LNDCP".
std::string NormaliseLayout(std::string_view layout);

// The record of a definition.
PrinterRecordBytes EncodePrinterRecord(const PrinterDefinition& definition);
// The definition of a record, when it is acceptable (layouts normalised,
// the name upper-cased).
bool DecodePrinterRecord(const uint8_t* record, PrinterDefinition* definition);

}  // namespace qved
