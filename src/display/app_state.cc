/*
 * Stores each application's state as a fixed 48-byte block and keeps the chain of blocks as the
 * text of ZSTACK in the function pool. Every `AppChain` call reads the whole variable into a
 * string, changes that copy and writes it back, so nothing is cached between calls. `Push` inserts
 * at the front and `Pop` removes from the front, so index 0 is always the running application.
 * Names are stored as a length byte plus 8 space-padded characters, and numbers low byte first.
 */
#include "display/app_state.hh"

#include <cstring>
#include <string>

#include "dialog/pool.hh"
#include "dialog/var_access.hh"

namespace qved {
namespace {

// Block layout: kind (2, little end first), flags (2), session (4), then
// four names of one length byte and 8 characters, then the profile handle
// (4). 48 bytes.
constexpr size_t kNameField = 9;
// Offsets: program 8, foreground 17, printer 26, profile 35, profile handle 44; 44 + 4 = 48, which
// the static_assert checks.
constexpr size_t kProgramAt = 8;
constexpr size_t kForegroundAt = kProgramAt + kNameField;
constexpr size_t kPrinterAt = kForegroundAt + kNameField;
constexpr size_t kProfileAt = kPrinterAt + kNameField;
constexpr size_t kProfileHandleAt = kProfileAt + kNameField;
static_assert(kProfileHandleAt + 4 == kAppStateBlockSize);

constexpr std::string_view kChainVariable = "ZSTACK";
// 48 × 40 = 1920 bytes, enough for a full chain in one read.
constexpr uint32_t kChainBytes = uint32_t{kAppStateBlockSize} * kAppChainLimit;

// Low byte first: the value 0x0102 with 2 bytes is stored as 0x02, 0x01.
void PutWord(char* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
uint32_t GetWord(const char* at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint32_t{static_cast<uint8_t>(at[i])} << (8 * i);
  return value;
}
// "AB" is stored as length 2, 'A', 'B' and six spaces; a longer name keeps its first 8 characters.
void PutName(char* at, const Cvs* name) {
  const std::string_view text = name->view().substr(0, 8);
  at[0] = static_cast<char>(text.size());
  std::memset(at + 1, ' ', 8);
  std::memcpy(at + 1, text.data(), text.size());
}
void GetName(const char* at, Cvs* name) {
  // The length byte is capped at 8, so a damaged block never reads past its field.
  const size_t length = std::min<size_t>(static_cast<uint8_t>(at[0]), 8);
  CvsCopyView(name, std::string_view(at + 1, length));
}

std::string ReadChain() {
  CvsBuffer<kChainBytes> value;
  // A failed read counts as an empty chain.
  if (!VarGetTextFrom(PoolKind::kFunction, kChainVariable, value)) return {};
  std::string chain(value->view());
  // A trailing partial block is dropped: 100 bytes keep 96, which is two blocks.
  chain.resize(chain.size() - chain.size() % kAppStateBlockSize);
  return chain;
}

bool WriteChain(const std::string& chain) {
  if (CurrentPool(PoolKind::kFunction) == kNullHandle) return false;
  // Only a return of 1 from the put counts as written.
  return VarPutTo(PoolKind::kFunction, kChainVariable, chain) == 1;
}

}  // namespace

bool IsFileListKind(AppKind kind) {
  const auto n = static_cast<uint16_t>(kind);
  return n >= 2 && n <= 11;
}

bool IsEditKind(AppKind kind) {
  const auto n = static_cast<uint16_t>(kind);
  return n >= 12 && n <= 14;
}

std::string_view AppKindProgram(AppKind kind) {
  // Indexed by the kind's number; kinds 0 and 1 have no program name.
  static constexpr std::string_view kPrograms[kAppKindLimit] = {
      "",        "",        "QFLUTIL", "QFLBROW", "QFLEDIT", "QFLVIEW", "QFLCOPY", "QFLFGND",
      "QFLLPRT", "QFLMOVE", "QFLPROF", "QFLREPL", "QBROW",   "QEDIT",   "QVIEW"};
  const auto n = static_cast<uint16_t>(kind);
  return n < kAppKindLimit ? kPrograms[n] : std::string_view();
}

std::string_view AppKindDescription(AppKind kind) {
  switch (kind) {
    case AppKind::kPanel:
      return "The panel dialog";
    case AppKind::kFileUtility:
    case AppKind::kFileBrowse:
    case AppKind::kFileEdit:
    case AppKind::kFileView:
      return "The file list";
    case AppKind::kPickCopy:
    case AppKind::kPickMove:
    case AppKind::kPickReplace:
      return "The file pick list";
    case AppKind::kForeground:
      return "The foreground list";
    case AppKind::kPrinters:
      return "The printer list";
    case AppKind::kProfiles:
      return "The edit profile list";
    case AppKind::kBrowse:
      return "Browse";
    case AppKind::kEdit:
      return "Edit";
    case AppKind::kView:
      return "View";
    case AppKind::kNone:
      break;
  }
  return "The application";
}

void EncodeAppState(const AppState& state, char (&block)[kAppStateBlockSize]) {
  // Zeroing first leaves any unused bytes at 0 in every block.
  std::memset(block, 0, sizeof block);
  PutWord(block, static_cast<uint16_t>(state.kind), 2);
  block[2] = static_cast<char>(state.flags[0]);
  block[3] = static_cast<char>(state.flags[1]);
  PutWord(block + 4, state.session, 4);
  PutName(block + kProgramAt, state.program);
  PutName(block + kForegroundAt, state.foreground);
  PutName(block + kPrinterAt, state.printer);
  PutName(block + kProfileAt, state.profile);
  PutWord(block + kProfileHandleAt, state.profile_handle, 4);
}

std::optional<AppState> DecodeAppState(std::string_view block) {
  if (block.size() != kAppStateBlockSize) return std::nullopt;
  AppState state;
  // The kind is not checked, so a number above 14 decodes as it stands.
  state.kind = static_cast<AppKind>(GetWord(block.data(), 2));
  state.flags[0] = static_cast<uint8_t>(block[2]);
  state.flags[1] = static_cast<uint8_t>(block[3]);
  state.session = GetWord(block.data() + 4, 4);
  GetName(block.data() + kProgramAt, state.program);
  GetName(block.data() + kForegroundAt, state.foreground);
  GetName(block.data() + kPrinterAt, state.printer);
  GetName(block.data() + kProfileAt, state.profile);
  state.profile_handle = GetWord(block.data() + kProfileHandleAt, 4);
  return state;
}

uint16_t AppChain::Depth() {
  return static_cast<uint16_t>(ReadChain().size() / kAppStateBlockSize);
}

std::optional<AppState> AppChain::At(uint16_t index) {
  const std::string chain = ReadChain();
  const size_t at = size_t{index} * kAppStateBlockSize;
  // An index at or past the depth gives nothing; index 1 of a one-block chain needs 96 bytes but
  // only 48 are there.
  if (at + kAppStateBlockSize > chain.size()) return std::nullopt;
  return DecodeAppState(std::string_view(chain).substr(at, kAppStateBlockSize));
}

bool AppChain::Push(const AppState& state) {
  std::string chain = ReadChain();
  // At 40 blocks the push is refused before anything is written.
  if (chain.size() / kAppStateBlockSize >= kAppChainLimit) return false;
  char block[kAppStateBlockSize];
  EncodeAppState(state, block);
  chain.insert(0, block, sizeof block);
  return WriteChain(chain);
}

void AppChain::ReplaceFirst(const AppState& state) {
  std::string chain = ReadChain();
  if (chain.empty()) return;
  char block[kAppStateBlockSize];
  EncodeAppState(state, block);
  // Only the first 48 bytes are overwritten; the callers' blocks stay as they are.
  chain.replace(0, sizeof block, block, sizeof block);
  (void)WriteChain(chain);
}

std::optional<AppState> AppChain::Pop() {
  std::string chain = ReadChain();
  if (chain.empty()) return std::nullopt;
  std::optional<AppState> first =
      DecodeAppState(std::string_view(chain).substr(0, kAppStateBlockSize));
  // The block is removed even though the write-back's result is ignored, so with no function pool
  // the caller still gets the decoded state.
  chain.erase(0, kAppStateBlockSize);
  (void)WriteChain(chain);
  return first;
}

void AppChain::Clear() {
  // Without a function pool there is nothing to write, so nothing is attempted.
  if (CurrentPool(PoolKind::kFunction) != kNullHandle) (void)WriteChain(std::string());
}

}  // namespace qved
