#include "dialog/msg_table.hh"

#include <cstdio>
#include <cstring>

#include "dialog/key_quoted.hh"
#include "dialog/msg_data_source.hh"
#include "foundation/ascii.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "memory/reset_bound.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

ResetBound<TreeHandle> g_table_slot{kNullHandle};
TreeHandle& Table() {
  return g_table_slot.get();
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

bool MsgParsePair(std::string_view first, std::string_view second, MsgDefinition* out) {
  size_t pos = 0;
  while (pos < first.size() && first[pos] == ' ') ++pos;
  const size_t id_end = FindSeparator(first, pos);
  std::string id(first.substr(pos, id_end - pos));
  if (id.size() > kMsgIdMax) id.resize(kMsgIdMax);
  if (!IsDialogNameText(id)) return false;
  for (char& c : id) c = AsciiUpper(c);

  MsgDefinition message;
  message.id = std::move(id);
  pos = SkipSeparators(first, id_end);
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

bool MsgStore(const MsgDefinition& message) {
  if (!EnsureTable()) return false;
  CvsBuffer<kMsgIdMax> key(message.id);
  MsgRecord old{};
  const bool replacing = MsgFind(message.id, &old);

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
  if (Table() == kNullHandle || id.empty() || id.size() > kMsgIdMax) return false;
  CvsBuffer<kMsgIdMax> key(id);
  CvsBuffer<sizeof(MsgRecord)> data;
  if (TreeLocate(Table(), key, {}, {.copy = data.get()}) != kTreeOk) return false;
  if (data->length != sizeof(MsgRecord)) return false;
  std::memcpy(record, data->text(), sizeof(MsgRecord));
  return true;
}

bool MsgLoad() {
  RecordPhase(27);
  // A table from an earlier load is released; one from a memory manager
  // reset or ended since already reads as null. Pending texts stay: they
  // have storage of their own, which the active areas still use.
  MsgUnload();
  if (!EnsureTable()) return false;
  MsgFileParser parser(&StoreSink, nullptr);
  (void)ReadDialogDataFile("QMSGTB12.TXT", true, kMsgLineMax, 8, [&](std::string_view line) {
    parser.Line(line);
    return true;
  });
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
}

void MsgForgetTable() {
  Table() = kNullHandle;
}

TreeHandle MsgTable() {
  return Table();
}

std::string MsgNumberId(uint16_t number) {
  char id[16];
  std::snprintf(id, sizeof id, "QSM%04u", static_cast<unsigned>(number));
  return id;
}

}  // namespace qved
