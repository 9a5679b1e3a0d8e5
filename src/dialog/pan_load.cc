/*
 * Loads a panel member into storage. Load checks the id with PanMemberName and feeds each source
 * line to a SectionReader, which files the line under its section. Build then creates a subpool
 * for the panel and copies the sections into line chains. It reads the header options and the
 * pass-1 attribute types, stores the body rows at the display width, and builds the field table
 * and the display services' field block. PanelLoad and PanelLoadText differ only in the line
 * source they pass to Load. Any failure after the subpool exists destroys it, and PanelRelease
 * destroys the subpool of a loaded panel.
 */
#include "dialog/pan_load.hh"

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "dialog/msg_data_source.hh"
#include "dialog/pan_record.hh"
#include "dialog/pan_variables.hh"
#include "dialog/tree.hh"
#include "dialog/var_name.hh"
#include "foundation/char_tables.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"

namespace qved {
namespace {

// The low byte of the usage word given to MemCreateSp; the panel counter fills the high byte, so
// with a counter of 3 the usage is 0x314.
constexpr uint16_t kPanelUsage = 20;
constexpr uint32_t kInitialSize = 4000;
constexpr uint32_t kGrowth = 8000;
constexpr uint16_t kLineMax = 1024;
constexpr uint16_t kTabWidth = 8;
// The reader counts these lines but drops them and still returns true, so a long member loads its
// first 2000 lines without an error.
constexpr size_t kLinesMax = 2000;  // rows and lines beyond this are not read

// Accepts upper case letters only, because PanMemberName upper-cases the id before checking it.
bool IdChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '$' ||
         ch == '#' || ch == '@' || ch == '-';
}

// The member's lines by section, as read; -1 marks "no section yet".
struct Sections {
  // Each section's lines are kept in reading order with the header line first. The implicit body
  // has no header line, so ContentLines and HeaderRest must be told when it is implicit.
  std::array<std::vector<std::string>, kPanSectionCount> lines;
  std::array<bool, kPanSectionCount> present{};
};

// Sorts the lines into sections. False with `*error` for an unknown or
// misplaced section.
class SectionReader {
 public:
  explicit SectionReader(Sections* sections) : sections_(sections) {}

  // Returns false to stop the line source, leaving the cause in error(). A header whose number is
  // not above the current section fails. That covers a repeated section, and also any header below
  // the body after headerless lines made the body implicit.
  bool Line(std::string_view line) {
    if (++line_number_ > kLinesMax) return true;
    std::string name;
    std::string_view rest;
    if (PanSplitHeader(line, &name, &rest)) {
      const int number = PanSectionNumber(name);
      if (number < 0) {
        error_.fault = PanLoadFault::kUnknownSection;
        // The detail starts with ")" so that PanLoadFaultText yields text such as "unknown section
        // )FOO".
        error_.detail = ")" + name + " on line " + std::to_string(line_number_);
        return false;
      }
      if (number <= current_) {
        error_.fault = PanLoadFault::kSectionOrder;
        error_.detail = ")" + name + " on line " + std::to_string(line_number_);
        return false;
      }
      current_ = number;
      sections_->present[static_cast<size_t>(number)] = true;
      // The header line is stored as the first line of its own section.
      sections_->lines[static_cast<size_t>(number)].emplace_back(line);
      return true;
    }
    if (current_ < 0) {
      // Lines before any header are an implicit body (without a header).
      current_ = static_cast<int>(PanSection::kBody);
      sections_->present[static_cast<size_t>(current_)] = true;
      implicit_body_ = true;
    }
    sections_->lines[static_cast<size_t>(current_)].emplace_back(line);
    return true;
  }

  const PanLoadError& error() const { return error_; }
  bool implicit_body() const { return implicit_body_; }

