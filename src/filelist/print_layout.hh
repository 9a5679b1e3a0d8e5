#pragma once
// The page layout of built-in printing: lines become the bytes a printer
// takes, with character substitution, and, when the definition has ROWS,
// pages with margins, header and footer lines and form feeds.
//
// A page is TMGN blank lines, the header line (when HDRO has items), HDRS
// blank lines, the body, FTRS blank lines, the footer line (when FTRO has
// items) and BMGN blank lines; the body holds what is left of ROWS. With
// COLS a line longer than COLS - LMGN - RMGN is printed in pieces of that
// width. Every printed line ends with CR LF; PFFE puts a form feed between
// pages. A layout that leaves no body line or no body column prints
// nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "filelist/printer_definition.hh"

namespace qved {

inline constexpr char kFormFeed = '\f';
inline constexpr std::string_view kPrintLineEnd = "\r\n";

// What the header and footer items show: the name of what is printed and
// the date and time of the job (taken once).
struct PrintTitles {
  std::string name;
  std::string date;
  std::string time;
};

// Every character below the blank or above "~" replaced by `substitute`,
// unless that is a blank.
std::string SubstituteCharacters(std::string_view text, char substitute);

// The header or footer line of page `page` for `layout` (normalised).
std::string TitleLine(const PrinterDefinition& definition, std::string_view layout,
                      const PrintTitles& titles, uint32_t page);

class PrintLayout {
 public:
  using Output = std::function<void(std::string_view bytes)>;

  PrintLayout(const PrinterDefinition& definition, PrintTitles titles, Output output);

  // Whether the layout leaves room for any text.
  bool Prints() const { return prints_; }
  // One line of what is printed.
  void Line(std::string_view text);
  // After the last line: the last page is finished.
  void Finish();
  uint32_t pages() const { return page_; }

 private:
  void BodyLine(std::string_view piece);
  void Blank(uint32_t count);
  void FinishPage();

  const PrinterDefinition& definition_;
  PrintTitles titles_;
  Output output_;
  bool prints_ = true;
  uint32_t body_rows_ = 0;
  uint32_t width_ = 0;  // 0: lines are printed whole
  uint32_t page_ = 0;
  uint32_t rows_on_page_ = 0;
  bool page_open_ = false;
};

}  // namespace qved
