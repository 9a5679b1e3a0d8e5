/*
 * Turns print lines into printer bytes. The PrintLayout constructor works out the body rows and
 * width once. Line then splits each text into pieces, BodyLine opens pages as they are needed (top
 * margin, header, header space) and FinishPage closes them (footer space, footer, bottom margin);
 * Finish closes the last page. TitleLine builds header and footer lines from the layout letters,
 * placing the L, C and R sections within the printable width, and SubstituteCharacters replaces
 * non-printing bytes. All output goes through the output callback in order and is not buffered
 * here.
 */
#include "filelist/print_layout.hh"

#include <utility>

namespace qved {
namespace {

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string SubstituteCharacters(std::string_view text, char substitute) {
  std::string out(text);
  // A blank substitute means no substitution, so control characters and bytes above 0x7E pass
  // through unchanged.
  if (substitute == ' ') return out;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      c = substitute;
  return out;
}

std::string TitleLine(const PrinterDefinition& definition, std::string_view layout,
                      const PrintTitles& titles, uint32_t page) {
  // Each item followed by two blanks; a section loses its trailing blanks.
  std::string sections[3];
  int section = 0;
  // Section letters only switch where later items go; an N with an empty name adds nothing, and
  // any other letter is ignored.
  for (char c : layout) {
    std::string item;
    switch (c) {
      case 'L':
        section = 0;
        continue;
      case 'C':
        section = 1;
        continue;
      case 'R':
        section = 2;
        continue;
      case 'N':
        if (titles.name.empty()) continue;
        item = titles.name;
        break;
      case 'D':
        item = titles.date;
        break;
      case 'T':
        item = titles.time;
        break;
      case 'P':
        item = "Page " + std::to_string(page);
        break;
      default:
        continue;
    }
    // Without a line width every item lands in the left section.
    sections[definition.columns == 0 ? 0 : section] += item + "  ";
  }
  for (std::string& s : sections) s.resize(TrimRight(s).size());

  const std::string margin(definition.left_margin, ' ');
  std::string line;
  if (definition.columns == 0) {
    line = margin + sections[0];
  } else {
    const int width =
        int(definition.columns) - int(definition.left_margin) - int(definition.right_margin);
    const std::string& l = sections[0];
    const std::string& c = sections[1];
    const std::string& r = sections[2];
    const int nl = int(l.size()), nc = int(c.size()), nr = int(r.size());
    // Example: COLS 80 with left and right margins of 5 gives width 70; a 10-character centre
    // section starts at (70-10)/2 = 30, and an 8-character right section at 62.
    const int centre = (width - nc) / 2;
    const int right = width - nr;
    bool fits = width > 0 && nl <= width && nc <= width && nr <= width;
    if (fits && nc > 0) {
      // Neighbouring sections must keep at least two blanks between them; when they cannot, the
      // sections are joined left to right with two blanks instead.
      if (nl > 0 && centre < nl + 2) fits = false;
      if (nr > 0 && centre + nc + 2 > right) fits = false;
    } else if (fits && nr > 0 && nl > 0 && right < nl + 2) {
      fits = false;
    }
    std::string area;
    if (fits) {
      area.assign(static_cast<size_t>(width), ' ');
      area.replace(0, l.size(), l);
      if (nc > 0) area.replace(static_cast<size_t>(centre), c.size(), c);
      if (nr > 0) area.replace(static_cast<size_t>(right), r.size(), r);
    } else {
      for (const std::string* s : {&l, &c, &r}) {
        if (s->empty()) continue;
        if (!area.empty()) area += "  ";
        area += *s;
      }
    }
    line = margin + area;
    const int cut = int(definition.columns) - int(definition.right_margin);
    // The line, margin included, is cut at column COLS - RMGN.
    if (cut >= 0 && line.size() > size_t(cut)) line.resize(static_cast<size_t>(cut));
  }
  line.resize(TrimRight(line).size());
  return SubstituteCharacters(line, definition.substitute);
}

PrintLayout::PrintLayout(const PrinterDefinition& definition, PrintTitles titles, Output output)
    : definition_(definition), titles_(std::move(titles)), output_(std::move(output)) {
  // Without ROWS there are no pages: body_rows_ and width_ stay 0, and Line sends each text as it
  // comes.
  if (definition.rows == 0) return;
  // Example: ROWS 66 with top and bottom margins of 3, header and footer space of 1, and both a
  // header and a footer takes 3+3+1+1+1+1 = 10, leaving 56 body rows.
  const uint32_t taken = uint32_t(definition.top_margin) + definition.bottom_margin +
                         definition.header_space + definition.footer_space +
                         (definition.header.empty() ? 0 : 1) + (definition.footer.empty() ? 0 : 1);
  if (taken >= definition.rows) {
    prints_ = false;
    return;
  }
  body_rows_ = definition.rows - taken;
  if (definition.columns != 0) {
    const int width =
        int(definition.columns) - int(definition.left_margin) - int(definition.right_margin);
    // Margins that use up every column leave no room for text, so the layout prints nothing.
    if (width <= 0) {
      prints_ = false;
      return;
    }
    width_ = static_cast<uint32_t>(width);
  }
}

void PrintLayout::Line(std::string_view text) {
  if (!prints_) return;
  if (definition_.rows == 0) {
    // Without pages the text is neither trimmed nor split, and no left margin is added.
    output_(SubstituteCharacters(text, definition_.substitute) + std::string(kPrintLineEnd));
    return;
  }
  text = TrimRight(text);
  if (width_ == 0 || text.size() <= width_) {
    BodyLine(text);
    return;
  }
  // Example: with width 70 a 150-character line prints as pieces of 70, 70 and 10, each trimmed
  // and each counting as a body row.
  for (size_t at = 0; at < text.size(); at += width_) BodyLine(TrimRight(text.substr(at, width_)));
}

void PrintLayout::Blank(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) output_(kPrintLineEnd);
}

void PrintLayout::FinishPage() {
  Blank(definition_.footer_space);
  if (!definition_.footer.empty())
    output_(TitleLine(definition_, definition_.footer, titles_, page_) +
            std::string(kPrintLineEnd));
  Blank(definition_.bottom_margin);
}

void PrintLayout::BodyLine(std::string_view piece) {
  // A page opens on its first body line, so a job with no lines prints no page; when the body is
  // full the page is finished and a new one begins.
  if (!page_open_ || rows_on_page_ == body_rows_) {
    if (page_open_) {
      FinishPage();
      // The form feed goes after the previous page's footer and bottom margin, before the next top
      // margin; none is sent after the last page.
      if (definition_.form_feed_per_page) output_(std::string_view(&kFormFeed, 1));
    }
    ++page_;
    Blank(definition_.top_margin);
    if (!definition_.header.empty())
      output_(TitleLine(definition_, definition_.header, titles_, page_) +
              std::string(kPrintLineEnd));
    Blank(definition_.header_space);
    page_open_ = true;
    rows_on_page_ = 0;
  }
  output_(std::string(definition_.left_margin, ' ') +
          SubstituteCharacters(piece, definition_.substitute) + std::string(kPrintLineEnd));
  ++rows_on_page_;
}

void PrintLayout::Finish() {
  if (page_open_) FinishPage();
  // Cleared so that calling Finish again does not print the footer twice.
  page_open_ = false;
}

}  // namespace qved