 private:
  Sections* sections_;
  // Stays -1 until the first header or content line, which is how content before any header is
  // recognised.
  int current_ = -1;
  size_t line_number_ = 0;
  bool implicit_body_ = false;
  PanLoadError error_;
};

// The lines of a section after its header (the implicit body has none).
std::vector<std::string_view> ContentLines(const Sections& sections, PanSection section,
                                           bool implicit) {
  // Skips index 0, which holds the header, unless the section is the implicit body. An absent
  // section gives an empty list.
  const auto& lines = sections.lines[static_cast<size_t>(section)];
  std::vector<std::string_view> out;
  for (size_t i = implicit ? 0 : 1; i < lines.size(); ++i) out.emplace_back(lines[i]);
  return out;
}

// The text after the section name on a header line.
std::string_view HeaderRest(const Sections& sections, PanSection section, bool implicit) {
  const auto& lines = sections.lines[static_cast<size_t>(section)];
  if (implicit || lines.empty()) return {};
  std::string name;
  std::string_view rest;
  (void)PanSplitHeader(lines[0], &name, &rest);
  return rest;
}

// Header options: DEFAULT(abc) on ATTR and BODY, COLOR(YES), EXPAND(xy) on
// BODY.
void ReadHeaderOptions(std::string_view rest, bool body, PanelRecord* record) {
  size_t pos = 0;
  std::string keyword, value;
  while (PanNextKeyword(rest, &pos, &keyword, &value) == 1) {
    value = PanSubstitute(value);
    if (keyword == "DEFAULT") {
      if (PanValidDefaults(value)) std::memcpy(record->defaults, value.data(), 3);
    } else if (!body) {
      continue;
    } else if (keyword == "COLOR" || keyword == "COLOUR") {
      // COLOR is compared case-insensitively, so "yes" sets color_yes as well.
      std::string upper = value;
      for (char& ch : upper) ch = CharToUpper(ch);
      if (upper == "YES") record->color_yes = 1;
    } else if (keyword == "EXPAND") {
      if (value.size() == 2) {
        record->expand_given = 1;
        record->expand[0] = value[0];
        record->expand[1] = value[1];
      }
    }
  }
}

// Pass 1 of the attributes: the default characters, then every ATTR line's
// character with its TYPE.
void ReadAttributeTypes(const std::vector<std::string_view>& attr_lines, PanelRecord* record) {
  record->attribute_count = 0;
  for (int i = 0; i < 3; ++i) {
    record->attributes[record->attribute_count++] = PanDefaultAttribute(i, record->defaults[i]);
  }
  for (std::string_view line : attr_lines) {
    if (line.size() < 2 || !PanValidAttributeChar(line[0]) || (line[1] != ' ' && line[1] != '\t'))
      continue;
    PanAttribute attr = PanBaseAttribute(line[0], kPanInput);
    size_t pos = 1;
    std::string keyword, value;
    while (PanNextKeyword(line, &pos, &keyword, &value) == 1) {
      PanApplyAttributeKeyword(&attr, keyword, PanSubstitute(value), true);
    }
    PanAttribute* existing = nullptr;
    for (int i = 0; i < record->attribute_count; ++i) {
      if (record->attributes[i].character == line[0]) existing = &record->attributes[i];
    }
    if (existing != nullptr) {
      *existing = attr;
    } else if (record->attribute_count < kPanMaxAttributes) {
      record->attributes[record->attribute_count++] = attr;
    }
  }
}

// A body line as shown: trailing blanks dropped, expanded, cut or padded to
// the width.
std::string BodyRow(std::string_view line, const PanelRecord& record) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  std::string row = record.expand_given
                        ? PanExpandLine(line, record.expand[0], record.expand[1], record.width)
                        : std::string(line);
  row.resize(record.width, ' ');
  return row;
}

// Holds a field's text in a std::string until Build copies it into a Cvs block of the subpool.
struct FieldDraft {
  PanField field{};
  std::string text;
};

