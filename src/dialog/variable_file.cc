/*
 * Parses and formats the lines of variable files, and keeps the installed data-file services in
 * one file-local record that the setter replaces as a whole. VarParseLine walks the line with a
 * single index: first the name, then "=", then either a getter number or a quoted value with an
 * optional setter number. It drops the line at the first mismatch.
 */
#include "dialog/variable_file.hh"

#include <algorithm>
#include <utility>

namespace qved {
namespace {

VarFileAccess g_access;

void SkipBlanks(std::string_view line, size_t& i) {
  while (i < line.size() && line[i] == ' ') ++i;
}

// "@" and a number at `i`, ending the line or followed by a blank. False
// when malformed; `number` is capped above the largest valid value.
bool ParseAtNumber(std::string_view line, size_t& i, uint16_t* number) {
  if (i >= line.size() || line[i] != '@') return false;
  ++i;
  const size_t start = i;
  uint32_t value = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    // Capping the running value at 100000 stops long digit strings from overflowing while keeping
    // the value above every valid number, so the callers' range checks still reject it.
    value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(line[i] - '0'), 100000);
    ++i;
  }
  if (i == start) return false;
  // For example, "@12x" fails here, while "@12" at the end of the line or "@12 " passes.
  if (i < line.size() && line[i] != ' ') return false;
  *number = static_cast<uint16_t>(std::min<uint32_t>(value, 0xFFFF));
  return true;
}

bool ExcludedFromFiles(std::string_view name) {
  return name == "ZCMD" || name.starts_with("ZMM") || name.starts_with("ZEPR") ||
         name.starts_with("ZFG");
}

}  // namespace

bool VarParseLine(std::string_view line, VarFileLine* out) {
  size_t i = 0;
  SkipBlanks(line, i);
  const size_t name_start = i;
  while (i < line.size() && line[i] != ' ' && line[i] != '=') ++i;
  if (!VarNormaliseName(line.substr(name_start, i - name_start), out->name)) return false;
  // The exclusion is checked on the upper-cased name, so "zcmd" is dropped as well.
  if (ExcludedFromFiles(out->name->view())) return false;
  SkipBlanks(line, i);
  if (i >= line.size() || line[i] != '=') return false;
  ++i;
  SkipBlanks(line, i);
  if (i >= line.size()) return false;

  Cvs* value = out->value;
  value->length = 0;
  out->attribute = {};
  const char first = line[i];
  if (first == '@') {
    uint16_t number = 0;
    if (!ParseAtNumber(line, i, &number) || number < 1 || number > kVarGetterMax) return false;
    out->attribute = {kVarGetter, number};
    return true;
  }
  if (first != '\'' && first != '"') return false;
  const char quote = first;
  ++i;
  for (;;) {
    if (i >= line.size()) return false;
    if (line[i] == quote) {
      // For example, 'it''s' yields it's: the doubled quote counts as one character and the scan
      // goes on.
      if (i + 1 < line.size() && line[i + 1] == quote) {
        CvsAppendChar(value, quote);
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    CvsAppendChar(value, line[i]);
    ++i;
  }
  SkipBlanks(line, i);
  // Anything left after the closing quote and the blanks must be a setter number; for example,
  // "'x' y" is dropped.
  if (i == line.size()) return true;
  uint16_t number = 0;
  if (!ParseAtNumber(line, i, &number) || number < 1 || number > kVarSetterMax) return false;
  out->attribute = {kVarSetter, number};
  return true;
}

bool VarFormatLine(std::string_view name, std::string_view value, std::string* out) {
  // A line end inside the value would split the line on reading.
  if (value.find_first_of("\r\n") != std::string_view::npos) return false;
  out->assign(name);
  out->append("=\"");
  for (char c : value) {
    out->push_back(c);
    if (c == '"') out->push_back('"');
  }
  out->push_back('"');
  return out->size() <= kVarFileRecordMax;
}

VarFileAccess VarSetFileAccess(const VarFileAccess& access) {
  return std::exchange(g_access, access);
}

const VarFileAccess& VarFileAccessInUse() {
  return g_access;
}

}  // namespace qved
