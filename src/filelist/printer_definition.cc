/*
 * Converts printer definitions to and from their fixed 512-byte records, and checks names, devices
 * and layouts. EncodePrinterRecord writes every field at its fixed offset, little-endian, cutting
 * text to its capacity. DecodePrinterRecord checks the record header, the end marker and every
 * counted string before it takes anything, then upper-cases, validates and normalises the fields.
 * NormaliseLayout is shared, so layouts always reach the set in one canonical form.
 */
#include "filelist/printer_definition.hh"

#include <cstring>

namespace qved {
namespace {

constexpr uint16_t kRecordCapacity = 508;
constexpr uint16_t kEndMarker = 0xFFFF;

// Offsets of the fields.
constexpr size_t kName = 8, kRexx = 20, kHeader = 32, kFooter = 44;
constexpr size_t kDescription = 56, kDevice = 160, kSetup = 264, kReset = 368;
constexpr size_t kFlags = 472, kNumbers = 476, kEnd = 492;

// Example: the bytes 0xFC 0x01 read as 0x01FC = 508.
uint16_t Get16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return upper;
}

// A counted-string field of `capacity` at `at`: false when its capacity is
// another or its length does not fit.
bool GetText(const uint8_t* record, size_t at, uint16_t capacity, std::string* text) {
  // The stored capacity must equal the expected one, so a record whose fields are laid out
  // differently is refused rather than misread.
  if (Get16(record + at) != capacity) return false;
  const uint16_t length = Get16(record + at + 2);
  if (length > capacity) return false;
  text->assign(reinterpret_cast<const char*>(record + at + 4), length);
  return true;
}

void PutText(uint8_t* record, size_t at, uint16_t capacity, std::string_view text) {
  // Longer text is cut to the capacity; a 10-character name keeps its first 8.
  if (text.size() > capacity) text = text.substr(0, capacity);
  Put16(record + at, capacity);
  Put16(record + at + 2, static_cast<uint16_t>(text.size()));
  // The bytes after the text stay zero, because EncodePrinterRecord starts from a zero-filled
  // array.
  std::memcpy(record + at + 4, text.data(), text.size());
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > kPrinterNameMax) return false;
  // A leading digit is refused: "LPT1" is valid, "1LPT" is not.
  if (name[0] >= '0' && name[0] <= '9') return false;
  for (char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

PrinterDefinition DefaultPrinterDefinition() {
  PrinterDefinition definition;
  definition.description = "Default printer";
  return definition;
}

bool PrinterNameValid(std::string_view name) {
  return ValidName(name);
}

bool PrinterRexxNameValid(std::string_view name) {
  return name == "NONE" || ValidName(name);
}

bool PrinterDeviceValid(std::string_view device) {
  if (device.empty() || device.size() > kPrinterTextMax) return false;
  for (char c : device)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::string NormaliseLayout(std::string_view layout) {
  std::string items[3];  // L, C, R
  int section = 0;
  // seen is indexed by the item letter, so each of N, D, T and P is kept only where it first
  // appears; "cnlnd" becomes "LDCN", with the second N dropped and L placed first.
  bool seen[128] = {};
  for (char c : Upper(layout)) {
    if (c == 'L' || c == 'C' || c == 'R') {
      section = c == 'L' ? 0 : c == 'C' ? 1 : 2;
    } else if ((c == 'N' || c == 'D' || c == 'T' || c == 'P') && !seen[int(c)]) {
      seen[int(c)] = true;
      items[section] += c;
    }
  }
  std::string normal;
  const char letters[3] = {'L', 'C', 'R'};
  for (int i = 0; i < 3; ++i)
    if (!items[i].empty()) normal += letters[i] + items[i];
  return normal;
}

PrinterRecordBytes EncodePrinterRecord(const PrinterDefinition& d) {
  // Zero-filled, so the reserved bytes and the unused parts of each text field are written as
  // zero.
  PrinterRecordBytes bytes{};
  uint8_t* r = bytes.data();
  Put16(r, kRecordCapacity);
  Put16(r + 2, kRecordCapacity);
  PutText(r, kName, 8, d.name);
  PutText(r, kRexx, 8, d.rexx);
  PutText(r, kHeader, 8, d.header);
  PutText(r, kFooter, 8, d.footer);
  PutText(r, kDescription, 100, d.description);
  PutText(r, kDevice, 100, d.device);
  PutText(r, kSetup, 100, d.setup);
  PutText(r, kReset, 100, d.reset);
  r[kFlags] = d.form_feed_before ? 1 : 0;
  r[kFlags + 1] = d.form_feed_after ? 1 : 0;
  r[kFlags + 2] = static_cast<uint8_t>(d.substitute);
  r[kFlags + 3] = d.form_feed_per_page ? 1 : 0;
  // This order must match the one DecodePrinterRecord reads back.
  const uint16_t numbers[8] = {d.rows,        d.columns,      d.top_margin,   d.bottom_margin,
                               d.left_margin, d.right_margin, d.header_space, d.footer_space};
  for (int i = 0; i < 8; ++i) Put16(r + kNumbers + 2 * i, numbers[i]);
  Put16(r + kEnd, kEndMarker);
  return bytes;
}

bool DecodePrinterRecord(const uint8_t* r, PrinterDefinition* out) {
  // Both header words must be 508 and the end marker must be in place before any field is read.
  if (Get16(r) != kRecordCapacity || Get16(r + 2) != kRecordCapacity) return false;
  if (Get16(r + kEnd) != kEndMarker) return false;
  PrinterDefinition d;
  if (!GetText(r, kName, 8, &d.name) || !GetText(r, kRexx, 8, &d.rexx) ||
      !GetText(r, kHeader, 8, &d.header) || !GetText(r, kFooter, 8, &d.footer) ||
      !GetText(r, kDescription, 100, &d.description) || !GetText(r, kDevice, 100, &d.device) ||
      !GetText(r, kSetup, 100, &d.setup) || !GetText(r, kReset, 100, &d.reset)) {
    return false;
  }
  // Names are upper-cased before they are checked, so a record holding "lpt1" loads as "LPT1".
  d.name = Upper(d.name);
  d.rexx = Upper(d.rexx);
  if (!ValidName(d.name) || !PrinterRexxNameValid(d.rexx) || !PrinterDeviceValid(d.device))
    return false;
  d.header = NormaliseLayout(d.header);
  d.footer = NormaliseLayout(d.footer);
  d.form_feed_before = r[kFlags] != 0;
  d.form_feed_after = r[kFlags + 1] != 0;
  // A zero SUBU byte decodes as a blank, meaning no substitution; EncodePrinterRecord writes a
  // blank as 0x20, not as zero.
  d.substitute = r[kFlags + 2] == 0 ? ' ' : static_cast<char>(r[kFlags + 2]);
  d.form_feed_per_page = r[kFlags + 3] != 0;
  uint16_t* numbers[8] = {&d.rows,        &d.columns,      &d.top_margin,   &d.bottom_margin,
                          &d.left_margin, &d.right_margin, &d.header_space, &d.footer_space};
  // The numbers are taken as stored, with no range checks.
  for (int i = 0; i < 8; ++i) *numbers[i] = Get16(r + kNumbers + 2 * i);
  *out = std::move(d);
  return true;
}

}  // namespace qved