// Splits the rows into fields. Text before a row's first attribute
// character continues the row above in the text attribute last in effect
// (the second default when that was not a text attribute).
std::vector<FieldDraft> BuildFields(const std::vector<std::string>& rows,
                                    const PanelRecord& record) {
  std::vector<FieldDraft> fields;
  char last_attr = record.defaults[1];
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& row = rows[r];
    size_t col = 0;
    while (col < row.size() && PanFindAttribute(record, row[col]) == nullptr) ++col;
    if (col > 0 && row.find_first_not_of(' ', 0) < col) {
      const PanAttribute* previous = PanFindAttribute(record, last_attr);
      FieldDraft draft;
      draft.field.row = static_cast<uint16_t>(r);
      draft.field.column = 0;
      draft.field.length = static_cast<uint16_t>(col);
      draft.field.attr_char =
          previous != nullptr && previous->type == kPanText ? last_attr : record.defaults[1];
      draft.field.flags = kPanFieldContinued;
      draft.text = row.substr(0, col);
      fields.push_back(std::move(draft));
    }
    while (col < row.size()) {
      size_t end = col + 1;
      while (end < row.size() && PanFindAttribute(record, row[end]) == nullptr) ++end;
      // last_attr carries over from row to row, so a continued field takes its attribute from the
      // field that ended the row above.
      const PanAttribute* attr = PanFindAttribute(record, row[col]);
      FieldDraft draft;
      draft.field.row = static_cast<uint16_t>(r);
      draft.field.column = static_cast<uint16_t>(col);
      draft.field.length = static_cast<uint16_t>(end - col);
      draft.field.attr_char = row[col];
      draft.text = row.substr(col + 1, end - col - 1);
      // The text of an input or output field is a variable name: it is trimmed of blanks and
      // upper-cased. "Z" marks a placeholder and is not bound here. Any other valid name is bound,
      // and ZCMD is also flagged as the command field.
      if (attr->type != kPanText) {
        std::string name = draft.text;
        const size_t first = name.find_first_not_of(' ');
        name = first == std::string::npos ? std::string() : name.substr(first);
        name.erase(name.find_last_not_of(' ') + 1);
        for (char& ch : name) ch = CharToUpper(ch);
        draft.text = name;
        if (name == "Z") {
          draft.field.flags |= kPanFieldPlaceholder;
        } else if (VarNameValid(name)) {
          draft.field.flags |= kPanFieldBound;
          if (name == "ZCMD") draft.field.flags |= kPanFieldCommand;
        }
      }
      last_attr = row[col];
      fields.push_back(std::move(draft));
      col = end;
    }
  }
  return fields;
}

std::string UpperId(std::string_view id) {
  std::string upper(id);
  for (char& ch : upper) ch = CharToUpper(ch);
  return upper;
}

// Always returns false so that callers can return its result; a null `error` only skips recording
// the fault.
bool Fail(PanLoadError* error, PanLoadFault fault, std::string detail = {}) {
  if (error != nullptr) {
    error->fault = fault;
    error->detail = std::move(detail);
  }
  return false;
}

