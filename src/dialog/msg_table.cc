#include "dialog/msg_table.hh"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dialog/key_quoted.hh"
#include "dialog/msg_data_source.hh"
#include "foundation/ascii.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "memory/reset_bound.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

// The table, and the message pairs read from the file that are not in it
// yet. A start-up shows few messages of the hundreds in the file, so a pair
// is parsed and stored when its message is first looked up; the file itself
// is read whole at start-up, as before.
struct UnparsedPair {
  uint32_t first;  // offsets into `text`
  uint32_t first_length;
  uint32_t second;
  uint32_t second_length;
};
struct MessageTable {
  TreeHandle table = kNullHandle;
  std::string text;                 // the lines of the pairs
  std::vector<UnparsedPair> pairs;  // in file order
};
ResetBound<MessageTable> g_state{};
MessageTable& State() {
  return g_state.get();
}
TreeHandle& Table() {
  return State().table;
}

void ForgetUnparsed() {
  MessageTable& state = State();
  state.text = std::string();
  state.pairs = std::vector<UnparsedPair>();
}

constexpr uint16_t kTableInitial = 4000;
constexpr uint16_t kTableGrowth = 8000;
constexpr uint16_t kNodeUsage = 58;
constexpr uint16_t kDataUsage = 60;

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool EnsureTable() {
  if (Table() != kNullHandle) return true;
  Table() = TreeCreate(kTableInitial, kTableGrowth, kNodeUsage, kDataUsage);
  return Table() != kNullHandle;
}

// A text block of the table's data subpool, or null on storage failure.
MemHandle NewText(std::string_view text) {
  return MemNewCvs(TreeDataSubpool(Table()), text);
}

void FreeRecordTexts(const MsgRecord& record) {
  if (record.short_text != kNullHandle) (void)MemFreeCvs(record.short_text);
  if (record.long_text != kNullHandle) (void)MemFreeCvs(record.long_text);
}

void StoreSink(const MsgDefinition& message, void*) {
  (void)MsgStore(message);
}

}  // namespace

namespace {

// The id word of a pair's first line as written (before the cut to 16
// characters), and the offset just after it.
std::string_view IdWord(std::string_view first, size_t* end) {
  size_t pos = 0;
  while (pos < first.size() && first[pos] == ' ') ++pos;
  *end = FindSeparator(first, pos);
  return first.substr(pos, *end - pos);
}

// Whether the id word names `id` (upper case, at most 16 characters) once
// cut and upper-cased as a stored id is.
bool IdWordNames(std::string_view word, std::string_view id) {
  if (word.size() > kMsgIdMax) word = word.substr(0, kMsgIdMax);
  if (word.size() != id.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (AsciiUpper(word[i]) != id[i]) return false;
  }
  return true;
}

}  // namespace

bool MsgParsePair(std::string_view first, std::string_view second, MsgDefinition* out) {
  size_t id_end = 0;
  std::string id(IdWord(first, &id_end));
  if (id.size() > kMsgIdMax) id.resize(kMsgIdMax);
  if (!IsDialogNameText(id)) return false;
  for (char& c : id) c = AsciiUpper(c);

  MsgDefinition message;
  message.id = std::move(id);
  size_t pos = SkipSeparators(first, id_end);
  if (!ScanQuoted(first, pos, QuoteForms::kPlain, &message.short_text, &pos)) return false;
  for (pos = SkipSeparators(first, pos); pos < first.size(); pos = SkipSeparators(first, pos)) {
    const size_t word_end = FindSeparator(first, pos);
    std::string word(first.substr(pos, word_end - pos));
    for (char& c : word) c = AsciiUpper(c);
    if (word == ".ALARM=YES") message.alarm = true;
    pos = word_end;
  }

  pos = 0;
  while (pos < second.size() && second[pos] == ' ') ++pos;
  if (!ScanQuoted(second, pos, QuoteForms::kPlain, &message.long_text, &pos)) return false;
  *out = std::move(message);
  return true;
}

void MsgFileParser::Line(std::string_view line) {
  if (TrimBlanks(line).empty()) return;
  if (!have_first_) {
    first_.assign(line);
    have_first_ = true;
    return;
  }
  have_first_ = false;
  MsgDefinition message;
  if (MsgParsePair(first_, line, &message)) sink_(message, context_);
}

