// Fuzzes the operands of FIND, CHANGE, EXCLUDE, SEEK and SORT. The first
// byte picks the command and the settings (CASESEN, CHGSHIFT, narrow
// bounds); the rest is a command line's operands, split as the command line
// splits them. A request the parser accepts runs over a small line store
// with excluded lines and two labels. Checks: a refusal changes no line;
// every occurrence taken lies within the column range; a change keeps the
// lines within the limit column; SORT keeps the multiset of lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/command_operands.hh"
#include "editor/search_run.hh"
#include "editor/sort_command.hh"
#include "memory/mem_mgr.hh"

namespace {

using namespace qved;

const char* const kLines[] = {"the fox ran", "silvfox 12", "",    "FOXES\tx", "  fox  fox  ",
                              "a1 b2 c3",    "x'y\"z",     "fox", "Fox fOx",  "end"};

class Labels : public CommandEnvironment {
 public:
  bool ResolveLabel(std::string_view label, LineHandle* line) override {
    if (label == ".A") return *line = a, true;
    if (label == ".B") return *line = b, true;
    return false;
  }
  bool InterruptPending() override { return false; }
  LineHandle a, b;
};

std::vector<std::string> Texts(const LineStore& store) {
  std::vector<std::string> out;
  for (LineHandle h = store.NextLine(store.list().first, kMaskData); h;
       h = store.NextLine(h, kMaskData)) {
    out.emplace_back(store.Text(h).view());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = MemInit(nullptr) == MEM_OK;
  if (!ready || size < 1) return 0;
  const uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (text.size() > 300) return 0;

  LineStore store;
  if (!store.Open()) return 0;
  std::vector<LineHandle> lines;
  for (const char* t : kLines) lines.push_back(store.AppendLoadedLine(t));
  store.ExcludeLine(lines[3]);
  store.ExcludeLine(lines[4]);
  Labels labels;
  labels.a = lines[2];
  labels.b = lines[8];
  const std::vector<std::string> before = Texts(store);

  const OperandList list = SplitCommandOperands(text);
  std::vector<std::string_view> operands;
  for (const Operand& op : list.items) operands.push_back(op.text);

  SearchSettings settings;
  settings.record_length = 40;
  settings.right_bound = Column((control & 0x20) ? 20 : 40);
  settings.line_limit = 60;
  settings.case_sensitive = control & 0x08;
  settings.shift = (control & 0x10) ? ChangeShift::kColumns : ChangeShift::kData;

  const unsigned verb = control & 0x07;
  if (verb == 5) {
    SortSettings sort;
    sort.right_bound = settings.right_bound;
    sort.record_length = settings.record_length;
    const SortOutcome out = SortLines(store, sort, operands, labels);
    std::vector<std::string> after = Texts(store);
    if (out.message != 0 && after != before) std::abort();
    if (out.message == 0 && sort.right_bound.value() >= sort.record_length) {
      std::vector<std::string> a = before, b = after;
      for (std::string& s : a) s.erase(s.find_last_not_of(' ') + 1);
      for (std::string& s : b) s.erase(s.find_last_not_of(' ') + 1);
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      if (a != b) std::abort();
    }
    return 0;
  }
  static const SearchVerb kVerbs[] = {SearchVerb::kFind, SearchVerb::kChange, SearchVerb::kExclude,
                                      SearchVerb::kSeek};
  const SearchVerb search_verb = kVerbs[verb % 4];
  SearchParseContext parse;
  parse.record_length = settings.record_length;
  SearchRequest request;
  const uint16_t fault = ParseSearchOperands(search_verb, operands, parse, &request);
  if (fault != 0) {
    if (Texts(store) != before) std::abort();
    return 0;
  }
  SearchMemory memory;
  SearchScreen screen;
  screen.cursor = SearchPosition{lines[control % 10], Column(1 + control % 7)};
  const SearchOutcome out = RunSearch(store, settings, request, screen, memory, labels);
  if (out.found && (out.first.column.value() == 0 || out.first.column > out.zcol2 ||
                    out.first.column < out.zcol1)) {
    std::abort();
  }
  for (const std::string& t : Texts(store)) {
    if (t.size() > settings.line_limit) std::abort();
  }
  return 0;
}
