// Fuzzes the text search engine. Byte 0 is the options byte; bytes 1-2 and
// 3-4 are the columns of the range (little-endian, up to 1023, so ranges
// starting at 0, past the line's end and reversed ones all occur); the rest is
// the pattern up to the first line feed, then the line. The pattern is
// compiled with the engine choosing the matcher and with each matcher stated
// explicitly; every match must start inside the range or be Column(0), the
// backward match must not lie left of the forward one, and both matchers must
// agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "foundation/cvs.hh"
#include "foundation/search_pattern.hh"

namespace {

using qved::Column;

void CheckInRange(Column found, Column from, Column to) {
  if (found == Column(0)) return;
  if (from == Column(0) || found < from || found > to) std::abort();
}

// Forward and backward over one range; returns both results.
struct Found {
  Column forward;
  Column backward;
};

Found MatchBothWays(const qved::SearchPattern& forward, const qved::SearchPattern& backward,
                    std::string_view line, Column from, Column to) {
  const Found found{qved::SearchMatch(forward, line, from, to),
                    qved::SearchMatch(backward, line, from, to)};
  CheckInRange(found.forward, from, to);
  CheckInRange(found.backward, from, to);
  // The same pattern over the same range: found one way means found the
  // other, and the rightmost start is not left of the leftmost.
  if ((found.forward == Column(0)) != (found.backward == Column(0))) std::abort();
  if (found.backward < found.forward) std::abort();
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qved;
  if (size < 5) return 0;
  const uint8_t options = data[0] & ~(kSearchBackward | kSearchShiftTable);
  const Column from(static_cast<uint32_t>((data[1] | data[2] << 8) & 0x3FF));
  const Column to(static_cast<uint32_t>((data[3] | data[4] << 8) & 0x3FF));
  const std::string_view rest(reinterpret_cast<const char*>(data + 5), size - 5);
  const size_t split = rest.find('\n');
  const std::string_view pattern_text = rest.substr(0, split);
  const std::string_view line_text =
      split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);

  // The line in storage of exactly its size, so any read past it is caught.
  const std::unique_ptr<char[]> line_storage(new char[line_text.size() + 1]);
  if (!line_text.empty()) std::memcpy(line_storage.get(), line_text.data(), line_text.size());
  const std::string_view line(line_storage.get(), line_text.size());

  const bool valid = !pattern_text.empty() && pattern_text.size() <= kSearchPatternMaxLength;
  if (SearchPatternSize(pattern_text) != (valid ? kSearchPatternSize : 0)) std::abort();

  // A buffer that is too small is refused and left alone.
  SearchPattern small;
  small.capacity = kSearchPatternSize - 1;
  small.size = 0x5A5A;
  if (SearchCompile(&small, pattern_text, SearchOptionsAuto(options)) != 0) std::abort();
  if (small.size != 0x5A5A) std::abort();

  // The engine's choice of matcher, forward and backward.
  SearchPattern auto_forward, auto_backward;
  const int compiled = SearchCompile(&auto_forward, pattern_text, SearchOptionsAuto(options));
  if (compiled != (valid ? 1 : 0)) std::abort();
  if (!valid) return 0;
  if (SearchCompile(&auto_backward, pattern_text, SearchOptionsAuto(options | kSearchBackward)) !=
      1) {
    std::abort();
  }
  // Each matcher stated explicitly. Pictures have no shift table.
  SearchPattern direct_forward, direct_backward, table_forward, table_backward;
  if (SearchCompile(&direct_forward, pattern_text, SearchOptionsExplicit(options)) != 1 ||
      SearchCompile(&direct_backward, pattern_text,
                    SearchOptionsExplicit(options | kSearchBackward)) != 1) {
    std::abort();
  }
  const bool tables = (options & kSearchPicture) == 0;
  if (tables &&
      (SearchCompile(&table_forward, pattern_text,
                     SearchOptionsExplicit(options | kSearchShiftTable)) != 1 ||
       SearchCompile(&table_backward, pattern_text,
                     SearchOptionsExplicit(options | kSearchShiftTable | kSearchBackward)) != 1)) {
    std::abort();
  }

  // The given range, the whole line, a range past the line's end and a
  // range that starts at column 0.
  const uint32_t length = static_cast<uint32_t>(line.size());
  const Column ranges[][2] = {
      {from, to},
      {Column(1), Column(length)},
      {Column(length + 1), Column(length + 300)},
      {Column(0), to},
      {to, from},
  };
  for (const auto& range : ranges) {
    const Found chosen = MatchBothWays(auto_forward, auto_backward, line, range[0], range[1]);
    const Found direct = MatchBothWays(direct_forward, direct_backward, line, range[0], range[1]);
    if (chosen.forward != direct.forward || chosen.backward != direct.backward) std::abort();
    if (tables) {
      const Found table = MatchBothWays(table_forward, table_backward, line, range[0], range[1]);
      if (table.forward != direct.forward || table.backward != direct.backward) std::abort();
    }
  }

  // The counted-string form gives the same answer as the view.
  CvsBuffer<4096> counted(line);
  if (line.size() <= 4096 && SearchMatch(auto_forward, counted.get(), from, to) !=
                                 SearchMatch(auto_forward, line, from, to)) {
    std::abort();
  }
  return 0;
}