namespace {

// The plain lookup in the table.
bool FindStored(std::string_view id, MsgRecord* record) {
  if (Table() == kNullHandle || id.empty() || id.size() > kMsgIdMax) return false;
  CvsBuffer<kMsgIdMax> key(id);
  CvsBuffer<sizeof(MsgRecord)> data;
  if (TreeLocate(Table(), key, {}, {.copy = data.get()}) != kTreeOk) return false;
  if (data->length != sizeof(MsgRecord)) return false;
  std::memcpy(record, data->text(), sizeof(MsgRecord));
  return true;
}

std::string_view FirstLine(const MessageTable& state, const UnparsedPair& pair) {
  return std::string_view(state.text).substr(pair.first, pair.first_length);
}
std::string_view SecondLine(const MessageTable& state, const UnparsedPair& pair) {
  return std::string_view(state.text).substr(pair.second, pair.second_length);
}

// Stores the file's definition of `id` when a pair defines it: the last
// well-formed pair of that id, as reading the file in order would have
// left it. Messages stored in the table meanwhile were stored after the
// file was read, and stay.
bool TakeUnparsed(std::string_view id) {
  const MessageTable& state = State();
  for (size_t i = state.pairs.size(); i-- > 0;) {
    const std::string_view first = FirstLine(state, state.pairs[i]);
    size_t end = 0;
    if (!IdWordNames(IdWord(first, &end), id)) continue;
    MsgDefinition message;
    if (MsgParsePair(first, SecondLine(state, state.pairs[i]), &message)) return MsgStore(message);
  }
  return false;
}

// Stores every message of the file that is not in the table yet, latest
// definition first, and forgets the pairs.
void TakeAllUnparsed() {
  MessageTable& state = State();
  if (state.pairs.empty()) return;
  const std::vector<UnparsedPair> pairs = std::move(state.pairs);
  const std::string text = std::move(state.text);
  ForgetUnparsed();
  for (size_t i = pairs.size(); i-- > 0;) {
    const std::string_view all(text);
    MsgDefinition message;
    if (!MsgParsePair(all.substr(pairs[i].first, pairs[i].first_length),
                      all.substr(pairs[i].second, pairs[i].second_length), &message)) {
      continue;
    }
    MsgRecord stored{};
    if (!FindStored(message.id, &stored)) (void)MsgStore(message);
  }
}

// Pairs the lines of the file as `MsgFileParser` does and keeps them
// unparsed.
class PairCollector {
 public:
  explicit PairCollector(MessageTable& state) : state_(state) {}
  void Line(std::string_view line) {
    if (TrimBlanks(line).empty()) return;
    const auto offset = static_cast<uint32_t>(state_.text.size());
    state_.text.append(line);
    const auto length = static_cast<uint32_t>(line.size());
    if (!have_first_) {
      pending_ = UnparsedPair{offset, length, 0, 0};
      have_first_ = true;
      return;
    }
    have_first_ = false;
    pending_.second = offset;
    pending_.second_length = length;
    state_.pairs.push_back(pending_);
  }
  // A first line left without its second is dropped.
  void Finish() {
    if (have_first_) state_.text.resize(pending_.first);
  }

 private:
  MessageTable& state_;
  bool have_first_ = false;
  UnparsedPair pending_{};
};

}  // namespace

bool MsgStore(const MsgDefinition& message) {
  if (!EnsureTable()) return false;
  CvsBuffer<kMsgIdMax> key(message.id);
  MsgRecord old{};
  const bool replacing = FindStored(message.id, &old);

  MsgRecord record{};
  record.short_text = NewText(message.short_text);
  record.long_text = NewText(message.long_text);
  record.alarm = message.alarm ? 1 : 0;
  if (record.short_text == kNullHandle || record.long_text == kNullHandle) {
    FreeRecordTexts(record);
    return false;
  }
  CvsBuffer<sizeof(MsgRecord)> data;
  CvsCopyBytes(data, &record, sizeof record);
  if (TreeStore(Table(), key, nullptr, data) != kTreeOk) {
    FreeRecordTexts(record);
    return false;
  }
  if (replacing) FreeRecordTexts(old);
  return true;
}

bool MsgFind(std::string_view id, MsgRecord* record) {
  if (FindStored(id, record)) return true;
  if (Table() == kNullHandle || id.empty() || id.size() > kMsgIdMax) return false;
  return TakeUnparsed(id) && FindStored(id, record);
}

bool MsgLoad() {
  RecordPhase(27);
  // A table from an earlier load is released; one from a memory manager
  // reset or ended since already reads as null. Pending texts stay: they
  // have storage of their own, which the active areas still use.
  MsgUnload();
  if (!EnsureTable()) return false;
  PairCollector pairs(State());
  (void)ReadDialogDataFile("QMSGTB12.TXT", true, kMsgLineMax, 8, [&](std::string_view line) {
    pairs.Line(line);
    return true;
  });
  pairs.Finish();
  return true;
}

bool MsgLoadText(std::string_view text) {
  if (!EnsureTable()) return false;
  MsgFileParser parser(&StoreSink, nullptr);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMsgLineMax) line = line.substr(0, kMsgLineMax);
    parser.Line(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return true;
}

void MsgUnload() {
  if (Table() != kNullHandle) (void)TreeDestroy(Table());
  Table() = kNullHandle;
  ForgetUnparsed();
}

void MsgForgetTable() {
  Table() = kNullHandle;
  ForgetUnparsed();
}

TreeHandle MsgTable() {
  if (Table() != kNullHandle) TakeAllUnparsed();
  return Table();
}

std::string MsgNumberId(uint16_t number) {
  char id[16];
  std::snprintf(id, sizeof id, "QSM%04u", static_cast<unsigned>(number));
  return id;
}

}  // namespace qved