// Builds the panel from its sections into a new subpool.
PanHandle Build(PanelArea& area, const std::string& upper_id, const Sections& sections,
                bool implicit_body, uint16_t width, PanLoadError* error) {
  const auto& body_all = sections.lines[static_cast<size_t>(PanSection::kBody)];
  const std::vector<std::string_view> body_lines =
      ContentLines(sections, PanSection::kBody, implicit_body);

  // The counter goes up before it is used, so each load in the area gets a new usage word.
  ++area.panel_counter;
  // The high byte is area.number + 1 and the low byte the tree debug level: area 0 at debug level
  // 2 gives 0x0102.
  const uint16_t options =
      static_cast<uint16_t>(((area.number + 1) << 8) | (TreeDebugLevel() & 0xFF));
  const uint16_t usage = static_cast<uint16_t>(kPanelUsage | (area.panel_counter << 8));
  const uint16_t subpool = MemCreateSp(kInitialSize, kGrowth, options, usage);
  // A subpool number of 0 means creation failed, so there is nothing to destroy yet.
  if (subpool == 0) {
    Fail(error, PanLoadFault::kNoStorage);
    return kNullHandle;
  }
  // Used for every failure after the subpool exists; it destroys the subpool, so all blocks
  // allocated so far go with it.
  auto fail = [&](PanLoadFault fault, std::string detail = {}) {
    (void)MemDestroySp(subpool);
    Fail(error, fault, std::move(detail));
    return kNullHandle;
  };

  MemHandle handle = kNullHandle;
  auto* record = static_cast<PanelRecord*>(MemAllocLock(subpool, sizeof(PanelRecord), &handle));
  if (record == nullptr) return fail(PanLoadFault::kNoStorage);
  // The zero-initialised record gives id and the procedure names their terminators, and leaves the
  // handles and counts at zero before they are filled in.
  new (record) PanelRecord{};
  MemLocked<PanelRecord> locked;
  {
    // Hand the allocation lock over to a scoped one.
    locked = MemLocked<PanelRecord>(handle);
    (void)MemUnlock(handle);
  }
  record = locked.get();
  locked.modified();
  // PanMemberName allows at most 8 + 1 + 3 characters, which fits id with its terminator.
  std::memcpy(record->id, upper_id.data(), upper_id.size());
  record->subpool = subpool;
  record->width = width;
  // Set before the header options are read, so a valid DEFAULT keyword can replace these.
  std::memcpy(record->defaults, "%+_", 3);

  // Sections into storage (the body as shown, below).
  for (int s = 0; s < kPanSectionCount; ++s) {
    // The body is left out here; it is stored further down as padded rows, after its header.
    if (s == static_cast<int>(PanSection::kBody)) continue;
    for (const std::string& line : sections.lines[static_cast<size_t>(s)]) {
      if (!PanAppendLine(subpool, &record->sections[s], line)) {
        // Each failure path releases the record lock before the lambda destroys the subpool that
        // holds the record.
        locked.release();
        return fail(PanLoadFault::kNoStorage);
      }
    }
  }
  ReadHeaderOptions(HeaderRest(sections, PanSection::kAttr, false), false, record);
  ReadHeaderOptions(HeaderRest(sections, PanSection::kBody, implicit_body), true, record);
  const std::vector<std::string_view> attr_lines = ContentLines(sections, PanSection::kAttr, false);
  ReadAttributeTypes(attr_lines, record);

  // This is checked after ReadAttributeTypes because the first character must be in the attribute
  // table, which may include ATTR characters.
  if (body_lines.empty()) {
    locked.release();
    return fail(PanLoadFault::kBadFirstLine, "no body");
  }
  {
    std::string_view first = body_lines[0];
    // A line of only blanks counts as empty.
    if (first.find_first_not_of(' ') == std::string_view::npos) {
      locked.release();
      return fail(PanLoadFault::kBadFirstLine, "the first body line is empty");
    }
    if (PanFindAttribute(*record, first[0]) == nullptr) {
      locked.release();
      return fail(PanLoadFault::kBadFirstLine,
                  "the first body line does not begin with an attribute character");
    }
  }

  std::vector<std::string> rows;
  rows.reserve(body_lines.size());
  for (std::string_view line : body_lines) rows.push_back(BodyRow(line, *record));
  // The header is appended before the rows so that the body chain, like every other section,
  // starts with its header; the implicit body has no header to store.
  if (!implicit_body) {
    if (!PanAppendLine(subpool, &record->sections[static_cast<int>(PanSection::kBody)],
                       body_all.front())) {
      locked.release();
      return fail(PanLoadFault::kNoStorage);
    }
  }
  for (const std::string& row : rows) {
    if (!PanAppendLine(subpool, &record->sections[static_cast<int>(PanSection::kBody)], row)) {
      locked.release();
      return fail(PanLoadFault::kNoStorage);
    }
  }
  record->body_rows = static_cast<uint16_t>(rows.size());

  // The field table and the display services' field block.
  std::vector<FieldDraft> drafts = BuildFields(rows, *record);
  // Caps the field count so that the fields plus the three overlays fit in 0xFFF0 bytes of
  // DpsField entries; fields beyond the cap are dropped.
  if (drafts.size() + kPanOverlayCount > 0xFFF0 / sizeof(DpsField)) {
    drafts.resize(0xFFF0 / sizeof(DpsField) - kPanOverlayCount);
  }
  record->field_count = static_cast<uint16_t>(drafts.size());
  if (!drafts.empty()) {
    MemHandle table = kNullHandle;
    auto* fields = static_cast<PanField*>(
        MemAllocLock(subpool, static_cast<uint32_t>(drafts.size() * sizeof(PanField)), &table));
    if (fields == nullptr) {
      locked.release();
      return fail(PanLoadFault::kNoStorage);
    }
    for (size_t i = 0; i < drafts.size(); ++i) {
      fields[i] = drafts[i].field;
      // The attribute is copied now, and PanelPrepare copies it again after pass 2.
      const PanAttribute* attr = PanFindAttribute(*record, drafts[i].field.attr_char);
      fields[i].attr = attr != nullptr ? *attr : PanAttribute{};
      fields[i].text = PanNewText(subpool, drafts[i].text);
      if (fields[i].text == kNullHandle) {
        (void)MemModUnlock(table);
        locked.release();
        return fail(PanLoadFault::kNoStorage);
      }
    }
    (void)MemModUnlock(table);
    record->fields = table;
  }
  const uint16_t block_fields = static_cast<uint16_t>(drafts.size() + kPanOverlayCount);
  MemHandle block_handle = kNullHandle;
  auto* block =
      static_cast<uint8_t*>(MemAllocLock(subpool, DpsFieldBlockSize(block_fields), &block_handle));
  if (block == nullptr) {
    locked.release();
    return fail(PanLoadFault::kNoStorage);
  }
  // Zeroing leaves the overlay entries and all the unset members of the field entries at zero.
  std::memset(block, 0, DpsFieldBlockSize(block_fields));
  auto* header = reinterpret_cast<DpsFieldBlockHeader*>(block);
  header->field_count = block_fields;
  header->current_field = 0xFFFF;
  for (size_t i = 0; i < drafts.size(); ++i) {
    // Entry i of the block belongs to entry i of the field table.
    auto* f = reinterpret_cast<DpsField*>(block + DpsFieldOffset(static_cast<uint16_t>(i)));
    f->row = drafts[i].field.row;
    f->column = drafts[i].field.column;
    f->width = drafts[i].field.length;
  }
  (void)MemModUnlock(block_handle);
  record->block = block_handle;

  // Procedures named on the INIT, REINIT and PROC headers.
  const PanSection procedures[3] = {PanSection::kInit, PanSection::kReinit, PanSection::kProc};
  for (int i = 0; i < 3; ++i) {
    const std::string name = PanProcedureName(HeaderRest(sections, procedures[i], false));
    std::memcpy(record->procedures[i], name.data(), name.size());
  }

  // Every variable the panel uses exists from here on.
  for (std::string_view line : attr_lines) PanForEachReference(line, PanEnsureVariable);
  PanForEachReference(HeaderRest(sections, PanSection::kBody, implicit_body), PanEnsureVariable);
  for (const FieldDraft& draft : drafts) {
    if (draft.field.flags & kPanFieldBound) PanEnsureVariable(draft.text);
  }
  PanEnsureVariable("ZVARS");
  return handle;
}

