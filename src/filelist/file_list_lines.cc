/*
 * Formats the texts of a file list's rows. LayoutFor fixes the name column width from the list's
 * measures and the screen width, and the heading, entry and end lines all pad to that width so
 * their columns line up. Definition and profile kinds use fixed forms of their own. File kinds
 * show the name, a 10-character size or <DIR>, the date, the time and an ATTR column when any
 * entry had one of those attributes.
 */
#include "filelist/file_list_lines.hh"

#include <algorithm>

#include "filelist/file_list_scan.hh"
#include "platform/os_find.hh"

namespace qved {
namespace {

std::string Pad(std::string_view text, size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

// When the text is too long, the last `width` characters are kept; otherwise blanks go in front,
// e.g. "42" in 5 gives "   42".
std::string RightAligned(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text.substr(text.size() - width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

// A size in 10 characters: bytes, or kilobytes with "K" from 10 digits on.
std::string SizeText(uint64_t size) {
  std::string text = std::to_string(size);
  // Over 10 digits switches to kilobytes: 12345678901 bytes gives "12056326K".
  if (text.size() > 10) text = std::to_string(size / 1024) + "K";
  return RightAligned(text, 10);
}

}  // namespace

FileListLayout LayoutFor(const FileListData& data, uint16_t cols) {
  FileListLayout layout;
  layout.attributes = data.attributes_seen != 0;
  layout.whole_names = data.whole_names;
  // For example, 80 columns with ATTR gives 80-32-6 = 42, which a name_width of 20 cuts to 20; 40
  // columns without ATTR gives 8, which is raised to the floor of 12.
  int width = static_cast<int>(cols) - 32 - (layout.attributes ? 6 : 0);
  width = std::min<int>(width, data.name_width);
  layout.name_column = static_cast<uint16_t>(std::max(width, 12));
  return layout;
}

std::string HeadingLine(const FileListKindInfo& kind, const FileListLayout& layout) {
  switch (kind.content) {
    case FileListContent::kForeground:
    case FileListContent::kPrinters:
      return "   NAME        DESCRIPTION";
    case FileListContent::kProfiles:
      return "  NAME    PATH  LOCK  LRECL     BOUNDS    MODEL  INPUT  OUTPUT  BAK  SHF  CASE";
    default:
      break;
  }
  std::string text = "   NAME    ";
  text += layout.whole_names ? "   " : "EXT";
  // With name_column 12 the text here is 14 long, so 12-14+3 = 1 blank goes before SIZE; at least
  // one blank is always kept.
  const int blanks = static_cast<int>(layout.name_column) - static_cast<int>(text.size()) + 3;
  text.append(static_cast<size_t>(std::max(blanks, 1)), ' ');
  text += "     SIZE    DATE     TIME ";
  if (layout.attributes) text += "  ATTR";
  return text;
}

std::string PackedDateText(uint16_t date, const DateTimeForm& form) {
  if (date == 0) return std::string(8, ' ');
  const OsUnpackedDate d = OsUnpackDate(date);
  OsDateTime moment;
  moment.year = static_cast<uint16_t>(d.year);
  moment.month = static_cast<uint8_t>(d.month);
  moment.day = static_cast<uint8_t>(d.day);
  return FormatUserDate(moment, form);
}

std::string PackedTimeText(uint16_t time, const DateTimeForm& form) {
  if (time == 0) return std::string(6, ' ');
  const OsUnpackedTime t = OsUnpackTime(time);
  OsDateTime moment;
  moment.hours = static_cast<uint8_t>(t.hour);
  moment.minutes = static_cast<uint8_t>(t.minute);
  return Pad(FormatUserTime(moment, form), 6);
}

std::string EntryLine(const FileListKindInfo& kind, const FileListEntry& entry,
                      const FileListLayout& layout, const DateTimeForm& form) {
  switch (kind.content) {
    case FileListContent::kForeground:
    case FileListContent::kPrinters: {
      // The name field is at least 10 wide and always one blank wider than the name, so the name
      // is never cut and never touches the description.
      std::string line = Pad(entry.shown, std::max<size_t>(10, entry.shown.size() + 1));
      if (entry.deleted) return line + "  ** DELETED **";
      return line + ScreenName(entry.description);
    }
    case FileListContent::kProfiles: {
      std::string line = Pad(entry.shown, 10);
      if (entry.deleted) return line + "  ** DELETED **";
      return line + entry.settings;
    }
    default:
      break;
  }
  std::string line;
  if (layout.whole_names) {
    line = Pad(entry.shown, layout.name_column);
  } else {
    // The base is padded to 8, then a blank, then the extension padded to 3, and the whole is
    // fitted to name_column; MeasureEntries picks whole names when any name is not in 8.3 form.
    line = Pad(Pad(BaseOf(entry.shown), 8) + " " + Pad(ExtensionOf(entry.shown), 3),
               layout.name_column);
  }
  if (entry.deleted) return line + "  ** DELETED **";
  line += entry.directory ? "   <DIR>  " : SizeText(entry.size);
  line += "  " + PackedDateText(entry.date, form) + "  " + PackedTimeText(entry.time, form);
  if (layout.attributes) {
    std::string attributes(6, ' ');
    // Of the six ATTR characters the first two stay blank, and positions 2 to 4 carry R, H and S.
    if (entry.attributes & kAttrReadOnly) attributes[2] = 'R';
    if (entry.attributes & kAttrHidden) attributes[3] = 'H';
    if (entry.attributes & kAttrSystem) attributes[4] = 'S';
    line += attributes;
  }
  return line;
}

std::string EndLine(const FileListKindInfo& kind, const FileListData& data,
                    const FileListLayout& layout) {
  if (!ListsFiles(kind)) return "**END**";
  // Only file kinds show the byte total, aligned to the size column.
  return Pad("**END**", layout.name_column) + SizeText(data.end_number);
}

std::string InformationText(const FileInformation& info, const DateTimeForm& form) {
  std::string text = SizeText(info.size) + SizeText(info.allocated);
  const auto moment = [&](uint16_t date, uint16_t time) {
    return PackedDateText(date, form) + " " + PackedTimeText(time, form);
  };
  text += moment(info.creation_date, info.creation_time);
  text += moment(info.access_date, info.access_time);
  text += moment(info.write_date, info.write_time);
  for (uint16_t bit : {kAttrDirectory, kAttrReadOnly, kAttrArchive, kAttrHidden, kAttrSystem}) {
    text += (info.attributes & bit) ? 'Y' : 'N';
  }
  return text;
}

}  // namespace qved