// The Source takes the member name and a line callback and returns false when the member is not
// found. The callback returns the reader's result, so a section error stops the reading.
template <typename Source>
PanHandle Load(PanelArea& area, std::string_view id, uint16_t width, PanLoadError* error,
               Source read_lines) {
  // Clears any earlier fault, so success leaves kNone.
  if (error != nullptr) *error = PanLoadError{};
  std::string member, upper_id;
  if (!PanMemberName(id, &member, &upper_id)) {
    Fail(error, PanLoadFault::kBadId);
    return kNullHandle;
  }
  // A width of 0 stands for 80 columns.
  if (width == 0) width = 80;
  Sections sections;
  SectionReader reader(&sections);
  bool ok = true;
  const bool found = read_lines(member, [&](std::string_view line) {
    ok = reader.Line(line);
    return ok;
  });
  if (!found) {
    Fail(error, PanLoadFault::kNotFound);
    return kNullHandle;
  }
  if (!ok) {
    if (error != nullptr) *error = reader.error();
    return kNullHandle;
  }
  return Build(area, upper_id, sections, reader.implicit_body(), width, error);
}

}  // namespace

// "abc" gives member "ABC.PAN" and upper_id "ABC". "x.txt" gives "X.TXT" for both. "A.B.C" fails
// because the extension "B.C" holds a dot, which IdChar rejects. The outputs are written only on
// success.
bool PanMemberName(std::string_view id, std::string* member, std::string* upper_id) {
  const std::string upper = UpperId(id);
  const size_t dot = upper.find('.');
  const std::string_view name = std::string_view(upper).substr(0, dot);
  if (name.empty() || name.size() > 8) return false;
  for (char ch : name) {
    if (!IdChar(ch)) return false;
  }
  if (dot != std::string::npos) {
    const std::string_view extension = std::string_view(upper).substr(dot + 1);
    if (extension.empty() || extension.size() > 3) return false;
    for (char ch : extension) {
      if (!IdChar(ch)) return false;
    }
    *member = upper;
  } else {
    *member = upper + ".PAN";
  }
  *upper_id = upper;
  return true;
}

// Reads the member through ReadDialogDataFile, passing kLineMax and kTabWidth to it.
PanHandle PanelLoad(PanelArea& area, std::string_view id, uint16_t width, PanLoadError* error) {
  return Load(area, id, width, error,
              [](const std::string& member, const std::function<bool(std::string_view)>& line) {
                return ReadDialogDataFile(member, true, kLineMax, kTabWidth, line);
              });
}

// Always reports the member as found. A final newline produces no trailing empty line, so
// "A\r\nB\n" gives "A" and "B". Lines are cut to kLineMax, and no tab expansion is done here.
PanHandle PanelLoadText(PanelArea& area, std::string_view id, std::string_view text, uint16_t width,
                        PanLoadError* error) {
  return Load(area, id, width, error,
              [text](const std::string&, const std::function<bool(std::string_view)>& line) {
                size_t start = 0;
                while (start < text.size()) {
                  size_t end = text.find('\n', start);
                  if (end == std::string_view::npos) end = text.size();
                  std::string_view one = text.substr(start, end - start);
                  if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
                  if (one.size() > kLineMax) one = one.substr(0, kLineMax);
                  if (!line(one)) break;
                  start = end + 1;
                }
                return true;
              });
}

// The subpool number is read under a lock that is released at the end of the block, before the
// subpool holding the record is destroyed. A handle that cannot be locked leaves everything as it
// is.
void PanelRelease(PanHandle panel) {
  if (panel == kNullHandle) return;
  uint16_t subpool = 0;
  {
    MemLocked<PanelRecord> record(panel);
    if (!record) return;
    subpool = record->subpool;
  }
  (void)MemDestroySp(subpool);
}

// For kBadFirstLine the detail alone is the whole text.
std::string PanLoadFaultText(const PanLoadError& error) {
  switch (error.fault) {
    case PanLoadFault::kNone:
      return {};
    case PanLoadFault::kBadId:
      return "the name is not a valid panel name";
    case PanLoadFault::kNotFound:
      return "not found";
    case PanLoadFault::kUnknownSection:
      return "unknown section " + error.detail;
    case PanLoadFault::kSectionOrder:
      return "section out of order " + error.detail;
    case PanLoadFault::kBadFirstLine:
      return error.detail;
    case PanLoadFault::kNoStorage:
      return "not enough storage";
  }
  return {};
}

}  // namespace qved
